#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Exercise;

// What a row's validation tells the learner, in order, and whether the row
// passed. The messages are the program's own fixed texts.
struct CheckResult {
  std::vector<std::string_view> Messages;
  bool Passed = false;
};

// Row 1: the four terms of the expansion, in any order. Recomputes the
// expected terms from the current draw first.
CheckResult CheckExpansion(Exercise &exercise, std::string_view t1, std::string_view t2,
                           std::string_view t3, std::string_view t4);

// Row 2: the x² term, the reduced x-term and the constant, in any order.
// Refused until row 1 has passed.
CheckResult CheckReduction(Exercise &exercise, std::string_view t5, std::string_view t6,
                           std::string_view t7);

// Row 3: the whole reduced expression, ordered from x² down, e.g. "3x²-17x+10".
// Does nothing (no message, no pass) until row 2 has passed.
CheckResult CheckFinalExpression(Exercise &exercise, std::string_view t8);

// One row-1 field: marks the expected term it equals. Of equal expected terms
// it marks the first one not yet found, so two equal x-terms need two fields.
bool MatchExpandedTerm(Exercise &exercise, std::string_view text);

// One row-2 field: marks the x² term, the reduced x-term or the constant,
// each at most once per validation.
bool MatchReducedTerm(Exercise &exercise, std::string_view text);

// Every message a validation can report.
const std::vector<std::string_view> &AllMessages();
