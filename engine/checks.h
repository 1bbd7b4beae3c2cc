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
// expected terms from the current draw first. At level 3 the row also passes
// with the identity's own expansion (IsIdentityExpansion).
CheckResult CheckExpansion(Exercise &exercise, std::string_view t1, std::string_view t2,
                           std::string_view t3, std::string_view t4);

// Row 2: the x² term, the reduced x-term and the constant, in any order.
// Refused until row 1 has passed.
CheckResult CheckReduction(Exercise &exercise, std::string_view t5, std::string_view t6,
                           std::string_view t7);

// Row 3: the whole reduced expression, ordered from x² down, e.g. "3x²-17x+10".
// Does nothing (no message, no pass) until row 2 has passed.
CheckResult CheckFinalExpression(Exercise &exercise, std::string_view t8);

// Row 1 at level 3: the fields hold the terms of IdentityExpansion, each
// once and in any order, and every other field is empty. For (3x+2)²:
// «12x», «», «9x²», «4»; for (3x+2)(3x-2): «9x²», «(-4)», «», «». Always
// false at levels 1 and 2.
bool IsIdentityExpansion(const Exercise &exercise, const std::vector<std::string_view> &fields);

// One row-1 field: marks the expected term it equals. Of equal expected terms
// it marks the first one not yet found, so two equal x-terms need two fields.
bool MatchExpandedTerm(Exercise &exercise, std::string_view text);

// One row-2 field: marks the x² term, the reduced x-term or the constant,
// each at most once per validation.
bool MatchReducedTerm(Exercise &exercise, std::string_view text);

// Every message a validation can report.
const std::vector<std::string_view> &AllMessages();
