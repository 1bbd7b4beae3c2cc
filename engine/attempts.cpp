/*
 * Tells a repeated wrong row from a new one: NoteFailedRow keeps each row's last failed texts and
 * their count, which FailedAgain only reads.
 */
#include "attempts.h"

#include <algorithm>

#include "exercise.h"

namespace {

bool SameTexts(const std::vector<std::string> &kept, const std::vector<std::string_view> &fields) {
  // With both ends given, lists of different lengths compare unequal.
  return std::equal(kept.begin(), kept.end(), fields.begin(), fields.end());
}

} // namespace

void NoteFailedRow(Attempts &attempts, const Exercise &exercise, int row,
                   const std::vector<std::string_view> &fields) {
  if (row < 1 || row > 3)
    return;
  if ((row == 2 && !exercise.FirstLineValidated) || (row == 3 && !exercise.SecondLineValidated))
    return;
  FailedRow &failed = attempts.Rows[std::size_t(row - 1)];
  // Copied before the comparison, so a repeat moves Previous too: after failures A, B, B it holds
  // B, not A.
  if (failed.Times > 0)
    failed.Previous = failed.Texts;
  if (failed.Times > 0 && SameTexts(failed.Texts, fields)) {
    ++failed.Times;
    return;
  }
  failed.Texts.assign(fields.begin(), fields.end());
  failed.Times = 1;
}

bool FailedAgain(const Attempts &attempts, int row, const std::vector<std::string_view> &fields) {
  if (row < 1 || row > 3)
    return false;
  const FailedRow &failed = attempts.Rows[std::size_t(row - 1)];
  return failed.Times >= 2 && SameTexts(failed.Texts, fields);
}
