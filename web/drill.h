#pragma once

struct Exercise;
struct Score;

// The page's one exercise and one score (bindings.cpp), for the record's
// bindings, which record the exercise drawn and give the score back after a
// reload.
const Exercise &CurrentExercise();
Score &CurrentScore();
// Makes `exercise` the one in progress, as a reload gives it back.
void ResumeExercise(const Exercise &exercise);
