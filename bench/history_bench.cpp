// The cost of keeping one validation in the history: the record and its own
// transaction in the SQLite file, as the window does after each "valider";
// and reading a long history back, as the bilan and `torvelle --history` do.
// The file lies in the current folder (not /tmp, often in memory), so that
// the disk's flush is counted as the pupil's computer would count it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "History.h"
#include "long_history.h"
#include "record.h"

namespace {

void RecordOneValidation(benchmark::State &state) {
  QTemporaryDir folder(QDir::current().filePath(QStringLiteral("history-bench-XXXXXX")));
  Sitting sitting;
  History history(sitting, folder.filePath(QStringLiteral("historique.sqlite")));
  Exercise exercise;
  exercise.Level = 2;
  exercise.Product = "(3x+5)(2-7x)";
  RecordExercise(sitting, exercise, 1797360000);
  if (!history.sync()) {
    state.SkipWithError(history.statusLine().toStdString().c_str());
    return;
  }
  const std::vector<std::string> fields = {"6x²", "(-35x²)", "10", "(-21x)"};
  std::int64_t now = 1797360000;
  for (auto _ : state) {
    RecordValidation(sitting, 1, fields, false, HintKind::Sign, ++now);
    if (!history.sync()) {
      state.SkipWithError(history.statusLine().toStdString().c_str());
      return;
    }
  }
}
BENCHMARK(RecordOneValidation)->Unit(benchmark::kMicrosecond);

// The long history, written once for the reading benchmarks.
QString LongHistoryPath() {
  static QTemporaryDir folder(QDir::current().filePath(QStringLiteral("history-bench-XXXXXX")));
  static const QString path = [] {
    const QString file = folder.filePath(QStringLiteral("historique.sqlite"));
    return WriteLongHistory(file) ? file : QString();
  }();
  return path;
}

// Every sitting read back whole by a History opened for it (the file opened
// and checked included), as a test or a full export gets them.
void ReadLongHistory(benchmark::State &state) {
  const QString path = LongHistoryPath();
  if (path.isEmpty()) {
    state.SkipWithError("the long history could not be written");
    return;
  }
  for (auto _ : state) {
    Sitting current;
    const History history(current, path);
    benchmark::DoNotOptimize(history.sittings());
  }
}
BENCHMARK(ReadLongHistory)->Unit(benchmark::kMillisecond);

// What the bilan reads when it opens, from the history the window has open.
void BilanFigures(benchmark::State &state) {
  const QString path = LongHistoryPath();
  if (path.isEmpty()) {
    state.SkipWithError("the long history could not be written");
    return;
  }
  Sitting current;
  const History history(current, path);
  history.sittings(History::Detail::Figures);
  for (auto _ : state)
    benchmark::DoNotOptimize(history.sittings(History::Detail::Figures));
}
BENCHMARK(BilanFigures)->Unit(benchmark::kMillisecond);

// `torvelle --history` on it, less the process's start: read, then the CSV.
void LongHistoryCsv(benchmark::State &state) {
  const QString path = LongHistoryPath();
  if (path.isEmpty()) {
    state.SkipWithError("the long history could not be written");
    return;
  }
  for (auto _ : state) {
    Sitting current;
    const History history(current, path, 3000, false);
    benchmark::DoNotOptimize(HistoryCsv(history.sittings(History::Detail::Slips), 3600));
  }
}
BENCHMARK(LongHistoryCsv)->Unit(benchmark::kMillisecond);

// The whole command, `torvelle --history F.csv`, its process's start and end
// included, on the long history in its data folder.
void HistoryCommand(benchmark::State &state) {
  const QString path = LongHistoryPath();
  if (path.isEmpty()) {
    state.SkipWithError("the long history could not be written");
    return;
  }
  QTemporaryDir home(QDir::current().filePath(QStringLiteral("history-command-XXXXXX")));
  QDir().mkpath(home.filePath(QStringLiteral("torvelle")));
  if (!QFile::copy(path, home.filePath(QStringLiteral("torvelle/historique.sqlite")))) {
    state.SkipWithError("the long history could not be copied");
    return;
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
  const QString csv = home.filePath(QStringLiteral("historique.csv"));
  for (auto _ : state) {
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(TORVELLE_BINARY), {QStringLiteral("--history"), csv});
    if (!command.waitForFinished(60000) || command.exitCode() != 0) {
      state.SkipWithError("torvelle --history failed");
      return;
    }
  }
}
BENCHMARK(HistoryCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
