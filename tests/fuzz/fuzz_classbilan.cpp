// Coverage-guided fuzzing of the class's bilan as the teacher feeds it: any
// bytes as pupils' files, read back, merged and summed up, then the whole
// class's file written and read again.
//
// An input is one or more files, a form feed (\f) between two of them; each
// is read as a pupil's CSV.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "classbilan.h"

namespace {

void Require(bool condition, const char *what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool SameCounts(const Counts &a, const Counts &b) {
  return a.Started == b.Started && a.Solved == b.Solved && a.FirstTry == b.FirstTry &&
         a.AfterTries == b.AfterTries && a.WithCorrection == b.WithCorrection &&
         a.Unfinished == b.Unfinished;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  std::vector<ClassFile> files;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\f', start);
    files.push_back({"eleve-" + std::to_string(files.size()) + ".csv",
                     std::string(input.substr(start, end - start))});
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }

  const ClassRead read = ReadClassFiles(files, 3600);
  Require(read.Problems.size() <= files.size(), "at most one line per file");
  for (const ClassExercise &exercise : read.Exercises) {
    Require(exercise.Level >= 1 && exercise.Level <= 3, "a level of the drill");
    Require(exercise.Details.size() <= kClassDetailsKept, "the details capped");
    for (const ClassExercise::Slip &slip : exercise.Details) {
      Require(slip.Row >= 1 && slip.Row <= 3, "a slip on a row");
      for (const std::string &field : slip.Fields)
        Require(field.size() <= kClassTypedLength, "a typed text capped");
    }
  }

  const ClassSummary summary = SummarizeClass(read.Exercises, {});
  const Counts &all = summary.Total.Exercises;
  Require(all.Started == int(read.Exercises.size()), "every exercise counted");
  Require(all.Solved == all.FirstTry + all.AfterTries + all.WithCorrection,
          "every solved exercise solved one way");
  Require(all.Solved + all.Unfinished == all.Started, "solved or not");
  for (std::size_t r = 0; r < 3; ++r)
    Require(summary.RowFirstTry[r] <= summary.RowReached[r], "a row passed at first reached");
  for (const SlipGroup &group : summary.Groups)
    Require(SeriesRequestProblems(group.Series).empty(), "a group's series can be drawn");
  for (const PupilLine &line : summary.Pupils)
    for (int column = 0; column < kClassColumns; ++column) {
      const int shade = ClassShade(summary, line, column);
      Require(shade >= -2 && shade <= 2, "a shade in its range");
    }

  // The class's file reads back whole, to the same figures.
  const ClassRead again = ReadClassFiles({{"classe.csv", ClassCsv(read.Exercises, 3600)}}, 3600);
  Require(again.Problems.empty(), "the class's file reads back");
  Require(again.Exercises.size() == read.Exercises.size(), "each exercise written once");
  const ClassSummary back = SummarizeClass(again.Exercises, {});
  Require(SameCounts(back.Total.Exercises, all) && back.RowReached == summary.RowReached &&
              back.RowFirstTry == summary.RowFirstTry && back.Total.Slips == summary.Total.Slips &&
              back.Total.Sittings == summary.Total.Sittings,
          "the class's file gives the same figures");
  return 0;
}
