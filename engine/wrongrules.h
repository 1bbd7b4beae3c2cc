#pragma once

// The catalogue of wrong rules: the slips pupils make when they expand and
// reduce, each a row of a table with the hint it gives. For the exercise on
// screen every rule's result is computed once, from the products by their
// factors, row 1's two x-terms and the validated row 2; a learner's text is
// then read as a term and looked up among these results.
//
// The identities of level 3 have rules of their own, tried before the others:
// «(3x+2)²» typed 9x²+4 names the two products left out.
//
// For «(-3x+2)(5-x)», the product (-3x) × 5 = (-15x) gives, among others,
//   Sign:         15x      "(-3x) × 5 : règle des signes, le produit d'un nombre négatif par
//                          un nombre positif est négatif."
//   NumbersAdded: 2x       "(-3x) × 5 : (-3) + 5 = 2 ; on multiplie les nombres, on ne les
//                          additionne pas."
//   Power:        (-15x²)  "(-3x) × 5 : le nombre est juste, pas la puissance de x ; …"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise.h"
#include "hint.h"

// A term as the rules compute it: its number and its power of x (0, 1 or 2).
struct Term {
  std::int64_t Coefficient = 0;
  int Degree = 0;
  bool operator==(const Term &o) const {
    return Coefficient == o.Coefficient && Degree == o.Degree;
  }
  bool operator!=(const Term &o) const { return !(*this == o); }
  bool operator<(const Term &o) const {
    return Degree != o.Degree ? Degree > o.Degree : Coefficient < o.Coefficient;
  }
};

// Whether two terms are worth the same: equal, or both 0 whatever their power.
bool SameValue(const Term &a, const Term &b);

// In the notation of rows 1 and 2: {-15, 1} -> "(-15x)", {1, 2} -> "x²", {10, 0} -> "10";
// a term 0 is "0" whatever its power.
std::string RowText(const Term &term);

// As row 3 writes it, with its sign unless it comes first: {-17, 1} -> "-17x",
// {10, 0} -> "+10" ("10" first).
std::string SignedText(const Term &term, bool first);

// One product of row 1: a term of each factor, e.g. (-3x) × 5.
struct Product {
  Term Left, Right;
  Term Value() const { return {Left.Coefficient * Right.Coefficient, Left.Degree + Right.Degree}; }
};

// What the rules compute from, for one draw.
struct RuleContext {
  // By written position: first × first, first × second, second × first, second × second.
  std::array<Product, 4> Products;
  std::array<Term, 2> XTerms;    // row 1's two x-terms, in the order the products give them
  std::array<Term, 3> Reduction; // row 2 as validated: x² term, x-term (0 for conjugates), constant
  std::vector<Term> Expression;  // row 3: the terms of row 2 that are not 0, from x² down
  Identity Form = Identity::None; // the identity of a level-3 product
  std::string ProductText;        // as the statement writes it: «(3x+2)²»
  std::string Factor;             // its first factor: «(3x+2)»
};
RuleContext ContextOf(const Exercise &exercise);

// Products of row 1 named by their factors, by written position:
// {1} -> "le produit de 9x par 6", {1, 2} -> "les produits de 3x par 2 et de 2 par 3x".
std::string ProductsNamed(const RuleContext &context, const std::vector<int> &products);

// One result of a wrong rule in rows 1 and 2: the rule, the part of the row it
// stands for (row 1: a product by written position; row 2: 0 the x² term, 1
// the x-term, 2 the constant), the term it gives and the values its hint names.
struct WrongTerm {
  HintKind Kind;
  int Part;
  Term Result;
  std::vector<std::string> Values;
};

// The same for row 3: the whole expression the rule gives, as a list of terms.
struct WrongExpression {
  HintKind Kind;
  std::vector<Term> Result;
  std::vector<std::string> Values;
};

// Every rule's results for a row, part by part and, within a part, in the
// catalogue's order: the first that applies wins. A result equal to its own
// part's right term is left out.
std::vector<WrongTerm> RowOneSlips(const RuleContext &context);
std::vector<WrongTerm> RowTwoSlips(const RuleContext &context);
std::vector<WrongExpression> RowThreeSlips(const RuleContext &context);

