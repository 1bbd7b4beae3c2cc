/*
 * Keeps the counts in a Score the caller owns: events change it in place, and an exercise must be
 * started before a failure, a correction or a success takes effect.
 */
#include "score.h"

namespace {

// Events count only while an exercise is in progress and not yet solved.
bool InProgress(const Score &score) {
  return score.Started > 0 && !score.Done;
}

} // namespace

void ScoreNewExercise(Score &score) {
  ++score.Started;
  score.Failed = false;
  score.CorrectionShown = false;
  score.Done = false;
}

void ScoreFailedValidation(Score &score) {
  if (InProgress(score))
    score.Failed = true;
}

void ScoreCorrectionShown(Score &score) {
  if (InProgress(score))
    score.CorrectionShown = true;
}

void ScoreSolved(Score &score) {
  if (!InProgress(score))
    return;
  score.Done = true;
  ++score.Solved;
  // The correction is tested first, so an exercise solved after it never counts as a first try.
  // One solved after failures alone adds to Solved only.
  if (score.CorrectionShown)
    ++score.WithCorrection;
  else if (!score.Failed)
    ++score.FirstTry;
}

std::string ScoreText(const Score &score) {
  return "Réussis : " + std::to_string(score.Solved) + " sur " + std::to_string(score.Started) +
         " · du premier coup : " + std::to_string(score.FirstTry) +
         " · avec la correction : " + std::to_string(score.WithCorrection);
}
