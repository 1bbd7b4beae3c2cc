#include "wrongrules.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "exercise.h"
#include "notation.h"

namespace {

constexpr std::string_view kPowers[3] = {kConstant, kFirstPower, kSquare};

std::int64_t Magnitude(std::int64_t n) {
  return n < 0 ? -n : n;
}

// A number as a hint names it: «(-3)», «5».
std::string NumberText(std::int64_t n) {
  return n < 0 ? "(" + std::to_string(n) + ")" : std::to_string(n);
}

// ---------------------------------------------------------------------------
// The rules. Each is a small function that gives, for one part of a row, the
// results of a slip and the values its hint names; the tables below hold them
// with their texts, in the order they are tried. The identities of level 3
// have tables of their own below, tried first; another kind of exercise adds
// its rules the same way.

template <class R> struct Candidate {
  R result;
  std::vector<std::string> values;
};

template <class Part, class R> struct Rule {
  HintKind kind;
  std::string_view text;
  std::vector<Candidate<R>> (*wrong)(const Part &);
};

std::vector<std::string> Factors(const Product &p) {
  return {RowText(p.Left), RowText(p.Right)};
}

// (-3x) × 5 written 15x: the sign of a product. Of two numbers the rule is
// said as it is; of terms with x it is said of their numbers.
std::vector<Candidate<Term>> FlipSign(const Product &p) {
  const Term v = p.Value();
  const bool left = p.Left.Coefficient < 0, right = p.Right.Coefficient < 0;
  std::vector<std::string> values = Factors(p);
  if (v.Degree > 0)
    values.push_back(NumberText(p.Left.Coefficient) + " × " + NumberText(p.Right.Coefficient) +
                     (v.Coefficient < 0 ? " est négatif" : " est positif"));
  else
    values.emplace_back(left && right ? "le produit de deux nombres négatifs est positif"
                        : left || right
                            ? "le produit d'un nombre négatif par un nombre positif est négatif"
                            : "le produit de deux nombres positifs est positif");
  return {{{-v.Coefficient, v.Degree}, values}};
}

// 3x × 10x written 30x: x × x taken as x.
std::vector<Candidate<Term>> SquareAsX(const Product &p) {
  if (p.Left.Degree != 1 || p.Right.Degree != 1)
    return {};
  return {{{p.Value().Coefficient, 1}, Factors(p)}};
}

// 3x × 10x written 60x: x × x taken as 2x.
std::vector<Candidate<Term>> SquareAsTwoX(const Product &p) {
  if (p.Left.Degree != 1 || p.Right.Degree != 1)
    return {};
  return {{{2 * p.Value().Coefficient, 1}, Factors(p)}};
}

// A term times itself, as in the squares of the identities.
bool IsSquareProduct(const Product &p) {
  return p.Left == p.Right;
}

// Two x-terms whose numbers are equal or opposite: 4x × 4x, 3x × (-3x).
bool SameSizeXTerms(const Product &p) {
  return p.Left.Degree == 1 && p.Right.Degree == 1 &&
         Magnitude(p.Left.Coefficient) == Magnitude(p.Right.Coefficient);
}

// 4x × 4x written 4x², (-2x) × (-2x) as 2x² or (-2x²), 3x × (-3x) as (-3x²)
// or 3x²: x squared, not the numbers.
std::vector<Candidate<Term>> SquareNotSquared(const Product &p) {
  const std::int64_t size = Magnitude(p.Left.Coefficient);
  if (!SameSizeXTerms(p) || size == 1)
    return {};
  const std::int64_t sign = p.Value().Coefficient < 0 ? -1 : 1;
  std::vector<std::string> values = Factors(p);
  values.push_back(NumberText(p.Left.Coefficient));
  values.push_back(NumberText(p.Right.Coefficient));
  return {{{sign * size, 2}, values}, {{-sign * size, 2}, values}};
}

// 8x × 8x written 16x or 16x², 3 × 3 written 6, (-5) × (-5) written 10,
// (-9x) × (-9x) written 18x²: doubled, with or without its sign, x squared or not.
std::vector<Candidate<Term>> SquareAsDouble(const Product &p) {
  if (!IsSquareProduct(p))
    return {};
  const std::string term = RowText(p.Left);
  const std::int64_t twice = 2 * Magnitude(p.Left.Coefficient);
  const int degree = p.Left.Degree;
  std::vector<Candidate<Term>> results;
  for (const Term &t : {Term{twice, degree}, Term{-twice, degree}, Term{twice, 2 * degree},
                        Term{-twice, 2 * degree}})
    results.push_back({t, {term, term, term}});
  return results;
}

// 3x × 5 written 8x, 3x × 5x written 8x² or 8x: the numbers added, and the
// x-terms added as terms (a term added to itself is SquareAsDouble).
std::vector<Candidate<Term>> NumbersAdded(const Product &p) {
  const std::int64_t sum = p.Left.Coefficient + p.Right.Coefficient;
  std::vector<std::string> values = Factors(p);
  values.push_back(NumberText(p.Left.Coefficient));
  values.push_back(NumberText(p.Right.Coefficient));
  values.push_back(std::to_string(sum));
  std::vector<Candidate<Term>> results = {{{sum, p.Value().Degree}, values}};
  if (p.Left.Degree == 1 && p.Right.Degree == 1 && !IsSquareProduct(p))
    results.push_back({{sum, 1}, values}); // a square doubled is said as such
  return results;
}

// 3x × 5 written 15x² or 15: the right number with another power of x.
std::vector<Candidate<Term>> OtherPower(const Product &p) {
  const Term v = p.Value();
  static constexpr std::string_view kWhy[3] = {
      "un nombre × un nombre donne un nombre, sans x",
      "un nombre × x donne un terme en x",
      "x × x = x²",
  };
  std::vector<std::string> values = Factors(p);
  values.emplace_back(kWhy[v.Degree]);
  std::vector<Candidate<Term>> results;
  for (int degree = 2; degree >= 0; --degree) {
    if (degree != v.Degree)
      results.push_back({{v.Coefficient, degree}, values});
  }
  return results;
}

constexpr std::string_view kSquareNotSquared =
    "{} × {} : x × x = x², et les nombres aussi se multiplient, {} × {}.";
constexpr std::string_view kSquareAsDouble =
    "{} × {} : on multiplie {} par lui-même, on ne le double pas.";

const Rule<Product, Term> kProductRules[] = {
    {HintKind::Sign, "{} × {} : règle des signes, {}.", FlipSign},
    {HintKind::SquareAsX, "{} × {} : x × x = x², et non x.", SquareAsX},
    {HintKind::SquareAsTwoX, "{} × {} : x × x = x², et non 2x.", SquareAsTwoX},
    {HintKind::SquareNotSquared, kSquareNotSquared, SquareNotSquared},
    {HintKind::NumbersAdded,
     "{} × {} : {} + {} = {} ; on multiplie les nombres, on ne les additionne pas.", NumbersAdded},
    {HintKind::SquareAsDouble, kSquareAsDouble, SquareAsDouble},
    {HintKind::Power, "{} × {} : le nombre est juste, pas la puissance de x ; {}.", OtherPower},
};

using XTerms = std::array<Term, 2>;

std::int64_t SumOf(const XTerms &x) {
  return x[0].Coefficient + x[1].Coefficient;
}
bool SameSigns(const XTerms &x) {
  return (x[0].Coefficient < 0) == (x[1].Coefficient < 0);
}
// The x-term whose number is the larger, which gives the sum its sign.
const Term &Larger(const XTerms &x) {
  return Magnitude(x[0].Coefficient) >= Magnitude(x[1].Coefficient) ? x[0] : x[1];
}
const Term &Smaller(const XTerms &x) {
  return &Larger(x) == &x[0] ? x[1] : x[0];
}
std::vector<std::string> Addends(const XTerms &x) {
  return {RowText(x[0]), RowText(x[1])};
}

// (-15x) + (-2x) written (-15x): one of the two x-terms kept.
std::vector<Candidate<Term>> OneXTermKept(const XTerms &x) {
  return {{x[0], Addends(x)}, {x[1], Addends(x)}};
}

// (-60x) + (-54x) written 114x: the sign of a sum.
std::vector<Candidate<Term>> SumSignFlipped(const XTerms &x) {
  std::vector<std::string> values = Addends(x);
  if (!SameSigns(x))
    values.push_back("les signes sont contraires, elle a le signe de " + RowText(Larger(x)));
  else if (x[0].Coefficient < 0)
    values.emplace_back("deux termes négatifs ont une somme négative");
  else
    values.emplace_back("deux termes positifs ont une somme positive");
  return {{{-SumOf(x), 1}, values}};
}

// (-15x) + 2x written (-17x) or 17x: opposite signs, the numbers added.
std::vector<Candidate<Term>> SizesAdded(const XTerms &x) {
  if (SameSigns(x))
    return {};
  const std::int64_t big = Magnitude(Larger(x).Coefficient),
                     small = Magnitude(Smaller(x).Coefficient);
  const std::int64_t sign = Larger(x).Coefficient < 0 ? -1 : 1;
  std::vector<std::string> values = Addends(x);
  values.push_back(std::to_string(big));
  values.push_back(std::to_string(small));
  return {{{sign * (big + small), 1}, values}, {{-sign * (big + small), 1}, values}};
}

// (-15x) + (-2x) written (-13x): same signs, the numbers subtracted.
std::vector<Candidate<Term>> SizesSubtracted(const XTerms &x) {
  if (!SameSigns(x))
    return {};
  const std::int64_t a = Magnitude(x[0].Coefficient), b = Magnitude(x[1].Coefficient);
  const std::int64_t difference = a > b ? a - b : b - a;
  std::vector<std::string> values = Addends(x);
  values.push_back(std::to_string(a));
  values.push_back(std::to_string(b));
  return {{{difference, 1}, values}, {{-difference, 1}, values}};
}

// (-15x) + (-2x) written 30x², or 30x with x kept once: the x-terms multiplied.
std::vector<Candidate<Term>> SumAsProduct(const XTerms &x) {
  const std::int64_t product = x[0].Coefficient * x[1].Coefficient;
  return {{{product, 2}, Addends(x)}, {{product, 1}, Addends(x)}};
}

// (-15x) + (-2x) written (-17x²): x + x taken as x².
std::vector<Candidate<Term>> SumSquare(const XTerms &x) {
  return {{{SumOf(x), 2}, Addends(x)}};
}

// (-15x) + (-2x) written 0, as if they cancelled.
std::vector<Candidate<Term>> SumToZero(const XTerms &x) {
  return {{{0, 1}, Addends(x)}};
}

const Rule<XTerms, Term> kSumRules[] = {
    {HintKind::RowOneXTerms, "Additionnez les deux termes en x de la première ligne : {} + {}.",
     OneXTermKept},
    {HintKind::SumSign, "{} + {} : c'est une somme ; {}.", SumSignFlipped},
    {HintKind::SumSizesAdded,
     "{} + {} : c'est une somme, les signes sont contraires : on soustrait les nombres, {} - {}.",
     SizesAdded},
    {HintKind::SumSizesSubtracted,
     "{} + {} : c'est une somme, les signes sont les mêmes : on additionne les nombres, {} + {}.",
     SizesSubtracted},
    {HintKind::SumAsProduct,
     "{} + {} : c'est une somme, pas un produit ; on additionne les nombres devant x.",
     SumAsProduct},
    {HintKind::SumSquare,
     "{} + {} : la somme de deux termes en x est un terme en x, pas un terme en x².", SumSquare},
    {HintKind::SumToZero, "{} + {} : ces deux termes ne sont pas opposés, leur somme n'est pas 0.",
     SumToZero},
};

// A term of row 1 that row 2 copies: the x² term or the constant.
struct CopiedTerm {
  Term term;
  std::string_view name;
};

// The constant 10 copied as (-10).
std::vector<Candidate<Term>> CopySignChanged(const CopiedTerm &c) {
  return {{{-c.term.Coefficient, c.term.Degree}, {std::string(c.name), RowText(c.term)}}};
}

const Rule<CopiedTerm, Term> kCopyRules[] = {
    {HintKind::CopySign, "{} de la première ligne se recopie avec son signe : {}.",
     CopySignChanged},
};

constexpr std::string_view kUnlikeTerms =
    "{} et {} n'ont pas le même degré : ils ne s'additionnent pas.";

using Reduction = std::array<Term, 3>;
using Expression = std::vector<Term>;

// The names of the terms of row 2, by their power of x.
constexpr std::string_view kTermNames[3] = {"le terme numérique", "le terme en x",
                                            "le terme en x²"};

// 3x²-17x+10 written 3x²-17x: a term of row 2 left out.
std::vector<Candidate<Expression>> TermLeftOut(const Expression &r) {
  std::vector<Candidate<Expression>> results;
  for (std::size_t k = 0; k < r.size(); ++k) {
    Expression kept = r;
    kept.erase(kept.begin() + std::ptrdiff_t(k));
    results.push_back({kept, {std::string(kTermNames[r[k].Degree]), SignedText(r[k], true)}});
  }
  return results;
}

// 3x²-17x+10 written 3x²+17x+10: terms copied with their sign changed.
std::vector<Candidate<Expression>> SignsChanged(const Expression &r) {
  std::vector<Candidate<Expression>> results;
  for (unsigned changed = 1; changed < (1u << r.size()); ++changed) {
    Expression e = r;
    std::size_t first = r.size();
    for (std::size_t k = 0; k < r.size(); ++k) {
      if (changed & (1u << k)) {
        e[k].Coefficient = -e[k].Coefficient;
        first = std::min(first, k);
      }
    }
    results.push_back({e, {RowText(r[first]), SignedText(r[first], first == 0)}});
  }
  return results;
}

// 3x²-17x+10 written -14x²+10 or 3x²-7x: two terms of different degrees added.
std::vector<Candidate<Expression>> UnlikeTermsAdded(const Expression &r) {
  std::vector<Candidate<Expression>> results;
  for (std::size_t i = 0; i < r.size(); ++i) {
    for (std::size_t j = i + 1; j < r.size(); ++j) {
      Expression others;
      for (std::size_t k = 0; k < r.size(); ++k) {
        if (k != i && k != j)
          others.push_back(r[k]);
      }
      const std::int64_t sum = r[i].Coefficient + r[j].Coefficient;
      for (int degree : {r[i].Degree, r[j].Degree}) {
        Expression e = others;
        e.push_back({sum, degree});
        results.push_back({e, {RowText(r[i]), RowText(r[j])}});
      }
    }
  }
  return results;
}

// 3x²+56x+10 written 3x²+65x+10: a term copied with its two digits swapped.
std::vector<Candidate<Expression>> DigitsOfATermSwapped(const Expression &r) {
  std::vector<Candidate<Expression>> results;
  for (std::size_t k = 0; k < r.size(); ++k) {
    const std::string digits = std::to_string(Magnitude(r[k].Coefficient));
    if (digits.size() != 2 || digits[0] == digits[1] || digits[1] == '0')
      continue;
    Expression e = r;
    const std::int64_t swapped = (digits[1] - '0') * 10 + (digits[0] - '0');
    e[k].Coefficient = r[k].Coefficient < 0 ? -swapped : swapped;
    results.push_back({e, {RowText(r[k])}});
  }
  return results;
}

const Rule<Expression, Expression> kExpressionRules[] = {
    {HintKind::MissingTerm, "Il manque {} de la deuxième ligne : {}.", TermLeftOut},
    {HintKind::SignChanged, "Le terme {} de la deuxième ligne garde son signe : {}.", SignsChanged},
    {HintKind::UnlikeTerms, kUnlikeTerms, UnlikeTermsAdded},
    {HintKind::DigitsSwapped,
     "Le terme {} de la deuxième ligne se recopie avec ses chiffres dans le même ordre.",
     DigitsOfATermSwapped},
};

// ---------------------------------------------------------------------------
// The identities of level 3: their own slips, tried before the rules above.

bool IsSquare(const RuleContext &c) {
  return c.Form == Identity::SquareOfSum || c.Form == Identity::SquareOfDifference;
}

// The factor term whose square a term of a square is: for 4 in (3x-2)², (-2).
const Term &Root(const RuleContext &c, int degree) {
  for (const Product &p : c.Products) {
    if (p.Value().Degree == degree)
      return p.Left;
  }
  return c.Products[0].Left;
}

// The product that alone gives the x² term (degree 2) or the constant (0).
const Product &ProductOfDegree(const RuleContext &c, int degree) {
  for (const Product &p : c.Products) {
    if (p.Value().Degree == degree)
      return p;
  }
  return c.Products[0];
}

// The double product of a square as its letters give it: «2 × 3x × (-2)».
std::string DoubleProductText(const RuleContext &c) {
  const Product &p = c.Products[1];
  return "2 × " + RowText(p.Left) + " × " + RowText(p.Right);
}

// A part of row 2 in an identity: 0 the x² term, 1 the x-term, 2 the constant.
struct IdentityPart {
  const RuleContext &c;
  int part;
};

// (3x+2)²: 6x written for the x-term, one of the two equal products.
std::vector<Candidate<Term>> MiddleTermOnce(const IdentityPart &p) {
  if (p.part != 1 || !IsSquare(p.c))
    return {};
  return {{p.c.XTerms[0], {p.c.ProductText, RowText(p.c.XTerms[0]), RowText(p.c.XTerms[1])}}};
}

// (3x-2)²: 12x written for (-12x), the double product with the other sign.
std::vector<Candidate<Term>> DoubleProductSign(const IdentityPart &p) {
  if (p.part != 1 || !IsSquare(p.c))
    return {};
  const Term &x = p.c.Reduction[1];
  return {{{-x.Coefficient, 1},
           {p.c.ProductText, DoubleProductText(p.c), x.Coefficient < 0 ? "négatif" : "positif"}}};
}

// (3x+2)(3x-2): 6x or (-6x) kept, though they cancel.
std::vector<Candidate<Term>> OppositeXTermKept(const IdentityPart &p) {
  if (p.part != 1 || p.c.Form != Identity::Conjugates)
    return {};
  const std::vector<std::string> values = {p.c.ProductText, RowText(p.c.XTerms[0]),
                                           RowText(p.c.XTerms[1])};
  return {{p.c.XTerms[0], values}, {p.c.XTerms[1], values}};
}

// (3x-2)²: (-4) for 4, a square with a minus sign.
std::vector<Candidate<Term>> SquareWithMinus(const IdentityPart &p) {
  if (p.part == 1 || !IsSquare(p.c))
    return {};
  const Term &t = p.c.Reduction[std::size_t(p.part)];
  return {
      {{-t.Coefficient, t.Degree}, {p.c.ProductText, RowText(t), RowText(Root(p.c, t.Degree))}}};
}

// (3x+2)(3x-2): 4 for (-4), the last product 2 × (-2) taken as a square.
std::vector<Candidate<Term>> ConjugatesSignOf(const RuleContext &c, const Term &t) {
  const Product &last = c.Products[3];
  if (c.Form != Identity::Conjugates || t != last.Value())
    return {};
  return {{{-t.Coefficient, t.Degree}, {c.ProductText, RowText(last.Left), RowText(last.Right)}}};
}

// The x² term or the constant of an identity, from a term times itself: the
// product's own slips of a square, at that term's degree.
std::vector<Candidate<Term>> AtDegree(std::vector<Candidate<Term>> candidates, int degree) {
  for (Candidate<Term> &c : candidates)
    c.result.Degree = degree;
  return candidates;
}
std::vector<Candidate<Term>> PartNotSquared(const IdentityPart &p) {
  if (p.c.Form == Identity::None || p.part == 1)
    return {};
  return SquareNotSquared(ProductOfDegree(p.c, 2 - p.part));
}
std::vector<Candidate<Term>> PartAsDouble(const IdentityPart &p) {
  if (p.c.Form == Identity::None || p.part == 1)
    return {};
  return AtDegree(SquareAsDouble(ProductOfDegree(p.c, 2 - p.part)), 2 - p.part);
}

constexpr std::string_view kSquareSign = "Dans {}, {} est le carré de {} : un carré est positif.";
constexpr std::string_view kMiddleTermOnce = "{} : le terme en x est le double produit, {} + {}.";
constexpr std::string_view kDoubleProductSign = "Dans {}, le double produit {} est {}.";
constexpr std::string_view kConjugatesSign = "{} = a² - b² : {} × {} est négatif.";
constexpr std::string_view kDifferenceOfSquares =
    "{} = {}{} : il manque {}, et {} × {} est positif.";

const Rule<IdentityPart, Term> kIdentityTermRules[] = {
    {HintKind::MiddleTermOnce, kMiddleTermOnce, MiddleTermOnce},
    {HintKind::OppositeXTerms, "{} : les termes en x, {} et {}, sont opposés, leur somme est 0.",
     OppositeXTermKept},
    {HintKind::SquareSign, kSquareSign, SquareWithMinus},
    {HintKind::SquareNotSquared, kSquareNotSquared, PartNotSquared},
    {HintKind::SquareAsDouble, kSquareAsDouble, PartAsDouble},
};

// "(3x+2)² = (3x+2)(3x+2)", then the two products of the middle named.
std::vector<std::string> SquareWritten(const RuleContext &c) {
  return {c.ProductText, c.Factor, c.Factor, ProductsNamed(c, {1, 2})};
}

// (3x+4)² written 9x²+16 in row 3: the double product, row 2's x-term, left out.
std::vector<Candidate<Expression>> DoubleProductLeftOut(const RuleContext &c) {
  if (!IsSquare(c))
    return {};
  return {{{c.Reduction[0], c.Reduction[2]}, {c.ProductText, RowText(c.Reduction[1])}}};
}

// (3x-2)² written 9x²-4, as if it were (3x+2)(3x-2).
std::vector<Candidate<Expression>> DifferenceOfSquares(const RuleContext &c) {
  if (c.Form != Identity::SquareOfDifference)
    return {};
  const Product &last = c.Products[3]; // (-2) × (-2)
  const Term first = c.Products[0].Value(), minus{-last.Value().Coefficient, last.Value().Degree};
  std::vector<std::string> values = SquareWritten(c);
  values.push_back(RowText(last.Left));
  values.push_back(RowText(last.Right));
  return {{{first, minus}, values}};
}

// The expression of row 2 with one of its terms replaced by what a rule of
// that term makes of it.
std::vector<Candidate<Expression>>
WithTerm(const RuleContext &c, int part,
         std::vector<Candidate<Term>> (*rule)(const IdentityPart &)) {
  std::vector<Candidate<Expression>> results;
  for (Candidate<Term> &t : rule(IdentityPart{c, part})) {
    Expression e;
    for (std::size_t k = 0; k < 3; ++k) {
      const Term &own = k == std::size_t(part) ? t.result : c.Reduction[k];
      if (own.Coefficient != 0)
        e.push_back(own);
    }
    results.push_back({e, t.values});
  }
  return results;
}

// (3x+2)(3x-2) written 9x²+4.
std::vector<Candidate<Expression>> ConjugatesSign(const RuleContext &c) {
  std::vector<Candidate<Expression>> results;
  for (const Candidate<Term> &t : ConjugatesSignOf(c, c.Products[3].Value())) {
    const Term &other = c.Products[0].Value();
    results.push_back({{other, t.result}, t.values});
  }
  return results;
}

// (3x+2)² written 9x²+6x+4.
std::vector<Candidate<Expression>> MiddleTermOnceIn(const RuleContext &c) {
  return WithTerm(c, 1, MiddleTermOnce);
}

// (3x-2)² written 9x²+12x+4.
std::vector<Candidate<Expression>> DoubleProductSignIn(const RuleContext &c) {
  return WithTerm(c, 1, DoubleProductSign);
}

// (3x-2)² written 9x²-12x-4: a square term with a minus sign.
std::vector<Candidate<Expression>> SquareWithMinusIn(const RuleContext &c) {
  std::vector<Candidate<Expression>> results = WithTerm(c, 0, SquareWithMinus);
  for (Candidate<Expression> &e : WithTerm(c, 2, SquareWithMinus))
    results.push_back(std::move(e));
  return results;
}

// (4x+1)² written 4x²+8x+1.
std::vector<Candidate<Expression>> NotSquaredIn(const RuleContext &c) {
  return WithTerm(c, 0, PartNotSquared);
}

// (3x+3)² written 6x²+18x+9 or 9x²+18x+6.
std::vector<Candidate<Expression>> AsDoubleIn(const RuleContext &c) {
  std::vector<Candidate<Expression>> results = WithTerm(c, 0, PartAsDouble);
  for (Candidate<Expression> &e : WithTerm(c, 2, PartAsDouble))
    results.push_back(std::move(e));
  return results;
}

const Rule<RuleContext, Expression> kIdentityExpressionRules[] = {
    {HintKind::DoubleProductMissing,
     "Dans {}, il manque le double produit : {}, le terme en x de la deuxième ligne.",
     DoubleProductLeftOut},
    {HintKind::DifferenceOfSquares, kDifferenceOfSquares, DifferenceOfSquares},
    {HintKind::ConjugatesSign, kConjugatesSign, ConjugatesSign},
    {HintKind::MiddleTermOnce, kMiddleTermOnce, MiddleTermOnceIn},
    {HintKind::DoubleProductSign, kDoubleProductSign, DoubleProductSignIn},
    {HintKind::SquareSign, kSquareSign, SquareWithMinusIn},
    {HintKind::SquareNotSquared, kSquareNotSquared, NotSquaredIn},
    {HintKind::SquareAsDouble, kSquareAsDouble, AsDoubleIn},
};

// Row 1 by the identity: the rules of one of its terms, the identity's own
// first; a², b² or -b² then have those of the product that gives them.
std::vector<Candidate<Term>> ConjugatesSignAt(const IdentityPart &p) {
  if (p.part == 1)
    return {};
  return ConjugatesSignOf(p.c, p.c.Reduction[std::size_t(p.part)]);
}

const Rule<IdentityPart, Term> kIdentityRowOneRules[] = {
    {HintKind::MiddleTermOnce, kMiddleTermOnce, MiddleTermOnce},
    {HintKind::DoubleProductSign, kDoubleProductSign, DoubleProductSign},
    {HintKind::SquareSign, kSquareSign, SquareWithMinus},
    {HintKind::ConjugatesSign, kConjugatesSign, ConjugatesSignAt},
};

// (3x+2)² written 9x², 4 in row 1: the two products of the middle left out.
std::vector<Candidate<Expression>> CrossProductsLeftOut(const RuleContext &c) {
  if (!IsSquare(c))
    return {};
  return {{{c.Reduction[0], c.Reduction[2]}, SquareWritten(c)}};
}

// Row 1 as a whole, by what its fields hold together.
const Rule<RuleContext, Expression> kIdentityRowOneWholeRules[] = {
    {HintKind::CrossProductsMissing, "{} = {}{} : il manque {}.", CrossProductsLeftOut},
    {HintKind::DifferenceOfSquares, kDifferenceOfSquares, DifferenceOfSquares},
};

template <class Part, class R, std::size_t N>
void Append(const Rule<Part, R> (&rules)[N], const Part &part, int index, const Term &right,
            std::vector<WrongTerm> &out) {
  for (const auto &rule : rules) {
    for (const Candidate<Term> &c : rule.wrong(part)) {
      if (!SameValue(c.result, right))
        out.push_back({rule.kind, index, c.result, c.values});
    }
  }
}

// 3x², 2x, 5 -> 2 + 5 at degree 1 and at degree 0, as the row-2 part of that degree.
void AppendUnlikeTerms(const Reduction &r, int part, std::vector<WrongTerm> &out) {
  for (int j = 0; j < 3; ++j) {
    // A term 0 (the x-term of conjugates) adds nothing to another.
    if (j == part || r[std::size_t(j)].Coefficient == 0 || r[std::size_t(part)].Coefficient == 0)
      continue;
    const int first = std::min(part, j), second = std::max(part, j);
    out.push_back({HintKind::UnlikeTerms,
                   part,
                   {r[std::size_t(part)].Coefficient + r[std::size_t(j)].Coefficient,
                    r[std::size_t(part)].Degree},
                   {RowText(r[std::size_t(first)]), RowText(r[std::size_t(second)])}});
  }
}

// ---------------------------------------------------------------------------
// Reading what the learner typed.

// The spaces a learner may type: ordinary, tab, no-break, narrow no-break, thin.
constexpr std::string_view kSpaces[] = {" ", "\t", "\u00A0", "\u202F", "\u2009"};
constexpr std::string_view kTimesSigns[] = {"*", "\u00D7", "\u00B7"};
constexpr std::size_t kMostTerms = 256;
constexpr std::string_view kSuperscriptTwo = "²";
// The largest number whose square a learner's «n²» is read as: beyond, no value.
constexpr std::int64_t kLargestRoot = 46340;
constexpr std::size_t kMostDigits = 10;

bool StartsWith(std::string_view text, std::size_t at, std::string_view part) {
  return text.substr(at, part.size()) == part;
}

// Spaces left out, «X» as «x», every times sign as «*».
std::string Normalized(std::string_view text) {
  std::string s;
  for (std::size_t at = 0; at < text.size();) {
    bool skipped = false;
    for (std::string_view space : kSpaces) {
      if (StartsWith(text, at, space)) {
        at += space.size();
        skipped = true;
        break;
      }
    }
    for (std::string_view times : kTimesSigns) {
      if (!skipped && StartsWith(text, at, times)) {
        s += '*';
        at += times.size();
        skipped = true;
      }
    }
    if (skipped)
      continue;
    s += text[at] == 'X' ? 'x' : text[at];
    ++at;
  }
  return s;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a run of digits at `at` into `value`; false when there is none or it is too long.
bool ReadDigits(std::string_view s, std::size_t &at, std::int64_t &value, std::size_t &count) {
  const std::size_t start = at;
  while (at < s.size() && IsDigit(s[at]))
    ++at;
  count = at - start;
  if (count == 0)
    return false;
  std::int32_t n = 0;
  const auto [end, error] = std::from_chars(s.data() + start, s.data() + at, n);
  if (error != std::errc() || end != s.data() + at || count > kMostDigits)
    return false;
  value = n;
  return true;
}

// Reads x with its power at `at`: «x», «x²», «x^2», or «x2» when nothing
// but the end of a term follows. Returns the power, 0 when there is no x.
int ReadPower(std::string_view s, std::size_t &at, std::string_view termEnds,
              bool twoIsSquare = true) {
  if (at >= s.size() || s[at] != 'x')
    return 0;
  ++at;
  if (StartsWith(s, at, "²")) {
    at += std::string_view("²").size();
    return 2;
  }
  if (StartsWith(s, at, "^2")) {
    at += 2;
    return 2;
  }
  if (twoIsSquare && at < s.size() && s[at] == '2' &&
      (at + 1 == s.size() || termEnds.find(s[at + 1]) != std::string_view::npos)) {
    ++at;
    return 2;
  }
  return 1;
}

// A result that is the right expression, in whatever order, is left out.
template <class Part, std::size_t N>
void AppendExpressions(const Rule<Part, Expression> (&rules)[N], const Part &part,
                       const Expression &right, std::vector<WrongExpression> &out) {
  for (const auto &rule : rules) {
    for (const Candidate<Expression> &c : rule.wrong(part)) {
      Expression sorted = c.result;
      std::sort(sorted.begin(), sorted.end());
      if (sorted != right)
        out.push_back({rule.kind, sorted, c.values});
    }
  }
}

} // namespace

bool SameValue(const Term &a, const Term &b) {
  return a == b || (a.Coefficient == 0 && b.Coefficient == 0);
}

std::string RowText(const Term &term) {
  if (term.Coefficient == 0)
    return "0";
  return FormatTerm(static_cast<std::int32_t>(term.Coefficient), kPowers[term.Degree]);
}

std::string SignedText(const Term &term, bool first) {
  const std::int64_t magnitude = Magnitude(term.Coefficient);
  std::string text = term.Coefficient < 0 ? "-" : first ? "" : "+";
  if (magnitude != 1 || term.Degree == 0)
    text += std::to_string(magnitude);
  text += kPowers[term.Degree];
  return text;
}

RuleContext ContextOf(const Exercise &e) {
  const Term first[2] = {{e.A, e.FirstXFirst ? 1 : 0}, {e.B, e.FirstXFirst ? 0 : 1}};
  const Term second[2] = {{e.C, e.SecondXFirst ? 1 : 0}, {e.D, e.SecondXFirst ? 0 : 1}};
  RuleContext c;
  std::int64_t sums[3] = {0, 0, 0};
  int x = 0;
  for (int k = 0; k < 4; ++k) {
    const Product p{first[k / 2], second[k % 2]};
    c.Products[std::size_t(k)] = p;
    const Term v = p.Value();
    sums[v.Degree] += v.Coefficient;
    if (v.Degree == 1 && x < 2)
      c.XTerms[std::size_t(x++)] = v;
  }
  c.Reduction = {Term{sums[2], 2}, Term{sums[1], 1}, Term{sums[0], 0}};
  for (const Term &t : c.Reduction) {
    if (t.Coefficient != 0)
      c.Expression.push_back(t);
  }
  c.Form = e.Form;
  c.ProductText = ::ProductText(e);
  c.Factor = FormatFactor(e.A, e.B, e.FirstXFirst);
  return c;
}

std::string ProductsNamed(const RuleContext &context, const std::vector<int> &products) {
  std::string text = products.size() == 1 ? "le produit " : "les produits ";
  for (std::size_t k = 0; k < products.size(); ++k) {
    if (k > 0)
      text += k + 1 == products.size() ? " et " : ", ";
    const Product &p = context.Products[std::size_t(products[k])];
    text += "de " + RowText(p.Left) + " par " + RowText(p.Right);
  }
  return text;
}

std::vector<WrongTerm> RowOneSlips(const RuleContext &context) {
  std::vector<WrongTerm> slips;
  for (int k = 0; k < 4; ++k) {
    const Product &p = context.Products[std::size_t(k)];
    Append(kProductRules, p, k, p.Value(), slips);
  }
  return slips;
}

std::vector<Term> IdentityTerms(const RuleContext &context) {
  std::vector<Term> terms;
  if (context.Form == Identity::None)
    return terms;
  for (const Term &t : context.Reduction) {
    if (t.Coefficient != 0)
      terms.push_back(t);
  }
  return terms;
}

std::vector<WrongTerm> IdentityRowOneSlips(const RuleContext &context) {
  std::vector<WrongTerm> slips;
  if (context.Form == Identity::None)
    return slips;
  for (int part = 0; part < 3; ++part) {
    const Term &right = context.Reduction[std::size_t(part)];
    if (right.Coefficient == 0)
      continue;
    Append(kIdentityRowOneRules, IdentityPart{context, part}, part, right, slips);
    if (part != 1)
      Append(kProductRules, ProductOfDegree(context, 2 - part), part, right, slips);
  }
  return slips;
}

std::vector<WrongExpression> IdentityRowOneWholeSlips(const RuleContext &context) {
  Expression right = IdentityTerms(context);
  std::sort(right.begin(), right.end());
  std::vector<WrongExpression> slips;
  if (context.Form != Identity::None)
    AppendExpressions(kIdentityRowOneWholeRules, context, right, slips);
  return slips;
}

std::vector<WrongTerm> RowTwoSlips(const RuleContext &context) {
  const Reduction &r = context.Reduction;
  std::vector<WrongTerm> slips;
  // The identities' rules first: a part's results are tried in this order.
  for (int part = 0; part < 3; ++part)
    Append(kIdentityTermRules, IdentityPart{context, part}, part, r[std::size_t(part)], slips);
  Append(kCopyRules, CopiedTerm{r[0], "Le terme en x²"}, 0, r[0], slips);
  AppendUnlikeTerms(r, 0, slips);
  Append(kSumRules, context.XTerms, 1, r[1], slips);
  AppendUnlikeTerms(r, 1, slips);
  Append(kCopyRules, CopiedTerm{r[2], "Le terme numérique"}, 2, r[2], slips);
  AppendUnlikeTerms(r, 2, slips);
  return slips;
}

std::vector<WrongExpression> RowThreeSlips(const RuleContext &context) {
  Expression right = context.Expression;
  std::sort(right.begin(), right.end());
  std::vector<WrongExpression> slips;
  AppendExpressions(kIdentityExpressionRules, context, right, slips);
  AppendExpressions(kExpressionRules, context.Expression, right, slips);
  return slips;
}

const WrongTerm *FindSlip(const std::vector<WrongTerm> &slips, const std::vector<Term> &rightTerms,
                          const std::vector<int> &parts, const Term &typed) {
  for (int part : parts) {
    if (SameValue(rightTerms[std::size_t(part)], typed))
      return nullptr;
    for (const WrongTerm &slip : slips) {
      if (slip.Part == part && SameValue(slip.Result, typed))
        return &slip;
    }
  }
  return nullptr;
}

const WrongExpression *FindSlip(const std::vector<WrongExpression> &slips,
                                std::vector<Term> typed) {
  std::sort(typed.begin(), typed.end());
  for (const WrongExpression &slip : slips) {
    if (slip.Result == typed)
      return &slip;
  }
  return nullptr;
}

std::string WorkedProduct(const Product &p) {
  const Term v = p.Value();
  std::string text = RowText(p.Left) + " × " + RowText(p.Right) + " : " +
                     NumberText(p.Left.Coefficient) + " × " + NumberText(p.Right.Coefficient) +
                     " = " + std::to_string(v.Coefficient);
  if (v.Degree == 2)
    text += " et x × x = x²";
  return text + ", donc le produit est " + RowText(v) + ".";
}

std::string WorkedDoubleProduct(const RuleContext &context) {
  const Product &p = context.Products[1];
  const std::int64_t value = 2 * p.Value().Coefficient;
  return DoubleProductText(context) + " : 2 × " + NumberText(p.Left.Coefficient) + " × " +
         NumberText(p.Right.Coefficient) + " = " + std::to_string(value) +
         ", donc le double produit est " + RowText({value, 1}) + ".";
}

std::string WorkedSum(const std::array<Term, 2> &x) {
  const Term sum{SumOf(x), 1};
  std::string text = RowText(x[0]) + " + " + RowText(x[1]) + " : ";
  const std::int64_t a = Magnitude(x[0].Coefficient), b = Magnitude(x[1].Coefficient);
  if (sum.Coefficient == 0)
    return text + std::to_string(a) + " - " + std::to_string(b) + " = 0 : la somme est 0.";
  if (SameSigns(x))
    text += std::to_string(a) + " + " + std::to_string(b) + " = " + std::to_string(a + b) +
            ", avec le signe des deux termes";
  else
    text += std::to_string(std::max(a, b)) + " - " + std::to_string(std::min(a, b)) + " = " +
            std::to_string(Magnitude(sum.Coefficient)) + ", avec le signe de " + RowText(Larger(x));
  return text + " : la somme est " + RowText(sum) + ".";
}

std::string_view CatalogueText(HintKind kind) {
  std::string_view text;
  auto look = [&](const auto &rules) {
    for (const auto &rule : rules) {
      if (text.empty() && rule.kind == kind)
        text = rule.text;
    }
  };
  look(kIdentityRowOneWholeRules);
  look(kIdentityRowOneRules);
  look(kIdentityTermRules);
  look(kIdentityExpressionRules);
  look(kProductRules);
  look(kSumRules);
  look(kCopyRules);
  look(kExpressionRules);
  return text;
}

std::optional<Term> ReadTerm(std::string_view text, TermForm *form, bool twoIsSquare) {
  TermForm f;
  const std::string s = Normalized(text);
  f.Parentheses = s.find_first_of("()") != std::string::npos;
  std::size_t at = 0;
  bool negative = false;
  // [sign] [(] [sign] factors [)]
  auto sign = [&] {
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
      negative = negative != (s[at] == '-');
      ++at;
    }
  };
  sign();
  // A sign outside parentheses stays outside a square: «-(5)²» is -25.
  const bool outside = negative;
  negative = false;
  const bool opened = at < s.size() && s[at] == '(';
  if (opened) {
    ++at;
    sign();
  }

