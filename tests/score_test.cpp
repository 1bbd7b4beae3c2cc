#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score.h"

namespace {

TEST(Score, StartsAtZero) {
  EXPECT_EQ(ScoreText(Score{}), "Réussis : 0 sur 0 · du premier coup : 0 · avec la correction : 0");
}

// Four exercises: solved at once, solved after a failure, solved after the
// correction, abandoned; then events that must not count.
TEST(Score, ScriptedSession) {
  Score s;
  ScoreNewExercise(s);
  ScoreSolved(s);
  EXPECT_EQ(ScoreText(s), "Réussis : 1 sur 1 · du premier coup : 1 · avec la correction : 0");

  ScoreNewExercise(s);
  ScoreFailedValidation(s);
  ScoreFailedValidation(s);
  ScoreSolved(s);
  EXPECT_EQ(ScoreText(s), "Réussis : 2 sur 2 · du premier coup : 1 · avec la correction : 0");

  ScoreNewExercise(s);
  ScoreFailedValidation(s);
  ScoreCorrectionShown(s);
  ScoreCorrectionShown(s);
  ScoreSolved(s);
  ScoreSolved(s); // counts once
  EXPECT_EQ(ScoreText(s), "Réussis : 3 sur 3 · du premier coup : 1 · avec la correction : 1");

  // Looking at the correction or failing after "Bravo !" changes nothing.
  ScoreCorrectionShown(s);
  ScoreFailedValidation(s);
  EXPECT_EQ(s.WithCorrection, 1);

  ScoreNewExercise(s);
  ScoreFailedValidation(s);
  EXPECT_EQ(ScoreText(s), "Réussis : 3 sur 4 · du premier coup : 1 · avec la correction : 1");

  // A correction seen with no failed validation is not a first try.
  ScoreNewExercise(s);
  ScoreCorrectionShown(s);
  ScoreSolved(s);
  EXPECT_EQ(ScoreText(s), "Réussis : 4 sur 5 · du premier coup : 1 · avec la correction : 2");
}

// A first try right after an exercise that failed or showed its correction
// counts as a first try: nothing of the previous exercise carries over.
TEST(Score, FirstTryAfterAFailedOrCorrectedExercise) {
  Score s;
  ScoreNewExercise(s);
  ScoreFailedValidation(s);
  ScoreSolved(s);
  ScoreNewExercise(s);
  ScoreSolved(s);
  EXPECT_EQ(ScoreText(s), "Réussis : 2 sur 2 · du premier coup : 1 · avec la correction : 0");

  ScoreNewExercise(s);
  ScoreCorrectionShown(s);
  ScoreSolved(s);
  ScoreNewExercise(s);
  ScoreSolved(s);
  EXPECT_EQ(ScoreText(s), "Réussis : 4 sur 4 · du premier coup : 2 · avec la correction : 1");

  // Abandoned after a failure and after the correction, then a first try.
  ScoreNewExercise(s);
  ScoreFailedValidation(s);
  ScoreCorrectionShown(s);
  ScoreNewExercise(s);
  ScoreSolved(s);
  EXPECT_EQ(ScoreText(s), "Réussis : 5 sur 6 · du premier coup : 3 · avec la correction : 1");
}

// Once "Bravo !" has counted, nothing about the solved exercise changes the
// score, its counts or its state (which enables «Correction»): not a later
// failure, not the correction, not a second "Bravo !".
TEST(Score, NothingChangesAfterBravo) {
  const auto state = [](const Score &s) {
    return std::vector<int>{s.Started, s.Solved,          s.FirstTry, s.WithCorrection,
                            s.Failed,  s.CorrectionShown, s.Done};
  };
  struct Case {
    const char *name;
    void (*before)(Score &); // how the exercise was solved
  } const ways[] = {
      {"at the first try", [](Score &) {}},
      {"after a failure", [](Score &s) { ScoreFailedValidation(s); }},
      {"after the correction", [](Score &s) { ScoreCorrectionShown(s); }},
  };
  struct Event {
    const char *name;
    void (*event)(Score &);
  } const events[] = {
      {"a failed validation", ScoreFailedValidation},
      {"the correction", ScoreCorrectionShown},
      {"row 3 passed again", ScoreSolved},
  };
  for (const Case &way : ways) {
    for (const Event &event : events) {
      SCOPED_TRACE(std::string(way.name) + ", then " + event.name);
      Score s;
      ScoreNewExercise(s);
      way.before(s);
      ScoreSolved(s);
      const std::vector<int> solved = state(s);
      event.event(s);
      EXPECT_EQ(state(s), solved);
    }
  }
}

TEST(Score, EventsBeforeTheFirstExerciseDoNotCount) {
  Score s;
  ScoreFailedValidation(s);
  ScoreCorrectionShown(s);
  ScoreSolved(s);
  EXPECT_EQ(ScoreText(s), "Réussis : 0 sur 0 · du premier coup : 0 · avec la correction : 0");
  ScoreNewExercise(s);
  ScoreSolved(s);
  EXPECT_EQ(s.FirstTry, 1);
}

} // namespace
