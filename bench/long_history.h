#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "History.h"
#include "record.h"

// A long history as a class's shared computer gathers it over a year: 87
// sittings, 24,418 exercises and 100,000 validations, written to `path`
// through History as the window writes them. Returns false when the file
// could not be written.
inline bool WriteLongHistory(const QString &path) {
  constexpr int kSittings = 87, kExercises = 24418, kValidations = 100000;
  const std::vector<std::string> fields[3] = {
      {"6x²", "(-35x²)", "10", "(-21x)"}, {"6x²", "(-56x)", "10"}, {"-35x²-11x+10"}};
  int exercises = 0, validations = 0;
  std::int64_t now = 1767225600;
  for (int s = 0; s < kSittings; ++s) {
    Sitting sitting;
    sitting.Started = now;
    sitting.Pupil = "Élève " + std::to_string(s % 29);
    sitting.Class = "3e B";
    History history(sitting, path);
    const int until = kExercises * (s + 1) / kSittings;
    for (; exercises < until; ++exercises) {
      Exercise exercise;
      exercise.Level = std::int8_t(1 + exercises % 3);
      exercise.Product = "(3x+5)(2-7x)";
      RecordExercise(sitting, exercise, ++now);
      // About four validations an exercise, a slip now and then.
      const int count = kValidations * (exercises + 1) / kExercises - validations;
      for (int v = 0; v < count; ++v) {
        const int row = std::min(3, 1 + v * 3 / std::max(1, count));
        const bool passed = v + 1 == count || v % 3 != 0;
        RecordValidation(sitting, row, fields[row - 1], passed,
                         passed ? std::nullopt : std::optional(HintKind::Sign), ++now);
      }
      validations += count;
    }
    if (!history.sync())
      return false;
    now += 86400;
  }
  return true;
}