  std::int64_t number = 1;
  std::size_t digits = 0;
  bool numberSeen = false, factorSeen = false, timesPending = false;
  int degree = 0, xCount = 0;
  while (at < s.size() && s[at] != ')') {
    if (s[at] == '*') {
      if (!factorSeen || timesPending)
        return std::nullopt;
      f.Times = true;
      timesPending = true;
      ++at;
      continue;
    }
    if (IsDigit(s[at])) {
      if (numberSeen || !ReadDigits(s, at, number, digits))
        return std::nullopt;
      numberSeen = true;
      f.NumberAfterX = xCount > 0;
      f.WrittenOne = xCount == 0 && s.substr(at - digits, digits) == "1";
      // «2²»: a number squared and not worked out.
      if (StartsWith(s, at, kSuperscriptTwo)) {
        if (number > kLargestRoot || xCount > 0)
          return std::nullopt;
        f.Uncomputed = true;
        f.Base = {number, 0};
        number *= number;
        at += kSuperscriptTwo.size();
      }
    } else if (s[at] == 'x') {
      degree += ReadPower(s, at, ")*", twoIsSquare);
      ++xCount;
    } else {
      return std::nullopt;
    }
    factorSeen = true;
    timesPending = false;
  }
  if (!factorSeen || timesPending)
    return std::nullopt;
  const bool closed = at < s.size();
  if (closed)
    ++at;
  // «(3x)²», «(-5)²»: the term between the parentheses squared and not worked out.
  if (opened && closed && !f.Uncomputed && degree <= 1 && StartsWith(s, at, kSuperscriptTwo)) {
    if (number > kLargestRoot)
      return std::nullopt;
    f.Uncomputed = true;
    f.Base = {negative ? -number : number, degree};
    number *= number;
    degree *= 2;
    negative = false;
    at += kSuperscriptTwo.size();
  }
  if (at != s.size())
    return std::nullopt;
  f.Enclosed = opened && closed;
  f.RepeatedX = xCount > 1;
  f.WrittenOne = f.WrittenOne && degree > 0;
  if (form)
    *form = f;
  return Term{negative != outside ? -number : number, degree};
}

