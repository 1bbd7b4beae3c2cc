// Start-up of the window: construct it and show it until its first paint,
// against a bare QWidget shown the same way. Run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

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
  ShowUntilPainted(state, [] { return std::make_unique<QWidget>(); });
}
BENCHMARK(BareWidget)->Unit(benchmark::kMicrosecond);

void LabelWidget(benchmark::State &state) {
  ShowUntilPainted(state, [] {
    auto widget = std::make_unique<QWidget>();
    new QLabel(QStringLiteral("Développer et réduire"), widget.get());
    return widget;
  });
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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