// Row 1 at level 3 by the identity itself: its terms are those of row 2 that
// are not 0, a², 2ab and b² (a² and -b² for conjugates), and a slip's Part is
// the row-2 part it stands for (0 the x² term, 1 the x-term, 2 the constant).
// The identity's own rules come first, then for a², b² or -b² the rules of the
// product that gives it. Empty at levels 1 and 2.
//   (4x+1)²: 4x² for 16x² is SquareNotSquared, 4x for 8x MiddleTermOnce.
std::vector<Term> IdentityTerms(const RuleContext &context);
std::vector<WrongTerm> IdentityRowOneSlips(const RuleContext &context);

// What row 1's terms say as a whole at level 3, read as a list of terms:
// (3x+2)² written 9x², 4 (CrossProductsMissing); (3x-2)² written 9x², (-4)
// (DifferenceOfSquares).
std::vector<WrongExpression> IdentityRowOneWholeSlips(const RuleContext &context);

// The first of `slips` that gives `typed`, trying the parts in `parts` order.
// Stops at a part whose right term is `typed`: that is a question of writing.
const WrongTerm *FindSlip(const std::vector<WrongTerm> &slips, const std::vector<Term> &rightTerms,
                          const std::vector<int> &parts, const Term &typed);

// The first of `slips` whose terms are those of `typed`, in any order.
const WrongExpression *FindSlip(const std::vector<WrongExpression> &slips, std::vector<Term> typed);

// The line that works a product or the row-2 sum out, for a slip made again:
//   "(-3x) × (-x) : (-3) × (-1) = 3 et x × x = x², donc le produit est 3x²."
//   "(-15x) + 2x : 15 - 2 = 13, avec le signe de (-15x) : la somme est (-13x)."
//   "(-6x) + 6x : 6 - 6 = 0 : la somme est 0."
std::string WorkedProduct(const Product &product);
std::string WorkedSum(const std::array<Term, 2> &xTerms);
// The double product of a square, for a slip of 2ab made again:
//   "2 × 3x × (-2) : 2 × 3 × (-2) = -12, donc le double produit est (-12x)."
std::string WorkedDoubleProduct(const RuleContext &context);

// The catalogue's text for a kind, with "{}" where a value goes in; empty when
// the kind is not a rule of the catalogue.
std::string_view CatalogueText(HintKind kind);

// How a term was written, beside what it is worth.
struct TermForm {
  bool Parentheses = false;  // a "(" or ")" anywhere
  bool Enclosed = false;     // one pair of parentheses around the whole term
  bool Times = false;        // a times sign: «*», «×», «·»
  bool RepeatedX = false;    // x written more than once: «36xx», «36x*x»
  bool NumberAfterX = false; // «x²36»
  bool WrittenOne = false;   // «1x», «(-1x²)»
  bool Uncomputed = false;   // a square not worked out: «2²», «(-5)²», «(3x)²»
  Term Base;                 // then the term squared: 2, -5, 3x
};

// Reads one term the way a learner may write it: spaces, a capital X, «x2» or
// «x^2» for x², parentheses, times signs, x written twice, the number after x.
// «(60x)» -> 60x, «36x*x» -> 36x², «x²36» -> 36x², «-15 X» -> -15x, a square
// not worked out «2²» -> 4, «(-5)²» -> 25, «(3x)²» -> 9x². No value
// for anything else: two numbers, two signs, other characters. With
// `twoIsSquare` false, a final «x2» is x followed by the number 2: «x2» -> 2x.
std::optional<Term> ReadTerm(std::string_view text, TermForm *form = nullptr,
                             bool twoIsSquare = true);

// How an expression was written.
struct ExpressionForm {
  bool SignMissing = false; // a term after the first with no sign: «3x²17x+10»
  bool Parentheses = false; // «+(-17x)»
  bool WrittenOne = false;  // «1x²+2x+1»
};

// Reads a sum of terms such as «3x²-17x+10», also with spaces, a capital X,
// «x2», a term between parentheses after its sign «+(-17x)», or a sign left
// out before a number. No value for anything else, for a coefficient that
// does not fit in 32 bits or for more than 256 terms.
std::optional<std::vector<Term>> ReadExpression(std::string_view text,
                                                ExpressionForm *form = nullptr);
