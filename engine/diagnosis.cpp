#include "diagnosis.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "checks.h"
#include "exercise.h"
#include "notation.h"
#include "solution.h"

namespace {

// The hints, in the order of HintKind; "{}" stands for a term or a value.
constexpr std::string_view kHints[] = {
    "Chaque case attend un terme : le développement a quatre termes, la réduction trois.",
    "Écrivez chaque terme sans espace.",
    "Écrivez l'expression sans espace.",
    "La lettre est un x minuscule.",
    "Le carré s'écrit x² : tapez x^2 ou la touche ².",
    "Un terme positif s'écrit sans signe + devant.",
    "Un terme négatif s'écrit entre parenthèses : {}.",
    "Le coefficient 1 ne s'écrit pas devant x : {}.",
    "Additionnez les deux termes en x de la première ligne : {} + {}.",
    "Vérifiez le signe de ce terme (règle des signes).",
    "Le nombre est juste, pas la puissance de x : x × x = x², et un nombre × x donne un terme en "
    "x.",
    "Ce terme est déjà écrit dans une autre case : il manque un des quatre produits.",
    "Ce terme est déjà écrit dans une autre case.",
    "Pas de signe + devant le premier terme.",
    "Dans l'expression réduite, pas de parenthèses : on écrit -5x et non +(-5x).",
    "Ordonnez : d'abord le terme en x², puis le terme en x, puis le nombre.",
    "Votre expression est égale au produit, mais elle doit être réduite : un seul terme de chaque "
    "degré, du x² au nombre.",
    "Pour x = {}, votre expression vaut {}, mais le produit vaut {} : un des termes est faux.",
    "Ce terme n'est pas l'un des quatre produits : multipliez chaque terme du premier facteur par "
    "chaque terme du second.",
    "Cette ligne reprend le terme en x², la somme des deux termes en x et le terme numérique.",
    "Recopiez les trois termes de la deuxième ligne dans l'ordre, chacun avec son signe.",
};
static_assert(std::size(kHints) == static_cast<std::size_t>(HintKind::CopyRowTwo) + 1);

// The spaces a learner may type: ordinary, tab, no-break, narrow no-break, thin.
constexpr std::string_view kSpaces[] = {" ", "\t", "\u00A0", "\u202F", "\u2009"};

// The values of x at which a wrong row 3 is compared with the product.
constexpr std::int64_t kTrialValues[] = {2, 3, 1, -1, -2, -3, 4, -4};

// A learner's sum longer than this is not read as a polynomial.
constexpr std::size_t kMostTerms = 256;

Hint Make(int field, HintKind kind, std::initializer_list<std::string_view> values = {}) {
  const std::string_view text = kHints[static_cast<int>(kind)];
  Hint hint{field, {}, kind};
  std::size_t start = 0;
  for (std::string_view value : values) {
    const std::size_t slot = text.find("{}", start);
    hint.Text += text.substr(start, slot - start);
    hint.Text += value;
    start = slot + 2;
  }
  hint.Text += text.substr(start);
  return hint;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool HasSpace(std::string_view text) {
  return std::any_of(std::begin(kSpaces), std::end(kSpaces),
                     [text](std::string_view space) { return Contains(text, space); });
}

std::string WithoutParentheses(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != '(' && c != ')')
      kept += c;
  }
  return kept;
}

// One term of a polynomial: its coefficient and its power of x (0, 1 or 2).
struct Monomial {
  std::int64_t coefficient = 0;
  int degree = 0;
  bool operator==(const Monomial &o) const {
    return coefficient == o.coefficient && degree == o.degree;
  }
  bool operator<(const Monomial &o) const {
    return degree != o.degree ? degree < o.degree : coefficient < o.coefficient;
  }
};

constexpr std::string_view kPowers[3] = {kConstant, kFirstPower, kSquare};

