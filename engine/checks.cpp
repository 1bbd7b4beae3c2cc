/*
 * Validates the three rows of an exercise by exact text comparison, keeping the progress in the
 * Exercise itself. CheckExpansion recomputes the expected terms and sets FirstLineValidated, which
 * CheckReduction requires before it can set SecondLineValidated, which CheckFinalExpression
 * requires in turn. Rows 1 and 2 both record their matches in Found, with different meanings for
 * its slots, so a passed row 1 clears the slots row 2 will use.
 */
#include "checks.h"

#include <algorithm>
#include <cstdint>

#include "exercise.h"
#include "notation.h"
#include "solution.h"

namespace {

constexpr std::string_view kWrongField[4] = {
    "Contenu de la première fenêtre incorrect",
    "Contenu de la deuxième fenêtre incorrect",
    "Contenu de la troisième fenêtre incorrect",
    "Contenu de la quatrième fenêtre incorrect",
};
constexpr std::string_view kSquareMissing = "Terme en x² absent ou mal calculé";
constexpr std::string_view kXTermsMissing = "Au moins un des termes en x absent ou mal calculé";
constexpr std::string_view kConstantMissing = "Terme numérique absent ou mal calculé";
constexpr std::string_view kRowOnePassed = "Correct. Vous pouvez réduire.";
constexpr std::string_view kRowOneFirst = "Première ligne non validée.";
constexpr std::string_view kReducedXMissing = "Termes en x absent ou mal calculé";
constexpr std::string_view kRowTwoPassed =
    "Correct. Ecrivez maintenant l'expression réduite et ordonnée en commençant par le "
    "terme en x².";
constexpr std::string_view kSolved = "Bravo !";
constexpr std::string_view kTryAgain = "Erreur. Recommencez";

// The result holds only a view, so the message must outlive it, as the constants above do.
CheckResult Fail(std::string_view message) {
  return {{message}, false};
}
CheckResult Pass(std::string_view message) {
  return {{message}, true};
}

} // namespace

bool MatchExpandedTerm(Exercise &exercise, std::string_view text) {
  if (text.empty())
    return false;
  // Remembers a match that is already taken while the loop looks for a later equal term. With 3x
  // expected in slots 1 and 2, the first 3x marks slot 1 and the second marks slot 2.
  int firstEqual = -1;
  for (int k = 0; k < 4; ++k) {
    if (exercise.Terms[k] != text)
      continue;
    if (!exercise.Found[k]) {
      exercise.Found[k] = true;
      return true;
    }
    if (firstEqual < 0)
      firstEqual = k;
  }
  // A repeated term still passes the field test; the term it displaced will
  // be reported missing.
  return firstEqual >= 0;
}

bool IsIdentityExpansion(const Exercise &exercise, const std::vector<std::string_view> &fields) {
  std::vector<std::string> terms = IdentityExpansion(exercise);
  // Without this test, four empty fields would pass when there is no identity, since the last line
  // accepts an empty list.
  if (terms.empty())
    return false;
  for (std::string_view field : fields) {
    if (field.empty())
      continue;
    const auto it = std::find(terms.begin(), terms.end(), field);
    if (it == terms.end())
      return false;
    terms.erase(it); // each term once
  }
  return terms.empty();
}

CheckResult CheckExpansion(Exercise &exercise, std::string_view t1, std::string_view t2,
                           std::string_view t3, std::string_view t4) {
  // Cleared first, so that a failed retry withdraws an earlier pass.
  exercise.FirstLineValidated = false;
  ComputeExpectedTerms(exercise);

  const std::string_view fields[4] = {t1, t2, t3, t4};
  // Level 3: a², 2ab and b² (a² and -b² for conjugates) applied directly.
  if (IsIdentityExpansion(exercise, {t1, t2, t3, t4})) {
    exercise.FirstLineValidated = true;
    exercise.Found = {};
    return Pass(kRowOnePassed);
  }
  for (int k = 0; k < 4; ++k) {
    if (!MatchExpandedTerm(exercise, fields[k]))
      return Fail(kWrongField[k]);
  }
  // Reached when each field equals some term, so a gap here means another term was repeated. For
  // (-3x+2)(5-x), the fields 3x², 3x², (-15x), 10 all match, but (-2x) stays unfound and the
  // x-terms are reported.
  if (!exercise.Found[0])
    return Fail(kSquareMissing);
  if (!exercise.Found[1] || !exercise.Found[2])
    return Fail(kXTermsMissing);
  if (!exercise.Found[3])
    return Fail(kConstantMissing);

  exercise.FirstLineValidated = true;
  // Left set, these slots would make MatchReducedTerm refuse the right terms of row 2.
  exercise.Found[0] = exercise.Found[1] = exercise.Found[2] = false;
  return Pass(kRowOnePassed);
}

bool MatchReducedTerm(Exercise &exercise, std::string_view text) {
  if (text.empty())
    return false;
  // Slot 2 stands for the constant here, although its text is Terms[3]; CheckReduction lists its
  // messages in this slot order.
  auto &found = exercise.Found;
  if (text == exercise.Terms[0] && !found[0])
    return found[0] = true;
  if (text == exercise.ReducedXTerm && !found[1])
    return found[1] = true;
  if (text == exercise.Terms[3] && !found[2])
    return found[2] = true;
  return false;
}

CheckResult CheckReduction(Exercise &exercise, std::string_view t5, std::string_view t6,
                           std::string_view t7) {
  if (!exercise.FirstLineValidated)
    return Fail(kRowOneFirst);
  exercise.SecondLineValidated = false;

  // Recomputed each time, because a pass replaces it with the StripParentheses result.
  exercise.ReducedXTerm = ReducedXTermOf(exercise);

  // Every field is examined, so that a right term is never reported missing.
  bool allMatched = true;
  for (std::string_view field : {t5, t6, t7})
    allMatched = MatchReducedTerm(exercise, field) && allMatched;

  // Each match takes a different slot, so three matches mean that no term is missing.
  if (allMatched) {
    exercise.SecondLineValidated = true;
    exercise.ReducedXTerm = StripParentheses(exercise.ReducedXTerm);
    return Pass(kRowTwoPassed);
  }

  CheckResult result;
  const std::string_view missing[3] = {kSquareMissing, kReducedXMissing, kConstantMissing};
  for (int k = 0; k < 3; ++k) {
    if (!exercise.Found[k])
      result.Messages.emplace_back(missing[k]);
    // Cleared for the next attempt, which must supply all three terms again.
    exercise.Found[k] = false;
  }
  return result;
}

CheckResult CheckFinalExpression(Exercise &exercise, std::string_view t8) {
  if (!exercise.SecondLineValidated)
    return {};
  if (t8 == ExpectedFinal(exercise))
    return Pass(kSolved);
  return Fail(kTryAgain);
}

const std::vector<std::string_view> &AllMessages() {
  // A new message constant must be added here by hand.
  static const std::vector<std::string_view> messages = {
      kWrongField[0], kWrongField[1],   kWrongField[2], kWrongField[3], kSquareMissing,
      kXTermsMissing, kConstantMissing, kRowOnePassed,  kRowOneFirst,   kReducedXMissing,
      kRowTwoPassed,  kSolved,          kTryAgain,
  };
  return messages;
}
