#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record.h"
#include "scripted_history.h"

// Three pupils' histories for the class's bilan, its tests and its picture:
// Léa D. and Noé of 3e B today, Sam of 3e A the Sunday before.

// One validation with what was typed in the row's fields.
struct Typed {
  int Row;
  bool Passed;
  std::optional<HintKind> Hint;
  std::vector<std::string> Fields;
};

inline void PlayTyped(Sitting &sitting, const Exercise &exercise, std::int64_t &clock,
                      const std::vector<Typed> &presses, int correctionAfter = -1) {
  RecordExercise(sitting, exercise, clock);
  for (std::size_t k = 0; k < presses.size(); ++k) {
    clock += 60;
    RecordValidation(sitting, presses[k].Row, presses[k].Fields, presses[k].Passed, presses[k].Hint,
                     clock);
    if (int(k) == correctionAfter)
      RecordCorrection(sitting, clock);
  }
  clock += 60;
}

inline const std::vector<std::string> kRight1 = {"ok", "ok", "ok", "ok"};
inline const std::vector<std::string> kRight2 = {"ok", "ok", "ok"};
inline const std::vector<std::string> kRight3 = {"ok"};

// Léa D. (3e B), today: two signs slipped on (-3x+2)(5-x), then solved; one
// solved at the first try.
inline std::vector<Sitting> PupilLea() {
  Sitting sitting;
  std::int64_t clock = kMonday;
  sitting.Started = clock;
  sitting.Pupil = "Léa D.";
  sitting.Class = "3e B";
  PlayTyped(sitting, Drawn(2, DrawScript(2, -3, 2, 5, -1, true, false)), clock,
            {{1, false, HintKind::Sign, {"(-15x)", "3x²", "10", "(-2x)"}},
             {1, false, HintKind::Sign, {"(-15x)", "3x²", "10", "2x"}},
             {1, true, {}, kRight1},
             {2, true, {}, kRight2},
             {3, true, {}, kRight3}});
  PlayTyped(sitting, Drawn(1, DrawScript(1, 2, 3, 1, 4, true, true)), clock,
            {{1, true, {}, kRight1}, {2, true, {}, kRight2}, {3, true, {}, kRight3}});
  return {sitting};
}

// Noé (3e B), today: x × x written x, the correction, then solved; one left
// unfinished.
inline std::vector<Sitting> PupilNoe() {
  Sitting sitting;
  std::int64_t clock = kMonday + 600;
  sitting.Started = clock;
  sitting.Pupil = "Noé";
  sitting.Class = "3e B";
  PlayTyped(sitting, Drawn(1, DrawScript(1, 2, 3, 1, 4, true, true)), clock,
            {{1, false, HintKind::SquareAsX, {"2x", "8x", "3x", "12"}},
             {1, true, {}, kRight1},
             {2, true, {}, kRight2},
             {3, true, {}, kRight3}},
            0);
  PlayTyped(sitting, Drawn(1, DrawScript(1, 3, 5, 2, 7, false, true)), clock,
            {{1, true, {}, kRight1}});
  return {sitting};
}

// Sam (3e A), the day before, a Sunday of the week before: (3x+2)² written
// a² + b² and left; one solved at the first try.
inline std::vector<Sitting> PupilSam() {
  Sitting sitting;
  std::int64_t clock = kMonday - kDay;
  sitting.Started = clock;
  sitting.Pupil = "Sam";
  sitting.Class = "3e A";
  PlayTyped(sitting, Drawn(1, DrawScript(1, 3, 5, 2, 7, false, true)), clock,
            {{1, true, {}, kRight1}, {2, true, {}, kRight2}, {3, true, {}, kRight3}});
  PlayTyped(sitting, Drawn(3, IdentityScript(0, 3, 2, true)), clock,
            {{1, false, HintKind::CrossProductsMissing, {"9x²", "4"}}});
  return {sitting};
}

// The three pupils' CSV files, as each exported them, named for the pupil.
struct PupilFile {
  std::string Name, Csv;
};
inline std::vector<PupilFile> ClassOfThree() {
  return {{"torvelle-Léa-D-3e-B-2025-12-15.csv", HistoryCsv(PupilLea(), kParis)},
          {"torvelle-Noé-3e-B-2025-12-15.csv", HistoryCsv(PupilNoe(), kParis)},
          {"torvelle-Sam-3e-A-2025-12-14.csv", HistoryCsv(PupilSam(), kParis)}};
}