// Reads a sum of signed terms such as «3x²-15x+10», «-x²+x», «7»: the first
// sign may be left out, every later term needs its own. Anything else, or a
// coefficient that does not fit in 32 bits, is not such a sum.
std::optional<std::vector<Monomial>> ParseSum(std::string_view text) {
  std::vector<Monomial> terms;
  std::size_t at = 0;
  while (at < text.size()) {
    if (terms.size() == kMostTerms)
      return std::nullopt;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') {
      negative = text[at] == '-';
      ++at;
    } else if (!terms.empty()) {
      return std::nullopt;
    }
    Monomial term{1, 0};
    const std::size_t digits = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
      ++at;
    if (at > digits) {
      std::int32_t value = 0;
      const auto [end, error] = std::from_chars(text.data() + digits, text.data() + at, value);
      if (error != std::errc() || end != text.data() + at)
        return std::nullopt;
      term.coefficient = value;
    }
    if (text.substr(at, kSquare.size()) == kSquare) {
      term.degree = 2;
      at += kSquare.size();
    } else if (text.substr(at, kFirstPower.size()) == kFirstPower) {
      term.degree = 1;
      at += kFirstPower.size();
    } else if (at == digits) {
      return std::nullopt; // a sign with neither digits nor x
    }
    if (negative)
      term.coefficient = -term.coefficient;
    terms.push_back(term);
  }
  if (terms.empty())
    return std::nullopt;
  return terms;
}

// An engine term in the row notation, e.g. «(-15x)» -> {-15, 1}.
Monomial ValueOf(std::string_view term) {
  return ParseSum(StripParentheses(term)).value_or(std::vector<Monomial>{{}}).front();
}

std::string RowTerm(const Monomial &m) {
  return FormatTerm(static_cast<std::int32_t>(m.coefficient), kPowers[m.degree]);
}

// A sum as row 3 writes it: «3x²-17x+10».
std::string SignedSum(const std::vector<Monomial> &terms) {
  std::string text;
  for (const Monomial &m : terms) {
    const std::int64_t magnitude = m.coefficient < 0 ? -m.coefficient : m.coefficient;
    if (m.coefficient < 0)
      text += '-';
    else if (!text.empty())
      text += '+';
    if (magnitude != 1 || m.degree == 0)
      text += std::to_string(magnitude);
    text += kPowers[m.degree];
  }
  return text;
}

std::array<std::int64_t, 3> Polynomial(const std::vector<Monomial> &terms) {
  std::array<std::int64_t, 3> sum{};
  for (const Monomial &m : terms)
    sum[m.degree] += m.coefficient;
  return sum;
}

std::int64_t ValueAt(const std::array<std::int64_t, 3> &p, std::int64_t x) {
  return p[2] * x * x + p[1] * x + p[0];
}

// "The same term, or the same term with its parentheses left out."
bool IsWritten(std::string_view text, std::string_view term) {
  return text == term || text == StripParentheses(term);
}

// What rows 1 and 2 expect, as the rules compare it.
struct Expected {
  std::vector<std::string> terms; // in the row notation
  std::vector<Monomial> values;   // the same terms as numbers
};

template <std::size_t N> Expected ExpectedOf(const std::array<std::string, N> &terms) {
  Expected e;
  for (const std::string &t : terms) {
    e.terms.push_back(t);
    e.values.push_back(ValueOf(t));
  }
  return e;
}

// The rules of rows 1 and 2 for the field at fault.
Hint DiagnoseTerm(int row, int field, const std::vector<std::string_view> &fields,
                  const Expected &expected, const Solution &solution) {
  const std::string_view text = fields[field];
  if (text.empty())
    return Make(field, HintKind::EmptyField);
  if (HasSpace(text))
    return Make(field, HintKind::Space);
  if (Contains(text, "X"))
    return Make(field, HintKind::CapitalX);
  if (Contains(text, "x2"))
    return Make(field, HintKind::DigitTwo);
  if (text.front() == '+')
    return Make(field, HintKind::PlusSign);

  // A right term at fault is one typed twice: only the repetition rules speak of it.
  const auto &terms = expected.terms;
  if (std::find(terms.begin(), terms.end(), text) == terms.end()) {
    const std::string bare = WithoutParentheses(text);
    for (const std::string &t : terms) {
      if (t.front() == '(' && bare == StripParentheses(t))
        return Make(field, HintKind::MissingParentheses, {t});
    }
    for (std::size_t k = 0; k < terms.size(); ++k) {
      const Monomial &m = expected.values[k];
      if (m.degree == 0 || (m.coefficient != 1 && m.coefficient != -1))
        continue;
      // «x» -> «1x», «(-x²)» -> «(-1x²)».
      std::string withOne = terms[k];
      withOne.insert(withOne.find('x'), "1");
      if (IsWritten(text, withOne))
        return Make(field, HintKind::WrittenOne, {terms[k]});
    }
    if (row == 2) {
      const std::string &x1 = solution.Expansion[1], &x2 = solution.Expansion[2];
      if (bare == StripParentheses(x1) || bare == StripParentheses(x2))
        return Make(field, HintKind::RowOneXTerms, {x1, x2});
    }
    for (const Monomial &m : expected.values) {
      if (IsWritten(text, RowTerm({-m.coefficient, m.degree})))
        return Make(field, HintKind::Sign);
    }
    if (row == 1) {
      for (const Monomial &m : expected.values) {
        for (int degree = 0; degree < 3; ++degree) {
          if (degree != m.degree && IsWritten(text, RowTerm({m.coefficient, degree})))
            return Make(field, HintKind::Power);
        }
      }
    }
  }

  if (std::find(fields.begin(), fields.begin() + field, text) != fields.begin() + field)
    return Make(field, row == 1 ? HintKind::RepeatedProduct : HintKind::RepeatedTerm);
  return Make(field, row == 1 ? HintKind::NotAProduct : HintKind::NotAReducedTerm);
}

