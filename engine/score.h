#pragma once

#include <string>

// The learner's score since the program opened, and the state of the exercise
// in progress that the counting needs. Nothing is stored between runs.
struct Score {
  int Started = 0;        // exercises started
  int Solved = 0;         // exercises solved ("Bravo !")
  int FirstTry = 0;       // solved with no failed validation and no correction shown
  int WithCorrection = 0; // solved after the correction was shown

  // The exercise in progress.
  bool Failed = false;          // a validation has failed
  bool CorrectionShown = false; // the correction has been shown
  bool Done = false;            // solved; later events no longer count
};

// A new exercise is drawn: counts it and clears the state of the previous one.
void ScoreNewExercise(Score &score);

// A validation of the exercise in progress reported an error (a message and
// no pass). Ignored before the first exercise and once the exercise is solved.
void ScoreFailedValidation(Score &score);

// The correction of the exercise in progress was shown. Whether or not a
// validation failed first, an exercise solved after it counts as solved with
// the correction and not as solved at the first try. Ignored before the first
// exercise and once the exercise is solved: looking back at a solved exercise
// does not change how it was solved.
void ScoreCorrectionShown(Score &score);

// Row 3 passed. Counts once per exercise; ignored before the first exercise.
void ScoreSolved(Score &score);

// The score line, e.g. "Réussis : 2 sur 3 · du premier coup : 1 · avec la correction : 1".
std::string ScoreText(const Score &score);
