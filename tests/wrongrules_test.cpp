// The catalogue of wrong rules: one table per row with every rule at the
// field at fault, the rule that wins where two could apply, the line that
// works a slip out when it comes again, and a property over random draws of
// both levels in which every number a hint quotes is computed by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers.h"
#include "attempts.h"
#include "checks.h"
#include "diagnosis.h"
#include "drawn.h"
#include "exercise.h"
#include "hint_texts.h"
#include "random.h"
#include "scripted_random.h"
#include "wrongrules.h"

namespace {

using Fields = std::vector<std::string_view>;
using hints::Part;

// The exercises of the tables, with their products by written position.
// (-3x+2)(5-x): (-3x)×5 = (-15x), (-3x)×(-x) = 3x², 2×5 = 10, 2×(-x) = (-2x);
// row 2 3x², (-17x), 10.
const Exercise kWorked = Drawn(-3, 2, 5, -1, true, false);
// (3x+2)(10x+5): 30x², 15x, 20x, 10; row 2 30x², 35x, 10.
const Exercise kLevelOne = Drawn(3, 2, 10, 5, true, true);
// (6x-9)(6x-10): 36x², (-60x), (-54x), 90; row 2 36x², (-114x), 90.
const Exercise kLarge = Drawn(6, -9, 6, -10, true, true);
// (-6x+9)(6x-10): (-36x²), 60x, 54x, (-90).
const Exercise kPositiveX = Drawn(-6, 9, 6, -10, true, true);
// (9x+2)(x+6): 9x², 54x, 2x, 12.
const Exercise kNine = Drawn(9, 2, 1, 6, true, true);
// (x+3)(x-5): x², (-5x), 3x, (-15); row 2 x², (-2x), (-15).
const Exercise kOpposite = Drawn(1, 3, 1, -5, true, true);
// (x+2)(x-4): x², (-4x), 2x, (-8); row 2 x², (-2x), (-8): the sum's opposite is 2x.
const Exercise kHalf = Drawn(1, 2, 1, -4, true, true);
// (x+1)(x+1): x², x, x, 1; row 2 x², 2x, 1.
const Exercise kOnes = Drawn(1, 1, 1, 1, true, true);
// (1-2x)(1-2x): 1, (-2x), (-2x), 4x²: (-2x)×(-2x) with its sign flipped is
// also its numbers added.
const Exercise kMinusTwo = Drawn(1, -2, 1, -2, false, false);

// A level-3 product: the form (0 (a+b)², 1 (a-b)², 2 (a+b)(a-b)), a the
// coefficient of x, b the number, both factors x first or not.
Exercise IdentityDrawn(int form, int a, int b, bool xFirst) {
  Exercise e;
  // The level is set before the coefficients are drawn, in the same order as in the random tests
  // at the end, so DrawCoefficients works on a level-3 exercise. The script stands in for chance:
  // the exercise goes through the same drawing function as a random one, and its form, numbers and
  // orientation are those asked for.
  e.Level = 3;
  ScriptedRandom random(IdentityScript(form, a, b, xFirst));
  DrawCoefficients(e, random);
  return e;
}

// (3x+2)²: 9x², 6x, 6x, 4; row 2 9x², 12x, 4.
const Exercise kSquareOfSum = IdentityDrawn(0, 3, 2, true);
// (3x-2)²: 9x², (-6x), (-6x), 4; row 2 9x², (-12x), 4.
const Exercise kSquareOfDifference = IdentityDrawn(1, 3, 2, true);
// (5-2x)²: 25, (-10x), (-10x), 4x²; row 2 4x², (-20x), 25.
const Exercise kNumberFirst = IdentityDrawn(1, 2, 5, false);
// (3x+2)(3x-2): 9x², (-6x), 6x, (-4); row 2 9x², 0, (-4); row 3 9x²-4.
const Exercise kConjugates = IdentityDrawn(2, 3, 2, true);
// (4x+1)²: 16x², 4x, 4x, 1; by the identity 16x², 8x, 1.
const Exercise kFourOne = IdentityDrawn(0, 4, 1, true);
// (8x+4)²: 64x², 32x, 32x, 16; by the identity 64x², 64x, 16.
const Exercise kEightFour = IdentityDrawn(0, 8, 4, true);
// (8x-4)²: 64x², (-32x), (-32x), 16; by the identity 64x², (-64x), 16.
const Exercise kEightMinusFour = IdentityDrawn(1, 8, 4, true);
// (3x-5)²: 9x², (-15x), (-15x), 25; by the identity 9x², (-30x), 25.
const Exercise kThreeMinusFive = IdentityDrawn(1, 3, 5, true);
// (3x+4)²: by the identity 9x², 24x, 16.
const Exercise kThreeFour = IdentityDrawn(0, 3, 4, true);
// (2+3x)(2-3x): 4, (-6x), 6x, (-9x²); by the identity 4, (-9x²).
const Exercise kConjugatesNumberFirst = IdentityDrawn(2, 3, 2, false);
// (x+3)²: x², 3x, 3x, 9; by the identity x², 6x, 9.
const Exercise kXThree = IdentityDrawn(0, 1, 3, true);

// Passes the rows before `row` with the independent solver's answers.

void OpenRow(Exercise &e, int row) {
  // The right answers come from answers::Solve and not from the diagnosis under test, so a mistake
  // in the rules cannot also hide in the rows used to reach them. The solver gives four texts for
  // row 1 and three for row 2, in the order the two checks take them.
  const answers::Answers right = answers::Solve(e);
  const auto &x = right.expansion;
  const auto &r = right.reduction;
  // Row 1 needs nothing, row 2 needs the expansion passed, and row 3 needs both passes in this
  // order. The progress is kept in the exercise itself, which is why it comes in by non-const
  // reference: without these passes Diagnose gives no hint for rows 2 and 3, as CasesFoundMissing
  // pins down.
  if (row > 1) {
    // A failed ASSERT_ leaves just this helper, which is why it returns void, and marks the
    // running test as failed. The caller goes on with its next statement, so a caller that must
    // stop has to look at HasFatalFailure itself.
    ASSERT_TRUE(CheckExpansion(e, x[0], x[1], x[2], x[3]).Passed);
  }
  if (row > 2) {
    ASSERT_TRUE(CheckReduction(e, r[0], r[1], r[2]).Passed);
  }
}

// The real check of the row, which must fail.
bool Fails(Exercise &e, int row, const Fields &f) {
  // The row decides how many fields are read: four for row 1, three for row 2, one for row 3. The
  // vector is indexed without a bounds check, so the caller must pass at least that many, with an
  // empty text for a field left blank. A row number other than 1 or 2 goes to the final
  // expression.
  if (row == 1)
    return !CheckExpansion(e, f[0], f[1], f[2], f[3]).Passed;
  if (row == 2)
    return !CheckReduction(e, f[0], f[1], f[2]).Passed;
  return !CheckFinalExpression(e, f[0]).Passed;
}

// One line of a table: what is typed on which exercise, and the complete hint expected for it. The
// name goes to SCOPED_TRACE, so a failure inside PlayRow's loop says which case it belongs to; two
// cases with the same name could not be told apart in the output.
struct Case {
  const char *name;
  // Held by reference, so the exercise must stay alive for the whole PlayRow call. It is const
  // because the constants above are shared by several tests; PlayRow works on its own copy.
  const Exercise &exercise;
  // The texts as typed, in field order. They are views that own nothing, which suits the string
  // literals of the tables; a text built at run time would have to outlive the case.
  Fields fields;
  // Index of the field at fault, counted from 0. In {"9x²", "", "2x", "12"} the empty field is 1.
  // Row 3 has a single field, so its cases all expect 0.
  int field;
  HintKind kind;
  // The exact text expected. A literal pins the French wording itself; a call such as
  // hints::Sign(a, d) pins which rule speaks and of which factors, and follows the wording when
  // hint_texts changes.
  std::string hint;
};

// Plays every case from a fresh start: copy the exercise, pass the rows above, have the real check
// refuse the texts, then ask for the hint and compare field, kind and text. No attempts are passed
// to Diagnose, so what is tested here is the line for a first failure; the repeated slip has its
// own test, TheSameSlipAgainIsWorkedOut.
void PlayRow(int row, const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A copy per case is needed because passing a row changes the exercise. Without it, a case
    // would start with the rows the case before it had passed.
    Exercise e = c.exercise;
    OpenRow(e, row);
    // A case is worth playing only if the check really refuses it. This line catches a table entry
    // that is in fact a right answer, for which a hint would make no sense. It also comes before
    // Diagnose, as in the tests of repeated failures below.
    ASSERT_TRUE(Fails(e, row, c.fields));
    const std::optional<Hint> hint = Diagnose(e, row, c.fields);
    // The optional must hold a hint before the lines below dereference it, hence ASSERT and not
    // EXPECT. The comparisons that follow are EXPECT, so one run shows a wrong field, kind and
    // text together.
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->Field, c.field);
    EXPECT_EQ(hint->Kind, c.kind);
    EXPECT_EQ(hint->Text, c.hint);
    // Detailed marks the longer, worked-out line. With no record of earlier failures there is
    // nothing to repeat, so it must stay false for each case of each table.
    EXPECT_FALSE(hint->Detailed);
  }
}

