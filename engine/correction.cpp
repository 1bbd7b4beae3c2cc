#include "correction.h"

#include <string_view>

#include "exercise.h"
#include "identity.h"
#include "solution.h"

namespace {

constexpr std::string_view kRowOne = "Ligne 1 : ";
constexpr std::string_view kRowTwo = "Ligne 2 : ";
constexpr std::string_view kRowThree = "Ligne 3 : ";
constexpr std::string_view kTimes = "×";
constexpr std::string_view kPlus = " + ";

} // namespace

std::vector<std::string> CorrectionLines(const Exercise &exercise) {
  const Exercise &e = exercise;
  std::string products(kRowOne);
  // The expansion lines up under the first product, after the row's label.
  std::string expansion(kRowOne.size(), ' ');
  int k = 0;
  for (const PartialProduct &p : PartialProducts(e)) {
    if (k++ > 0) {
      products += " ; ";
      expansion += kPlus;
    }
    products += p.First;
    products += kTimes;
    products += p.Second;
    products += " = ";
    products += p.Product;
    expansion += p.Product;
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