std::optional<std::vector<Term>> ReadExpression(std::string_view text, ExpressionForm *form) {
  ExpressionForm f;
  const std::string s = Normalized(text);
  std::vector<Term> terms;
  std::size_t at = 0;
  while (at < s.size()) {
    if (terms.size() == kMostTerms)
      return std::nullopt;
    bool negative = false, hasSign = false;
    if (s[at] == '+' || s[at] == '-') {
      negative = s[at] == '-';
      hasSign = true;
      ++at;
    }
    const bool opened = at < s.size() && s[at] == '(';
    if (opened) {
      if (!hasSign && !terms.empty())
        return std::nullopt; // «)(»: a product, not a sum
      f.Parentheses = true;
      ++at;
      if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        negative = negative != (s[at] == '-');
        ++at;
      }
    }
    if (!hasSign && !opened && !terms.empty()) {
      if (at >= s.size() || !IsDigit(s[at]))
        return std::nullopt;
      f.SignMissing = true;
    }
    Term term{1, 0};
    std::size_t digits = 0;
    const bool number = at < s.size() && IsDigit(s[at]);
    if (number && !ReadDigits(s, at, term.Coefficient, digits))
      return std::nullopt;
    term.Degree = ReadPower(s, at, "+-)");
    if (!number && term.Degree == 0)
      return std::nullopt; // a sign with neither digits nor x
    if (number && digits == 1 && term.Coefficient == 1 && term.Degree > 0)
      f.WrittenOne = true;
    if (opened) {
      if (at >= s.size() || s[at] != ')')
        return std::nullopt;
      ++at;
    }
    if (negative)
      term.Coefficient = -term.Coefficient;
    terms.push_back(term);
  }
  if (terms.empty())
    return std::nullopt;
  if (form)
    *form = f;
  return terms;
}