// The typed texts are computed from the factors, so a new case needs the same care. On
// (3x+2)(10x+5), 8x is 3 + 5 with the x kept, 13x² is 3 + 10, and 60x is twice 30 with one x. A
// number that fits two products or two rules tests the order of the rules as well, which is the
// subject of TheRuleThatWins.
TEST(WrongRulesRowOne, EachRuleAtItsField) {
  // A Part is a number with its power of x: {-3, 1} is (-3x), {5, 0} is 5 and {1, 1} is x. These
  // parts are the factors handed to the hint builders in the table, so they must match the
  // exercise named in the comment beside them.
  const Part a{-3, 1}, d{-1, 1};                        // (-3x+2)(5-x)
  const Part p{3, 1}, r{10, 1}, s{5, 0};                // (3x+2)(10x+5)
  const Part nine{9, 1}, two{2, 0}, x{1, 1}, six{6, 0}; // (9x+2)(x+6)
  // Fields left empty are blamed at the first of them: with 9x² and 12 typed first, the hint is at
  // field 2 and names 9x × 6 and 2 × x. Where a term is typed, the hint goes to that term's field.
  // The writing cases have the right value, and their line begins by saying so; the computing
  // cases do not.
  PlayRow(1, {
                 {"an empty field: the product missing, by its factors",
                  kNine,
                  {"9x²", "", "2x", "12"},
                  1,
                  HintKind::MissingProducts,
                  "Il manque le produit de 9x par 6."},
                 {"only first × first and last × last typed",
                  kNine,
                  {"9x²", "12", "", ""},
                  2,
                  HintKind::MissingProducts,
                  hints::MissingProducts({{nine, six}, {two, x}})},
                 {"nothing typed",
                  kWorked,
                  {"", "", "", ""},
                  0,
                  HintKind::MissingProducts,
                  "Il manque les produits de (-3x) par 5, de (-3x) par (-x), de 2 par 5 et de 2 "
                  "par (-x)."},
                 {"the sign of a negative by a positive",
                  kWorked,
                  {"15x", "3x²", "10", "(-2x)"},
                  0,
                  HintKind::Sign,
                  "(-3x) × 5 : règle des signes, (-3) × 5 est négatif."},
                 {"the sign of two negatives",
                  kWorked,
                  {"(-15x)", "(-3x²)", "10", "(-2x)"},
                  1,
                  HintKind::Sign,
                  hints::Sign(a, d)},
                 {"the sign of two positives",
                  kLevelOne,
                  {"(-30x²)", "15x", "20x", "10"},
                  0,
                  HintKind::Sign,
                  hints::Sign(p, r)},
                 {"x × x written x",
                  kLevelOne,
                  {"30x", "15x", "20x", "10"},
                  0,
                  HintKind::SquareAsX,
                  "3x × 10x : x × x = x², et non x."},
                 {"x × x written 2x",
                  kLevelOne,
                  {"60x", "15x", "20x", "10"},
                  0,
                  HintKind::SquareAsTwoX,
                  "3x × 10x : x × x = x², et non 2x."},
                 {"the numbers added",
                  kLevelOne,
                  {"30x²", "8x", "20x", "10"},
                  1,
                  HintKind::NumbersAdded,
                  "3x × 5 : 3 + 5 = 8 ; on multiplie les nombres, on ne les additionne pas."},
                 {"the numbers of a square added",
                  kLevelOne,
                  {"13x²", "15x", "20x", "10"},
                  0,
                  HintKind::NumbersAdded,
                  hints::NumbersAdded(p, r)},
                 {"a negative number added",
                  kWorked,
                  {"2x", "3x²", "10", "(-2x)"},
                  0,
                  HintKind::NumbersAdded,
                  "(-3x) × 5 : (-3) + 5 = 2 ; on multiplie les nombres, on ne les additionne pas."},
                 {"the right number with x²",
                  kWorked,
                  {"(-15x²)", "3x²", "10", "(-2x)"},
                  0,
                  HintKind::Power,
                  "(-3x) × 5 : le nombre est juste, pas la puissance de x ; un nombre × x donne "
                  "un terme en x."},
                 {"the right number without x",
                  kLevelOne,
                  {"30x²", "15", "20x", "10"},
                  1,
                  HintKind::Power,
                  hints::PowerOf(p, s)},
                 {"a number with x",
                  kWorked,
                  {"(-15x)", "3x²", "10x", "(-2x)"},
                  2,
                  HintKind::Power,
                  "2 × 5 : le nombre est juste, pas la puissance de x ; un nombre × un nombre "
                  "donne un nombre, sans x."},
                 {"a product written twice",
                  kWorked,
                  {"(-15x)", "3x²", "10", "10"},
                  3,
                  HintKind::RepeatedProduct,
                  "Ce terme est déjà écrit dans une autre case : il manque le produit de 2 par "
                  "(-x)."},
                 {"a negative term without parentheses",
                  kWorked,
                  {"-15x", "3x²", "10", "(-2x)"},
                  0,
                  HintKind::MissingParentheses,
                  "La valeur est juste : un terme négatif s'écrit entre parenthèses, (-15x)."},
                 {"a positive term between parentheses",
                  kPositiveX,
                  {"(-36x²)", "(60x)", "54x", "(-90)"},
                  1,
                  HintKind::PositiveParentheses,
                  "La valeur est juste : un terme positif s'écrit sans parenthèses, 60x."},
                 {"a positive constant between parentheses",
                  kWorked,
                  {"(-15x)", "3x²", "(10)", "(-2x)"},
                  2,
                  HintKind::PositiveParentheses,
                  "La valeur est juste : un terme positif s'écrit sans parenthèses, 10."},
                 {"the coefficient 1 written",
                  kOnes,
                  {"1x²", "x", "x", "1"},
                  0,
                  HintKind::WrittenOne,
                  "La valeur est juste : le coefficient 1 ne s'écrit pas devant x, x²."},
                 {"x × x written xx",
                  kLarge,
                  {"36xx", "(-60x)", "(-54x)", "90"},
                  0,
                  HintKind::SquareWritten,
                  "La valeur est juste : x × x s'écrit x², 36x²."},
                 {"x × x written with a times sign",
                  kLarge,
                  {"36x*x", "(-60x)", "(-54x)", "90"},
                  0,
                  HintKind::SquareWritten,
                  "La valeur est juste : x × x s'écrit x², 36x²."},
                 {"a times sign",
                  kLarge,
                  {"36x²", "(-60×x)", "(-54x)", "90"},
                  1,
                  HintKind::TimesSign,
                  "La valeur est juste : le terme s'écrit sans signe ×, (-60x)."},
                 {"the number after x",
                  kLarge,
                  {"x²36", "(-60x)", "(-54x)", "90"},
                  0,
                  HintKind::NumberAfterX,
                  "La valeur est juste : le nombre s'écrit devant x, 36x²."},
                 {"x2 for 2x: the number after x",
                  kNine,
                  {"9x²", "54x", "x2", "12"},
                  2,
                  HintKind::NumberAfterX,
                  "La valeur est juste : le nombre s'écrit devant x, 2x."},
                 {"twice a product of x by a number is not x × x, but (-3x) + (-x)",
                  kWorked,
                  {"(-15x)", "3x²", "10", "(-4x)"},
                  3,
                  HintKind::NumbersAdded,
                  "(-3x) × (-x) : (-3) + (-1) = -4 ; on multiplie les nombres, on ne les "
                  "additionne pas."},
                 {"another writing",
                  kLarge,
                  {"036x²", "(-60x)", "(-54x)", "90"},
                  0,
                  HintKind::OtherWriting,
                  "La valeur est juste : ce terme s'écrit 36x²."},
                 {"a space",
                  kWorked,
                  {"(-15x)", "3x² ", "10", "(-2x)"},
                  1,
                  HintKind::Space,
                  "La valeur est juste : écrivez chaque terme sans espace."},
                 {"a capital X",
                  kWorked,
                  {"(-15X)", "3x²", "10", "(-2x)"},
                  0,
                  HintKind::CapitalX,
                  "La valeur est juste : la lettre est un x minuscule."},
                 {"x2",
                  kWorked,
                  {"(-15x)", "3x2", "10", "(-2x)"},
                  1,
                  HintKind::DigitTwo,
                  "La valeur est juste : le carré s'écrit x², tapez x^2 ou la touche ²."},
                 {"a plus sign",
                  kWorked,
                  {"(-15x)", "3x²", "+10", "(-2x)"},
                  2,
                  HintKind::PlusSign,
                  "La valeur est juste : un terme positif s'écrit sans signe + devant."},
                 {"anything else",
                  kWorked,
                  {"(-15x)", "3x²", "12", "(-2x)"},
                  2,
                  HintKind::NotAProduct,
                  "Ce terme n'est pas l'un des quatre produits : multipliez chaque terme du "
                  "premier facteur par chaque terme du second."},
             });
}

// Row 2 takes the x² term, the x-term and the constant, in that order. Most slips are made on the
// sum (-60x) + (-54x) = (-114x) of kLarge: 114x flips the sign, (-6x) comes from 60 - 54, and
// 3240x² from 60 × 54. kOpposite gives the other half of the rules, because (-5x) + 3x has
// contrary signs.
TEST(WrongRulesRowTwo, EachRuleAtItsField) {
  // Two terms of different degree added are told by their result: (-78x²) is 36 - 114 and sits in
  // the x² field, (-24x) is -114 + 90 and sits in the x field. The typed 0 for (-5x) + 3x has a
  // kind of its own, SumToZero, since 5 and 3 are not equal.
  PlayRow(2, {
                 {"an empty field",
                  kWorked,
                  {"3x²", "", "10"},
                  1,
                  HintKind::EmptyField,
                  "Chaque case attend un terme : le développement a quatre termes, la réduction "
                  "trois."},
                 {"one x-term of row 1 kept",
                  kLarge,
                  {"36x²", "(-60x)", "90"},
                  1,
                  HintKind::RowOneXTerms,
                  "Additionnez les deux termes en x de la première ligne : (-60x) + (-54x)."},
                 {"both x-terms side by side in one field",
                  kLarge,
                  {"36x²", "(-60x)+(-54x)", "90"},
                  1,
                  HintKind::XTermsSideBySide,
                  "Les deux termes en x s'additionnent en un seul terme : (-60x) + (-54x)."},
                 {"both x-terms in two fields",
                  kLarge,
                  {"36x²", "(-54x)", "(-60x)"},
                  1,
                  HintKind::XTermsSideBySide,
                  hints::SideBySide(-60, -54)},
                 {"two negatives giving a positive",
                  kLarge,
                  {"36x²", "114x", "90"},
                  1,
                  HintKind::SumSign,
                  "(-60x) + (-54x) : c'est une somme ; deux termes négatifs ont une somme "
                  "négative."},
                 {"opposite signs, the sign of the smaller",
                  kOpposite,
                  {"x²", "2x", "(-15)"},
                  1,
                  HintKind::SumSign,
                  "(-5x) + 3x : c'est une somme ; les signes sont contraires, elle a le signe de "
                  "(-5x)."},
                 {"opposite signs, the numbers added",
                  kOpposite,
                  {"x²", "(-8x)", "(-15)"},
                  1,
                  HintKind::SumSizesAdded,
                  "(-5x) + 3x : c'est une somme, les signes sont contraires : on soustrait les "
                  "nombres, 5 - 3."},
                 {"opposite signs, the numbers added and the sign flipped",
                  kOpposite,
                  {"x²", "8x", "(-15)"},
                  1,
                  HintKind::SumSizesAdded,
                  hints::SizesAdded(-5, 3)},
                 {"same signs, the numbers subtracted",
                  kLarge,
                  {"36x²", "(-6x)", "90"},
                  1,
                  HintKind::SumSizesSubtracted,
                  "(-60x) + (-54x) : c'est une somme, les signes sont les mêmes : on additionne "
                  "les nombres, 60 + 54."},
                 {"the x-terms multiplied",
                  kLarge,
                  {"36x²", "3240x²", "90"},
                  1,
                  HintKind::SumAsProduct,
                  "(-60x) + (-54x) : c'est une somme, pas un produit ; on additionne les nombres "
                  "devant x."},
                 {"x + x written x²",
                  kLarge,
                  {"36x²", "(-114x²)", "90"},
                  1,
                  HintKind::SumSquare,
                  "(-60x) + (-54x) : la somme de deux termes en x est un terme en x, pas un terme "
                  "en x²."},
                 {"the x² term's sign changed",
                  kLarge,
                  {"(-36x²)", "(-114x)", "90"},
                  0,
                  HintKind::CopySign,
                  "Le terme en x² de la première ligne se recopie avec son signe : 36x²."},
                 {"the constant's sign changed",
                  kLarge,
                  {"36x²", "(-114x)", "(-90)"},
                  2,
                  HintKind::CopySign,
                  "Le terme numérique de la première ligne se recopie avec son signe : 90."},
                 {"the x² term and the x-term added",
                  kLarge,
                  {"(-78x²)", "(-114x)", "90"},
                  0,
                  HintKind::UnlikeTerms,
                  "36x² et (-114x) n'ont pas le même degré : ils ne s'additionnent pas."},
                 {"the x-term and the constant added",
                  kLarge,
                  {"36x²", "(-24x)", "90"},
                  1,
                  HintKind::UnlikeTerms,
                  "(-114x) et 90 n'ont pas le même degré : ils ne s'additionnent pas."},
                 {"a term twice",
                  kWorked,
                  {"3x²", "3x²", "10"},
                  1,
                  HintKind::RepeatedTerm,
                  "Ce terme est déjà écrit dans une autre case."},
                 {"a negative term without parentheses",
                  kLarge,
                  {"36x²", "-114x", "90"},
                  1,
                  HintKind::MissingParentheses,
                  "La valeur est juste : un terme négatif s'écrit entre parenthèses, (-114x)."},
                 {"a positive term between parentheses",
                  kLarge,
                  {"(36x²)", "(-114x)", "90"},
                  0,
                  HintKind::PositiveParentheses,
                  "La valeur est juste : un terme positif s'écrit sans parenthèses, 36x²."},
                 {"a space",
                  kLarge,
                  {"36x²", "(-114x)", " 90"},
                  2,
                  HintKind::Space,
                  "La valeur est juste : écrivez chaque terme sans espace."},
                 {"0 for x-terms that do not cancel",
                  kOpposite,
                  {"x²", "0", "(-15)"},
                  1,
                  HintKind::SumToZero,
                  "(-5x) + 3x : ces deux termes ne sont pas opposés, leur somme n'est pas 0."},
                 {"anything else",
                  kWorked,
                  {"3x²", "(-17x)", "(-12)"},
                  2,
                  HintKind::NotAReducedTerm,
                  "Cette ligne reprend le terme en x², la somme des deux termes en x et le terme "
                  "numérique."},
             });
}

