// Start-up of the window: construct it and show it until its first paint,
// against an empty QWidget and one with a label of the same size, shown the
// same way; and the bilan opened on a long history. Run on the offscreen
// platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "Application.h"
#include "Bilan.h"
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
