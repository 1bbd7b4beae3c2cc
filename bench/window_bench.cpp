// Start-up of the window: construct it and show it until its first paint,
// against an empty QWidget and one with a label of the same size, shown the
// same way. Run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

#include "Application.h"
#include "Developper.h"
#include "first_paint.h"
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