// Row 3 is one free text, so before a term can be compared the text has to be read as a list of
// terms. The cases go through both outcomes: texts that read as a sum, such as 36x²+114x+90, and
// texts that do not, such as 36x²-114x+ with its sign left hanging, which gets the general advice
// to copy row 2.
TEST(WrongRulesRowThree, EachRule) {
  // The wrong value is worked out at x = 2 on (6x-9)(6x-10): 36 × 4 - 114 × 2 + 91 = 144 - 228 +
  // 91 = 7, while the product is 3 × 2 = 6. A missing sign gives two different hints: 36x²114x+90
  // reads as a positive 114x and is a changed sign, 36x²-114x90 is a sign lost.
  PlayRow(3, {
                 {"the constant left out",
                  kLarge,
                  {"36x²-114x"},
                  0,
                  HintKind::MissingTerm,
                  "Il manque le terme numérique de la deuxième ligne : 90."},
                 {"the x² term left out",
                  kLarge,
                  {"-114x+90"},
                  0,
                  HintKind::MissingTerm,
                  "Il manque le terme en x² de la deuxième ligne : 36x²."},
                 {"a sign changed",
                  kLarge,
                  {"36x²+114x+90"},
                  0,
                  HintKind::SignChanged,
                  "Le terme (-114x) de la deuxième ligne garde son signe : -114x."},
                 {"a sign lost",
                  kLarge,
                  {"36x²114x+90"},
                  0,
                  HintKind::SignChanged,
                  "Le terme (-114x) de la deuxième ligne garde son signe : -114x."},
                 {"the first term's sign changed",
                  kWorked,
                  {"-3x²-17x+10"},
                  0,
                  HintKind::SignChanged,
                  "Le terme 3x² de la deuxième ligne garde son signe : 3x²."},
                 {"the x² term and the x-term added",
                  kLarge,
                  {"-78x²+90"},
                  0,
                  HintKind::UnlikeTerms,
                  "36x² et (-114x) n'ont pas le même degré : ils ne s'additionnent pas."},
                 {"the x-term and the constant added",
                  kLarge,
                  {"36x²-24x"},
                  0,
                  HintKind::UnlikeTerms,
                  "(-114x) et 90 n'ont pas le même degré : ils ne s'additionnent pas."},
                 {"an equation",
                  kLarge,
                  {"36x²-114x+90=0"},
                  0,
                  HintKind::Equation,
                  "Pas de signe = : cette ligne attend l'expression réduite, pas une équation."},
                 {"the product",
                  kLarge,
                  {"(6x-9)(6x-10)"},
                  0,
                  HintKind::ReturnToProduct,
                  "C'est le produit de départ : écrivez l'expression réduite de la deuxième "
                  "ligne."},
                 {"the product with a times sign, the factors the other way",
                  kLarge,
                  {"(6x-10)×(6x-9)"},
                  0,
                  HintKind::ReturnToProduct,
                  "C'est le produit de départ : écrivez l'expression réduite de la deuxième "
                  "ligne."},
                 {"a plus in front",
                  kLarge,
                  {"+36x²-114x+90"},
                  0,
                  HintKind::LeadingPlus,
                  "La valeur est juste : pas de signe + devant le premier terme."},
                 {"parentheses",
                  kLarge,
                  {"36x²+(-114x)+90"},
                  0,
                  HintKind::Parentheses,
                  "La valeur est juste : dans l'expression réduite, pas de parenthèses ; "
                  "36x²+(-114x)+90 s'écrit 36x²-114x+90."},
                 {"two signs",
                  kLarge,
                  {"36x²+-114x+90"},
                  0,
                  HintKind::DoubleSign,
                  "La valeur est juste : un seul signe, + ou -, entre deux termes."},
                 {"a sign left out before the constant",
                  kLarge,
                  {"36x²-114x90"},
                  0,
                  HintKind::SignLost,
                  "Chaque terme après le premier s'écrit avec son signe, + ou -."},
                 {"another order",
                  kLarge,
                  {"90-114x+36x²"},
                  0,
                  HintKind::Order,
                  "Ordonnez : d'abord le terme en x², puis le terme en x, puis le nombre."},
                 {"the coefficient 1 written",
                  kOnes,
                  {"1x²+2x+1"},
                  0,
                  HintKind::WrittenOne,
                  "La valeur est juste : le coefficient 1 ne s'écrit pas devant x, x²+2x+1."},
                 {"not reduced",
                  kLarge,
                  {"36x²-60x-54x+90"},
                  0,
                  HintKind::NotReduced,
                  "Votre expression est égale au produit, mais elle doit être réduite : un seul "
                  "terme de chaque degré, du x² au nombre."},
                 {"a wrong value",
                  kLarge,
                  {"36x²-114x+91"},
                  0,
                  HintKind::WrongValue,
                  "Pour x = 2, votre expression vaut 7, mais le produit vaut 6 : un des termes "
                  "est faux."},
                 {"a space",
                  kLarge,
                  {"36x² -114x+90"},
                  0,
                  HintKind::SpaceInExpression,
                  "La valeur est juste : écrivez l'expression sans espace."},
                 {"a capital X",
                  kLarge,
                  {"36x²-114X+90"},
                  0,
                  HintKind::CapitalX,
                  "La valeur est juste : la lettre est un x minuscule."},
                 {"x2",
                  kLarge,
                  {"36x2-114x+90"},
                  0,
                  HintKind::DigitTwo,
                  "La valeur est juste : le carré s'écrit x², tapez x^2 ou la touche ²."},
                 {"anything else",
                  kLarge,
                  {"36x²-114x+"},
                  0,
                  HintKind::CopyRowTwo,
                  "Recopiez les trois termes de la deuxième ligne dans l'ordre, chacun avec son "
                  "signe."},
             });
}

// The identities of level 3: their own slips, tried first.
TEST(WrongRulesIdentities, RowOne) {
  // For (3x+2)² the same two empty fields can mean different things. With 9x² and 4 typed, both
  // cross products are missing, which is the slip a² + b². With 9x² and 6x, one cross product is
  // there, so the plain list of missing products is right. With 9x², 6x and 4, the three terms
  // read as the identity with ab in place of 2ab.
  PlayRow(1, {
                 {"(a+b)² with a² and b² only",
                  kSquareOfSum,
                  {"9x²", "", "", "4"},
                  1,
                  HintKind::CrossProductsMissing,
                  "(3x+2)² = (3x+2)(3x+2) : il manque les produits de 3x par 2 et de 2 par 3x."},
                 {"(a+b)² with a² and b² first",
                  kSquareOfSum,
                  {"9x²", "4", "", ""},
                  2,
                  HintKind::CrossProductsMissing,
                  "(3x+2)² = (3x+2)(3x+2) : il manque les produits de 3x par 2 et de 2 par 3x."},
                 {"(a+b)² with a cross product and b² missing",
                  kSquareOfSum,
                  {"9x²", "6x", "", ""},
                  2,
                  HintKind::MissingProducts,
                  "Il manque les produits de 2 par 3x et de 2 par 2."},
                 // Three terms and an empty field: the identity's a² + ab + b².
                 {"(a+b)² with one cross product",
                  kSquareOfSum,
                  {"9x²", "6x", "", "4"},
                  1,
                  HintKind::MiddleTermOnce,
                  "(3x+2)² : le terme en x est le double produit, 6x + 6x."},
                 {"(a-b)² with a² - b²: the double product and the sign of b²",
                  kSquareOfDifference,
                  {"9x²", "(-4)", "", ""},
                  2,
                  HintKind::DifferenceOfSquares,
                  "(3x-2)² = (3x-2)(3x-2) : il manque les produits de 3x par (-2) et de (-2) par "
                  "3x, et (-2) × (-2) est positif."},
                 {"(a+b)(a-b) with a² + b²",
                  kConjugates,
                  {"9x²", "4", "", ""},
                  1,
                  HintKind::ConjugatesSign,
                  "(3x+2)(3x-2) = a² - b² : 2 × (-2) est négatif."},
                 {"(a+b)(a-b) with the four products, one left out",
                  kConjugates,
                  {"9x²", "(-6x)", "(-4)", ""},
                  3,
                  HintKind::MissingProducts,
                  "Il manque le produit de 2 par 3x."},
             });
}

// Row 1 at level 3, by the four products or by the identity: the slips of the
// identities named, the one that names what was typed winning.
TEST(WrongRulesIdentities, RowOneSlipsOfTheIdentities) {
  // A row 1 by the identity has three terms and an empty last field, and this empty field is not a
  // fault: (3x+4)² is right as 9x², 24x, 16. Several typed numbers fit two rules. On (8x+4)², 16x
  // is 2 × 8x and also 4 × 4 with a stray x; on (4x+1)², 4x² is the coefficient left unsquared and
  // also 4x × 1 with a wrong power. The square's own slip must win both times.
  PlayRow(1,
          {
              {"products: the coefficient not squared, not 4x × 1",
               kFourOne,
               {"4x²", "4x", "4x", "1"},
               0,
               HintKind::SquareNotSquared,
               "4x × 4x : x × x = x², et les nombres aussi se multiplient, 4 × 4."},
              {"identity: the coefficient not squared",
               kFourOne,
               {"4x²", "8x", "1", ""},
               0,
               HintKind::SquareNotSquared,
               "4x × 4x : x × x = x², et les nombres aussi se multiplient, 4 × 4."},
              {"products: squaring as doubling, not 4 × 4",
               kEightFour,
               {"16x", "32x", "32x", "16"},
               0,
               HintKind::SquareAsDouble,
               "8x × 8x : on multiplie 8x par lui-même, on ne le double pas."},
              {"identity: 3² written 6, the numbers added, which come first and say it",
               kXThree,
               {"x²", "6x", "6", ""},
               2,
               HintKind::NumbersAdded,
               "3 × 3 : 3 + 3 = 6 ; on multiplie les nombres, on ne les additionne pas."},
              {"identity: (-5) × (-5) written 10",
               kThreeMinusFive,
               {"9x²", "(-30x)", "10", ""},
               2,
               HintKind::SquareAsDouble,
               "(-5) × (-5) : on multiplie (-5) par lui-même, on ne le double pas."},
              {"identity: a square left to work out",
               kThreeFour,
               {"9x²", "24x", "4²", ""},
               2,
               HintKind::UncomputedSquare,
               "La valeur est juste : 4² se calcule, 4 × 4."},
              {"products: a negative number squared, left to work out",
               kThreeMinusFive,
               {"9x²", "(-15x)", "(-15x)", "(-5)²"},
               3,
               HintKind::UncomputedSquare,
               "La valeur est juste : (-5)² se calcule, (-5) × (-5)."},
              {"identity: (3x)² left to work out",
               kThreeFour,
               {"(3x)²", "24x", "16", ""},
               0,
               HintKind::UncomputedSquare,
               "La valeur est juste : (3x)² se calcule, 3x × 3x."},
              {"identity: the double product written once",
               kThreeFour,
               {"9x²", "12x", "16", ""},
               1,
               HintKind::MiddleTermOnce,
               "(3x+4)² : le terme en x est le double produit, 12x + 12x."},
              {"identity: the double product with the wrong sign",
               kEightMinusFour,
               {"64x²", "64x", "16", ""},
               1,
               HintKind::DoubleProductSign,
               "Dans (8x-4)², le double produit 2 × 8x × (-4) est négatif."},
              {"identity: b² with a minus sign",
               kThreeFour,
               {"9x²", "24x", "(-16)", ""},
               2,
               HintKind::SquareSign,
               "Dans (3x+4)², 16 est le carré de 4 : un carré est positif."},
              {"identity: a² - b² for (a-b)², the double product named, not only the sign",
               kEightMinusFour,
               {"64x²", "(-16)", "", ""},
               2,
               HintKind::DifferenceOfSquares,
               "(8x-4)² = (8x-4)(8x-4) : il manque les produits de 8x par (-4) et de (-4) par "
               "8x, et (-4) × (-4) est positif."},
              {"(a-b)² with a² and b² only names the square as a product",
               kSquareOfDifference,
               {"9x²", "", "", "4"},
               1,
               HintKind::CrossProductsMissing,
               "(3x-2)² = (3x-2)(3x-2) : il manque les produits de 3x par (-2) et de (-2) par "
               "3x."},
              {"identity: conjugates number first, a² + b²",
               kConjugatesNumberFirst,
               {"4", "9x²", "", ""},
               1,
               HintKind::ConjugatesSign,
               "(2+3x)(2-3x) = a² - b² : 3x × (-3x) est négatif."},
              {"identity: a term that is neither",
               kThreeFour,
               {"9x²", "25x", "16", ""},
               1,
               HintKind::NotAnIdentityTerm,
               "Ce terme n'est ni l'un des quatre produits, ni un terme de l'identité (a+b)² = a² "
               "+ 2ab + b²."},
              {"the sign rule said of the numbers of terms",
               IdentityDrawn(1, 6, 1, true),
               {"36x²", "(-6x)", "(-6x)", "(-1)"},
               3,
               HintKind::Sign,
               "(-1) × (-1) : règle des signes, le produit de deux nombres négatifs est positif."},
              {"the sign rule of (-6x) × (-6x)",
               IdentityDrawn(1, 6, 1, false),
               {"1", "(-6x)", "(-6x)", "(-36x²)"},
               3,
               HintKind::Sign,
               "(-6x) × (-6x) : règle des signes, (-6) × (-6) est positif."},
          });
}

// In row 2 there are no products left to look up, yet the slips made on a square still show in the
// copied terms. The same 6 for 3 × 3 that row 1 explains as numbers added is explained here as
// doubling, so the two tables must not be aligned with each other.
TEST(WrongRulesIdentities, RowTwoSlipsOfTheIdentities) {
  // The last case belongs to the sum and not to an identity: (x+5)(10x+10) has the x-terms 10x and
  // 50x, and 500x is 10 × 50 with a single x. Unlike 3240x² in the other row-2 table, the power is
  // right and only the number shows that the terms were multiplied.
  PlayRow(2, {
                 {"the coefficient not squared",
                  kFourOne,
                  {"4x²", "8x", "1"},
                  0,
                  HintKind::SquareNotSquared,
                  "4x × 4x : x × x = x², et les nombres aussi se multiplient, 4 × 4."},
                 {"3² written 6",
                  kXThree,
                  {"x²", "6x", "6"},
                  2,
                  HintKind::SquareAsDouble,
                  "3 × 3 : on multiplie 3 par lui-même, on ne le double pas."},
                 {"a square left to work out",
                  kXThree,
                  {"x²", "6x", "3²"},
                  2,
                  HintKind::UncomputedSquare,
                  "La valeur est juste : 3² se calcule, 3 × 3."},
                 {"the x-terms multiplied, x kept once (every level)",
                  Drawn(1, 5, 10, 10, true, true),
                  {"10x²", "500x", "50"},
                  1,
                  HintKind::SumAsProduct,
                  "10x + 50x : c'est une somme, pas un produit ; on additionne les nombres devant "
                  "x."},
             });
}