// The rules of row 3.
Hint DiagnoseExpression(std::string_view text, const Solution &solution) {
  if (HasSpace(text))
    return Make(0, HintKind::SpaceInExpression);
  if (Contains(text, "X"))
    return Make(0, HintKind::CapitalX);
  if (Contains(text, "x2"))
    return Make(0, HintKind::DigitTwo);
  if (!text.empty() && text.front() == '+')
    return Make(0, HintKind::LeadingPlus);
  if (Contains(text, "(") || Contains(text, ")"))
    return Make(0, HintKind::Parentheses);

  const auto terms = ParseSum(text);
  if (!terms)
    return Make(0, HintKind::CopyRowTwo);

  std::vector<Monomial> right;
  for (const std::string &t : solution.Reduction)
    right.push_back(ValueOf(t));
  std::vector<Monomial> typed = *terms;
  std::sort(typed.begin(), typed.end());
  std::sort(right.begin(), right.end());
  if (typed == right && SignedSum(*terms) == text)
    return Make(0, HintKind::Order);

  const auto product = Polynomial(right);
  const auto typedSum = Polynomial(*terms);
  if (typedSum == product)
    return Make(0, HintKind::NotReduced);
  // Two different polynomials of degree 2 or less differ at one of any three values.
  for (std::int64_t x : kTrialValues) {
    const std::int64_t typedValue = ValueAt(typedSum, x), productValue = ValueAt(product, x);
    if (typedValue != productValue)
      return Make(0, HintKind::WrongValue,
                  {std::to_string(x), std::to_string(typedValue), std::to_string(productValue)});
  }
  return Make(0, HintKind::CopyRowTwo);
}

} // namespace

std::optional<Hint> Diagnose(const Exercise &exercise, int row,
                             const std::vector<std::string_view> &fields) {
  const std::size_t sizes[] = {4, 3, 1};
  if (row < 1 || row > 3 || fields.size() != sizes[row - 1])
    return std::nullopt;
  const Solution solution = SolutionOf(exercise);

  if (row == 3) {
    if (!exercise.SecondLineValidated || fields[0] == solution.Final)
      return std::nullopt;
    return DiagnoseExpression(fields[0], solution);
  }

  // Replays the row's per-field tests on an exercise of its own that holds
  // only the expected terms of the draw.
  Exercise copy;
  copy.Terms = solution.Expansion;
  int fault = -1;
  if (row == 1) {
    int repeated = -1;
    for (int k = 0; k < 4 && fault < 0; ++k) {
      const auto before = copy.Found;
      if (!MatchExpandedTerm(copy, fields[k]))
        fault = k;
      else if (copy.Found == before && repeated < 0)
        repeated = k;
    }
    const bool allFound =
        std::all_of(copy.Found.begin(), copy.Found.end(), [](bool f) { return f; });
    if (fault < 0 && !allFound)
      fault = repeated;
    if (fault < 0)
      return std::nullopt;
    return DiagnoseTerm(1, fault, fields, ExpectedOf(solution.Expansion), solution);
  }

  if (!exercise.FirstLineValidated)
    return std::nullopt;
  copy.ReducedXTerm = solution.Reduction[1];
  for (int k = 0; k < 3 && fault < 0; ++k) {
    if (!MatchReducedTerm(copy, fields[k]))
      fault = k;
  }
  if (fault < 0)
    return std::nullopt;
  return DiagnoseTerm(2, fault, fields, ExpectedOf(solution.Reduction), solution);
}

std::string_view HintTemplate(HintKind kind) {
  return kHints[static_cast<int>(kind)];
}
