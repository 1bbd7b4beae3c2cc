/*
 * Writes the level 3 identities as text, both in letters and applied to a drawn product. The
 * applied lines take the signless terms a and b from the first factor's A and B, while the sign
 * between them comes from Exercise::Form. One line ends with the result of SolutionOf; the other
 * works out its terms through FormatTerm. The exercise is only read.
 */
#include "identity.h"

#include <cstdint>

#include "notation.h"
#include "solution.h"

namespace {

// One term of the factor without its sign, as the identity names it: «3x»,
// «x», «2».
std::string Unsigned(std::int32_t value, bool isX) {
  // Widen before negating: -INT32_MIN does not fit in 32 bits.
  const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
  if (!isX)
    return std::to_string(magnitude);
  return magnitude == 1 ? "x" : std::to_string(magnitude) + "x";
}

// Its square as written before it is computed: «(3x)²», «x²», «2²».
std::string Squared(const std::string &term) {
  // A number directly before x would keep the square off it: «3x²» squares x alone, so «3x» gets
  // parentheses. A lone «x» has size 1 and gets none.
  if (term.size() > 1 && term.back() == 'x')
    return "(" + term + ")²";
  return term + "²";
}

} // namespace

Identity IdentityOf(const Exercise &exercise) {
  return exercise.Form;
}

std::string_view IdentityFormula(Identity identity) {
  switch (identity) {
  case Identity::SquareOfSum:
    return "(a+b)² = a² + 2ab + b²";
  case Identity::SquareOfDifference:
    return "(a-b)² = a² - 2ab + b²";
  case Identity::Conjugates:
    return "(a+b)(a-b) = a² - b²";
  case Identity::None:
    break;
  }
  return {};
}

std::string IdentityLine(const Exercise &exercise) {
  const Exercise &e = exercise;
  if (e.Form == Identity::None)
    return {};
  // The first factor holds its x-term in A or in B, so exactly one of the two calls passes true.
  // For (5-2x)², A is 5 and B is -2, giving a = «5» and b = «2x».
  const std::string a = Unsigned(e.A, e.FirstXFirst);
  const std::string b = Unsigned(e.B, !e.FirstXFirst);
  std::string line = ProductText(e) + " = " + Squared(a);
  if (e.Form == Identity::Conjugates) {
    line += " - " + Squared(b);
  } else {
    line += e.Form == Identity::SquareOfSum ? " + " : " - ";
    line += "2 × " + a + " × " + b + " + " + Squared(b);
  }
  return line + " = " + SolutionOf(e).Final;
}

std::string IdentityTermsLine(const Exercise &exercise) {
  const Exercise &e = exercise;
  if (e.Form == Identity::None)
    return {};
  const std::string a = Unsigned(e.A, e.FirstXFirst);
  const std::string b = Unsigned(e.B, !e.FirstXFirst);
  const std::int64_t aa = std::int64_t{e.A} * e.A, bb = std::int64_t{e.B} * e.B,
                     ab = 2 * std::int64_t{e.A} * (e.B < 0 ? -e.B : e.B);
  const std::string_view aPower = e.FirstXFirst ? kSquare : kConstant;
  const std::string_view bPower = e.FirstXFirst ? kConstant : kSquare;
  // A square written as its value when they read the same: «x²», not «x² = x²».
  auto worked = [](const std::string &written, const std::string &value) {
    return written == value ? value : written + " = " + value;
  };
  std::string line = worked(Squared(a), FormatTerm(std::int32_t(aa), aPower)) + " ; ";
  // The minus belongs to the written term, so writing and value differ even for a lone x: b = «x»
  // gives «-x² = (-x²)».
  if (e.Form == Identity::Conjugates)
    return line + worked("-" + Squared(b), FormatTerm(std::int32_t(-bb), bPower));
  const bool minus = e.Form == Identity::SquareOfDifference;
  line += (minus ? "-2 × " : "2 × ") + a + " × " + b + " = " +
          FormatTerm(std::int32_t(minus ? -ab : ab), kFirstPower) + " ; ";
  return line + worked(Squared(b), FormatTerm(std::int32_t(bb), bPower));
}

std::vector<std::string_view> ReminderLines(int level) {
  std::vector<std::string_view> lines = {"(a+b)(c+d) = ac + ad + bc + bd"};
  if (level == 3) {
    for (Identity identity :
         {Identity::SquareOfSum, Identity::SquareOfDifference, Identity::Conjugates})
      lines.push_back(IdentityFormula(identity));
  }
  return lines;
}