// The whole expression is typed at once, so one wrong term has to be found beside two right ones.
// In 9x²+12x+16 for (3x+4)² the 12x is half of 24x, which makes it the double product written
// once. In 9x²+12x+4 for (3x-2)² the number is right and the sign is not.
TEST(WrongRulesIdentities, RowThreeSlipsOfTheIdentities) {
  // The swapped digits are played on (7x+8)(x+8), whose x-terms are 56x and 8x: 64x is typed 46x.
  // The constant there is 64 too, and the hint has to name the x-term. For (2+3x)(2-3x) the text
  // 9x²+4 has the x² term's sign wrong, and the hint explains it by 3x × (-3x), not by a copied
  // sign.
  PlayRow(3, {
                 {"(3x)² written 3x²",
                  IdentityDrawn(0, 3, 2, true),
                  {"3x²+12x+4"},
                  0,
                  HintKind::SquareNotSquared,
                  "3x × 3x : x × x = x², et les nombres aussi se multiplient, 3 × 3."},
                 {"3² written 6",
                  kXThree,
                  {"x²+6x+6"},
                  0,
                  HintKind::SquareAsDouble,
                  "3 × 3 : on multiplie 3 par lui-même, on ne le double pas."},
                 {"(-5) × (-5) written 10",
                  kThreeMinusFive,
                  {"9x²-30x+10"},
                  0,
                  HintKind::SquareAsDouble,
                  "(-5) × (-5) : on multiplie (-5) par lui-même, on ne le double pas."},
                 {"the double product written once",
                  kThreeFour,
                  {"9x²+12x+16"},
                  0,
                  HintKind::MiddleTermOnce,
                  "(3x+4)² : le terme en x est le double produit, 12x + 12x."},
                 {"the double product with the wrong sign, not a sign copied",
                  kSquareOfDifference,
                  {"9x²+12x+4"},
                  0,
                  HintKind::DoubleProductSign,
                  "Dans (3x-2)², le double produit 2 × 3x × (-2) est négatif."},
                 {"a² + b² after a right row 2 names 24x",
                  kThreeFour,
                  {"9x²+16"},
                  0,
                  HintKind::DoubleProductMissing,
                  "Dans (3x+4)², il manque le double produit : 24x, le terme en x de la deuxième "
                  "ligne."},
                 {"conjugates number first, a² + b²",
                  kConjugatesNumberFirst,
                  {"9x²+4"},
                  0,
                  HintKind::ConjugatesSign,
                  "(2+3x)(2-3x) = a² - b² : 3x × (-3x) est négatif."},
                 {"digits swapped (every level)",
                  Drawn(7, 8, 1, 8, true, true),
                  {"7x²+46x+64"},
                  0,
                  HintKind::DigitsSwapped,
                  "Le terme 64x de la deuxième ligne se recopie avec ses chiffres dans le même "
                  "ordre."},
             });
}

// A row 1 by the identity with a term that is neither a product nor one of
// the identity's: the hint names the identity of the exercise's own form.
TEST(WrongRulesIdentities, TheIdentityNamedIsTheExercisesOwn) {
  // The shared beginning of the expected lines; each case adds the identity of its own form. The
  // last two cases expect the same ending, because writing the number first does not change which
  // identity it is.
  const std::string neither = "Ce terme n'est ni l'un des quatre produits, ni un terme de "
                              "l'identité ";
  // The typed terms are chosen to fit no rule. For (3x+4)², 25x is one more than the double
  // product 24x; for (3x+2)(3x-2), (-5) is neither (-4) nor the result of a slip on it. If a new
  // rule began to explain one of these numbers, the case would need another number, not another
  // kind.
  PlayRow(1, {
                 {"(a+b)²",
                  kThreeFour,
                  {"9x²", "25x", "16", ""},
                  1,
                  HintKind::NotAnIdentityTerm,
                  neither + "(a+b)² = a² + 2ab + b²."},
                 {"(a-b)²",
                  kSquareOfDifference,
                  {"9x²", "25x", "4", ""},
                  1,
                  HintKind::NotAnIdentityTerm,
                  neither + "(a-b)² = a² - 2ab + b²."},
                 {"(a+b)(a-b)",
                  kConjugates,
                  {"9x²", "(-5)", "", ""},
                  1,
                  HintKind::NotAnIdentityTerm,
                  neither + "(a+b)(a-b) = a² - b²."},
                 {"(a+b)(a-b) written number first",
                  kConjugatesNumberFirst,
                  {"4", "(-5x²)", "", ""},
                  1,
                  HintKind::NotAnIdentityTerm,
                  neither + "(a+b)(a-b) = a² - b²."},
             });
}

// a² - b² is the slip of (a-b)² taken for the conjugates: every square of a
// difference gets it, in row 1 and in row 3, and no square of a sum ever
// does, whatever its numbers and orientation.
TEST(WrongRulesIdentities, DifferenceOfSquaresOnlyForASquareOfADifference) {
  // Counts the exercises that were played to the end of their two diagnoses. It is compared after
  // the loops with 2 forms × 10 × 10 numbers × 2 orientations = 400, so a loop that stopped
  // covering its range would show.
  int played = 0;
  // Form 0 is the square of a sum and form 1 the square of a difference. Both are played with the
  // same typed texts, so what must decide between them is the exercise and not what was typed.
  // Form 2 is left out, since a² - b² is the right answer there.
  for (int form : {0, 1}) {
    for (int a = 1; a <= 10; ++a) {
      for (int b = 1; b <= 10; ++b) {
        for (bool xFirst : {true, false}) {
          // Stays const and untouched for the whole iteration; rows 1 and 3 are played on two
          // copies of it made below.
          const Exercise drawn = IdentityDrawn(form, a, b, xFirst);
          SCOPED_TRACE(drawn.Product);
          // The solver's reduction lists the x² term first and the constant last in both
          // orientations. For (5-2x)² it gives 4x² and 25, although the exercise is written with
          // 25's root first.
          const answers::Answers right = answers::Solve(drawn);
          // a² - b² as the product of conjugates of the same order gives it:
          // (3x-2)² as 9x² - 4, (2-3x)² as 4 - 9x².
          const std::string square = right.reduction[0], constant = right.reduction[2];
          // Both terms of a square are positive, so a minus sign and parentheses are enough to
          // write the opposite in the form row 1 expects: 4 becomes (-4), 4x² becomes (-4x²).
          const std::string minusSquare = "(-" + square + ")",
                            minusConstant = "(-" + constant + ")";
          // The minus sign goes on the square of the second term as written: 9x² and (-4) for
          // (3x-2)², 25 and (-4x²) for (5-2x)². The two empty fields stand for the cross products.
          // The views point into the strings above, which live until the end of the iteration.
          const std::vector<std::string_view> rowOne =
              xFirst ? std::vector<std::string_view>{square, minusConstant, "", ""}
                     : std::vector<std::string_view>{constant, minusSquare, "", ""};
          // Row 3 is typed in falling powers in both orientations, so that the order of the terms
          // is not a second slip: 9x²-4 for (3x-2)², and -4x²+25 for (5-2x)².
          const std::string rowThree =
              xFirst ? square + "-" + constant : "-" + square + "+" + constant;
          // This copy stays at row 1 and the copy f below is opened up to row 3. Sharing one
          // exercise would diagnose the wrong row 1 on an exercise whose row 1 has already passed.
          Exercise e = drawn;
          OpenRow(e, 1);
          ASSERT_TRUE(Fails(e, 1, rowOne));
          const std::optional<Hint> one = Diagnose(e, 1, rowOne);
          Exercise f = drawn;
          OpenRow(f, 3);
          // The text is refused by the real check for sums as well as differences, since a square
          // keeps a double product that a² - b² does not have. With a and b starting at 1, that
          // double product is not 0.
          ASSERT_TRUE(Fails(f, 3, {rowThree}));
          const std::optional<Hint> three = Diagnose(f, 3, {rowThree});
          ++played;
          // For a difference both rows must give a hint and both must be of this kind. For a sum
          // the test asks less: another kind, or no hint, is accepted, and the table tests say
          // which kinds those are.
          if (form == 1) {
            ASSERT_TRUE(one && three);
            EXPECT_EQ(one->Kind, HintKind::DifferenceOfSquares) << one->Text;
            EXPECT_EQ(three->Kind, HintKind::DifferenceOfSquares) << rowThree;
          } else {
            // The streamed text is evaluated when the expectation fails, and it can fail only if
            // the optional holds a hint. That is why the dereference needs no check before it
            // here, while the branch above asserts both hints first.
            EXPECT_FALSE(one && one->Kind == HintKind::DifferenceOfSquares) << one->Text;
            EXPECT_FALSE(three && three->Kind == HintKind::DifferenceOfSquares) << rowThree;
          }
        }
      }
    }
  }
  EXPECT_EQ(played, 400);
}

// The swapped-digits rule is for two different digits, the second not 0: a
// coefficient ending in 0 or of three digits copied otherwise is another
// slip; a two-digit one swapped beside them is still told.
TEST(WrongRules, DigitsSwappedOnlyForTwoDigits) {
  // The exercise is held by value, since each row builds its own. The last field says whether the
  // swapped-digits rule is the one expected; what other kind is given when it is not stays open in
  // this test.
  struct Played {
    const char *name;
    Exercise exercise;
    // The right expressions are 4x²+40x+100 for (2x+10)(2x+10), 5x²+31x+30 for (5x+6)(x+5) and
    // 100x²+120x+36 for (10x+6)(10x+6). Each typed text differs from its own in a single term.
    // Turning 40 or 100 round would give 04 or 001, and dropping the zeros gives 4 or 1, which is
    // not a swap of two digits.
    const char *typed;
    bool swapped;
  } const cases[] = {
      {"40x copied 4x", Drawn(2, 10, 2, 10, true, true), "4x²+4x+100", false},
      {"100 copied 1", Drawn(2, 10, 2, 10, true, true), "4x²+40x+1", false},
      {"100 copied 001", Drawn(2, 10, 2, 10, true, true), "4x²+40x+001", false},
      {"30 copied 3", Drawn(5, 6, 1, 5, true, true), "5x²+31x+3", false},
      {"120x copied 210x", Drawn(10, 6, 10, 6, true, true), "100x²+210x+36", false},
      {"120x copied 021x", Drawn(10, 6, 10, 6, true, true), "100x²+021x+36", false},
      {"100x² copied 001x²", Drawn(10, 6, 10, 6, true, true), "001x²+120x+36", false},
      {"36 beside three digits, copied 63", Drawn(10, 6, 10, 6, true, true), "100x²+120x+63", true},
      {"31x copied 13x", Drawn(5, 6, 1, 5, true, true), "5x²+13x+30", true},
  };
  // Each case is opened up to row 3, because the swap is judged against the terms of a row 2 that
  // has passed. The exercise is copied, since the table is const and opening rows changes it.
  for (const Played &c : cases) {
    SCOPED_TRACE(c.name);
    Exercise e = c.exercise;
    OpenRow(e, 3);
    ASSERT_TRUE(Fails(e, 3, {c.typed}));
    const std::optional<Hint> hint = Diagnose(e, 3, {c.typed});
    ASSERT_TRUE(hint);
    // Compares two truth values, so it fails both when the rule speaks where it should not and
    // when it stays silent where it should speak. The hint's own text is printed to show which
    // rule spoke in its place.
    EXPECT_EQ(hint->Kind == HintKind::DigitsSwapped, c.swapped) << hint->Text;
  }
}

// Writings found not told apart: each with the line it must get.
TEST(WrongRules, UnusualWritings) {
  // Like the tables above, but the row number is part of the case and the text of the hint is not
  // compared. Use this form when the question is which rule is chosen and where, and a PlayRow
  // table when the wording matters too.
  struct Played {
    const char *name;
    // A reference, though one row passes a temporary from Drawn. Brace initialization binds the
    // temporary directly to this member, so it lives as long as the array. Giving the struct a
    // constructor would end that, and the reference would dangle.
    const Exercise &exercise;
    int row;
    Fields fields;
    int field;
    HintKind kind;
  } const cases[] = {
      {"a narrow no-break space after a right term",
       kWorked,
       1,
       {"3x²\u202F", "(-15x)", "(-2x)", "10"},
       0,
       HintKind::Space},
      {"one parenthesis opened on a positive term",
       kPositiveX,
       1,
       {"(-36x²)", "(60x", "54x", "(-90)"},
       1,
       HintKind::PositiveParentheses},
      {"one parenthesis closed on a negative term",
       kWorked,
       1,
       {"-15x)", "3x²", "10", "(-2x)"},
       0,
       HintKind::MissingParentheses},
      {"a minus then a plus", kWorked, 3, {"3x²-+17x+10"}, 0, HintKind::DoubleSign},
      {"another square than the product's is not the product",
       Drawn(1, 1, 1, 3, true, true),
       3,
       {"(x+1)²"},
       0,
       HintKind::Parentheses},
  };
  // The rows are opened on a copy, then the check and the diagnosis run as in PlayRow. For (x+1)²
  // typed on (x+1)(x+3), the outcome shows that a squared factor counts as the starting product
  // only when it equals that product; otherwise it is just an expression with parentheses.
  for (const Played &c : cases) {
    SCOPED_TRACE(c.name);
    Exercise e = c.exercise;
    OpenRow(e, c.row);
    // The odd writings must be refused by the check before the hint is asked for. A narrow
    // no-break space takes several bytes in UTF-8, so a test for the plain space character alone
    // would not find it.
    ASSERT_TRUE(Fails(e, c.row, c.fields));
    const std::optional<Hint> hint = Diagnose(e, c.row, c.fields);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->Field, c.field);
    EXPECT_EQ(hint->Kind, c.kind) << hint->Text;
  }
}

