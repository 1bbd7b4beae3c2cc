// The class's bilan as a teacher opens it: thirty pupils' CSV files of 200
// exercises each (6,000 in all, with their slips typed) read, merged and
// summed up; and the whole class's file written.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "classbilan.h"
#include "random.h"
#include "record.h"

namespace {

constexpr int kPupils = 30;
constexpr int kExercisesEach = 200;

// One pupil's file: ten sittings of twenty exercises, each row failed now
// and then with a hint of any kind, some exercises left or solved with the
// correction.
std::string PupilFile(int pupil, SeededRandom &random) {
  std::vector<Sitting> history;
  std::int64_t clock = 1797235200 + pupil * 60;
  for (int s = 0; s < 10; ++s) {
    Sitting sitting;
    sitting.Started = clock;
    sitting.Pupil = "Élève " + std::to_string(pupil);
    sitting.Class = pupil % 2 ? "3e A" : "3e B";
    for (int e = 0; e < kExercisesEach / 10; ++e) {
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
  return HistoryCsv(history, 3600);
}

const std::vector<ClassFile> &ClassFiles() {
  static const std::vector<ClassFile> files = [] {
    SeededRandom random(35);
    std::vector<ClassFile> files;
    for (int pupil = 0; pupil < kPupils; ++pupil)
      files.push_back({"eleve-" + std::to_string(pupil) + ".csv", PupilFile(pupil, random)});
    return files;
  }();
  return files;
}

void ReadAndSummarizeClass(benchmark::State &state) {
  const std::vector<ClassFile> &files = ClassFiles();
  std::size_t bytes = 0;
  for (const ClassFile &file : files)
    bytes += file.Text.size();
  for (auto _ : state) {
    const ClassRead read = ReadClassFiles(files, 3600);
    const ClassSummary summary = SummarizeClass(read.Exercises, {});
    benchmark::DoNotOptimize(summary.Total.Exercises.Started);
    if (read.Exercises.size() != std::size_t(kPupils * kExercisesEach)) {
      state.SkipWithError("not every exercise was read");
      return;
    }
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(ReadAndSummarizeClass)->Unit(benchmark::kMillisecond);

void WriteClassCsv(benchmark::State &state) {
  const ClassRead read = ReadClassFiles(ClassFiles(), 3600);
  for (auto _ : state)
    benchmark::DoNotOptimize(ClassCsv(read.Exercises, 3600));
}
BENCHMARK(WriteClassCsv)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
