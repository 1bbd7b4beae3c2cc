// A class worksheet: draw 40 exercises and write them with their key to a PDF,
// as `torvelle --worksheet` does. Run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "Worksheet.h"
#include "random.h"

namespace {

WorksheetOptions FullSheet() {
  WorksheetOptions options;
  options.Level = 2;
  options.Count = kWorksheetMaxCount;
  return options;
}
const WorksheetOptions kFullSheet = FullSheet();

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

// Two versions of a graded series of 40 (levels 1, 2 and 3, numbers up to 5):
// the draw of A and B, then the draw with the layout of both sheets and their
// keys written as one PDF.
WorksheetOptions TwoVersions() {
  WorksheetOptions options;
  options.Levels = {1, 2, 3};
  options.Max = 5;
  options.Count = kWorksheetMaxCount;
  options.Versions = 2;
  return options;
}

void DrawTwoVersionsOfForty(benchmark::State &state) {
  const WorksheetOptions options = TwoVersions();
  SeededRandom random(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(DrawWorksheetVersions(options, random));
}
BENCHMARK(DrawTwoVersionsOfForty)->Unit(benchmark::kMicrosecond);

void WriteTwoVersionsOfFortyWithKeys(benchmark::State &state) {
  const WorksheetOptions options = TwoVersions();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fiche.pdf"));
  SeededRandom random(1);
  for (auto _ : state) {
    if (!WriteWorksheetPdf(path, options, DrawWorksheetVersions(options, random), nullptr))
      state.SkipWithError("the PDF could not be written");
  }
}
BENCHMARK(WriteTwoVersionsOfFortyWithKeys)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