// Conjugates are the exercises here whose x-terms cancel: (-6x) + 6x = 0, and row 2 wants that 0
// written. An empty middle field is therefore told apart from other empty fields, and 0x has the
// right value in the wrong writing. In row 3 the rule turns round, and a zero term must not
// appear.
TEST(WrongRulesIdentities, RowTwo) {
  // A typed 0 has two meanings. For (3x-2)² it is 6 - 6, numbers subtracted where the signs are
  // the same, and not the general slip of a sum taken for 0. The 9x typed for conjugates could be
  // read as 9 + 0, the x² term and the x-term added; the case makes sure that a zero term takes no
  // part in that rule.
  PlayRow(2, {
                 {"(a+b)²: ab for 2ab",
                  kSquareOfSum,
                  {"9x²", "6x", "4"},
                  1,
                  HintKind::MiddleTermOnce,
                  "(3x+2)² : le terme en x est le double produit, 6x + 6x."},
                 {"(a-b)²: ab for 2ab",
                  kSquareOfDifference,
                  {"9x²", "(-6x)", "4"},
                  1,
                  HintKind::MiddleTermOnce,
                  "(3x-2)² : le terme en x est le double produit, (-6x) + (-6x)."},
                 {"(a-b)²: the sign of b²",
                  kSquareOfDifference,
                  {"9x²", "(-12x)", "(-4)"},
                  2,
                  HintKind::SquareSign,
                  "Dans (3x-2)², 4 est le carré de (-2) : un carré est positif."},
                 {"(b-ax)²: the sign of the x² term",
                  kNumberFirst,
                  {"(-4x²)", "(-20x)", "25"},
                  0,
                  HintKind::SquareSign,
                  "Dans (5-2x)², 4x² est le carré de (-2x) : un carré est positif."},
                 {"(a-b)²: 0, the numbers subtracted",
                  kSquareOfDifference,
                  {"9x²", "0", "4"},
                  1,
                  HintKind::SumSizesSubtracted,
                  "(-6x) + (-6x) : c'est une somme, les signes sont les mêmes : on additionne "
                  "les nombres, 6 + 6."},
                 {"conjugates: an x-term kept",
                  kConjugates,
                  {"9x²", "6x", "(-4)"},
                  1,
                  HintKind::OppositeXTerms,
                  "(3x+2)(3x-2) : les termes en x, (-6x) et 6x, sont opposés, leur somme est 0."},
                 {"conjugates: the x-term left empty",
                  kConjugates,
                  {"9x²", "", "(-4)"},
                  1,
                  HintKind::ZeroXTerm,
                  "(3x+2)(3x-2) : les termes en x, (-6x) et 6x, sont opposés ; leur somme, 0, "
                  "s'écrit dans cette case."},
                 {"conjugates: 0x",
                  kConjugates,
                  {"9x²", "0x", "(-4)"},
                  1,
                  HintKind::OtherWriting,
                  "La valeur est juste : ce terme s'écrit 0."},
                 {"conjugates: the numbers added",
                  kConjugates,
                  {"9x²", "12x", "(-4)"},
                  1,
                  HintKind::SumSizesAdded,
                  "(-6x) + 6x : c'est une somme, les signes sont contraires : on soustrait les "
                  "nombres, 6 - 6."},
                 {"conjugates: the x-term 0 is not added to another",
                  kConjugates,
                  {"9x²", "9x", "(-4)"},
                  1,
                  HintKind::NotAReducedTerm,
                  "Cette ligne reprend le terme en x², la somme des deux termes en x et le terme "
                  "numérique."},
                 {"conjugates: another field empty",
                  kConjugates,
                  {"9x²", "0", ""},
                  2,
                  HintKind::EmptyField,
                  "Chaque case attend un terme : le développement a quatre termes, la réduction "
                  "trois."},
             });
}

// One typed text can get different hints on different exercises. 9x²+4 is a missing double product
// for (3x+2)², whose 12x is left out, but a wrong sign for (3x+2)(3x-2), where there is no x-term
// to miss. The form of the exercise has to be looked at before the terms are compared.
TEST(WrongRulesIdentities, RowThree) {
  // For (3x-2)², 9x²-4 lacks the double product and also has the wrong sign on 4, and the hint
  // says both. 9x²-12x-4 has the double product, so just the sign of the square is named. The
  // starting product is recognised as (3x+2)(3x+2) as well as (3x+2)².
  PlayRow(3, {
                 {"(a+b)² as a² + b²: the double product, row 2's x-term",
                  kSquareOfSum,
                  {"9x²+4"},
                  0,
                  HintKind::DoubleProductMissing,
                  "Dans (3x+2)², il manque le double produit : 12x, le terme en x de la deuxième "
                  "ligne."},
                 {"(a-b)² as a² - b²",
                  kSquareOfDifference,
                  {"9x²-4"},
                  0,
                  HintKind::DifferenceOfSquares,
                  "(3x-2)² = (3x-2)(3x-2) : il manque les produits de 3x par (-2) et de (-2) par "
                  "3x, et (-2) × (-2) est positif."},
                 {"(a-b)²: the sign of b²",
                  kSquareOfDifference,
                  {"9x²-12x-4"},
                  0,
                  HintKind::SquareSign,
                  "Dans (3x-2)², 4 est le carré de (-2) : un carré est positif."},
                 {"conjugates: 0x kept",
                  kConjugates,
                  {"9x²+0x-4"},
                  0,
                  HintKind::ZeroTermKept,
                  "La valeur est juste : un terme nul ne s'écrit pas, 9x²-4."},
                 {"conjugates: +0 kept",
                  kConjugates,
                  {"9x²-4+0"},
                  0,
                  HintKind::ZeroTermKept,
                  "La valeur est juste : un terme nul ne s'écrit pas, 9x²-4."},
                 {"conjugates: a² + b²",
                  kConjugates,
                  {"9x²+4"},
                  0,
                  HintKind::ConjugatesSign,
                  "(3x+2)(3x-2) = a² - b² : 2 × (-2) est négatif."},
                 {"conjugates in another order",
                  kConjugates,
                  {"-4+9x²"},
                  0,
                  HintKind::Order,
                  "Ordonnez : d'abord le terme en x², puis le terme en x, puis le nombre."},
                 {"conjugates: the x-terms kept",
                  kConjugates,
                  {"9x²-6x+6x-4"},
                  0,
                  HintKind::NotReduced,
                  "Votre expression est égale au produit, mais elle doit être réduite : un seul "
                  "terme de chaque degré, du x² au nombre."},
                 {"the square written as a product",
                  kSquareOfSum,
                  {"(3x+2)(3x+2)"},
                  0,
                  HintKind::ReturnToProduct,
                  "C'est le produit de départ : écrivez l'expression réduite de la deuxième "
                  "ligne."},
                 {"the square itself",
                  kSquareOfSum,
                  {"(3x+2)²"},
                  0,
                  HintKind::ReturnToProduct,
                  "C'est le produit de départ : écrivez l'expression réduite de la deuxième "
                  "ligne."},
             });
}

// Where two rules could apply, the one the learner most needs wins: a
// computation before its writing, the field at a wrong product's place
// before a repeated right one, the first rule of the catalogue's order.
TEST(WrongRules, TheRuleThatWins) {
  // The cases are collisions: each typed text is open to more than one reading, and field and kind
  // together say which reading wins. The name states the two candidates. A change in the order of
  // the rules shows here first, often without touching the tables above.
  struct Played {
    const char *name;
    // Bound directly to a temporary in the case of (x+1)(x+3), which lives as long as the array
    // because the rows are brace-initialized. The other cases refer to the constants at the top.
    const Exercise &exercise;
    int row;
    // Some numbers collide by arithmetic. On (1-2x)(1-2x), (-4x²) is 4x² with its sign flipped and
    // also (-2) + (-2). On (x+2)(x-4), the sum is (-2x), and its opposite 2x is also one of the
    // two x-terms of row 1. Such cases need exactly these exercises, so the numbers cannot be
    // changed freely.
    Fields fields;
    int field;
    HintKind kind;
  } const cases[] = {
      {"a space and a capital X in a right term: the space",
       kWorked,
       1,
       {"3X² ", "(-15x)", "(-2x)", "10"},
       0,
       HintKind::Space},
      {"a space and a capital X in a wrong term: its sign",
       kWorked,
       1,
       {"15 X", "3x²", "10", "(-2x)"},
       0,
       HintKind::Sign},
      {"«-3x²» for 3x²: the sign, not the parentheses",
       kWorked,
       1,
       {"(-15x)", "-3x²", "10", "(-2x)"},
       1,
       HintKind::Sign},
      {"«-10» for 10: the sign, not the parentheses",
       kWorked,
       1,
       {"(-15x)", "3x²", "-10", "(-2x)"},
       2,
       HintKind::Sign},
      {"«-15x» for (-15x): the parentheses",
       kWorked,
       1,
       {"-15x", "3x²", "10", "(-2x)"},
       0,
       HintKind::MissingParentheses},
      {"«x2» where x² is right: x²", kOnes, 1, {"x2", "x", "x", "1"}, 0, HintKind::DigitTwo},
      {"«x2» where 2x is right: the number after x",
       kNine,
       1,
       {"9x²", "54x", "x2", "12"},
       2,
       HintKind::NumberAfterX},
      {"«x12» for 12 is a number after x, not «x2»",
       kNine,
       1,
       {"9x²", "54x", "2x", "x12"},
       3,
       HintKind::Power},
      {"x × x written x, before the right number with another power",
       kWorked,
       1,
       {"(-15x)", "3x", "10", "(-2x)"},
       1,
       HintKind::SquareAsX},
      {"the sign before the numbers added when both give (-4x²)",
       kMinusTwo,
       1,
       {"1", "(-2x)", "(-2x)", "(-4x²)"},
       3,
       HintKind::Sign},
      // (x+1)(x+3): «x» is x × x written x and also 1 × x; the field at x × x's place.
      {"a wrong product that is another product: the wrong one",
       Drawn(1, 1, 1, 3, true, true),
       1,
       {"x", "3x", "x", "3"},
       0,
       HintKind::SquareAsX},
      {"a product twice and another wrong: the wrong one",
       kLevelOne,
       1,
       {"30x²", "30x²", "8x", "10"},
       2,
       HintKind::NumbersAdded},
      {"the product at the field's place first",
       kLevelOne,
       1,
       {"30x²", "15x", "12x", "10"},
       2,
       HintKind::NumbersAdded},
      {"a product typed right elsewhere explains a wrong text",
       kWorked,
       1,
       {"(-15x)", "15x", "10", "(-2x)"},
       1,
       HintKind::Sign},
      {"row 2: the sum's opposite is a row-1 x-term",
       kHalf,
       2,
       {"x²", "2x", "(-8)"},
       1,
       HintKind::RowOneXTerms},
      {"row 2: both x-terms, not one kept",
       kWorked,
       2,
       {"3x²", "(-15x)", "(-2x)"},
       1,
       HintKind::XTermsSideBySide},
      {"row 2: the sign of a sum, not the parentheses",
       kWorked,
       2,
       {"3x²", "17x", "10"},
       1,
       HintKind::SumSign},
      {"row 3: a sign changed, with spaces",
       kWorked,
       3,
       {"3x² + 17x + 10"},
       0,
       HintKind::SignChanged},
      {"row 3: spaces in a right expression",
       kWorked,
       3,
       {"3x² - 17x + 10"},
       0,
       HintKind::SpaceInExpression},
      {"row 3: the order before the written 1", kOnes, 3, {"1+2x+1x²"}, 0, HintKind::Order},
      {"row 3: the written 1, not «not reduced»", kOnes, 3, {"1x²+2x+1"}, 0, HintKind::WrittenOne},
      {"row 3: two signs, not a sign changed",
       kWorked,
       3,
       {"3x²--17x+10"},
       0,
       HintKind::DoubleSign},
      {"row 3: the product squared, not parentheses",
       kOnes,
       3,
       {"(x+1)²"},
       0,
       HintKind::ReturnToProduct},
      {"row 3: an equation, not the product",
       kWorked,
       3,
       {"(-3x+2)(5-x)=3x²-17x+10"},
       0,
       HintKind::Equation},
  };
  // The loop stops at the first case that is not refused or gets no hint, since ASSERT_ returns
  // from the test; a wrong field or kind is reported and the remaining cases still run.
  for (const Played &c : cases) {
    SCOPED_TRACE(c.name);
    Exercise e = c.exercise;
    OpenRow(e, c.row);
    // Several of these texts hold right values or right terms in unusual places, so the refusal is
    // worth asserting: a check that became more lenient would make the case pointless, and this
    // line would say so before the hint is looked at.
    ASSERT_TRUE(Fails(e, c.row, c.fields));
    const std::optional<Hint> hint = Diagnose(e, c.row, c.fields);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->Field, c.field);
    EXPECT_EQ(hint->Kind, c.kind) << hint->Text;
  }
}

