// A class worksheet: draw 40 exercises and write them with their key to a PDF,
// as `torvelle --worksheet` does. Run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "Worksheet.h"
#include "random.h"

namespace {

const WorksheetOptions kFullSheet{2, kWorksheetMaxCount, true};

void DrawForty(benchmark::State &state) {
  SeededRandom random(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(DrawWorksheet(kFullSheet, random));
}
BENCHMARK(DrawForty)->Unit(benchmark::kMicrosecond);

// The whole sheet: draw, lay out, paint and write the PDF (8 pages).
void WriteFortyWithKey(benchmark::State &state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fiche.pdf"));
  SeededRandom random(1);
  for (auto _ : state) {
    if (!WriteWorksheetPdf(path, kFullSheet, DrawWorksheet(kFullSheet, random), nullptr))
      state.SkipWithError("the PDF could not be written");
  }
}
BENCHMARK(WriteFortyWithKey)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
