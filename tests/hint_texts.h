#pragma once

// The hints the catalogue of wrong rules should give, written by the tests
// from numbers they compute themselves: every value a hint quotes comes from
// here, not from the engine.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers.h"
#include "diagnosis.h"

namespace hints {

// A term of a factor or of a row: its number and its power of x (0, 1, 2).
struct Part {
  int value;
  int degree;
  // Compares the power as well as the number, so {0, 1} and {0, 2} differ here although both are
  // written "0". Code that must treat zeros alike compares Term() texts or tests the value itself.
  bool operator==(const Part &o) const { return value == o.value && degree == o.degree; }
  bool operator!=(const Part &o) const { return !(*this == o); }
};

// The degree indexes the table directly, so it must be 0, 1 or 2. The returned reference stays
// valid because the table is static.
inline const std::string &Power(int degree) {
  static const std::string powers[3] = {"", "x", "x²"};
  return powers[degree];
}

// A zero loses its power: {0, 2} gives "0", not a term in x². The filters that compare Term()
// texts rely on this.
inline std::string Term(const Part &p) {
  return p.value == 0 ? "0" : answers::RowTerm(p.value, Power(p.degree));
}

// As row 3 writes it: «-17x», «+10», or «10» first.
inline std::string Signed(const Part &p, bool first) {
  return answers::SignedTerm(p.value, Power(p.degree), first);
}

// Parentheses keep a negative number readable after an operator: 3 and -2 are quoted as "3 ×
// (-2)".
inline std::string Number(int n) {
  return n < 0 ? "(" + std::to_string(n) + ")" : std::to_string(n);
}

inline std::string Times(const Part &l, const Part &r) {
  return Term(l) + " × " + Term(r);
}

// Row 1: one product l × r. The sign rule is said of the numbers when a factor has x.
inline std::string Sign(const Part &l, const Part &r) {
  const bool a = l.value < 0, b = r.value < 0;
  if (l.degree + r.degree > 0)
    return Times(l, r) + " : règle des signes, " + Number(l.value) + " × " + Number(r.value) +
           (a != b ? " est négatif." : " est positif.");
  return Times(l, r) + " : règle des signes, " +
         (a && b   ? "le produit de deux nombres négatifs est positif"
          : a || b ? "le produit d'un nombre négatif par un nombre positif est négatif"
                   : "le produit de deux nombres positifs est positif") +
         ".";
}
inline std::string SquareAsX(const Part &l, const Part &r) {
  return Times(l, r) + " : x × x = x², et non x.";
}
inline std::string SquareAsTwoX(const Part &l, const Part &r) {
  return Times(l, r) + " : x × x = x², et non 2x.";
}
// A term times itself.
inline std::string NotSquared(const Part &l, const Part &r) {
  return Times(l, r) + " : x × x = x², et les nombres aussi se multiplient, " + Number(l.value) +
         " × " + Number(r.value) + ".";
}
inline std::string AsDouble(const Part &l, const Part &r) {
  return Times(l, r) + " : on multiplie " + Term(l) + " par lui-même, on ne le double pas.";
}
inline std::string NumbersAdded(const Part &l, const Part &r) {
  return Times(l, r) + " : " + Number(l.value) + " + " + Number(r.value) + " = " +
         std::to_string(l.value + r.value) +
         " ; on multiplie les nombres, on ne les additionne pas.";
}
inline std::string PowerOf(const Part &l, const Part &r) {
  const char *why[3] = {"un nombre × un nombre donne un nombre, sans x",
                        "un nombre × x donne un terme en x", "x × x = x²"};
  return Times(l, r) + " : le nombre est juste, pas la puissance de x ; " +
         why[l.degree + r.degree] + ".";
}
inline std::string WorkedProduct(const Part &l, const Part &r) {
  const int v = l.value * r.value, degree = l.degree + r.degree;
  return Times(l, r) + " : " + Number(l.value) + " × " + Number(r.value) + " = " +
         std::to_string(v) + (degree == 2 ? " et x × x = x²" : "") + ", donc le produit est " +
         Term({v, degree}) + ".";
}

// "le produit de 9x par 6", "les produits de 3x par 5 et de 2 par x".
inline std::string Missing(const std::vector<std::pair<Part, Part>> &products) {
  std::string text = products.size() == 1 ? "le produit " : "les produits ";
  for (std::size_t k = 0; k < products.size(); ++k) {
    // The last product is joined with " et " and the earlier ones with commas; the first has no
    // separator before it.
    if (k > 0)
      text += k + 1 == products.size() ? " et " : ", ";
    text += "de " + Term(products[k].first) + " par " + Term(products[k].second);
  }
  return text;
}
inline std::string MissingProducts(const std::vector<std::pair<Part, Part>> &products) {
  return "Il manque " + Missing(products) + ".";
}
inline std::string RepeatedProduct(const std::vector<std::pair<Part, Part>> &products) {
  return "Ce terme est déjà écrit dans une autre case : il manque " + Missing(products) + ".";
}

// Row 2: the sum a + b of row 1's two x-terms.
inline std::string Plus(int a, int b) {
  return Term({a, 1}) + " + " + Term({b, 1});
}
inline std::string OneXTerm(int a, int b) {
  return "Additionnez les deux termes en x de la première ligne : " + Plus(a, b) + ".";
}
inline std::string SideBySide(int a, int b) {
  return "Les deux termes en x s'additionnent en un seul terme : " + Plus(a, b) + ".";
}
inline std::string SumSign(int a, int b) {
  std::string why;
  // With contrary signs the larger size decides the sign: for 5 and -8 the sentence names the term
  // -8x. On equal sizes a is named.
  if ((a < 0) != (b < 0))
    why = "les signes sont contraires, elle a le signe de " +
          Term({std::abs(a) >= std::abs(b) ? a : b, 1});
  else
    why = a < 0 ? "deux termes négatifs ont une somme négative"
                : "deux termes positifs ont une somme positive";
  return Plus(a, b) + " : c'est une somme ; " + why + ".";
}
inline std::string SizesAdded(int a, int b) {
  // The hint shows the right subtraction, larger size first, so 5 and -8 give "8 - 5". The signs
  // are assumed to be contrary and are not checked here; ReducedSlips chooses between this hint
  // and SizesSubtracted.
  const int big = std::max(std::abs(a), std::abs(b)), small = std::min(std::abs(a), std::abs(b));
  return Plus(a, b) +
         " : c'est une somme, les signes sont contraires : on soustrait les nombres, " +
         std::to_string(big) + " - " + std::to_string(small) + ".";
}
inline std::string SizesSubtracted(int a, int b) {
  return Plus(a, b) +
         " : c'est une somme, les signes sont les mêmes : on additionne les nombres, " +
         std::to_string(std::abs(a)) + " + " + std::to_string(std::abs(b)) + ".";
}
inline std::string SumAsProduct(int a, int b) {
  return Plus(a, b) + " : c'est une somme, pas un produit ; on additionne les nombres devant x.";
}
inline std::string SumSquare(int a, int b) {
  return Plus(a, b) + " : la somme de deux termes en x est un terme en x, pas un terme en x².";
}
inline std::string WorkedSum(int a, int b) {
  const int s = a + b;
  std::string text = Plus(a, b) + " : ";
  // A zero sum is handled first because it has no sign to explain and no x to write: 6 and -6 give
  // "6 - 6 = 0".
  if (s == 0)
    return text + std::to_string(std::abs(a)) + " - " + std::to_string(std::abs(b)) +
           " = 0 : la somme est 0.";
  // Both branches work on sizes and state the sign apart. -6 and -4 give "6 + 4 = 10" with the
  // common sign, then -10x; 5 and -8 give "8 - 5 = 3" with the sign of -8x, then -3x.
  if ((a < 0) == (b < 0))
    text += std::to_string(std::abs(a)) + " + " + std::to_string(std::abs(b)) + " = " +
            std::to_string(std::abs(s)) + ", avec le signe des deux termes";
  else
    text += std::to_string(std::max(std::abs(a), std::abs(b))) + " - " +
            std::to_string(std::min(std::abs(a), std::abs(b))) + " = " +
            std::to_string(std::abs(s)) + ", avec le signe de " +
            Term({std::abs(a) >= std::abs(b) ? a : b, 1});
  return text + " : la somme est " + Term({s, 1}) + ".";
}

// Rows 2 and 3: the terms of row 2.
inline const char *TermName(int degree, bool capital) {
  static const char *names[2][3] = {
      {"le terme numérique", "le terme en x", "le terme en x²"},
      {"Le terme numérique", "Le terme en x", "Le terme en x²"},
  };
  return names[capital ? 1 : 0][degree];
}
inline std::string CopySign(const Part &t) {
  return std::string(TermName(t.degree, true)) +
         " de la première ligne se recopie avec son signe : " + Term(t) + ".";
}
inline std::string Unlike(const Part &higher, const Part &lower) {
  return Term(higher) + " et " + Term(lower) +
         " n'ont pas le même degré : ils ne s'additionnent pas.";
}
inline std::string MissingTerm(const Part &t) {
  // Passing true to Signed writes the missing term as if it opened the expression, whatever its
  // real place in the row.
  return std::string("Il manque ") + TermName(t.degree, false) +
         " de la deuxième ligne : " + Signed(t, true) + ".";
}
inline std::string SignChanged(const Part &t, bool first) {
  // The same term is quoted twice, once as a term on its own and once as row 3 writes it; `first`
  // tells whether it opens the row and so how its sign is shown.
  return "Le terme " + Term(t) + " de la deuxième ligne garde son signe : " + Signed(t, first) +
         ".";
}

// Rows 1 and 2: a right term written another way.
// The value is right, only the writing is refused.
inline const std::string kValueRight = "La valeur est juste : ";
inline std::string Parenthesised(const std::string &term) {
  return kValueRight + "un terme négatif s'écrit entre parenthèses, " + term + ".";
}
inline std::string PositiveParentheses(const std::string &term) {
  return kValueRight + "un terme positif s'écrit sans parenthèses, " + term + ".";
}
inline std::string WrittenOne(const std::string &term) {
  return kValueRight + "le coefficient 1 ne s'écrit pas devant x, " + term + ".";
}
inline std::string SquareWritten(const std::string &term) {
  return kValueRight + "x × x s'écrit x², " + term + ".";
}
inline std::string TimesSign(const std::string &term) {
  return kValueRight + "le terme s'écrit sans signe ×, " + term + ".";
}
inline std::string NumberAfterX(const std::string &term) {
  return kValueRight + "le nombre s'écrit devant x, " + term + ".";
}
inline std::string OtherWriting(const std::string &term) {
  return kValueRight + "ce terme s'écrit " + term + ".";
}
// A writing slip made again: what was typed beside the right writing.
inline std::string Beside(const std::string &first, const std::string &typed,
                          const std::string &right) {
  return first + " Vous avez écrit " + typed + " ; on écrit " + right + ".";
}
// A computing slip made again: the worked line ends with what was typed.
inline std::string WorkedNot(std::string worked, const std::string &typed) {
  worked.pop_back();
  return worked + ", et non " + typed + ".";
}

// ---------------------------------------------------------------------------
// The wrong rules, as the tests compute them: what each makes of a part, in
// the order the catalogue tries them, with the hint it should give.

struct Slip {
  // The rule that was broken, the wrong answer it leads to, and the sentence expected when that
  // answer is typed. Several slips may share a kind or a result.
  HintKind kind;
  Part result;
  std::string text;
};

// x × x = x² with the numbers not multiplied: 4x × 4x as 4x², 3x × (-3x) as
// (-3x²), each with either sign.
inline std::vector<Slip> NotSquaredSlips(const Part &l, const Part &r) {
  if (l.degree != 1 || r.degree != 1 || std::abs(l.value) != std::abs(r.value) ||
      std::abs(l.value) == 1)
    return {};
  const int sign = l.value * r.value < 0 ? -1 : 1, size = std::abs(l.value);
  return {{HintKind::SquareNotSquared, {sign * size, 2}, NotSquared(l, r)},
          {HintKind::SquareNotSquared, {-sign * size, 2}, NotSquared(l, r)}};
}

// A term times itself doubled, with either sign, x squared or not; at
// `degree` when the slip stands for a term of that degree.
inline std::vector<Slip> AsDoubleSlips(const Part &l, const Part &r, int degree) {
  if (l != r)
    return {};
  const int twice = 2 * std::abs(l.value);
  const int degrees[2] = {degree == l.degree ? l.degree : degree,
                          degree == l.degree ? 2 * l.degree : degree};
  std::vector<Slip> slips;
  for (int d : degrees) {
    slips.push_back({HintKind::SquareAsDouble, {twice, d}, AsDouble(l, r)});
    slips.push_back({HintKind::SquareAsDouble, {-twice, d}, AsDouble(l, r)});
  }
  return slips;
}

// Row 1, the product l × r. Results equal to the right product are left out.
inline std::vector<Slip> ProductSlips(const Part &l, const Part &r) {
  const int v = l.value * r.value, d = l.degree + r.degree;
  std::vector<Slip> slips = {{HintKind::Sign, {-v, d}, Sign(l, r)}};
  if (l.degree == 1 && r.degree == 1) {
    slips.push_back({HintKind::SquareAsX, {v, 1}, SquareAsX(l, r)});
    slips.push_back({HintKind::SquareAsTwoX, {2 * v, 1}, SquareAsTwoX(l, r)});
  }
  for (const Slip &slip : NotSquaredSlips(l, r))
    slips.push_back(slip);
  slips.push_back({HintKind::NumbersAdded, {l.value + r.value, d}, NumbersAdded(l, r)});
  if (l.degree == 1 && r.degree == 1 && l != r) // 3x × 5x as 3x + 5x
    slips.push_back({HintKind::NumbersAdded, {l.value + r.value, 1}, NumbersAdded(l, r)});
  for (const Slip &slip : AsDoubleSlips(l, r, l.degree))
    slips.push_back(slip);
  for (int degree = 2; degree >= 0; --degree) {
    if (degree != d)
      slips.push_back({HintKind::Power, {v, degree}, PowerOf(l, r)});
  }
  slips.erase(std::remove_if(slips.begin(), slips.end(),
                             [&](const Slip &s) {
                               return s.result == Part{v, d};
                             }),
              slips.end());
  return slips;
}

// The first of `slips` that gives `typed`.
inline std::optional<Slip> First(const std::vector<Slip> &slips, const Part &typed) {
  for (const Slip &s : slips) {
    // The second test accepts a zero of any power, because a typed 0 shows no power to compare.
    if (s.result == typed || (s.result.value == 0 && typed.value == 0))
      return s;
  }
  return std::nullopt;
}

// What the tests know of a draw: the product as written, its four products
// by their factors, row 1's two x-terms and row 2's three terms.
struct Draw {
  Identity form;
  std::string product, factor; // «(3x-2)²», «(3x-2)»
  std::pair<Part, Part> products[4];
  int a = 0, b = 0; // row 1's x-terms, in the order the products give them
  std::array<Part, 3> reduced;
};

inline Draw DrawOf(const Exercise &e) {
  Draw d;
  d.form = e.Form;
  d.product = answers::Product(e);
  // The sign takes more than one byte in UTF-8, so its string length is removed rather than one
  // character. `factor` has a meaning only when the product ends with this sign; CrossProducts is
  // its one reader, and it is used for the square of a difference.
  const std::string squared = "²";
  d.factor = d.product.substr(0, d.product.size() - squared.size());
  // Each factor has one number and one x-term, and the flags say which is written first. This
  // keeps the products in the order of the written factors.
  const Part first[2] = {{e.A, e.FirstXFirst ? 1 : 0}, {e.B, e.FirstXFirst ? 0 : 1}};
  const Part second[2] = {{e.C, e.SecondXFirst ? 1 : 0}, {e.D, e.SecondXFirst ? 0 : 1}};
  int sums[3] = {0, 0, 0};
  bool firstX = true;
  // k / 2 picks the term of the first factor and k % 2 that of the second. For (3x-2)² the
  // products are 3x by 3x, 3x by -2, -2 by 3x and -2 by -2, so a and b are both -6 and the reduced
  // terms are 9x², -12x and 4.
  for (int k = 0; k < 4; ++k) {
    d.products[k] = {first[k / 2], second[k % 2]};
    const int value = first[k / 2].value * second[k % 2].value;
    const int degree = first[k / 2].degree + second[k % 2].degree;
    sums[degree] += value;
    if (degree == 1) {
      (firstX ? d.a : d.b) = value;
      firstX = false;
    }
  }
  // Stored from x² down, so index i holds degree 2 - i. The functions taking a `part` use this
  // index, and zero terms stay in place to keep it valid.
  d.reduced = {Part{sums[2], 2}, {sums[1], 1}, {sums[0], 0}};
  return d;
}

// Conjugates are left out on purpose: their x-terms cancel and one of their squares is subtracted,
// so the rules on double products and positive squares do not apply.
inline bool IsSquare(const Draw &d) {
  return d.form == Identity::SquareOfSum || d.form == Identity::SquareOfDifference;
}

// The factor term whose square a term of a square is: for 4 in (3x-2)², (-2).
inline Part Root(const Draw &d, int degree) {
  for (const auto &[l, r] : d.products) {
    if (l.degree + r.degree == degree)
      return l;
  }
  // Not reached for degrees 0 to 2 on a Draw from DrawOf, whose products cover all three; it only
  // gives the function a value on every path.
  return d.products[0].first;
}

inline std::string SquareSign(const Draw &d, const Part &t) {
  return "Dans " + d.product + ", " + Term(t) + " est le carré de " + Term(Root(d, t.degree)) +
         " : un carré est positif.";
}
// The product of a draw that alone gives the x² term (degree 2) or the constant (0).
inline std::pair<Part, Part> ProductOfDegree(const Draw &d, int degree) {
  for (const auto &p : d.products) {
    if (p.first.degree + p.second.degree == degree)
      return p;
  }
  return d.products[0];
}
inline std::string DoubleProduct(const Draw &d) {
  // Takes the second product, which pairs an x-term with a number when both factors are written in
  // the same order, as in a square. For (3x-2)² it reads 2 × 3x × (-2).
  return "2 × " + Term(d.products[1].first) + " × " + Term(d.products[1].second);
}
inline std::string DoubleProductSign(const Draw &d) {
  return "Dans " + d.product + ", le double produit " + DoubleProduct(d) + " est " +
         (d.reduced[1].value < 0 ? "négatif." : "positif.");
}
inline std::string ConjugatesSign(const Draw &d) {
  // The last product multiplies the second terms of the two factors, which are the opposite ones
  // in a pair of conjugates: -2 by 2 in (3x-2)(3x+2).
  return d.product + " = a² - b² : " + Times(d.products[3].first, d.products[3].second) +
         " est négatif.";
}
inline std::string MiddleTermOnce(const Draw &d) {
  return d.product + " : le terme en x est le double produit, " + Plus(d.a, d.b) + ".";
}
inline std::string WorkedDoubleProduct(const Draw &d) {
  const Part &l = d.products[1].first, &r = d.products[1].second;
  // For (3x-2)², 2 × 3 × (-2) = -12, the same number as the reduced x-term.
  const int v = 2 * l.value * r.value;
  return DoubleProduct(d) + " : 2 × " + Number(l.value) + " × " + Number(r.value) + " = " +
         std::to_string(v) + ", donc le double produit est " + Term({v, 1}) + ".";
}

// At level 3, the slips of the square that gives the x² term or the constant,
// kept at that term's degree (rows 2 and 3).
inline std::vector<Slip> SquareTermSlips(const Draw &d, int degree) {
  std::vector<Slip> slips;
  const auto [l, r] = ProductOfDegree(d, degree);
  if (d.form == Identity::None)
    return slips;
  for (const Slip &slip : NotSquaredSlips(l, r))
    slips.push_back(slip);
  for (const Slip &slip : AsDoubleSlips(l, r, degree))
    slips.push_back(slip);
  return slips;
}

// Row 1 by the identity at level 3: the slips of row 2's part `part`, the
// identity's own rules first, then for a², b² or -b² those of its product.
inline std::vector<Slip> IdentitySlips(const Draw &d, int part) {
  const Part &own = d.reduced[std::size_t(part)];
  std::vector<Slip> slips;
  if (part == 1) {
    // Writing the x-term once instead of twice: -6x in place of -12x for (3x-2)².
    slips.push_back({HintKind::MiddleTermOnce, {d.a, 1}, MiddleTermOnce(d)});
    slips.push_back({HintKind::DoubleProductSign, {-own.value, 1}, DoubleProductSign(d)});
  } else {
    const auto [l, r] = ProductOfDegree(d, 2 - part);
    if (IsSquare(d))
      slips.push_back({HintKind::SquareSign,
                       {-own.value, own.degree},
                       "Dans " + d.product + ", " + Term(own) + " est le carré de " + Term(l) +
                           " : un carré est positif."});
    const auto &[u, v] = d.products[3];
    // Only one of the two squares is subtracted, and the last product tells which. For
    // (3x-2)(3x+2) it is -4, so the constant gets this slip with result 4 and the x² term does
    // not.
    if (d.form == Identity::Conjugates && own == Part{u.value * v.value, u.degree + v.degree})
      slips.push_back({HintKind::ConjugatesSign, {-own.value, own.degree}, ConjugatesSign(d)});
    for (const Slip &slip : ProductSlips(l, r))
      slips.push_back(slip);
  }
  // Compares the written forms, so a zero result is dropped against a zero term even if their
  // powers differ.
  slips.erase(std::remove_if(slips.begin(), slips.end(),
                             [&](const Slip &s) { return Term(s.result) == Term(own); }),
              slips.end());
  return slips;
}

inline std::string CrossProducts(const Draw &d) {
  return d.product + " = " + d.factor + d.factor + " : il manque " +
         Missing({d.products[1], d.products[2]});
}

// Row 2, part 0 (x² term), 1 (x-term) or 2 (constant) of the draw's reduced
// terms: the identities' rules first, then the others.
inline std::vector<Slip> ReducedSlips(const Draw &d, int part) {
  const std::array<Part, 3> &t = d.reduced;
  const int a = d.a, b = d.b;
  std::vector<Slip> slips;
  const Part &own = t[std::size_t(part)];
  // Comes before RowOneXTerms below, which gives the same result a; for a square the hint about
  // the double product must be found first.
  if (part == 1 && IsSquare(d))
    slips.push_back({HintKind::MiddleTermOnce,
                     {a, 1},
                     d.product + " : le terme en x est le double produit, " + Plus(a, b) + "."});
  if (part == 1 && d.form == Identity::Conjugates) {
    const std::string text = d.product + " : les termes en x, " + Term({a, 1}) + " et " +
                             Term({b, 1}) + ", sont opposés, leur somme est 0.";
    slips.push_back({HintKind::OppositeXTerms, {a, 1}, text});
    slips.push_back({HintKind::OppositeXTerms, {b, 1}, text});
  }
  // Gives the same result as CopySign further down, and stands before it so that a square is
  // explained as a square.
  if (part != 1 && IsSquare(d))
    slips.push_back({HintKind::SquareSign, {-own.value, own.degree}, SquareSign(d, own)});
  if (part != 1) {
    for (const Slip &slip : SquareTermSlips(d, 2 - part))
      slips.push_back(slip);
  }
  if (part != 1) {
    slips.push_back({HintKind::CopySign, {-own.value, own.degree}, CopySign(own)});
  } else {
    const int s = a + b, big = std::max(std::abs(a), std::abs(b)),
              small = std::min(std::abs(a), std::abs(b));
    slips.push_back({HintKind::RowOneXTerms, {a, 1}, OneXTerm(a, b)});
    slips.push_back({HintKind::RowOneXTerms, {b, 1}, OneXTerm(a, b)});
    slips.push_back({HintKind::SumSign, {-s, 1}, SumSign(a, b)});
    if ((a < 0) != (b < 0)) {
      // The sign the right sum would have. For 5 and -8 it is -1, so adding the sizes gives -13,
      // listed before 13.
      const int sign = (std::abs(a) >= std::abs(b) ? a : b) < 0 ? -1 : 1;
      slips.push_back({HintKind::SumSizesAdded, {sign * (big + small), 1}, SizesAdded(a, b)});
      slips.push_back({HintKind::SumSizesAdded, {-sign * (big + small), 1}, SizesAdded(a, b)});
    } else {
      // With like signs the wrong rule subtracts: -6 and -4 give 2 and -2, where the sum is -10.
      slips.push_back({HintKind::SumSizesSubtracted, {big - small, 1}, SizesSubtracted(a, b)});
      slips.push_back({HintKind::SumSizesSubtracted, {small - big, 1}, SizesSubtracted(a, b)});
    }
    // The product of the coefficients is listed at both powers: 5 and -8 give -40x² and -40x.
    slips.push_back({HintKind::SumAsProduct, {a * b, 2}, SumAsProduct(a, b)});
    slips.push_back({HintKind::SumAsProduct, {a * b, 1}, SumAsProduct(a, b)});
    slips.push_back({HintKind::SumSquare, {s, 2}, SumSquare(a, b)});
    const std::string zero =
        Plus(a, b) + " : ces deux termes ne sont pas opposés, leur somme n'est pas 0.";
    // When the x-terms really are opposite, the final filter removes this entry, so its sentence
    // is not given for a true zero sum.
    slips.push_back({HintKind::SumToZero, {0, 1}, zero});
  }
  for (int j = 0; j < 3; ++j) {
    // A zero on either side adds nothing, so such a pair is no mistake of this kind. For 9x² and
    // -12x, part 0 gets -3x². The smaller index is the higher degree, which gives Unlike its
    // arguments in order.
    if (j != part && own.value != 0 && t[std::size_t(j)].value != 0)
      slips.push_back(
          {HintKind::UnlikeTerms,
           {own.value + t[std::size_t(j)].value, own.degree},
           Unlike(t[std::size_t(std::min(part, j))], t[std::size_t(std::max(part, j))])});
  }
  // What reads as the right term is no slip: a 0 is a 0 whatever its power.
  slips.erase(std::remove_if(slips.begin(), slips.end(),
                             [&](const Slip &s) { return Term(s.result) == Term(own); }),
              slips.end());
  return slips;
}

// Row 3: an expression as a list of terms, from x² down, and how row 3 writes it.
struct ExpressionSlip {
  // `result` can be out of degree order, since some rules build it by factor or append a merged
  // term. Compare it with SameTerms and print it with Written, which both sort.
  HintKind kind;
  std::vector<Part> result;
  std::string text;
};

inline std::string Written(std::vector<Part> terms) {
  // Sorting comes before Signed because only the term that ends up first is written as the opening
  // one.
  std::stable_sort(terms.begin(), terms.end(),
                   [](const Part &x, const Part &y) { return x.degree > y.degree; });
  std::string text;
  for (std::size_t k = 0; k < terms.size(); ++k)
    text += Signed(terms[k], k == 0);
  return text;
}

// The same terms in any order.
inline bool SameTerms(std::vector<Part> a, std::vector<Part> b) {
  auto less = [](const Part &x, const Part &y) {
    return x.degree != y.degree ? x.degree > y.degree : x.value < y.value;
  };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  return a == b;
}

// The identities' rules first, then the others on row 2's terms that are not 0.
inline std::vector<ExpressionSlip> ExpressionSlips(const Draw &d) {
  std::vector<Part> t;
  for (const Part &p : d.reduced) {
    if (p.value != 0)
      t.push_back(p);
  }
  const int n = int(t.size());
  std::vector<ExpressionSlip> slips;
  // Row 2's terms with the one of `degree` replaced.
  auto with = [&](int degree, const Part &p) {
    std::vector<Part> e;
    for (const Part &own : d.reduced) {
      // A replaced or original term equal to 0 is left out, since row 3 does not write it. The
      // result keeps the order from x² down as long as p has the degree it replaces.
      const Part &kept = own.degree == degree ? p : own;
      if (kept.value != 0)
        e.push_back(kept);
    }
    return e;
  };
  // Leads the list because MissingTerm gives the same expression for a lost x-term, with a less
  // specific hint.
  if (IsSquare(d))
    slips.push_back({HintKind::DoubleProductMissing,
                     {d.reduced[0], d.reduced[2]},
                     "Dans " + d.product + ", il manque le double produit : " + Term(d.reduced[1]) +
                         ", le terme en x de la deuxième ligne."});
  if (d.form == Identity::SquareOfDifference) {
    // The first and last products are the two squares. (3x-2)² gives 9x² - 4, while (2-3x)² gives
    // 4 and -9x², with the constant first in the list.
    const auto &[u, v] = d.products[3];
    const auto &[l, r] = d.products[0];
    slips.push_back({HintKind::DifferenceOfSquares,
                     {Part{l.value * r.value, l.degree + r.degree},
                      Part{-u.value * v.value, u.degree + v.degree}},
                     CrossProducts(d) + ", et " + Term(u) + " × " + Term(v) + " est positif."});
  }
  if (d.form == Identity::Conjugates) {
    const auto &[u, v] = d.products[3];
    const auto &[l, r] = d.products[0];
    // The last product is subtracted in the right answer, so negating it gives the mistake: 9x² +
    // 4 for (3x-2)(3x+2).
    slips.push_back({HintKind::ConjugatesSign,
                     {Part{l.value * r.value, l.degree + r.degree},
                      Part{-u.value * v.value, u.degree + v.degree}},
                     ConjugatesSign(d)});
  }
  if (IsSquare(d)) {
    slips.push_back({HintKind::MiddleTermOnce, with(1, {d.a, 1}), MiddleTermOnce(d)});
    slips.push_back(
        {HintKind::DoubleProductSign, with(1, {-d.reduced[1].value, 1}), DoubleProductSign(d)});
  }
  if (IsSquare(d)) {
    for (int k = 0; k < n; ++k) {
      // The x-term is not a square; its sign is covered by DoubleProductSign above.
      if (t[std::size_t(k)].degree == 1)
        continue;
      std::vector<Part> e = t;
      e[std::size_t(k)].value = -e[std::size_t(k)].value;
      slips.push_back({HintKind::SquareSign, e, SquareSign(d, t[std::size_t(k)])});
    }
  }
  for (int degree : {2, 0}) {
    for (const Slip &slip : SquareTermSlips(d, degree)) {
      if (slip.kind == HintKind::SquareAsDouble || degree == 2)
        slips.push_back({slip.kind, with(degree, slip.result), slip.text});
    }
  }
  for (int k = 0; k < n; ++k) {
    std::vector<Part> kept = t;
    kept.erase(kept.begin() + k);
    slips.push_back({HintKind::MissingTerm, kept, MissingTerm(t[std::size_t(k)])});
  }
  // Each bit of `changed` stands for one term, so every non-empty choice of flipped signs is
  // tried: seven for three terms. Starting at 1 leaves out the unchanged expression.
  for (int changed = 1; changed < (1 << n); ++changed) {
    std::vector<Part> e = t;
    int first = -1;
    for (int k = 0; k < n; ++k) {
      if (changed & (1 << k)) {
        e[std::size_t(k)].value = -e[std::size_t(k)].value;
        // Keeps the lowest index flipped, so when several signs are wrong the hint speaks of the
        // first one in the row.
        first = first < 0 ? k : first;
      }
    }
    slips.push_back({HintKind::SignChanged, e, SignChanged(t[std::size_t(first)], first == 0)});
  }
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      std::vector<Part> others;
      for (int k = 0; k < n; ++k) {
        if (k != i && k != j)
          others.push_back(t[std::size_t(k)]);
      }
      const int sum = t[std::size_t(i)].value + t[std::size_t(j)].value;
      // The merged term may be written at either power: 9x² - 12x + 4 gives -3x² + 4 and -3x + 4
      // for the first pair. It is appended after the remaining term, hence out of order.
      for (int degree : {t[std::size_t(i)].degree, t[std::size_t(j)].degree}) {
        std::vector<Part> e = others;
        e.push_back({sum, degree});
        slips.push_back({HintKind::UnlikeTerms, e, Unlike(t[std::size_t(i)], t[std::size_t(j)])});
      }
    }
  }
  // A two-digit number copied with its digits swapped.
  for (int k = 0; k < n; ++k) {
    const int m = std::abs(t[std::size_t(k)].value);
    // Skips numbers without exactly two digits, those ending in 0, whose swap would start with 0,
    // and those with two equal digits, which a swap leaves unchanged.
    if (m < 10 || m > 99 || m % 10 == 0 || m % 11 == 0)
      continue;
    std::vector<Part> e = t;
    // The swap works on the size and the sign is put back: for -12, m is 12, 2 × 10 + 1 is 21, and
    // the result is -21.
    e[std::size_t(k)].value = (t[std::size_t(k)].value < 0 ? -1 : 1) * (m % 10 * 10 + m / 10);
    slips.push_back({HintKind::DigitsSwapped, e,
                     "Le terme " + Term(t[std::size_t(k)]) +
                         " de la deuxième ligne se recopie avec ses chiffres dans le même ordre."});
  }
  // What reads as the right expression is no slip.
  slips.erase(std::remove_if(slips.begin(), slips.end(),
                             [&](const ExpressionSlip &s) { return SameTerms(s.result, t); }),
              slips.end());
  return slips;
}

} // namespace hints