// Two products missing whose wrong rules give the same text: the one at the
// field's place is named. (2x+6)(x+3): 2x × 3 and 6 × x are both 6x.
TEST(WrongRules, TheProductAtTheFieldsPlaceIsNamedFirst) {
  // Row 1 is open from the start, so no OpenRow is needed. The products by written position are
  // 2x², 6x, 6x and 18, which makes the two x-products equal in text and leaves the position as
  // the sole way to tell them apart.
  Exercise e = Drawn(2, 6, 1, 3, true, true);
  // Neither 6x has been typed, and (-6x) fits the sign slip of both 2x × 3 and 6 × x. It stands in
  // field 2, the place of 6 × x. The second 18 in field 3 is a repeated product, but the wrong
  // term is reported before the repetition.
  const Fields fields = {"2x²", "18", "(-6x)", "18"};
  ASSERT_TRUE(Fails(e, 1, fields));
  const std::optional<Hint> hint = Diagnose(e, 1, fields);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->Field, 2);
  // The factors passed are 6 and x, those of position 2. The first product with the same slip, 2x
  // × 3 at position 1, would give a different sentence, and that is what this comparison excludes.
  EXPECT_EQ(hint->Text, hints::Sign({6, 0}, {1, 1}));
}

// The same wrong texts validated again: a computing slip is worked out and
// ends with what was typed; another slip adds what was typed beside the right
// writing, or what is missing.
TEST(WrongRules, TheSameSlipAgainIsWorkedOut) {
  // Kept as variables because the repeated line is this sentence with an addition. Comparing with
  // the sentence plus its addition shows that the second line starts with the whole first line.
  const std::string kNotAProduct = "Ce terme n'est pas l'un des quatre produits : multipliez "
                                   "chaque terme du premier facteur par chaque terme du second.";
  const std::string kEmpty =
      "Chaque case attend un terme : le développement a quatre termes, la réduction trois.";
  // A slip made twice in a row, with both lines expected. Two shapes of second line occur: a
  // computation worked through to the right result, ending where something was typed with the
  // wrong text, as in "(-15x), et non 15x"; or the first line with an addition, what was typed
  // beside the right writing or what is missing.
  struct Again {
    const char *name;
    const Exercise &exercise;
    int row;
    Fields fields;
    std::string first, again; // `again` empty: the same line, not detailed
  } const cases[] = {
      {"(a+b)² with a² and b² only",
       kSquareOfSum,
       1,
       {"9x²", "", "", "4"},
       "(3x+2)² = (3x+2)(3x+2) : il manque les produits de 3x par 2 et de 2 par 3x.",
       "3x × 2 : 3 × 2 = 6, donc le produit est 6x."},
      {"ab for 2ab",
       kSquareOfSum,
       2,
       {"9x²", "6x", "4"},
       "(3x+2)² : le terme en x est le double produit, 6x + 6x.",
       "6x + 6x : 6 + 6 = 12, avec le signe des deux termes : la somme est 12x, et non 6x."},
      {"an x-term of conjugates kept",
       kConjugates,
       2,
       {"9x²", "6x", "(-4)"},
       "(3x+2)(3x-2) : les termes en x, (-6x) et 6x, sont opposés, leur somme est 0.",
       "(-6x) + 6x : 6 - 6 = 0 : la somme est 0, et non 6x."},
      {"a sign on the product typed elsewhere than its place: that product",
       kWorked,
       1,
       {"(-15x)", "15x", "10", "(-2x)"},
       hints::Sign({-3, 1}, {5, 0}),
       "(-3x) × 5 : (-3) × 5 = -15, donc le produit est (-15x), et non 15x."},
      {"identity: the double product once",
       kThreeFour,
       1,
       {"9x²", "12x", "16", ""},
       "(3x+4)² : le terme en x est le double produit, 12x + 12x.",
       "2 × 3x × 4 : 2 × 3 × 4 = 24, donc le double produit est 24x, et non 12x."},
      {"identity: a square left to work out",
       kThreeFour,
       1,
       {"9x²", "24x", "4²", ""},
       "La valeur est juste : 4² se calcule, 4 × 4.",
       "4² = 4 × 4 = 16."},
      {"identity: the coefficient not squared",
       kFourOne,
       1,
       {"4x²", "8x", "1", ""},
       "4x × 4x : x × x = x², et les nombres aussi se multiplient, 4 × 4.",
       "4x × 4x : 4 × 4 = 16 et x × x = x², donc le produit est 16x², et non 4x²."},
      {"a sign",
       kWorked,
       1,
       {"15x", "3x²", "10", "(-2x)"},
       hints::Sign({-3, 1}, {5, 0}),
       "(-3x) × 5 : (-3) × 5 = -15, donc le produit est (-15x), et non 15x."},
      {"x × x written 2x",
       kLevelOne,
       1,
       {"60x", "15x", "20x", "10"},
       "3x × 10x : x × x = x², et non 2x.",
       "3x × 10x : 3 × 10 = 30 et x × x = x², donc le produit est 30x², et non 60x."},
      {"the numbers added",
       kLevelOne,
       1,
       {"30x²", "8x", "20x", "10"},
       "3x × 5 : 3 + 5 = 8 ; on multiplie les nombres, on ne les additionne pas.",
       "3x × 5 : 3 × 5 = 15, donc le produit est 15x, et non 8x."},
      {"a product left out",
       kNine,
       1,
       {"9x²", "", "2x", "12"},
       "Il manque le produit de 9x par 6.",
       "9x × 6 : 9 × 6 = 54, donc le produit est 54x."},
      {"a product twice",
       kWorked,
       1,
       {"(-15x)", "3x²", "10", "10"},
       hints::RepeatedProduct({{{2, 0}, {-1, 1}}}),
       "2 × (-x) : 2 × (-1) = -2, donc le produit est (-2x)."},
      {"the sign of a sum",
       kLarge,
       2,
       {"36x²", "114x", "90"},
       hints::SumSign(-60, -54),
       "(-60x) + (-54x) : 60 + 54 = 114, avec le signe des deux termes : la somme est "
       "(-114x), et non 114x."},
      {"the numbers of a sum added",
       kOpposite,
       2,
       {"x²", "(-8x)", "(-15)"},
       hints::SizesAdded(-5, 3),
       "(-5x) + 3x : 5 - 3 = 2, avec le signe de (-5x) : la somme est (-2x), et non (-8x)."},
      {"both x-terms kept",
       kLarge,
       2,
       {"36x²", "(-60x)+(-54x)", "90"},
       hints::SideBySide(-60, -54),
       hints::WorkedSum(-60, -54)},
      {"a copy's sign",
       kLarge,
       2,
       {"36x²", "(-114x)", "(-90)"},
       hints::CopySign({90, 0}),
       hints::Beside(hints::CopySign({90, 0}), "(-90)", "90")},
      {"a writing",
       kWorked,
       1,
       {"-15x", "3x²", "10", "(-2x)"},
       hints::Parenthesised("(-15x)"),
       hints::Beside(hints::Parenthesised("(-15x)"), "-15x", "(-15x)")},
      {"row 3",
       kLarge,
       3,
       {"36x²+114x+90"},
       hints::SignChanged({-114, 1}, false),
       hints::Beside(hints::SignChanged({-114, 1}, false), "36x²+114x+90", "36x²-114x+90")},
      {"a product not among the four",
       kWorked,
       1,
       {"(-15x)", "3x²", "10", "11"},
       kNotAProduct,
       kNotAProduct + " Vous avez écrit 11 ; il manque le produit de 2 par (-x)."},
      {"row 2 empty", kLarge, 2, {"36x²", "", "90"}, kEmpty, kEmpty + " Il manque le terme en x."},
  };
  for (const Again &c : cases) {
    SCOPED_TRACE(c.name);
    Exercise e = c.exercise;
    OpenRow(e, c.row);
    // One record per case: failures carried over from the case before would turn a first line into
    // a worked one.
    Attempts attempts;
    ASSERT_TRUE(Fails(e, c.row, c.fields));
    // The failure is noted before the hint is asked for, so Diagnose already finds the present
    // failure counted. One noted failure gives the first line, two give the worked one. Asking
    // first and noting afterwards would delay the worked line by one validation.
    NoteFailedRow(attempts, e, c.row, c.fields);
    std::optional<Hint> hint = Diagnose(e, c.row, c.fields, attempts);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->Text, c.first);
    EXPECT_FALSE(hint->Detailed);

    // The exercise has not moved on, since the row was refused, and the same texts are refused
    // again. Field and kind must be the same as the first time; only the text and the Detailed
    // mark may differ.
    ASSERT_TRUE(Fails(e, c.row, c.fields));
    NoteFailedRow(attempts, e, c.row, c.fields);
    const std::optional<Hint> again = Diagnose(e, c.row, c.fields, attempts);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Field, hint->Field);
    EXPECT_EQ(again->Kind, hint->Kind);
    // An empty second text in a case means that the first line is simply repeated, and the next
    // expectation then wants Detailed to be false. A case with its own second text expects true.
    EXPECT_EQ(again->Text, c.again.empty() ? c.first : c.again);
    EXPECT_EQ(again->Detailed, !c.again.empty());

    // A third time, still worked out; another text at the field at fault
    // before starts again at the first line.
    NoteFailedRow(attempts, e, c.row, c.fields);
    // The third failure is compared with the second hint, not with the table. The count goes on
    // rising, but the worked line is the last step.
    EXPECT_EQ(Diagnose(e, c.row, c.fields, attempts)->Text, again->Text);
    // Owns the altered texts, because Fields holds views and cannot be changed in place. The views
    // in `other` point into this vector, so it must not be modified or destroyed while they are
    // used.
    std::vector<std::string> changed(c.fields.begin(), c.fields.end());
    // The question mark is added at the field the hint pointed to, so the texts differ where the
    // slip was made. Appending works on an empty field too, as in the cases with a term left out.
    changed[std::size_t(hint->Field)] += "?";
    const Fields other(changed.begin(), changed.end());
    NoteFailedRow(attempts, e, c.row, other);
    // The original texts come back after a different failure, so they count as failed for the
    // first time again. If the record merely added up equal texts over time, the worked line would
    // appear here.
    NoteFailedRow(attempts, e, c.row, c.fields);
    EXPECT_EQ(Diagnose(e, c.row, c.fields, attempts)->Text, c.first);
  }
}

// Tests the record on its own, without a hint: NoteFailedRow counts and FailedAgain tells whether
// the texts given are those of the last failure, seen at least twice. Entry i of Rows belongs to
// row i + 1, so row 1 is looked up as Rows[0].
TEST(Attempts, CountFailuresOfTheSameTextsInARow) {
  Exercise e = kWorked;
  Attempts attempts;
  const Fields wrong = {"3x²", "15x", "(-2x)", "10"};
  NoteFailedRow(attempts, e, 1, wrong);
  EXPECT_EQ(attempts.Rows[0].Times, 1);
  // One failure is not yet a repetition: the count is 1 and FailedAgain is still false. This is
  // the boundary between the first line and the worked one.
  EXPECT_FALSE(FailedAgain(attempts, 1, wrong));
  NoteFailedRow(attempts, e, 1, wrong);
  EXPECT_EQ(attempts.Rows[0].Times, 2);
  EXPECT_TRUE(FailedAgain(attempts, 1, wrong));
  // A single trailing space makes the texts different. The comparison is on the exact texts and
  // not on the values they stand for, so the same value written another way starts a new count.
  EXPECT_FALSE(FailedAgain(attempts, 1, {"3x²", "15x", "(-2x)", "10 "}));
  EXPECT_FALSE(FailedAgain(attempts, 2, wrong));
  // The record keeps strings of its own, not views. The texts handed in may therefore disappear
  // between two validations, as those of an edited input field do.
  EXPECT_EQ(attempts.Rows[0].Texts, (std::vector<std::string>{"3x²", "15x", "(-2x)", "10"}));

  // Rows 2 and 3 count only once they are open; rows outside 1..3 never.
  NoteFailedRow(attempts, e, 2, {"3x²", "17x", "10"});
  NoteFailedRow(attempts, e, 3, {"3x²+17x+10"});
  NoteFailedRow(attempts, e, 0, {"x"});
  NoteFailedRow(attempts, e, 4, {"x"});
  // The exercise has not passed row 1 here, so both notes above are ignored: the counts stay 0
  // although the texts are wrong. Otherwise a validation on a closed row would use up the first
  // line before the learner could see it.
  EXPECT_EQ(attempts.Rows[1].Times, 0);
  EXPECT_EQ(attempts.Rows[2].Times, 0);
  EXPECT_FALSE(FailedAgain(attempts, 0, {"x"}));
  EXPECT_FALSE(FailedAgain(attempts, 4, {"x"}));
  // Passes rows 1 and 2 with the right answers. The record is a separate object and is not told of
  // it, so row 1 keeps its count of 2 while rows 2 and 3 start theirs at 1 with the next two
  // notes.
  OpenRow(e, 3);
  NoteFailedRow(attempts, e, 2, {"3x²", "17x", "10"});
  NoteFailedRow(attempts, e, 3, {"3x²+17x+10"});
  EXPECT_EQ(attempts.Rows[1].Times, 1);
  EXPECT_EQ(attempts.Rows[2].Times, 1);
  EXPECT_EQ(attempts.Rows[0].Times, 2); // each row counts its own
}

