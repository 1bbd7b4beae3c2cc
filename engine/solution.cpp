/*
 * Derives the expected answers of an exercise from its coefficients and orientations. The terms of
 * row 1 give the x-term sum of row 2, and both give the text of row 3, so ReducedXTermOf and
 * ExpectedFinal need those terms filled in beforehand. The partial products skip that chain and
 * come straight from the coefficients.
 */
#include "solution.h"

#include <charconv>
#include <cstdint>

#include "exercise.h"
#include "notation.h"

namespace {

std::int32_t ToInt(std::string_view decimal) {
  std::int32_t value = 0;
  std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  return value;
}

// One term of a factor: its value and its power of x (0 or 1).
struct FactorTerm {
  std::int32_t value;
  int degree;
};

// Indexed by degree, so adding the degrees of two factor terms picks the power of their product.
constexpr std::string_view kPowers[3] = {kConstant, kFirstPower, kSquare};

std::string Written(const FactorTerm &term) {
  return FormatTerm(term.value, kPowers[term.degree]);
}

} // namespace

std::string ReducedXTermOf(const Exercise &exercise) {
  // Only the engine's own term texts are read back as numbers, so the
  // conversion cannot fail.
  const std::int32_t sum =
      ToInt(CoefficientOf(exercise.Terms[1])) + ToInt(CoefficientOf(exercise.Terms[2]));
  // The x-terms of a product of conjugates cancel: the field takes «0».
  return sum == 0 ? std::string(kNoXTerm) : FormatTerm(sum, kFirstPower);
}

std::string ExpectedFinal(const Exercise &exercise) {
  std::string text = StripParentheses(exercise.Terms[0]);
  const std::string &x = exercise.ReducedXTerm;
  if (x != kNoXTerm) {
    // A negative term brings its own minus; the emptiness test must come first because front()
    // needs a character.
    if (x.empty() || x.front() != '-')
      text += '+';
    text += x;
  }
  const std::string constant = StripParentheses(exercise.Terms[3]);
  if (constant.empty() || constant.front() != '-')
    text += '+';
  text += constant;
  return text;
}

Solution SolutionOf(const Exercise &exercise) {
  Exercise e = exercise;
  ComputeExpectedTerms(e);
  Solution s;
  s.Expansion = e.Terms;
  const std::string reduced = ReducedXTermOf(e);
  s.Reduction = {e.Terms[0], reduced, e.Terms[3]};
  // ExpectedFinal looks for a leading minus, so "(-17x)" has to become "-17x" first.
  e.ReducedXTerm = StripParentheses(reduced);
  s.Final = ExpectedFinal(e);
  return s;
}

std::array<PartialProduct, 4> PartialProducts(const Exercise &exercise) {
  const Exercise &e = exercise;
  const FactorTerm first[2] = {{e.A, e.FirstXFirst ? 1 : 0}, {e.B, e.FirstXFirst ? 0 : 1}};
  const FactorTerm second[2] = {{e.C, e.SecondXFirst ? 1 : 0}, {e.D, e.SecondXFirst ? 0 : 1}};
  std::array<PartialProduct, 4> products;
  for (int k = 0; k < 4; ++k) {
    // For «(-3x+2)(5-x)», k = 2 takes first[1] and second[0]: 2 × 5 = 10, degree 0.
    const FactorTerm &p = first[k / 2];
    const FactorTerm &q = second[k % 2];
    products[k] = {Written(p), Written(q),
                   FormatTerm(p.value * q.value, kPowers[p.degree + q.degree])};
  }
  return products;
}

std::vector<std::string> IdentityExpansion(const Exercise &exercise) {
  if (exercise.Form == Identity::None)
    return {};
  std::vector<std::string> terms;
  // Binding to a member keeps the temporary Solution alive throughout the loop.
  for (const std::string &term : SolutionOf(exercise).Reduction) {
    if (term != kNoXTerm)
      terms.push_back(term);
  }
  return terms;
}
