#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "exercise.h"
#include "hint.h"
#include "record.h"
#include "scripted_random.h"

// Histories played without the window, for the bilan's tests and pictures.

// 15/12/2025 at 13:00 in Paris (UTC+1 in winter).
inline constexpr std::int64_t kMonday = 1765800000;
inline constexpr std::int64_t kParis = 3600;
inline constexpr std::int64_t kDay = 86400;

inline Exercise Drawn(int level, const std::vector<int> &script) {
  Exercise exercise;
  exercise.Level = std::int8_t(level);
  ScriptedRandom random(script);
  DrawCoefficients(exercise, random);
  return exercise;
}

// One validation of a row, a minute after the last event.
struct Press {
  int Row;
  bool Passed;
  std::optional<HintKind> Hint;
};

inline void Play(Sitting &sitting, const Exercise &exercise, std::int64_t &clock,
                 const std::vector<Press> &presses, int correctionAfter = -1) {
  RecordExercise(sitting, exercise, clock);
  for (std::size_t k = 0; k < presses.size(); ++k) {
    clock += 60;
    RecordValidation(sitting, presses[k].Row, {"…"}, presses[k].Passed, presses[k].Hint, clock);
    if (int(k) == correctionAfter)
      RecordCorrection(sitting, clock);
  }
  clock += 60;
}

// A sitting of the day before, then today's, the current one, with four
// exercises that ended each way and slips of five families.
inline std::vector<Sitting> ScriptedHistory() {
  std::vector<Sitting> history(2);
  std::int64_t clock = kMonday - kDay;
  history[0].Started = clock;
  history[0].Pupil = "Léa";
  Play(history[0], Drawn(1, DrawScript(1, 2, 3, 1, 4, true, true)), clock,
       {{1, true, {}}, {2, true, {}}, {3, true, {}}});
  Play(history[0], Drawn(1, DrawScript(1, 3, 5, 2, 7, false, true)), clock, {{1, true, {}}});

  clock = kMonday;
  history[1].Started = clock;
  history[1].Pupil = "Léa";
  // (-3x+2)(5-x): the sign rule and a missing parenthesis, then solved.
  Play(history[1], Drawn(2, DrawScript(2, -3, 2, 5, -1, true, false)), clock,
       {{1, false, HintKind::Sign},
        {1, false, HintKind::MissingParentheses},
        {1, true, {}},
        {2, true, {}},
        {3, true, {}}});
  // x × x written x, the correction, then one x-term kept in row 2.
  Play(history[1], Drawn(1, DrawScript(1, 2, 3, 1, 4, true, true)), clock,
       {{1, false, HintKind::SquareAsX},
        {1, true, {}},
        {2, false, HintKind::RowOneXTerms},
        {2, true, {}},
        {3, true, {}}},
       0);
  Play(history[1], Drawn(1, DrawScript(1, 3, 5, 2, 7, false, true)), clock,
       {{1, true, {}}, {2, true, {}}, {3, true, {}}});
  // (3x+2)² written as a² + b², then left.
  Play(history[1], Drawn(3, IdentityScript(0, 3, 2, true)), clock,
       {{1, false, HintKind::CrossProductsMissing}});
  return history;
}

// A fortnight of sittings, each with more exercises solved at the first try:
// the other exercises slip once, each on a kind of its own, and the last of
// each sitting but the current one is left unfinished.
inline std::vector<Sitting> FortnightOfSittings() {
  const HintKind slips[] = {HintKind::Sign,          HintKind::MissingParentheses,
                            HintKind::RowOneXTerms,  HintKind::SquareAsTwoX,
                            HintKind::Sign,          HintKind::NumbersAdded,
                            HintKind::SumSizesAdded, HintKind::CrossProductsMissing,
                            HintKind::Sign,          HintKind::MissingProducts};
  struct Day {
    int offset, exercises, firstTry;
  };
  const Day days[] = {{-7, 5, 1}, {-6, 5, 2}, {-4, 6, 3}, {-3, 5, 3}, {-1, 6, 4}, {0, 4, 3}};
  std::vector<Sitting> history;
  int slip = 0;
  for (const Day &day : days) {
    Sitting sitting;
    std::int64_t clock = kMonday + day.offset * kDay;
    sitting.Started = clock;
    sitting.Pupil = "Léa";
    for (int k = 0; k < day.exercises; ++k) {
      const int a = 2 + (k + day.offset + 7) % 7;
      const Exercise exercise = Drawn(2, DrawScript(2, a, -3, 2, 5, true, k % 2 == 0));
      if (k < day.firstTry) {
        Play(sitting, exercise, clock, {{1, true, {}}, {2, true, {}}, {3, true, {}}});
      } else if (k + 1 == day.exercises && day.offset != 0) {
        Play(sitting, exercise, clock, {{1, false, slips[slip++ % 10]}});
      } else {
        Play(sitting, exercise, clock,
             {{1, false, slips[slip++ % 10]}, {1, true, {}}, {2, true, {}}, {3, true, {}}},
             k % 3 == 0 ? 0 : -1);
      }
    }
    history.push_back(sitting);
  }
  return history;
}