// The cases found missing by playing: each one pinned down.
TEST(WrongRules, CasesFoundMissing) {
  // Three equal texts in row 1: the first repetition is at fault, and both
  // products it displaced are named; the check speaks of the x-terms.
  Exercise e = kWorked;
  // Three copies of 3x² and a 10 leave (-15x) and (-2x) unwritten. The check reports by kind of
  // term, while the hint below has to choose a field: field 0 holds the first 3x², so field 1 is
  // the first repetition.
  CheckResult result = CheckExpansion(e, "3x²", "3x²", "3x²", "10");
  EXPECT_EQ(result.Messages,
            std::vector<std::string_view>{"Au moins un des termes en x absent ou mal calculé"});
  std::optional<Hint> hint = Diagnose(e, 1, {"3x²", "3x²", "3x²", "10"});
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->Field, 1);
  // The missing products are listed by written position, (-3x) × 5 before 2 × (-x), each as its
  // pair of factors.
  EXPECT_EQ(hint->Text, hints::RepeatedProduct({{{-3, 1}, {5, 0}}, {{2, 0}, {-1, 1}}}));

  // «(-15x)», «(-15x)», «10», «10»: the check names the x² term first; the
  // hint points at the first repetition and names the two products missing.
  result = CheckExpansion(e, "(-15x)", "(-15x)", "10", "10");
  // Both missing terms, 3x² and (-2x), would deserve a message, and the check gives the one about
  // x² alone. Message and hint therefore look at the same row from two sides, and this pair of
  // expectations keeps both as they are.
  EXPECT_EQ(result.Messages, std::vector<std::string_view>{"Terme en x² absent ou mal calculé"});
  hint = Diagnose(e, 1, {"(-15x)", "(-15x)", "10", "10"});
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->Field, 1);
  EXPECT_EQ(hint->Kind, HintKind::RepeatedProduct);
  EXPECT_EQ(hint->Text, hints::RepeatedProduct({{{-3, 1}, {-1, 1}}, {{2, 0}, {-1, 1}}}));

  // Rows 2 and 3 before the row above them has passed: no hint, even for a slip made again.
  e = kWorked;
  Attempts attempts;
  // Two rounds, because a second equal failure is what brings out the worked line on an open row.
  // On a closed one the second round must stay as silent as the first, from the check's messages
  // to the hint.
  for (int time = 0; time < 2; ++time) {
    EXPECT_TRUE(CheckFinalExpression(e, "3x²+17x+10").Messages.empty());
    ASSERT_FALSE(CheckReduction(e, "3x²", "17x", "10").Passed);
    NoteFailedRow(attempts, e, 2, {"3x²", "17x", "10"});
    EXPECT_FALSE(Diagnose(e, 2, {"3x²", "17x", "10"}, attempts));
    EXPECT_FALSE(Diagnose(e, 3, {"3x²+17x+10"}, attempts));
  }
  // Opening row 2 opens nothing beyond it: row 3 still gives no hint, and the same row-2 texts
  // that were silent above now get one. This shows that the silence came from the closed row and
  // not from the texts.
  OpenRow(e, 2);
  EXPECT_FALSE(Diagnose(e, 3, {"3x²+17x+10"}));
  EXPECT_TRUE(Diagnose(e, 2, {"3x²", "17x", "10"}));

  // A lone «)» in row 3.
  OpenRow(e = kWorked, 3);
  // The text holds no term at all, so it cannot be read as an expression. It must still reach the
  // line about parentheses, and the lone closing one must not need a partner to be noticed.
  hint = Diagnose(e, 3, {")"});
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->Kind, HintKind::Parentheses);

  // 256 terms are read as a sum, 257 are not.
  std::string terms = "3x²-17x+9+1";
  for (int k = 4; k < 256; k += 2)
    terms += "+1-1";
  hint = Diagnose(e, 3, {terms});
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->Kind, HintKind::NotReduced);
  // Replaces the four opening terms by five of the same value, 8 + 1 + 1 in place of 9 + 1, and
  // keeps the 252 others: 257 terms. Since the value has not changed, the different hint can come
  // only from the number of terms. The length of the prefix is taken from the same literal, so the
  // cut is right even though ² takes two bytes.
  hint = Diagnose(e, 3, {"3x²-17x+8+1+1" + terms.substr(std::string("3x²-17x+9+1").size())});
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->Kind, HintKind::CopyRowTwo);
}

// The look-up stops at a part whose right term is the one typed: that is a
// question of writing, even when a later part's wrong rule gives it.
// (x+1)(x+3): x is 1 × x, and x × x written x.
TEST(WrongRules, FindSlipStopsAtARightTerm) {
  // The four products by written position are x², 3x, x and 3. The term x is thus right at
  // position 2 and a slip at position 0, which is the conflict the test needs.
  const RuleContext context = ContextOf(Drawn(1, 1, 1, 3, true, true));
  // All the wrong terms that the row-1 rules yield for this exercise, worked out once and then
  // searched twice below with different lists of positions.
  const std::vector<WrongTerm> slips = RowOneSlips(context);
  // The right value of each product, in the same order as the positions given to FindSlip, so that
  // the search can recognise a term that is right where it stands.
  std::vector<Term> right;
  for (const Product &p : context.Products)
    right.push_back(p.Value());
  // Position 0 alone: its right term is x², so the typed x is no match and the search goes on to
  // the slips, where x × x written x gives it.
  const WrongTerm *slip = FindSlip(slips, right, {0}, Term{1, 1});
  ASSERT_TRUE(slip);
  EXPECT_EQ(slip->Kind, HintKind::SquareAsX);
  // The list sets the order of the search. Position 2 comes first and its right term is x, so the
  // answer is that there is no slip, although position 0 has one that fits. Searched as {0, 2},
  // the slip would be met first.
  EXPECT_FALSE(FindSlip(slips, right, {2, 0}, Term{1, 1}));
}

// How a learner's term and expression are read before they are looked up.
TEST(WrongRules, ReadsWhatALearnerWrites) {
  // The expected value is the number and the power of x; no value means that the text is not read
  // as one term. Reading is far more lenient than the check: stray parentheses, spaces, a capital
  // X and a number after x are accepted, so that the value can be judged apart from the writing.
  struct TermCase {
    const char *text;
    std::optional<Term> value;
  } const terms[] = {
      {"(60x)", Term{60, 1}},    {"36x*x", Term{36, 2}},         {"36xx", Term{36, 2}},
      {"x²36", Term{36, 2}},     {"-15 X", Term{-15, 1}},        {"3x2", Term{3, 2}},
      {"x20", Term{20, 1}},      {"3x^2", Term{3, 2}},           {"(-2x", Term{-2, 1}},
      {"+(-17x)", Term{-17, 1}}, {"(-x)", Term{-1, 1}},          {"x", Term{1, 1}},
      {"0x", Term{0, 1}},        {"3*5x", std::nullopt},         {"--3", std::nullopt},
      {"", std::nullopt},        {"*3x", std::nullopt},          {"3x*", std::nullopt},
      {"3x+2", std::nullopt},    {"99999999999x", std::nullopt},
  };
  // The digits after x need care: in 3x2 they are the power, in x20 and x²36 they are the
  // coefficient. 0x keeps its power 1 with the number 0. Eleven nines do not fit a 32-bit int and
  // are rejected instead of wrapping round to some other number.
  for (const TermCase &c : terms) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadTerm(c.text), c.value);
  }
  // An expression is a list of terms in the order typed, not yet added together, so that a wrong
  // order and an unreduced sum can still be seen. No value means that the text is not a plain sum:
  // a product, an equation, two signs in a row or an empty text.
  struct ExpressionCase {
    const char *text;
    std::optional<std::vector<Term>> value;
  } const expressions[] = {
      {"3x²-17x+10", std::vector<Term>{{3, 2}, {-17, 1}, {10, 0}}},
      {"3x² + (-17x) + 10", std::vector<Term>{{3, 2}, {-17, 1}, {10, 0}}},
      {"3x²17x", std::vector<Term>{{3, 2}, {17, 1}}},
      {"3X2-x", std::vector<Term>{{3, 2}, {-1, 1}}},
      {"3x²x", std::nullopt},
      {"3x²--17x", std::nullopt},
      {"(x+1)(x+1)", std::nullopt},
      {"3x²-17x+10=0", std::nullopt},
      {"", std::nullopt},
  };
  // 3x²17x is read with a positive 17x, which is what lets the lost sign be reported as a changed
  // one. 3x²x is refused: with neither a sign nor a digit between them, nothing marks where a
  // second term would begin.
  for (const ExpressionCase &c : expressions) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadExpression(c.text), c.value);
  }
}

// ---------------------------------------------------------------------------
// Over random draws of both levels: every wrong rule applied to the right
// answer gives that rule (or the one before it that gives the same text) at
// the field at fault, with the text and the worked line the test writes from
// the draw.

class RulesOnADraw {
public:
  // Everything the four methods compare with is worked out here once, from the coefficients and
  // the independent solver. The exercise is copied, so the caller may draw again into its own
  // object, as the random test does, without disturbing this one.
  explicit RulesOnADraw(const Exercise &drawn)
      : e_(drawn), right_(answers::Solve(drawn)), draw_(hints::DrawOf(drawn)) {
    // A and B are the terms of the first factor as written, not the coefficient of x and the
    // number. The flag says which of them carries x: for (5-x), C = 5 has power 0 and D = -1 has
    // power 1.
    const Part first[2] = {{e_.A, e_.FirstXFirst ? 1 : 0}, {e_.B, e_.FirstXFirst ? 0 : 1}};
    const Part second[2] = {{e_.C, e_.SecondXFirst ? 1 : 0}, {e_.D, e_.SecondXFirst ? 0 : 1}};
    for (int k = 0; k < 4; ++k) {
      // Position k stands for first[k / 2] × second[k % 2], so positions 0 to 3 are first × first,
      // first × second, second × first and second × second. The solver's expansion uses the same
      // order, and the indices below rely on it.
      factors_[k] = {first[k / 2], second[k % 2]};
      const int degree = factors_[k].first.degree + factors_[k].second.degree;
      // Each factor has one term in x and one number, so exactly two of the four products have
      // power 1, whatever the orientation. x_ therefore ends with two values in written order, and
      // RowTwo can read both without a check.
      if (degree == 1)
        x_.push_back(right_.expansionValues[std::size_t(k)]);
    }
    // Index i holds the term of power 2 - i: x², x, constant. The x-term may be 0, for conjugates;
    // RowOneByIdentity skips it, while RowTwo works with the solver's texts instead.
    reduced_ = {Part{right_.square, 2}, {right_.x, 1}, {right_.constant, 0}};
  }

  // Number of slips and writings played. The random test adds it up and asks for a minimum,
  // because the loops would also succeed if the lists of slips came back empty.
  int played = 0;

  // Puts one wrong text at a time into an otherwise right row, so the field at fault is known
  // beforehand. For each product come first the wrong results of its rules, then its right value
  // in other writings. The writings have no worked line, so their second hint sets the typed text
  // beside the right one.
  void RowOne() {
    const std::vector<std::string> right(right_.expansion.begin(), right_.expansion.end());
    for (int k = 0; k < 4; ++k) {
      const auto &[l, r] = factors_[k];
      const std::vector<hints::Slip> slips = hints::ProductSlips(l, r);
      for (const hints::Slip &slip : slips) {
        // Two rules may give the same result, and then the earlier one in the list has to speak.
        // For (-2x) × (-2x), the flipped sign and the added numbers both give (-4x²). The look-up
        // cannot come back empty, since the slip searched for is itself in the list.
        const hints::Slip wins = *hints::First(slips, slip.result);
        Play(1, With(right, k, hints::Term(slip.result)), k, wins.kind, wins.text,
             hints::WorkedProduct(l, r), right[std::size_t(k)]);
      }
      // A right product written another way.
      const Part v{l.value * r.value, l.degree + r.degree};
      // The term as it should be written, with parentheses when it is negative. The digits below
      // leave the sign out, since each writing that uses them adds its own.
      const std::string term = hints::Term(v);
      const std::string digits = std::to_string(std::abs(v.value));
      // Covers terms with x and plain numbers alike: (60x) and (10) are both a right value with
      // parentheses too many. Negative terms are left out because parentheses are how they must be
      // written.
      if (v.value > 0)
        Play(1, With(right, k, "(" + term + ")"), k, HintKind::PositiveParentheses,
             hints::PositiveParentheses(term), "", term);
      // A zero in front keeps the value of 36x² or of 1, but not of x or x²: with the coefficient
      // 1 unwritten, the text would be 0x or 0x², which is zero. Hence the condition on 1, which
      // still lets the plain number 1 through.
      if (v.value > 0 && (v.value != 1 || v.degree == 0))
        Play(1, With(right, k, "0" + term), k, HintKind::OtherWriting, hints::OtherWriting(term),
             "", term);
      // Writes 36xx for 36x². The coefficient 1 is excluded, as the digits would make it 1xx, a
      // text with a second fault, the written 1.
      if (v.degree == 2 && v.value > 1)
        Play(1, With(right, k, digits + "xx"), k, HintKind::SquareWritten,
             hints::SquareWritten(term), "", term);
      // Uses negative x-terms below -1, written with * inside the parentheses, as (-60*x). The
      // parentheses are right, so the times sign is the single thing to report.
      if (v.degree == 1 && v.value < -1)
        Play(1, With(right, k, "(-" + digits + "*x)"), k, HintKind::TimesSign,
             hints::TimesSign(term), "", term);
      // Gives x²36 or x54. For 2x the text is x2, which elsewhere stands for x²; at this field the
      // right product is 2x, so the number after x must be named.
      if (v.degree > 0 && v.value > 1)
        Play(1, With(right, k, hints::Power(v.degree) + digits), k, HintKind::NumberAfterX,
             hints::NumberAfterX(term), "", term);
    }
  }

