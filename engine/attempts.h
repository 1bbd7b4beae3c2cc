#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct Exercise;

// What the learner typed in the rows that failed, kept by the caller between
// presses of "valider" and cleared (Attempts{}) with each new exercise. The
// hints work a slip out when the same wrong row is validated again, and the
// correction marks what was typed.
struct FailedRow {
  std::vector<std::string> Texts;    // the fields of the last failed validation; none before
  int Times = 0;                     // how many validations in a row failed with these texts
  std::vector<std::string> Previous; // the fields of the failed validation before it; none before
};

struct Attempts {
  std::array<FailedRow, 3> Rows; // rows 1, 2 and 3
};

// After a failed validation of `row` (1..3) with the texts of its fields:
// keeps them, counting one more time when they are the texts kept last and
// starting again at 1 otherwise; the texts kept before are kept as Previous. Ignored when the row
// was not checked (row 2 before row 1 has passed, row 3 before row 2) or `row` is not 1..3.
//
// Row 1 «3x²», «8x», «(-2x)», «10» failed twice in a row: Times is 2.
void NoteFailedRow(Attempts &attempts, const Exercise &exercise, int row,
                   const std::vector<std::string_view> &fields);

// Whether `fields` are the texts of `row` that failed at least twice in a row.
bool FailedAgain(const Attempts &attempts, int row, const std::vector<std::string_view> &fields);
