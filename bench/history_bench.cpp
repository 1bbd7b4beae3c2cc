// The cost of keeping one validation in the history: the record and its own
// transaction in the SQLite file, as the window does after each "valider".
// The file lies in the current folder (not /tmp, often in memory), so that
// the disk's flush is counted as the pupil's computer would count it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "History.h"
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

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