  // Level 3, row 1 by the identity: its terms in fields 1.., the others
  // empty; each slip at its term's field, but those that give another of its
  // terms (read as that term typed twice).
  void RowOneByIdentity() {
    // Holds the identity's own terms in falling powers, while `parts` remembers which of the three
    // each field came from. The two indices differ for conjugates: their constant is part 2 but
    // stands in field 1.
    std::vector<std::string> right;
    std::vector<int> parts;
    for (int part = 0; part < 3; ++part) {
      // The x-term of conjugates is 0, and row 1 by the identity does not write it: 9x² and (-4)
      // are the whole answer. Squares keep three terms.
      if (reduced_[std::size_t(part)].value != 0) {
        right.push_back(hints::Term(reduced_[std::size_t(part)]));
        parts.push_back(part);
      }
    }
    // Row 1 has four fields. Resizing fills the remaining ones with empty texts, one for a square
    // and two for conjugates.
    right.resize(4);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const int part = parts[k];
      const std::vector<hints::Slip> slips = hints::IdentitySlips(draw_, part);
      // The two factors whose product has the power of this part, 2 for x², 1 for the x-term and 0
      // for the constant. They are used for the worked line of a square or of a² - b²; the x-term
      // has its own line, the double product 2 × a × b.
      const auto [l, r] = hints::ProductOfDegree(draw_, 2 - part);
      const std::string worked =
          part == 1 ? hints::WorkedDoubleProduct(draw_) : hints::WorkedProduct(l, r);
      for (const hints::Slip &slip : slips) {
        const std::string text = hints::Term(slip.result);
        // For example, a slip on one term may give the text of another term of the same row. Typed
        // there, it would be a repetition and not this slip, so no expectation can be set for it.
        if (std::find(right.begin(), right.end(), text) != right.end())
          continue;
        const hints::Slip wins = *hints::First(slips, slip.result);
        // The field is k, the position in the row, while the slip and its worked line were chosen
        // by part. Passing `part` instead would blame an empty field for the constant of
        // conjugates.
        Play(1, With(right, int(k), text), int(k), wins.kind, wins.text, worked, right[k]);
      }
    }
  }

  // Plays the wrong results for each of the three reduced terms. Here the index serves as part and
  // as field at once, because row 2 has a field for each power, including the 0 of conjugates.
  void RowTwo() {
    const std::vector<std::string> right(right_.reduction.begin(), right_.reduction.end());
    for (int part = 0; part < 3; ++part) {
      const std::vector<hints::Slip> slips = hints::ReducedSlips(draw_, part);
      for (const hints::Slip &slip : slips) {
        const hints::Slip wins = *hints::First(slips, slip.result);
        // A worked sum fits only the x-term, and only when the slip was made in adding the two
        // x-terms of row 1. Unlike terms added, such as -114 + 90 typed as (-24x), is a slip on
        // row 2's own terms, so its second line sets the right term beside the typed one, as for
        // the copied terms.
        const bool sum = part == 1 && wins.kind != HintKind::UnlikeTerms;
        Play(2, With(right, part, hints::Term(slip.result)), part, wins.kind, wins.text,
             sum ? hints::WorkedSum(x_[0], x_[1]) : "", right[std::size_t(part)]);
      }
    }
  }

  // The slips are lists of terms for the whole expression, not single numbers, so the winner is
  // found by comparing lists. There is one field, 0, and no worked line; the second hint shows the
  // right expression unless the first one did already.
  void RowThree() {
    const std::vector<hints::ExpressionSlip> slips = hints::ExpressionSlips(draw_);
    for (const hints::ExpressionSlip &slip : slips) {
      const hints::ExpressionSlip *wins = nullptr;
      for (const hints::ExpressionSlip &s : slips) {
        // Keeps the first match and ignores later ones, so the order of the list is the order of
        // precedence. The slip under test matches itself at the latest, which is why `wins` can be
        // dereferenced after the loop.
        if (!wins && hints::SameTerms(s.result, slip.result))
          wins = &s;
      }
      Play(3, {hints::Written(slip.result)}, 0, wins->kind, wins->text, "", right_.final);
    }
  }

private:
  // Takes the row by value and returns the changed copy, so the caller's right row stays right for
  // the next slip.
  static std::vector<std::string> With(std::vector<std::string> fields, int k, std::string text) {
    fields[std::size_t(k)] = std::move(text);
    return fields;
  }

  // The slip again: its worked line ending with what was typed, or else what
  // was typed beside the right writing (row 3: unless the hint shows it).
  void Play(int row, const std::vector<std::string> &texts, int field, HintKind kind,
            const std::string &text, const std::string &worked, const std::string &right) {
    // Counted before the assertions, so the total says how many cases were tried. On a failure the
    // caller gives up before it uses the number.
    ++played;
    // Each play needs an exercise on which no row has passed yet. e_ is copied and left alone, so
    // the methods can run in any order on the same object.
    Exercise e = e_;
    OpenRow(e, row);
    // Views into the caller's strings, which last for the whole call. The record of attempts keeps
    // its own copies, so the second note below compares texts and not addresses.
    const Fields fields(texts.begin(), texts.end());
    // With random draws the line of a failure says little, so each message carries the product and
    // the texts typed. They are enough to write the case down in one of the tables above.
    const std::string trace = e.Product + " " + ::testing::PrintToString(texts);
    ASSERT_TRUE(Fails(e, row, fields)) << trace;
    Attempts attempts;
    NoteFailedRow(attempts, e, row, fields);
    const std::optional<Hint> hint = Diagnose(e, row, fields, attempts);
    // ASSERT_ leaves this method alone; the loops of the calling method carry on. The tests look
    // at HasFatalFailure after each draw and stop there, which limits the output to the draw that
    // failed.
    ASSERT_TRUE(hint) << trace;
    ASSERT_EQ(hint->Field, field) << trace << " " << hint->Text;
    ASSERT_EQ(hint->Kind, kind) << trace << " " << hint->Text;
    ASSERT_EQ(hint->Text, text) << trace;
    // The second equal failure. From here on the hint must be the longer line, except where the
    // first one already shows the right answer.
    NoteFailedRow(attempts, e, row, fields);
    const std::optional<Hint> again = Diagnose(e, row, fields, attempts);
    ASSERT_TRUE(again) << trace;
    const std::string &typed = texts[std::size_t(field)];
    // In row 3 the first line may already quote the complete right expression, and then adding it
    // once more would say nothing new. The test is on the text itself, so it follows the wording
    // of the hints.
    const bool shown = row == 3 && text.find(right) != std::string::npos;
    // Three outcomes, in this order: a worked line ending with what was typed, the first line
    // unchanged, or the first line with the typed and the right text side by side. Rows 1 and 2
    // never take the middle one, since `shown` needs row 3.
    ASSERT_EQ(again->Text, !worked.empty() ? hints::WorkedNot(worked, typed)
                           : shown         ? text
                                           : hints::Beside(text, typed, right))
        << trace;
    ASSERT_EQ(again->Detailed, !shown) << trace;
  }

  // The exercise as drawn, with no row passed. It is declared first because it is also initialized
  // first; nothing below changes it.
  Exercise e_;
  // The independent solver's answers, as texts to type and as numbers to compute with.
  answers::Answers right_;
  // The draw in the form the hint functions take. The lists of slips for rows 2 and 3 and for the
  // identity come from it.
  hints::Draw draw_;
  // The two factors of each product by written position, the same index as the field that holds
  // the product in a right row 1.
  std::pair<Part, Part> factors_[4];
  // The values of the two x-products in written order: -60 and -54 for (6x-9)(6x-10). The worked
  // sum quotes them in this order.
  std::vector<int> x_;
  // The x² term, the x-term and the constant of the reduced expression; the x-term's number is 0
  // for conjugates.
  std::array<Part, 3> reduced_;
};

TEST(WrongRulesOnRandomDraws, EachRuleGivesItsOwnHintAtItsOwnField) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    // A fixed seed for each level, 20241 and 20242, so a failure comes back with the same draws at
    // the next run. Changing the seed or the order of the draws changes which exercises are
    // played.
    SeededRandom random(20240 + level);
    Exercise e;
    // The level is set once, before the first draw, and kept while the same object is drawn into
    // 400 times. The cast is there because the field is narrower than the loop's int.
    e.Level = static_cast<std::int8_t>(level);
    int played = 0;
    for (int draw = 0; draw < 400; ++draw) {
      DrawCoefficients(e, random);
      // Built anew for each draw, since it works out the answers in its constructor and would
      // otherwise hold those of the draw before.
      RulesOnADraw rules(e);
      rules.RowOne();
      rules.RowTwo();
      rules.RowThree();
      // Stops the test at the first draw that fails. Without this, the loops would go on after the
      // assertion inside Play and repeat similar failures for hundreds of draws.
      if (::testing::Test::HasFatalFailure())
        return;
      played += rules.played;
    }
    // More than 16000 plays for a level, over 40 a draw on average. The bound proves that the
    // lists of slips were not empty or cut short; it is a lower limit, so new rules do not break
    // it.
    EXPECT_GT(played, 400 * 40);
  }
}

// Products with a term times itself or times its opposite, of either sign,
// x-terms and numbers: (-9x) × (-9x), 3x × (-3x), (-7) × (-7), every rule of
// each at its field, as for any draw.
TEST(WrongRulesOnRandomDraws, SquaresAndOppositesOfEitherSign) {
  // Counts the draws kept. The loops make 20 × 2 × 3 × 2 × 4 = 960 combinations, and 784 remain
  // once those with cancelling x-terms are left out, so the bound of 700 at the end leaves some
  // room.
  int draws = 0;
  for (int a = -10; a <= 10; ++a)
    for (int b : {-7, 3})
      for (int d : {b, -b, 5})
        for (int sign : {1, -1})
          for (int orientation = 0; orientation < 4; ++orientation) {
            // A coefficient 0 would leave a factor with one term, or with no x, and the four
            // products would lose their meaning.
            if (a == 0)
              continue;
            // The two low bits of `orientation` say whether each factor is written x first, which
            // gives the four arrangements. When a factor is number first, `a` is its number, so
            // the same loop also yields numbers multiplied by themselves or by their opposites.
            const Exercise e = Drawn(a, b, sign * a, d, orientation & 1, orientation & 2);
            // For (3x+3)(3x-3) the x-terms are (-9x) and 9x. Such a product belongs to the
            // conjugates of level 3, whose zero x-term has rules of its own, played by the next
            // test.
            if (answers::Solve(e).x == 0)
              continue; // the x-terms cancel: no such draw
            RulesOnADraw rules(e);
            rules.RowOne();
            rules.RowTwo();
            rules.RowThree();
            // Checked after the three rows, so a failing product may report slips from more than
            // one row before the test ends.
            if (::testing::Test::HasFatalFailure())
              return;
            ++draws;
          }
  EXPECT_GT(draws, 700);
}

// Every level-3 draw: the identities' rules and all the others.
TEST(WrongRulesOnRandomDraws, EveryLevelThreeDraw) {
  // 3 forms × 10 × 10 numbers × 2 orientations = 600, compared exactly at the end: this test
  // covers the whole range and not a sample, so no seed is involved.
  int draws = 0;
  for (int form = 0; form < 3; ++form)
    for (int a = 1; a <= 10; ++a)
      for (int b = 1; b <= 10; ++b)
        for (bool xFirst : {true, false}) {
          RulesOnADraw rules(IdentityDrawn(form, a, b, xFirst));
          rules.RowOne();
          // Needed at this level alone, because row 1 also accepts the terms of the identity
          // there. RowOne plays the same exercises by their four products, and both ways have to
          // give their hints on every draw.
          rules.RowOneByIdentity();
          rules.RowTwo();
          rules.RowThree();
          if (::testing::Test::HasFatalFailure())
            return;
          ++draws;
        }
  EXPECT_EQ(draws, 600);
}

} // namespace
