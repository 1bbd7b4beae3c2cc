#include "correction.h"

#include <cstdint>

#include "exercise.h"
#include "identity.h"
#include "notation.h"
#include "solution.h"

namespace {

constexpr std::string_view kRowOne = "Ligne 1 : ";
constexpr std::string_view kRowTwo = "Ligne 2 : ";
constexpr std::string_view kRowThree = "Ligne 3 : ";
constexpr std::string_view kTimes = "×";
constexpr std::string_view kPlus = " + ";

// One term of a factor: its value and its power of x (0 or 1).
struct FactorTerm {
  std::int32_t value;
  int degree;
};

constexpr std::string_view kPowers[3] = {kConstant, kFirstPower, kSquare};

std::string Written(const FactorTerm &term) {
  return FormatTerm(term.value, kPowers[term.degree]);
}

} // namespace

std::vector<std::string> CorrectionLines(const Exercise &exercise) {
  const Exercise &e = exercise;
  const FactorTerm first[2] = {{e.A, e.FirstXFirst ? 1 : 0}, {e.B, e.FirstXFirst ? 0 : 1}};
  const FactorTerm second[2] = {{e.C, e.SecondXFirst ? 1 : 0}, {e.D, e.SecondXFirst ? 0 : 1}};

  std::string products(kRowOne);
  // The expansion lines up under the first product, after the row's label.
  std::string expansion(kRowOne.size(), ' ');
  for (int k = 0; k < 4; ++k) {
    const FactorTerm &p = first[k / 2];
    const FactorTerm &q = second[k % 2];
    const std::string product = FormatTerm(p.value * q.value, kPowers[p.degree + q.degree]);
    if (k > 0) {
      products += " ; ";
      expansion += kPlus;
    }
    products += Written(p);
    products += kTimes;
    products += Written(q);
    products += " = ";
    products += product;
    expansion += product;
  }

  const Solution s = SolutionOf(e);
  std::string reduction(kRowTwo);
  reduction += s.Expansion[1];
  reduction += kPlus;
  reduction += s.Expansion[2];
  reduction += " = ";
  reduction += s.Reduction[1];
  reduction += ", donc ";
  reduction += s.Reduction[0];
  reduction += kPlus;
  reduction += s.Reduction[1];
  reduction += kPlus;
  reduction += s.Reduction[2];

  std::vector<std::string> lines = {ProductText(e), products, expansion, reduction,
                                    std::string(kRowThree) + s.Final};
  if (IdentityOf(e) != Identity::None)
    lines.push_back(IdentityLine(e));
  return lines;
}
