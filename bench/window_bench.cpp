// Start-up of the window: construct it and show it until its first paint,
// against an empty QWidget and one with a label of the same size, shown the
// same way; the bilan opened on a long history, and the class's bilan on
// thirty pupils' files. Run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "Application.h"
#include "Bilan.h"
#include "ClassBilan.h"
#include "Developper.h"
#include "History.h"
#include "first_paint.h"
#include "long_history.h"
#include "random.h"

namespace {

template <typename Make> void ShowUntilPainted(benchmark::State &state, Make make) {
  for (auto _ : state) {
    std::unique_ptr<QWidget> widget = make();
    FirstPaint paint(widget.get());
    widget->show();
    while (!paint.painted)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

void BareWidget(benchmark::State &state) {
  ShowUntilPainted(state, [] { return ReferenceWindow("bare"); });
}
BENCHMARK(BareWidget)->Unit(benchmark::kMicrosecond);

void LabelWidget(benchmark::State &state) {
  ShowUntilPainted(state, [] { return ReferenceWindow("label"); });
}
BENCHMARK(LabelWidget)->Unit(benchmark::kMicrosecond);

void TorvelleWindow(benchmark::State &state) {
  ShowUntilPainted(state, [] { return std::make_unique<Tfm>(); });
}
BENCHMARK(TorvelleWindow)->Unit(benchmark::kMicrosecond);

// The long history (long_history.h), written once.
QString LongHistoryPath() {
  static QTemporaryDir folder(QDir::current().filePath(QStringLiteral("window-bench-XXXXXX")));
  static const QString path = [] {
    const QString file = folder.filePath(QStringLiteral("historique.sqlite"));
    return WriteLongHistory(file) ? file : QString();
  }();
  return path;
}

// «Bilan» pressed on a long history, until the dialog is painted: the read
// from the history the window has open, the figures and the widgets. With
// the current sitting under way (the bilan opens on it) and with nothing
// done yet (it opens on «Toutes les séances»).
void OpenBilan(benchmark::State &state) {
  const QString path = LongHistoryPath();
  if (path.isEmpty()) {
    state.SkipWithError("the long history could not be written");
    return;
  }
  Sitting current;
  current.Started = 1800000000;
  for (int k = 0; k < state.range(0); ++k) {
    Exercise exercise;
    exercise.Level = 1;
    exercise.Product = "(2x+3)(x+4)";
    RecordExercise(current, exercise, current.Started + k);
    RecordValidation(current, 1, {"2x²", "8x", "3x", "12"}, true, std::nullopt, current.Started);
  }
  History history(current, path);
  history.sittings(History::Detail::Figures); // opened, as the window has it
  for (auto _ : state) {
    BilanDialog dialog;
    dialog.setHistory(history.sittings(History::Detail::Figures), history.statusLine());
    FirstPaint paint(&dialog);
    dialog.show();
    while (!paint.painted)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}
BENCHMARK(OpenBilan)->Arg(5)->Arg(0)->ArgName("current_exercises")->Unit(benchmark::kMillisecond);

// Thirty pupils' CSV files of 200 exercises each (6,000 in all), ten
// sittings of twenty, slips of every kind with what was typed.
const std::vector<ClassFile> &ClassFiles() {
  static const std::vector<ClassFile> files = [] {
    SeededRandom random(35);
    std::vector<ClassFile> all;
    for (int pupil = 0; pupil < 30; ++pupil) {
      std::vector<Sitting> history;
      std::int64_t clock = 1797235200 + pupil * 60;
      for (int s = 0; s < 10; ++s) {
        Sitting sitting;
        sitting.Started = clock;
        sitting.Pupil = "Élève " + std::to_string(pupil + 1);
        sitting.Class = pupil % 2 ? "3e A" : "3e B";
        for (int e = 0; e < 20; ++e) {
          Exercise exercise;
          exercise.Level = std::int8_t(1 + random.Below(3));
          exercise.Form = exercise.Level == 3 ? Identity::SquareOfSum : Identity::None;
          exercise.Product = exercise.Level == 3 ? "(3x+2)²" : "(3x+5)(2-7x)";
          RecordExercise(sitting, exercise, clock += 30);
          for (int row = 1; row <= 3; ++row) {
            while (random.Below(3) == 0)
              RecordValidation(sitting, row, {"6x²", "(-35x²)", "10", "(-21x)"}, false,
                               HintKind(random.Below(int(kLastHintKind) + 1)), clock += 9);
            if (random.Below(12) == 0)
              break; // left unfinished
            RecordValidation(sitting, row, {"6x²", "(-35x²)", "10", "(-21x)"}, true, std::nullopt,
                             clock += 9);
          }
        }
        history.push_back(std::move(sitting));
        clock += 86400;
      }
      all.push_back({"eleve-" + std::to_string(pupil) + ".csv", HistoryCsv(history, 3600)});
    }
    return all;
  }();
  return files;
}

// «Bilan de la classe…» given the thirty files, until the view is painted:
// the engine's reading and counting, the table and the groups.
void OpenClassBilan(benchmark::State &state) {
  const std::vector<ClassFile> &files = ClassFiles();
  for (auto _ : state) {
    ClassBilanDialog dialog;
    dialog.addContents(files);
    FirstPaint paint(&dialog);
    dialog.show();
    while (!paint.painted)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}
BENCHMARK(OpenClassBilan)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  PrepareApplication();
  if (const QSize size = Tfm().size(); size != kWindowSize) {
    std::fprintf(stderr, "window_bench: Torvelle's window is %d × %d; update kWindowSize\n",
                 size.width(), size.height());
    return 1;
  }
  benchmark::AddCustomContext(
      "window_size",
      QStringLiteral("%1 × %2").arg(kWindowSize.width()).arg(kWindowSize.height()).toStdString());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
