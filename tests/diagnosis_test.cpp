// The hint for the field at fault: one named slip per rule of the table on two
// exercises, the cases where no field is at fault, hostile text, and every
// level-2 draw with slips made from answers computed independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "answers.h"
#include "checks.h"
#include "diagnosis.h"
#include "drawn.h"
#include "exercise.h"
#include "hint_texts.h"
#include "solution.h"

namespace {

using hints::Part;

using Fields = std::vector<std::string_view>;

// Runs the real check of the row on the fields, which must fail, then diagnoses.
std::optional<Hint> FailAndDiagnose(Exercise &e, int row, const Fields &f) {
  // The row number picks the check, and a value other than 1 or 2 falls through to the final
  // expression. The row decides how many fields are read, so f must hold four, three or one of
  // them. The check takes e by reference and records its outcome there.
  CheckResult result;
  if (row == 1)
    result = CheckExpansion(e, f[0], f[1], f[2], f[3]);
  else if (row == 2)
    result = CheckReduction(e, f[0], f[1], f[2]);
  else
    result = CheckFinalExpression(e, f[0]);
  // A check that passes by surprise is reported without stopping, so the diagnosis still runs and
  // the caller still gets a result to test.
  EXPECT_FALSE(result.Passed);
  return Diagnose(e, row, f);
}

// One mistake to play and the hint it must produce. The row says which check receives the fields,
// so the number of fields has to match it: four, three or one.
struct Slip {
  const char *name;
  int row;
  // These are views, not strings. The literals in the tables live as long as the program, but text
  // built at run time needs a named string that outlives the slip.
  Fields fields;
  // Zero-based index of the field the hint must point at. Row 3 has a single field, so its slips
  // carry 0.
  int field;
  std::string hint;
};

// Plays each slip on its row, with the rows before it passed with the right answers.
void PlaySlips(const Exercise &drawn, const std::array<Fields, 3> &right,
               const std::vector<Slip> &slips) {
  // An ASSERT that fails in here leaves this function, so the slips after it are not played. The
  // trace names the slip at fault in the report.
  for (const Slip &slip : slips) {
    SCOPED_TRACE(slip.name);
    // A fresh copy per slip: the checks write into the exercise, and a row passed for one slip
    // must not count for the next.
    Exercise e = drawn;
    if (slip.row > 1) {
      // Row 2 is refused until row 1 has passed, and row 3 until row 2 has, so without these steps
      // the diagnosis would find no field to point at.
      ASSERT_TRUE(CheckExpansion(e, right[0][0], right[0][1], right[0][2], right[0][3]).Passed);
    }
    if (slip.row > 2) {
      ASSERT_TRUE(CheckReduction(e, right[1][0], right[1][1], right[1][2]).Passed);
    }
    const std::optional<Hint> hint = FailAndDiagnose(e, slip.row, slip.fields);
    // Has to stop the function on failure, because the next two lines dereference the optional.
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->Field, slip.field);
    EXPECT_EQ(hint->Text, slip.hint);
  }
}

constexpr const char *kEmpty =
    "Chaque case attend un terme : le développement a quatre termes, la réduction trois.";
// The rules on characters, said of a right value.
constexpr const char *kSpace = "La valeur est juste : écrivez chaque terme sans espace.";
// Row 3 holds one expression and not separate terms, so its message on spaces has its own wording.
// Row 3 is played with spaces around its signs and with one at the end.
constexpr const char *kSpaceRowThree = "La valeur est juste : écrivez l'expression sans espace.";
constexpr const char *kCapital = "La valeur est juste : la lettre est un x minuscule.";
constexpr const char *kTwo = "La valeur est juste : le carré s'écrit x², tapez x^2 ou la touche ².";
constexpr const char *kPlus = "La valeur est juste : un terme positif s'écrit sans signe + devant.";
// Row 2's text for a repeat. A repeat in row 1 gets a longer hint that names the product it
// displaced, through hints::RepeatedProduct.
constexpr const char *kRepeatedTerm = "Ce terme est déjà écrit dans une autre case.";
// Row 3's counterpart of kPlus: there a + between terms is normal, and just the one in front of
// the first term is wrong.
constexpr const char *kLeadingPlus =
    "La valeur est juste : pas de signe + devant le premier terme.";
// A rule on characters said of a right value: "La valeur est juste : " first.
std::string Right(HintKind kind) {
  // The template starts a sentence with a capital, but here it follows a colon, so its first
  // letter has to become lower case: «Écrivez» turns into «écrivez».
  std::string text(HintTemplate(kind));
  // É takes two bytes in UTF-8 and tolower works on one, so this letter is compared and replaced
  // as a whole string. Other templates are taken to start with an ASCII letter. The cast to
  // unsigned char matters because tolower is undefined for negative values.
  const std::string capitalE = "É";
  if (text.compare(0, capitalE.size(), capitalE) == 0)
    text.replace(0, capitalE.size(), "é");
  else
    text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
  return "La valeur est juste : " + text;
}

// Row 3's parentheses: the learner's own expression without them.
std::string Parentheses(const std::string &typed, const std::string &plain) {
  // Both texts are passed in, the one typed and the one without parentheses, so a test states the
  // rewriting it expects instead of deriving it.
  return "La valeur est juste : dans l'expression réduite, pas de parenthèses ; " + typed +
         " s'écrit " + plain + ".";
}
// Expected when the right three terms are all there, once each, in another order: 10-17x+3x² for
// 3x²-17x+10.
constexpr const char *kOrder =
    "Ordonnez : d'abord le terme en x², puis le terme en x, puis le nombre.";
// Expected when the value is right but like terms stay apart, as in 3x²-15x-2x+10. It wins over
// the hint on order: 10-2x+3x²-15x is out of order too and still gets this one.
constexpr const char *kNotReduced = "Votre expression est égale au produit, mais elle doit être "
                                    "réduite : un seul terme de chaque degré, du x² au nombre.";
// Row 1's last resort, when no named rule produces the typed text: 12 where 2 × 5 = 10 belongs is
// neither a changed sign, nor a changed power, nor the sum 7.
constexpr const char *kNotAProduct = "Ce terme n'est pas l'un des quatre produits : multipliez "
                                     "chaque terme du premier facteur par chaque terme du second.";
// Row 2's last resort, in the same way: (-12) beside 3x² and (-17x) matches no rule for the number
// 10.
constexpr const char *kNotAReducedTerm =
    "Cette ligne reprend le terme en x², la somme des deux termes en x et le terme numérique.";
// Row 3's last resort, for text that cannot be read as an expression: a sign with nothing after
// it, a stray full stop, or an empty field.
constexpr const char *kCopyRowTwo =
    "Recopiez les trois termes de la deuxième ligne dans l'ordre, chacun avec son signe.";

// (-3x+2)(5-x) = 3x² + (-15x) + (-2x) + 10 = 3x² + (-17x) + 10 = 3x²-17x+10
// No term has a coefficient 1: the written-1 rule is played on (x+1)(x+1).
TEST(HintTable, WorkedExercise) {
  // The four numbers come in the order they are written, and each flag tells whether its factor
  // starts with the x-term. Here true gives -3x+2 and false gives 5-x, so 5 is the constant and -1
  // the coefficient of x.
  const Exercise e = Drawn(-3, 2, 5, -1, true, false);
  // The four products by written position: (-3x)×5, (-3x)×(-x), 2×5, 2×(-x).
  const Part a{-3, 1}, b{2, 0}, c{5, 0}, d{-1, 1};
  // Row 1 is given here with the square first, not by written position. The fields of rows 1 and 2
  // may be filled in any order, so a slip is matched to the product left without a field, not to
  // the index of its own.
  const std::array<Fields, 3> right = {Fields{"3x²", "(-15x)", "(-2x)", "10"},
                                       Fields{"3x²", "(-17x)", "10"}, Fields{"3x²-17x+10"}};
  // A wrong value in row 3 is shown at an x where the two sides differ, tried in the order 2, 3,
  // 1. The typed 3x²-16x+8 gives 12-32+8 = -12 at 2, the same as 12-34+10, so the hint moves on to
  // 3: -13 against -14. The typed 4x²-22x+16 agrees at 2 and at 3, which leaves x = 1: -2 against
  // -4.
  PlaySlips(
      e, right,
      {
          {"row 1 empty", 1, {"3x²", "", "(-2x)", "10"}, 1, hints::MissingProducts({{a, c}})},
          {"row 2 empty", 2, {"3x²", "(-17x)", ""}, 2, kEmpty},
          {"row 1 space", 1, {"3x²", "(-15x) ", "(-2x)", "10"}, 1, kSpace},
          {"row 1 no-break space", 1, {"3x²", "(-15x)", "(-2x)", "\u00A010"}, 3, kSpace},
          {"row 2 space", 2, {"3x²", "(-17 x)", "10"}, 1, kSpace},
          {"row 3 space", 3, {"3x² - 17x + 10"}, 0, kSpaceRowThree},
          {"row 1 capital X", 1, {"3X²", "(-15x)", "(-2x)", "10"}, 0, kCapital},
          {"row 2 capital X", 2, {"3x²", "(-17X)", "10"}, 1, kCapital},
          {"row 3 capital X", 3, {"3x²-17X+10"}, 0, kCapital},
          {"row 1 x2", 1, {"3x2", "(-15x)", "(-2x)", "10"}, 0, kTwo},
          {"row 2 x2", 2, {"10", "(-17x)", "3x2"}, 2, kTwo},
          {"row 3 x2", 3, {"3x2-17x+10"}, 0, kTwo},
          {"row 1 plus", 1, {"+3x²", "(-15x)", "(-2x)", "10"}, 0, kPlus},
          {"row 2 plus", 2, {"3x²", "(-17x)", "+10"}, 2, kPlus},
          {"row 1 no parentheses",
           1,
           {"3x²", "-15x", "(-2x)", "10"},
           1,
           "La valeur est juste : un terme négatif s'écrit entre parenthèses, (-15x)."},
          {"row 1 one parenthesis",
           1,
           {"3x²", "(-15x)", "(-2x", "10"},
           2,
           "La valeur est juste : un terme négatif s'écrit entre parenthèses, (-2x)."},
          {"row 2 no parentheses",
           2,
           {"3x²", "-17x", "10"},
           1,
           "La valeur est juste : un terme négatif s'écrit entre parenthèses, (-17x)."},
          {"row 2 a row-1 x-term",
           2,
           {"3x²", "(-15x)", "10"},
           1,
           "Additionnez les deux termes en x de la première ligne : (-15x) + (-2x)."},
          {"row 2 the other row-1 x-term without parentheses",
           2,
           {"-2x", "3x²", "10"},
           0,
           "Additionnez les deux termes en x de la première ligne : (-15x) + (-2x)."},
          {"row 1 sign", 1, {"3x²", "15x", "(-2x)", "10"}, 1, hints::Sign(a, c)},
          {"row 1 sign of the square",
           1,
           {"(-3x²)", "(-15x)", "(-2x)", "10"},
           0,
           hints::Sign(a, d)},
          {"row 2 sign", 2, {"3x²", "17x", "10"}, 1, hints::SumSign(-15, -2)},
          {"row 2 sign of the constant",
           2,
           {"3x²", "(-17x)", "(-10)"},
           2,
           hints::CopySign({10, 0})},
          {"row 1 x² for x", 1, {"3x²", "(-15x²)", "(-2x)", "10"}, 1, hints::PowerOf(a, c)},
          {"row 1 x for x²", 1, {"3x", "(-15x)", "(-2x)", "10"}, 0, hints::SquareAsX(a, d)},
          {"row 1 x for a number", 1, {"3x²", "(-15x)", "(-2x)", "10x"}, 3, hints::PowerOf(b, c)},
          {"row 1 repeated",
           1,
           {"3x²", "(-15x)", "(-15x)", "10"},
           2,
           hints::RepeatedProduct({{b, d}})},
          {"row 1 repeated after",
           1,
           {"10", "(-2x)", "3x²", "10"},
           3,
           hints::RepeatedProduct({{a, c}})},
          {"row 2 repeated", 2, {"3x²", "3x²", "10"}, 1, kRepeatedTerm},
          {"row 2 repeated x-term", 2, {"3x²", "(-17x)", "(-17x)"}, 2, kRepeatedTerm},
          {"row 3 plus", 3, {"+3x²-17x+10"}, 0, kLeadingPlus},
          {"row 3 parentheses",
           3,
           {"3x²+(-17x)+10"},
           0,
           Parentheses("3x²+(-17x)+10", "3x²-17x+10")},
          {"row 3 order", 3, {"10-17x+3x²"}, 0, kOrder},
          {"row 3 order, x-term first", 3, {"-17x+3x²+10"}, 0, kOrder},
          {"row 3 not reduced", 3, {"3x²-15x-2x+10"}, 0, kNotReduced},
          {"row 3 not reduced, other order", 3, {"10-2x+3x²-15x"}, 0, kNotReduced},
          {"row 3 a wrong sign", 3, {"3x²+17x+10"}, 0, hints::SignChanged({-17, 1}, false)},
          {"row 3 a wrong constant",
           3,
           {"3x²-17x+12"},
           0,
           "Pour x = 2, votre expression vaut -10, mais le produit vaut -12 : un des termes "
           "est faux."},
          // Differs from the product by x - 2, then by (x - 2)(x - 3).
          {"row 3 equal at 2",
           3,
           {"3x²-16x+8"},
           0,
           "Pour x = 3, votre expression vaut -13, mais le produit vaut -14 : un des termes "
           "est faux."},
          {"row 3 equal at 2 and 3",
           3,
           {"4x²-22x+16"},
           0,
           "Pour x = 1, votre expression vaut -2, mais le produit vaut -4 : un des termes "
           "est faux."},
          {"row 3 a term left out", 3, {"3x²-17x"}, 0, hints::MissingTerm({10, 0})},
          {"row 1 anything else", 1, {"3x²", "(-15x)", "(-2x)", "12"}, 3, kNotAProduct},
          {"row 2 anything else", 2, {"3x²", "(-17x)", "(-12)"}, 2, kNotAReducedTerm},
          {"row 3 anything else", 3, {"3x²-17x+"}, 0, kCopyRowTwo},
          {"row 3 empty", 3, {""}, 0, kCopyRowTwo},
      });
}

// (x+1)(x+1) = x² + x + x + 1 = x² + 2x + 1: equal x-terms and coefficients 1.
// No term is negative, and a power changed gives another of its terms: the
// parentheses and power rules are played on the worked exercise.
TEST(HintTable, EqualXTerms) {
  const Exercise e = Drawn(1, 1, 1, 1, true, true);
  // Both factors are x+1, so these two parts serve for either one. Their order in a call still
  // counts: the third product is {one, x}, the 1 of the first factor times the x of the second.
  const Part x{1, 1}, one{1, 0};
  const std::array<Fields, 3> right = {Fields{"x²", "x", "x", "1"}, Fields{"x²", "2x", "1"},
                                       Fields{"x²+2x+1"}};
  // With numbers this small one text can fit several rules, and the table fixes which wins. A
  // third field 1 is read as 1 × x with the wrong power, not as a repeat of the constant. A 2 for
  // the constant is 1 + 1: in row 1 the numbers added, in row 2 the terms x² and 1 added together.
  PlaySlips(
      e, right,
      {
          {"row 1 empty", 1, {"x²", "x", "", "1"}, 2, hints::MissingProducts({{one, x}})},
          {"row 1 space", 1, {" x", "x²", "x", "1"}, 0, kSpace},
          {"row 3 space", 3, {"x²+2x+1 "}, 0, kSpaceRowThree},
          {"row 1 capital X", 1, {"x²", "X", "x", "1"}, 1, kCapital},
          {"row 1 x2", 1, {"x2", "x", "x", "1"}, 0, kTwo},
          {"row 1 plus", 1, {"x²", "x", "+x", "1"}, 2, kPlus},
          {"row 1 written 1",
           1,
           {"x²", "1x", "x", "1"},
           1,
           "La valeur est juste : le coefficient 1 ne s'écrit pas devant x, x."},
          {"row 1 written 1 on the square",
           1,
           {"1x²", "x", "x", "1"},
           0,
           "La valeur est juste : le coefficient 1 ne s'écrit pas devant x, x²."},
          {"row 2 written 1 on the square",
           2,
           {"1x²", "2x", "1"},
           0,
           "La valeur est juste : le coefficient 1 ne s'écrit pas devant x, x²."},
          {"row 2 a row-1 x-term",
           2,
           {"x²", "x", "1"},
           1,
           "Additionnez les deux termes en x de la première ligne : x + x."},
          {"row 1 sign", 1, {"x²", "(-x)", "x", "1"}, 1, hints::Sign(x, one)},
          {"row 1 sign of the constant", 1, {"x²", "x", "x", "(-1)"}, 3, hints::Sign(one, one)},
          {"row 2 sign", 2, {"x²", "(-2x)", "1"}, 1, hints::SumSign(1, 1)},
          // «x» is both x × x written x and another product: the field at the
          // place of x × x is at fault, not the later «x».
          {"row 1 x for x², another product", 1, {"x", "x", "x", "1"}, 0, hints::SquareAsX(x, x)},
          {"row 1 one x-term for both", 1, {"x²", "x", "1", "1"}, 2, hints::PowerOf(one, x)},
          {"row 2 repeated", 2, {"x²", "2x", "2x"}, 2, kRepeatedTerm},
          {"row 3 plus", 3, {"+x²+2x+1"}, 0, kLeadingPlus},
          {"row 3 the product squared",
           3,
           {"(x+1)²"},
           0,
           "C'est le produit de départ : écrivez l'expression réduite de la deuxième ligne."},
          {"row 3 parentheses", 3, {"x²+(2x)+1"}, 0, Parentheses("x²+(2x)+1", "x²+2x+1")},
          {"row 3 order", 3, {"1+2x+x²"}, 0, kOrder},
          {"row 3 not reduced", 3, {"x²+x+x+1"}, 0, kNotReduced},
          {"row 3 a term left out", 3, {"x²+2x"}, 0, hints::MissingTerm({1, 0})},
          {"row 3 a wrong term",
           3,
           {"x²+2x+2"},
           0,
           "Pour x = 2, votre expression vaut 10, mais le produit vaut 9 : un des termes est "
           "faux."},
          {"row 1 the numbers added", 1, {"x²", "x", "x", "2"}, 3, hints::NumbersAdded(one, one)},
          {"row 2 x² and 1 added", 2, {"x²", "2x", "2"}, 2, hints::Unlike({1, 2}, one)},
          {"row 1 anything else", 1, {"x²", "x", "x", "5"}, 3, kNotAProduct},
          {"row 2 anything else", 2, {"x²", "2x", "5"}, 2, kNotAReducedTerm},
          {"row 3 anything else", 3, {"x²+2x+1."}, 0, kCopyRowTwo},
      });
}

// A level-3 product: (a+b)², (a-b)² or (a+b)(a-b), a the coefficient of x.
Exercise IdentityExercise(Identity form, int a, int b, bool xFirst) {
  // When xFirst is false the number leads in each factor: 9 and 4 as a squared difference give
  // (4-9x)², where the first number stays the coefficient of x.
  Exercise e;
  e.Level = 3;
  SetIdentity(e, form, a, b, xFirst);
  return e;
}

// The hints found untrue in play, and the others of the same kinds: each
// validated twice in a row with the same texts, with the message the row's
// check gives, the field at fault and both hints.
TEST(HintTable, TheHintsFoundUntrueInPlay) {
  // These exercises have to be named variables declared before the table, because each case keeps
  // a reference to one of them.
  const Exercise twoTwo = Drawn(2, -2, 6, 3, true, true); // (2x-2)(6x+3)
  const Exercise fourNine = IdentityExercise(Identity::SquareOfDifference, 9, 4, false);
  const Exercise oneThree = Drawn(1, -3, 7, -8, false, true); // (1-3x)(7x-8)
  const Exercise sevenSix = IdentityExercise(Identity::Conjugates, 6, 7, false);
  const Exercise fiveSeven = Drawn(5, 7, 7, 5, true, true); // (5x+7)(7x+5)
  const Exercise tenOne = IdentityExercise(Identity::SquareOfDifference, 1, 10, false);
  const Exercise oneConj = IdentityExercise(Identity::Conjugates, 3, 1, false);
  const Exercise minusNine = Drawn(-9, 4, -9, 4, true, true); // (-9x+4)(-9x+4)
  const Exercise opposite = Drawn(3, 1, -3, 2, true, true);   // (3x+1)(-3x+2)
  const Exercise threeFive = Drawn(3, 1, 5, 2, true, true);   // (3x+1)(5x+2)
  const Exercise worked = Drawn(-3, 2, 5, -1, true, false);   // (-3x+2)(5-x)
  // The expected hints quote factors in their written order and with their signs, so the products
  // are checked first. If SetIdentity wrote them another way, the test would stop here and not in
  // a long list of wrong texts.
  ASSERT_EQ(fourNine.Product, "(4-9x)²");
  ASSERT_EQ(sevenSix.Product, "(7+6x)(7-6x)");
  ASSERT_EQ(tenOne.Product, "(10-x)²");
  ASSERT_EQ(oneConj.Product, "(1+3x)(1-3x)");
  const std::string valueRight = "La valeur est juste : ";
  // One mistake validated twice. It holds the check's message, the field at fault, and the hint
  // text for the first and the second time.
  struct Case {
    const char *name;
    // A reference, so the table does not copy the exercises. The loop makes its own copy before
    // any check writes to it.
    const Exercise &exercise;
    int row;
    Fields fields;
    std::string message; // the check's own, which stays
    int field;
    // An empty second text means that the repeat shows the first text again and is not marked as
    // detailed. The first case is one: its hint already contains the corrected expression, so
    // there is nothing to add.
    std::string first, again;
    // Whether the hint speaks to a touch screen. The x2 slip on (5x+7)(7x+5) is played both ways
    // with the same fields, and just the advice on how to type the square changes.
    bool touch = false;
  } const cases[] = {
      {"row 3 parentheses: the learner's own terms",
       twoTwo,
       3,
       {"12x²+(-6x)+(-6)"},
       "Erreur. Recommencez",
       0,
       valueRight +
           "dans l'expression réduite, pas de parenthèses ; 12x²+(-6x)+(-6) s'écrit 12x²-6x-6.",
       ""},
      {"row 3 parentheses on a wrong value: not said right",
       twoTwo,
       3,
       {"12x²+(-7x)+(-6)"},
       "Erreur. Recommencez",
       0,
       "Dans l'expression réduite, pas de parenthèses ; 12x²+(-7x)+(-6) s'écrit 12x²-7x-6.",
       "Dans l'expression réduite, pas de parenthèses ; 12x²+(-7x)+(-6) s'écrit 12x²-7x-6. "
       "Vous avez écrit 12x²+(-7x)+(-6) ; on écrit 12x²-6x-6."},
      {"(-9x) × (-9x) doubled, x squared",
       fourNine,
       1,
       {"16", "(-36x)", "(-36x)", "18x²"},
       "Contenu de la quatrième fenêtre incorrect",
       3,
       "(-9x) × (-9x) : on multiplie (-9x) par lui-même, on ne le double pas.",
       "(-9x) × (-9x) : (-9) × (-9) = 81 et x × x = x², donc le produit est 81x², et non 18x²."},
      {"(-9x) × (-9x) doubled, x not squared",
       minusNine,
       1,
       {"(-18x)", "(-36x)", "(-36x)", "16"},
       "Contenu de la première fenêtre incorrect",
       0,
       "(-9x) × (-9x) : on multiplie (-9x) par lui-même, on ne le double pas.",
       "(-9x) × (-9x) : (-9) × (-9) = 81 et x × x = x², donc le produit est 81x², et non (-18x)."},
      {"(-9x) × (-9x): the numbers added",
       minusNine,
       1,
       {"(-18x²)", "(-36x)", "(-36x)", "16"},
       "Contenu de la première fenêtre incorrect",
       0,
       "(-9x) × (-9x) : (-9) + (-9) = -18 ; on multiplie les nombres, on ne les additionne pas.",
       "(-9x) × (-9x) : (-9) × (-9) = 81 et x × x = x², donc le produit est 81x², et non "
       "(-18x²)."},
      {"a wrong sign beside an empty field: the sign, then the one missing",
       oneThree,
       1,
       {"7x", "", "(-21x²)", "(-24x)"},
       "Contenu de la deuxième fenêtre incorrect",
       3,
       "(-3x) × (-8) : règle des signes, (-3) × (-8) est positif. Il manque aussi le produit de 1 "
       "par (-8).",
       "(-3x) × (-8) : (-3) × (-8) = 24, donc le produit est 24x, et non (-24x). Il manque aussi "
       "le produit de 1 par (-8)."},
      {"row 2 a right number without its parentheses",
       twoTwo,
       2,
       {"12x²", "(-6x)", "-6"},
       "Terme numérique absent ou mal calculé",
       2,
       valueRight + "un terme négatif s'écrit entre parenthèses, (-6).",
       valueRight + "un terme négatif s'écrit entre parenthèses, (-6). Vous avez écrit -6 ; on "
                    "écrit (-6)."},
      {"row 2 the x-terms' sum 0 written 0x",
       sevenSix,
       2,
       {"(-36x²)", "0x", "49"},
       "Termes en x absent ou mal calculé",
       1,
       valueRight + "ce terme s'écrit 0.",
       valueRight + "ce terme s'écrit 0. Vous avez écrit 0x ; on écrit 0."},
      {"row 1 a writing slip repeated",
       twoTwo,
       1,
       {"12x²", "6x", "-12x", "(-6)"},
       "Contenu de la troisième fenêtre incorrect",
       2,
       valueRight + "un terme négatif s'écrit entre parenthèses, (-12x).",
       valueRight + "un terme négatif s'écrit entre parenthèses, (-12x). Vous avez écrit -12x ; "
                    "on écrit (-12x)."},
      {"x2 on a touch screen",
       fiveSeven,
       1,
       {"35x2", "25x", "49x", "35"},
       "Contenu de la première fenêtre incorrect",
       0,
       valueRight + "le carré s'écrit x², touchez le bouton «x²» à côté de la ligne.",
       valueRight + "le carré s'écrit x², touchez le bouton «x²» à côté de la ligne. Vous avez "
                    "écrit 35x2 ; on écrit 35x².",
       true},
      {"x2 with a keyboard",
       fiveSeven,
       1,
       {"35x2", "25x", "49x", "35"},
       "Contenu de la première fenêtre incorrect",
       0,
       valueRight + "le carré s'écrit x², tapez x^2 ou la touche ².",
       valueRight + "le carré s'écrit x², tapez x^2 ou la touche ². Vous avez écrit 35x2 ; on "
                    "écrit 35x²."},
      {"row 3 x2 on a touch screen",
       twoTwo,
       3,
       {"12x2-6x-6"},
       "Erreur. Recommencez",
       0,
       valueRight + "le carré s'écrit x², touchez le bouton «x²» à côté de la ligne.",
       valueRight + "le carré s'écrit x², touchez le bouton «x²» à côté de la ligne. Vous avez "
                    "écrit 12x2-6x-6 ; on écrit 12x²-6x-6.",
       true},
      {"10 × 10 added",
       tenOne,
       1,
       {"20", "(-10x)", "(-10x)", "x²"},
       "Contenu de la première fenêtre incorrect",
       0,
       "10 × 10 : 10 + 10 = 20 ; on multiplie les nombres, on ne les additionne pas.",
       "10 × 10 : 10 × 10 = 100, donc le produit est 100, et non 20."},
      {"(3x)² written 3x² in row 1 of conjugates",
       oneConj,
       1,
       {"1", "(-3x)", "3x", "(-3x²)"},
       "Contenu de la quatrième fenêtre incorrect",
       3,
       "3x × (-3x) : x × x = x², et les nombres aussi se multiplient, 3 × (-3).",
       "3x × (-3x) : 3 × (-3) = -9 et x × x = x², donc le produit est (-9x²), et non (-3x²)."},
      {"(3x)² written 3x² in row 2 of conjugates",
       oneConj,
       2,
       {"(-3x²)", "0", "1"},
       "Terme en x² absent ou mal calculé",
       0,
       "3x × (-3x) : x × x = x², et les nombres aussi se multiplient, 3 × (-3).",
       "3x × (-3x) : x × x = x², et les nombres aussi se multiplient, 3 × (-3). Vous avez écrit "
       "(-3x²) ; on écrit (-9x²)."},
      {"(3x)² written 3x² in row 3 of conjugates",
       oneConj,
       3,
       {"-3x²+1"},
       "Erreur. Recommencez",
       0,
       "3x × (-3x) : x × x = x², et les nombres aussi se multiplient, 3 × (-3).",
       "3x × (-3x) : x × x = x², et les nombres aussi se multiplient, 3 × (-3). Vous avez écrit "
       "-3x²+1 ; on écrit -9x²+1."},
      {"opposite x-terms at level 2, the numbers not multiplied, the other sign",
       opposite,
       1,
       {"3x²", "6x", "(-3x)", "2"},
       "Contenu de la première fenêtre incorrect",
       0,
       "3x × (-3x) : x × x = x², et les nombres aussi se multiplient, 3 × (-3).",
       "3x × (-3x) : 3 × (-3) = -9 et x × x = x², donc le produit est (-9x²), et non 3x²."},
      {"3x × 5x: the x-terms added as terms",
       threeFive,
       1,
       {"8x", "6x", "5x", "2"},
       "Contenu de la première fenêtre incorrect",
       0,
       "3x × 5x : 3 + 5 = 8 ; on multiplie les nombres, on ne les additionne pas.",
       "3x × 5x : 3 × 5 = 15 et x × x = x², donc le produit est 15x², et non 8x."},
      {"row 2 a copy's sign beside an empty field: the sign, then the one missing",
       twoTwo,
       2,
       {"12x²", "", "6"},
       "Termes en x absent ou mal calculé",
       2,
       "Le terme numérique de la première ligne se recopie avec son signe : (-6). Il manque "
       "aussi le terme en x.",
       "Le terme numérique de la première ligne se recopie avec son signe : (-6). Vous avez "
       "écrit 6 ; on écrit (-6). Il manque aussi le terme en x."},
      {"a space in a right term another field holds: not said right",
       worked,
       1,
       {"3x²", "10 ", "(-2x)", "10"},
       "Contenu de la deuxième fenêtre incorrect",
       1,
       "Écrivez chaque terme sans espace.",
       "Écrivez chaque terme sans espace. Vous avez écrit 10  ; il manque le produit de (-3x) par "
       "5."},
      {"a space in a wrong value: not said right",
       twoTwo,
       1,
       {"12x²", "6x", "(-12x)", "(-7 )"},
       "Contenu de la quatrième fenêtre incorrect",
       3,
       "Écrivez chaque terme sans espace.",
       "Écrivez chaque terme sans espace. Vous avez écrit (-7 ) ; il manque le produit de (-2) par "
       "3."},
      {"row 3 two signs on right terms",
       twoTwo,
       3,
       {"12x²+-6x-6"},
       "Erreur. Recommencez",
       0,
       valueRight + "un seul signe, + ou -, entre deux termes.",
       valueRight + "un seul signe, + ou -, entre deux termes. Vous avez écrit 12x²+-6x-6 ; on "
                    "écrit 12x²-6x-6."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The checks modify the exercise, and several cases share one, so each works on its own copy.
    Exercise e = c.exercise;
    // The rows before, passed with the engine's own answers.
    const Solution right = SolutionOf(e);
    // The row under test is refused until the ones before it have passed. Starting from the
    // engine's own solution keeps a failure in the table about the hint and not about the set-up.
    if (c.row > 1) {
      const auto &x = right.Expansion;
      ASSERT_TRUE(CheckExpansion(e, x[0], x[1], x[2], x[3]).Passed);
    }
    if (c.row > 2) {
      const auto &r = right.Reduction;
      ASSERT_TRUE(CheckReduction(e, r[0], r[1], r[2]).Passed);
    }
    // Declared inside the loop over cases but outside the loop over repeats: each case starts with
    // no history, and its second round remembers the first.
    Attempts attempts;
    const HintSetting setting{c.touch};
    // The same fields are sent twice. The check must fail with the same message both times, while
    // the hint may grow from the first text to the second.
    for (int time = 0; time < 2; ++time) {
      CheckResult result;
      if (c.row == 1)
        result = CheckExpansion(e, c.fields[0], c.fields[1], c.fields[2], c.fields[3]);
      else if (c.row == 2)
        result = CheckReduction(e, c.fields[0], c.fields[1], c.fields[2]);
      else
        result = CheckFinalExpression(e, c.fields[0]);
      ASSERT_FALSE(result.Passed);
      // Guards the access to the first message on the next line, which would be undefined on an
      // empty list.
      ASSERT_FALSE(result.Messages.empty());
      EXPECT_EQ(result.Messages[0], c.message);
      // The failure is noted before the diagnosis in both rounds, so the attempts already include
      // the current one when Diagnose reads them. The first text therefore belongs to one noted
      // failure and the second text to two.
      NoteFailedRow(attempts, e, c.row, c.fields);
      const std::optional<Hint> hint = Diagnose(e, c.row, c.fields, attempts, setting);
      ASSERT_TRUE(hint);
      EXPECT_EQ(hint->Field, c.field);
      // Reads as three cases: the first round wants the first text, the second wants the second
      // text, and a case without a second text wants the first one again.
      EXPECT_EQ(hint->Text, time == 0 ? c.first : c.again.empty() ? c.first : c.again);
      // The flag must agree with the text: set in the second round, and just for the cases that
      // have a longer text to show.
      EXPECT_EQ(hint->Detailed, time == 1 && !c.again.empty());
    }
  }
}

// A repeat is the same kind of hint at the same field holding the same text:
// the other fields may change. A hint of another kind or at another field in
// between starts again at the first line.
TEST(HintTable, ARepeatIsTheSameSlipAtTheSameField) {
  Exercise e = Drawn(2, -2, 6, 3, true, true); // (2x-2)(6x+3): 12x², 6x, (-12x), (-6)
  const std::string first =
      "La valeur est juste : un terme négatif s'écrit entre parenthèses, (-12x).";
  const std::string again = first + " Vous avez écrit -12x ; on écrit (-12x).";
  // One history for the whole test, so the order of the calls below is part of what is tested:
  // moving or removing one changes what the next should return.
  Attempts attempts;
  // Notes the failure and then asks for the hint, the order the attempts need. No check is run in
  // between, since the diagnosis of row 1 works from the draw and the fields alone.
  auto hint = [&](const Fields &fields) {
    NoteFailedRow(attempts, e, 1, fields);
    return Diagnose(e, 1, fields, attempts)->Text;
  };
  // The first time -12x is seen without its parentheses, so the short text is expected.
  EXPECT_EQ(hint({"12x²", "6x", "-12x", "(-6)"}), first);
  // The last field now lacks its parentheses too, but the hint still points at the third, the
  // earlier of the two. Same kind, same field, same text, so it counts as a repeat.
  EXPECT_EQ(hint({"12x²", "6x", "-12x", "-6"}), again); // another field changed
  EXPECT_EQ(hint({"12x²", "6x", "-12x", "(-6)"}), again);
  // 12x has lost its sign as well: (-2) × 6x should be negative. The third field is still at fault
  // but the kind of hint is another, which breaks the series, so the next line expects the short
  // text again.
  EXPECT_EQ(hint({"12x²", "6x", "12x", "(-6)"}), hints::Sign({-2, 0}, {6, 1}));
  EXPECT_EQ(hint({"12x²", "6x", "-12x", "(-6)"}), first);
  // The fault moves to the second field, where 6x holds a space, although the third is still
  // wrong. This breaks the series by field as well as by kind.
  EXPECT_EQ(hint({"12x²", "6 x", "-12x", "(-6)"}),
            "La valeur est juste : écrivez chaque terme sans espace.");
  EXPECT_EQ(hint({"12x²", "6x", "-12x", "(-6)"}), first);
}

TEST(Diagnose, NoFieldAtFault) {
  // Nothing has passed yet on this exercise, and the steps below depend on that: they pass the
  // rows one at a time and ask again after each.
  Exercise e = Drawn(-3, 2, 5, -1, true, false);
  const Fields rowOne = {"3x²", "(-15x)", "(-2x)", "10"}, rowTwo = {"3x²", "(-17x)", "10"},
               rowThree = {"3x²-17x+10"};

  // Before row 1 has passed, row 2 is refused and row 3 silent: nothing to point at.
  EXPECT_FALSE(FailAndDiagnose(e, 2, rowTwo));
  EXPECT_FALSE(FailAndDiagnose(e, 3, rowThree));

  ASSERT_TRUE(CheckExpansion(e, rowOne[0], rowOne[1], rowOne[2], rowOne[3]).Passed);
  // Row 1 alone is not enough for row 3: row 2 has not passed, so the right expression still fails
  // its check and yields no hint.
  EXPECT_FALSE(FailAndDiagnose(e, 3, rowThree));

  // A row that passes has no field at fault, whatever the state of the others.
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass validates row 1 again when all three rows have already passed, the state a
    // learner leaves by going back to an earlier row.
    ASSERT_TRUE(CheckExpansion(e, rowOne[0], rowOne[1], rowOne[2], rowOne[3]).Passed);
    EXPECT_FALSE(Diagnose(e, 1, rowOne));
    // The same four terms in another order are right as well, so they too must leave no field at
    // fault.
    EXPECT_FALSE(Diagnose(e, 1, {"(-2x)", "10", "(-15x)", "3x²"}));
    ASSERT_TRUE(CheckReduction(e, rowTwo[0], rowTwo[1], rowTwo[2]).Passed);
    EXPECT_FALSE(Diagnose(e, 2, rowTwo));
    ASSERT_TRUE(CheckFinalExpression(e, rowThree[0]).Passed);
    EXPECT_FALSE(Diagnose(e, 3, rowThree));
  }

  // Not a row, or not that row's number of fields.
  EXPECT_FALSE(Diagnose(e, 0, {"x"}));
  EXPECT_FALSE(Diagnose(e, 4, {"x"}));
  // Row 1 needs four fields and gets the three of row 2. A wrong count gives no hint instead of
  // reading past the end of the list.
  EXPECT_FALSE(Diagnose(e, 1, rowTwo));
  EXPECT_FALSE(Diagnose(e, 3, {}));
}

// After a failed row 1 the flags and terms left by the check do not matter:
// Diagnose works from the draw and changes nothing.
TEST(Diagnose, ReadsTheDrawNotTheFlags) {
  Exercise e = Drawn(-3, 2, 5, -1, true, false);
  ASSERT_TRUE(CheckExpansion(e, "3x²", "(-15x)", "(-2x)", "10").Passed);
  // (-15x) is one of row 1's x-terms put where the sum (-17x) belongs, so the check fails and
  // leaves its own marks in the exercise before they are overwritten below.
  ASSERT_FALSE(CheckReduction(e, "3x²", "(-15x)", "10").Passed);
  // The recorded terms are emptied, the flags all raised and the reduced x-term made meaningless.
  // A diagnosis that used them could no longer tell that (-15x) comes from row 1.
  e.Terms = {"", "", "", ""};
  e.Found = {true, true, true, true};
  e.ReducedXTerm = "nonsense";
  // Taken after the tampering, so the comparisons at the end show that Diagnose left these values
  // as it found them and did not restore them.
  const Exercise before = e;
  const std::optional<Hint> hint = Diagnose(e, 2, {"3x²", "(-15x)", "10"});
  ASSERT_TRUE(hint);
  // The kind can only come out right if the x-terms are worked out again from the four numbers
  // drawn: (-3) × 5 = -15 and 2 × (-1) = -2.
  EXPECT_EQ(hint->Kind, HintKind::RowOneXTerms);
  EXPECT_EQ(e.Terms, before.Terms);
  EXPECT_EQ(e.Found, before.Found);
  EXPECT_EQ(e.ReducedXTerm, before.ReducedXTerm);
}

// Any text gives a hint of the table, and numbers too long for the arithmetic
// are not read as numbers.
TEST(Diagnose, HostileText) {
  Exercise e = Drawn(-3, 2, 5, -1, true, false);
  // Rows 1 and 2 have to pass first, otherwise row 3 would give no hint at all and the texts below
  // would not be tested.
  ASSERT_TRUE(CheckExpansion(e, "3x²", "(-15x)", "(-2x)", "10").Passed);
  ASSERT_TRUE(CheckReduction(e, "3x²", "(-17x)", "10").Passed);
  // A text for row 3 and the kind of hint it must get. The text is an owning string because some
  // cases are built at run time and one contains a zero byte.
  struct Case {
    const char *name;
    std::string text;
    HintKind kind;
  } const cases[] = {
      {"a 60-digit coefficient", std::string(60, '9') + "x²-17x+10", HintKind::CopyRowTwo},
      {"a 60-digit constant", "3x²-17x+" + std::string(60, '1'), HintKind::CopyRowTwo},
      {"just over 32 bits", "3x²-17x+2147483648", HintKind::CopyRowTwo},
      {"the largest coefficients",
       "2147483647x²-2147483647x-2147483647-2147483647x²+2147483647x+2147483647",
       HintKind::WrongValue},
      {"thousands of terms",
       [] {
         // Appends 3000 times +9 to the right expression, so the text stays well formed and is
         // hostile by its length alone. The lambda is called on the spot to give the case its
         // string.
         std::string s;
         for (int k = 0; k < 3000; ++k)
           s += "+9";
         return "3x²-17x+10" + s;
       }(),
       HintKind::CopyRowTwo},
      {"half a square", "3x\xC2-17x+10", HintKind::CopyRowTwo},
      {"a lone square sign", "²", HintKind::CopyRowTwo},
      {"signs only", "+-", HintKind::LeadingPlus},
      {"a double sign", "3x²--17x+10", HintKind::DoubleSign},
      {"bytes", std::string("\0\xFF\xFE\x80x", 5), HintKind::CopyRowTwo},
      {"x twice", "3x²x", HintKind::CopyRowTwo},
  };
  // Some texts sit on a limit. 2147483648 is one more than a signed 32-bit number holds, so it is
  // not read as a number. The largest coefficients are still read, and they cancel to 0 for any x,
  // against -12 for the product at x = 2, hence a wrong value. The text of raw bytes is given its
  // length, as its first byte is zero and would otherwise end it.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The exercise is shared by all the cases: a row 3 that fails must leave rows 1 and 2 passed,
    // or the next case would get no hint.
    const std::optional<Hint> hint = FailAndDiagnose(e, 3, {c.text});
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->Kind, c.kind);
    EXPECT_EQ(hint->Field, 0);
  }

  // Held in a variable because the fields are views and would dangle on a temporary. At this
  // length a reader that recursed once per parenthesis could exhaust its stack.
  const std::string longTerm(100000, '(');
  Exercise fresh = Drawn(-3, 2, 5, -1, true, false);
  const std::optional<Hint> hint = FailAndDiagnose(fresh, 1, {"3x²", longTerm, "", "10"});
  ASSERT_TRUE(hint);
  // The third field is empty and so also at fault, but the unreadable one before it is what the
  // hint must name.
  EXPECT_EQ(hint->Field, 1);
  EXPECT_EQ(hint->Kind, HintKind::NotAProduct);
}

TEST(HintTemplate, EveryKindHasItsOwnText) {
  // A set keeps one copy of equal texts, so two kinds with the same wording would make it smaller
  // than the number of kinds.
  std::set<std::string_view> texts;
  // Relies on the kinds being numbered from 0 without gaps, with CopyRowTwo as the last. A kind
  // added after it would not be visited until this bound is changed.
  for (int k = 0; k <= static_cast<int>(HintKind::CopyRowTwo); ++k)
    texts.insert(HintTemplate(static_cast<HintKind>(k)));
  // The number of the last kind plus one is the number of kinds, since the first is 0.
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(HintKind::CopyRowTwo) + 1);
  EXPECT_EQ(texts.count(""), 0u);
  EXPECT_EQ(HintTemplate(HintKind::EmptyField), kEmpty);
  EXPECT_EQ(HintTemplate(HintKind::MissingParentheses),
            "La valeur est juste : un terme négatif s'écrit entre parenthèses, {}.");
  EXPECT_EQ(HintTemplate(HintKind::CopyRowTwo), kCopyRowTwo);
}

// ---------------------------------------------------------------------------
// Every level-2 draw, one orientation each in turn: slips made from the right
// answers of the independent solver each get their hint, on the slipped field,
// and the right answers none.

struct Expectation {
  // What the diagnosis must answer to one slip: the zero-based field, the kind, and the text.
  int field;
  HintKind kind;
  // Left empty, it makes Expect compare the hint with the bare template of the kind. That suits
  // kinds whose text has nothing to fill in and no remark that the value is right.
  std::string text; // checked when not empty
};

// Changes the first occurrence only, and returns the text as it was when there is none. So (-x)
// becomes (-1x) when x is replaced by 1x, and 3x²-17x+10 becomes 3X²-17x+10 with a single capital.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Drops the first and last characters of a term that opens with a parenthesis: (-15x) gives -15x,
// and 10 comes back unchanged. The term must not be empty, and an opening parenthesis is taken to
// have its closing one at the end.
std::string Stripped(const std::string &term) {
  return term.front() == '(' ? term.substr(1, term.size() - 2) : term;
}

// The first field whose text the row no longer expects, once the fields
// before it have taken their terms: the field a repetition is blamed on.
int RepeatedField(const std::vector<std::string> &fields, std::vector<std::string> expected) {
  // With 3x², (-15x), (-15x), 10 against 3x², (-15x), (-2x), 10, the second (-15x) finds nothing
  // left and 2 is returned. The result need not be the field that was overwritten: copying the
  // second term over the first puts the blame on the second.
  for (int k = 0; k < int(fields.size()); ++k) {
    const auto it = std::find(expected.begin(), expected.end(), fields[k]);
    if (it == expected.end())
      return k;
    // Removes one occurrence and not all of them: (x+1)(x+1) expects x twice, and the second x
    // must still find its match.
    expected.erase(it);
  }
  // Reached when each field found a term of its own, so nothing is repeated.
  return -1;
}

// Plays the slips of all three rows on one product. The right answers come from answers::Solve,
// not from the engine under test, and each slip is made by altering one of them. The turn number
// shifts the field a slip lands on, so many products together cover the fields without playing
// each slip on each field.
class LevelTwoProperty {
public:
  LevelTwoProperty(const Exercise &drawn, int turn, std::map<std::string, int> &seen)
      : e_(drawn), right_(answers::Solve(drawn)), turn_(turn), seen_(seen) {
    const auto &x = right_.expansion;
    rowOne_.assign(x.begin(), x.end());
    rowTwo_.assign(right_.reduction.begin(), right_.reduction.end());
    for (int k = 0; k < 4; ++k) {
      // A factor has one x-term and one number, so two of the four products are x-terms. They are
      // gathered in written order, the order in which the hint on row 2 adds them.
      if (right_.expansionPowers[k] == "x") {
        xTerms_.push_back(x[k]);
        xValues_.push_back(right_.expansionValues[k]);
      }
    }
    // The four products by written position, by their factors.
    const hints::Part first[2] = {{e_.A, e_.FirstXFirst ? 1 : 0}, {e_.B, e_.FirstXFirst ? 0 : 1}};
    const hints::Part second[2] = {{e_.C, e_.SecondXFirst ? 1 : 0},
                                   {e_.D, e_.SecondXFirst ? 0 : 1}};
    // k / 2 selects the part of the first factor and k % 2 that of the second, so k = 0, 1, 2, 3
    // gives (-3x)×5, (-3x)×(-x), 2×5, 2×(-x) for the worked product. The slips need this order to
    // match that of the solver's expansion.
    for (int k = 0; k < 4; ++k)
      factors_[k] = {first[k / 2], second[k % 2]};
    // Ordered as row 2 is written, so the term at index k has degree 2 - k. The slips of row 2 use
    // the same relation.
    reduced_ = {hints::Part{right_.square, 2}, {right_.x, 1}, {right_.constant, 0}};
  }

  // The order matters. The slips of a row are played before it is passed with the right answers,
  // and that pass is what lets the next row be checked. After each pass the right answers must
  // yield no hint.
  void Run() {
    RowOne();
    ASSERT_TRUE(Check(1, rowOne_));
    ASSERT_FALSE(Diagnose(e_, 1, View(rowOne_)));
    RowTwo();
    ASSERT_TRUE(Check(2, rowTwo_));
    ASSERT_FALSE(Diagnose(e_, 2, View(rowTwo_)));
    RowThree();
    ASSERT_TRUE(Check(3, {right_.final}));
    ASSERT_FALSE(Diagnose(e_, 3, {right_.final}));
  }

private:
  // The result points into the strings it is given, so they have to stay alive while it is in use.
  // Callers pass a member or a parameter, not a temporary.
  static Fields View(const std::vector<std::string> &fields) {
    return Fields(fields.begin(), fields.end());
  }

  // Has a lasting effect besides its answer: the engine's check updates e_, which is how Run opens
  // the next row.
  bool Check(int row, const std::vector<std::string> &f) {
    if (row == 1)
      return CheckExpansion(e_, f[0], f[1], f[2], f[3]).Passed;
    if (row == 2)
      return CheckReduction(e_, f[0], f[1], f[2]).Passed;
    return CheckFinalExpression(e_, f[0]).Passed;
  }

  // The check fails on the slip and the hint is the one expected.
  void Expect(int row, const std::vector<std::string> &fields, const Expectation &want,
              const char *slip) {
    // The key is the row and the slip, such as "2 written 1". The test looks these names up at the
    // end, so renaming a slip here means renaming it there too.
    ++seen_[std::to_string(row) + " " + slip];
    // Each failure prints the product, because the trace of one slip says nothing about which of
    // the thousands of draws it came from.
    ASSERT_FALSE(Check(row, fields))
        << e_.Product << " " << slip << " " << ::testing::PrintToString(fields);
    const std::optional<Hint> hint = Diagnose(e_, row, View(fields));
    ASSERT_TRUE(hint) << e_.Product << " " << slip;
    ASSERT_EQ(hint->Field, want.field) << e_.Product << " " << slip;
    ASSERT_EQ(hint->Kind, want.kind) << e_.Product << " " << slip << ": " << hint->Text;
    // Either way the whole text is compared: with the expected one if there is one, otherwise with
    // the template of the kind.
    if (!want.text.empty())
      ASSERT_EQ(hint->Text, want.text) << e_.Product << " " << slip;
    else
      ASSERT_EQ(hint->Text, HintTemplate(want.kind)) << e_.Product << " " << slip;
  }

  // Row k's right answers with one field replaced.
  std::vector<std::string> With(const std::vector<std::string> &right, int field,
                                std::string text) {
    // Works on a copy, so the right answers stay intact for the slips that follow.
    std::vector<std::string> fields = right;
    fields[field] = std::move(text);
    return fields;
  }

  bool IsOpposite(const std::string &text, const std::vector<int> &values,
                  const std::vector<std::string> &powers) {
    // Compares with the negated terms, both with and without parentheses: for the term 15x, (-15x)
    // and -15x both count as its opposite.
    for (std::size_t k = 0; k < values.size(); ++k) {
      const std::string opposite = answers::RowTerm(-values[k], powers[k]);
      if (text == opposite || text == Stripped(opposite))
        return true;
    }
    return false;
  }

  void RowOne() {
    const std::vector<int> values(right_.expansionValues.begin(), right_.expansionValues.end());
    const std::vector<std::string> powers(right_.expansionPowers.begin(),
                                          right_.expansionPowers.end());
    // Each slip in turn on one of the four fields.
    auto field = [this](int slip) { return (turn_ + slip) % 4; };
    // Letters that form no term, so that no rule can explain them and the fallback kind is
    // expected.
    const std::string notThere = "Terme";

    int k = field(0);
    // Bound to the field chosen just above. It keeps referring to that one when k moves on for the
    // later slips.
    const std::string &term = rowOne_[k];
    const int value = values[k];
    const std::string &power = powers[k];
    if (value < 0)
      Expect(1, With(rowOne_, k, Stripped(term)),
             {k, HintKind::MissingParentheses, hints::Parenthesised(term)}, "parentheses removed");
    // The constant is left out, since a 1 standing alone is written. For the others, x becomes 1x
    // and (-x) becomes (-1x).
    if ((value == 1 || value == -1) && !power.empty())
      Expect(1, With(rowOne_, k, Replace(term, "x", "1x")),
             {k, HintKind::WrittenOne, hints::WrittenOne(term)}, "written 1");

    k = field(1);
    Expect(1, With(rowOne_, k, answers::RowTerm(-values[k], powers[k])),
           {k, HintKind::Sign, hints::Sign(factors_[k].first, factors_[k].second)}, "sign flipped");
    // The + goes in front of whatever is there, so a negative term becomes +(-2x). That too must
    // be reported as a superfluous +.
    k = field(2);
    Expect(1, With(rowOne_, k, "+" + rowOne_[k]),
           {k, HintKind::PlusSign, Right(HintKind::PlusSign)}, "plus added");
    k = field(3);
    Expect(1, With(rowOne_, k, rowOne_[k] + " "), {k, HintKind::Space, Right(HintKind::Space)},
           "space");
    Expect(
        1, With(rowOne_, (k + 1) % 4, ""),
        {(k + 1) % 4, HintKind::MissingProducts, hints::MissingProducts({factors_[(k + 1) % 4]})},
        "empty");

    // The square written «x2» or with a capital X; an x-term with a capital X.
    const int square = int(std::find(powers.begin(), powers.end(), "x²") - powers.begin());
    const int xTerm = int(std::find(powers.begin(), powers.end(), "x") - powers.begin());
    Expect(1, With(rowOne_, square, Replace(rowOne_[square], "x²", "x2")),
           {square, HintKind::DigitTwo, Right(HintKind::DigitTwo)}, "x2");
    Expect(1, With(rowOne_, xTerm, Replace(rowOne_[xTerm], "x", "X")),
           {xTerm, HintKind::CapitalX, Right(HintKind::CapitalX)}, "capital X");

    // The power changed: the same number as another power of x. It may then
    // be another expected term or the opposite of one; either way it is what
    // a wrong rule makes of this product, at this product's place (x × x
    // written x before any other power).
    k = field(1);
    const std::string powerNames[3] = {"", "x", "x²"};
    const int degree = powers[k] == "x²" ? 2 : powers[k] == "x" ? 1 : 0;
    // Adds 1 or 2 modulo 3, so the new degree differs from the old one. A square on an odd turn
    // goes to (2 + 2) % 3 = 1, which is x × x written x.
    const int changedDegree = (degree + 1 + turn_ % 2) % 3;
    const std::string changed = answers::RowTerm(values[k], powerNames[changedDegree]);
    std::vector<std::string> fields = With(rowOne_, k, changed);
    // Looks up, among the wrong results the rules predict for this product, the one with the same
    // number and the new degree. The expected text therefore comes from the hints' own code, while
    // the field and the kind are checked independently.
    const auto slip = hints::First(hints::ProductSlips(factors_[k].first, factors_[k].second),
                                   {values[k], changedDegree});
    ASSERT_TRUE(slip);
    ASSERT_EQ(slip->kind,
              degree == 2 && changedDegree == 1 ? HintKind::SquareAsX : HintKind::Power);
    // The three branches expect the same hint and differ by the name counted. The test at the end
    // demands that each situation occurred, so merging them would lose that guarantee.
    if (std::find(rowOne_.begin(), rowOne_.end(), changed) != rowOne_.end())
      Expect(1, fields, {k, slip->kind, slip->text}, "power changed to a product");
    else if (IsOpposite(changed, values, powers))
      Expect(1, fields, {k, slip->kind, slip->text}, "power changed to an opposite");
    else
      Expect(1, fields, {k, slip->kind, slip->text}, "power changed");

    // A duplicate of another field's different term: the product it displaced
    // is named, unless a wrong rule makes the duplicate of that product.
    k = field(2);
    for (int j = 0; j < 4; ++j) {
      // Equal x-terms are skipped: copying x over x would leave row 1 right, and its check would
      // pass instead of failing.
      if (rowOne_[j] != rowOne_[k]) {
        // The product named by the hint is the one of field k, whose term is gone, while the field
        // blamed comes from RepeatedField and can be another.
        fields = With(rowOne_, k, rowOne_[j]);
        const int jDegree = powers[j] == "x²" ? 2 : powers[j] == "x" ? 1 : 0;
        if (const auto slip = hints::First(
                hints::ProductSlips(factors_[k].first, factors_[k].second), {values[j], jDegree}))
          Expect(1, fields, {k, slip->kind, slip->text}, "duplicate, a slip");
        else
          Expect(1, fields,
                 {RepeatedField(fields, rowOne_), HintKind::RepeatedProduct,
                  hints::RepeatedProduct({factors_[k]})},
                 "duplicate");
        // One duplicate per product is enough, so the search ends at the first field with a
        // different text.
        break;
      }
    }
    Expect(1, With(rowOne_, field(3), notThere), {field(3), HintKind::NotAProduct, ""}, "other");
  }

  void RowTwo() {
    const std::vector<int> values = {right_.square, right_.x, right_.constant};
    const std::vector<std::string> powers = {"x²", "x", ""};
    auto field = [this](int slip) { return (turn_ + slip) % 3; };
    // Built here from the solver's own terms, parentheses included, as in «(-15x) + (-2x)», so the
    // sum in the hint is checked against an independent text.
    const std::string sum =
        "Additionnez les deux termes en x de la première ligne : " + xTerms_[0] + " + " +
        xTerms_[1] + ".";

    // Unlike in row 1, these two slips are tried on all three fields for each product, wherever
    // the value allows them.
    for (int k = 0; k < 3; ++k) {
      if (values[k] < 0)
        Expect(2, With(rowTwo_, k, Stripped(rowTwo_[k])),
               {k, HintKind::MissingParentheses, hints::Parenthesised(rowTwo_[k])},
               "parentheses removed");
      if ((values[k] == 1 || values[k] == -1) && !powers[k].empty())
        Expect(2, With(rowTwo_, k, Replace(rowTwo_[k], "x", "1x")),
               {k, HintKind::WrittenOne, hints::WrittenOne(rowTwo_[k])}, "written 1");
    }

    // A flipped sign: the sign of a sum for the x-term (or one of row 1's
    // x-terms, which the flipped sum may be), a copy's sign for the others.
    int k = field(0);
    const std::string flipped = answers::RowTerm(-values[k], powers[k]);
    // Asks the rules for row 2 which of them turns the term at index k into its opposite. One must
    // exist, as each reduced term has a hint for a wrong sign.
    const auto slip = hints::First(hints::ReducedSlips(hints::DrawOf(e_), k), {-values[k], 2 - k});
    ASSERT_TRUE(slip);
    // Happens when one x-term is minus twice the other: 3x and (-6x) add up to (-3x), and the
    // flipped 3x is also a term of row 1. The advice to add the two terms then wins over the one
    // about the sign.
    if (k == 1 && std::find(xTerms_.begin(), xTerms_.end(), flipped) != xTerms_.end()) {
      ASSERT_EQ(slip->kind, HintKind::RowOneXTerms);
      Expect(2, With(rowTwo_, k, flipped), {k, slip->kind, sum}, "sign flipped to a row-1 x-term");
    } else {
      ASSERT_EQ(slip->kind, k == 1 ? HintKind::SumSign : HintKind::CopySign);
      Expect(2, With(rowTwo_, k, flipped), {k, slip->kind, slip->text}, "sign flipped");
    }

    k = field(1);
    Expect(2, With(rowTwo_, k, "+" + rowTwo_[k]),
           {k, HintKind::PlusSign, Right(HintKind::PlusSign)}, "plus added");
    Expect(2, With(rowTwo_, field(2), " " + rowTwo_[field(2)]),
           {field(2), HintKind::Space, Right(HintKind::Space)}, "space");
    // An empty field by itself in row 2 gets a general text, where row 1 names the missing
    // product.
    Expect(2, With(rowTwo_, k, ""), {k, HintKind::EmptyField, ""}, "empty");
    Expect(2, With(rowTwo_, 0, Replace(rowTwo_[0], "x²", "x2")),
           {0, HintKind::DigitTwo, Right(HintKind::DigitTwo)}, "x2");
    Expect(2, With(rowTwo_, 1, Replace(rowTwo_[1], "x", "X")),
           {1, HintKind::CapitalX, Right(HintKind::CapitalX)}, "capital X");

    // Row 1's x-terms where their sum belongs.
    Expect(2, With(rowTwo_, 1, xTerms_[turn_ % 2]), {1, HintKind::RowOneXTerms, sum},
           "a row-1 x-term");

    // A duplicate: the later of the two equal fields is at fault, unless a
    // wrong rule makes the duplicate of the term it displaced (the sum of
    // the x-terms as an x² term): then the field at that term's place.
    const int original = field(1), copy = field(2);
    if (const auto same = hints::First(hints::ReducedSlips(hints::DrawOf(e_), copy),
                                       {values[original], 2 - original}))
      Expect(2, With(rowTwo_, copy, rowTwo_[original]), {copy, same->kind, same->text},
             "duplicate, a slip");
    else
      Expect(2, With(rowTwo_, copy, rowTwo_[original]),
             {std::max(original, copy), HintKind::RepeatedTerm, ""}, "duplicate");
    Expect(2, With(rowTwo_, field(2), "?"), {field(2), HintKind::NotAReducedTerm, ""}, "other");
  }

  void RowThree() {
    using answers::SignedTerm;
    const int values[3] = {right_.square, right_.x, right_.constant};
    const std::string powers[3] = {"x²", "x", ""};

    // The three right terms in each other order.
    static constexpr int kOrders[5][3] = {{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    // The normal order 0, 1, 2 is not among the five, since it would give the right answer. The
    // last one turns 3x²-17x+10 into 10-17x+3x².
    const int *order = kOrders[turn_ % 5];
    std::string reordered;
    // The flag marks the first term, which is written without a leading +. It has to follow the
    // position in the new order and not the degree.
    for (int k = 0; k < 3; ++k)
      reordered += SignedTerm(values[order[k]], powers[order[k]], k == 0);
    Expect(3, {reordered}, {0, HintKind::Order, ""}, "reordered");

    const std::string square = SignedTerm(right_.square, "x²", true);
    const std::string constant = SignedTerm(right_.constant, "", false);
    // The x-term is wrapped whatever its sign, giving 3x²+(-17x)+10 or x²+(2x)+1. The expected
    // correction is the solver's own final expression in both cases.
    const std::string parenthesised =
        square + "+(" + SignedTerm(right_.x, "x", true) + ")" + constant;
    Expect(3, {parenthesised}, {0, HintKind::Parentheses, Parentheses(parenthesised, right_.final)},
           "parentheses");
    // A final expression that opens with a minus becomes one starting with +-. The + in front is
    // still what must be reported, not the double sign.
    Expect(3, {"+" + right_.final}, {0, HintKind::LeadingPlus, Right(HintKind::LeadingPlus)},
           "plus added");
    Expect(3, {Replace(right_.final, "x²", "x2")},
           {0, HintKind::DigitTwo, Right(HintKind::DigitTwo)}, "x2");
    Expect(3, {Replace(right_.final, "x", "X")}, {0, HintKind::CapitalX, Right(HintKind::CapitalX)},
           "capital X");
    // Cuts the final expression just after its first term, counted in bytes, and puts the space
    // there. It relies on the expression starting with exactly the text of the square.
    Expect(3, {square + " " + right_.final.substr(square.size())},
           {0, HintKind::SpaceInExpression, Right(HintKind::SpaceInExpression)}, "space");

    // Row 1's two x-terms kept apart: equal to the product, not reduced.
    int x1 = 0, x2 = 0;
    // n counts the x-terms met so far: the first goes to x1 and the second to x2. Their sum is the
    // x-term of row 2, so the expression typed has the right value with four terms.
    for (int k = 0, n = 0; k < 4; ++k) {
      if (right_.expansionPowers[k] == "x")
        (n++ == 0 ? x1 : x2) = right_.expansionValues[k];
    }
    Expect(3, {square + SignedTerm(x1, "x", false) + SignedTerm(x2, "x", false) + constant},
           {0, HintKind::NotReduced, ""}, "not reduced");

    // The x-term's sign flipped: a term of row 2 copied with its sign changed.
    Expect(3, {square + SignedTerm(-right_.x, "x", false) + constant},
           {0, HintKind::SignChanged, hints::SignChanged(reduced_[1], false)}, "sign flipped");

    // The x-term one more: the values at the first x where they differ.
    const std::string wrong = square + SignedTerm(right_.x + 1, "x", false) + constant;
    for (long x : {2L, 3L, 1L}) {
      const long product = right_.square * x * x + right_.x * x + right_.constant;
      // Adding 1 to the coefficient of x adds x to the value, so the two differ at x = 2 already
      // and the loop ends there. For 3x²-16x+10 the hint says -10 against -12.
      const long typed = product + x;
      if (product != typed) {
        Expect(3, {wrong},
               {0, HintKind::WrongValue,
                "Pour x = " + std::to_string(x) + ", votre expression vaut " +
                    std::to_string(typed) + ", mais le produit vaut " + std::to_string(product) +
                    " : un des termes est faux."},
               "x-term off by one");
        break;
      }
    }
  }

  // A copy of the draw, which the checks change as the rows are passed.
  Exercise e_;
  answers::Answers right_;
  int turn_;
  // Belongs to the test and is shared by all products, so the counts add up over the whole run.
  std::map<std::string, int> &seen_; // how many times each slip was played, by row
  std::vector<std::string> rowOne_, rowTwo_, xTerms_;
  std::vector<int> xValues_;
  // Same index as rowOne_: the entry at k holds the two parts whose product is the term at k.
  std::pair<hints::Part, hints::Part> factors_[4];
  std::array<hints::Part, 3> reduced_;
};

TEST(EveryLevelTwoDraw, EachSlipGetsItsHintAndRightAnswersNone) {
  // One drawable product in seven, in one orientation each in turn, keeps the
  // run short; the slips move from field to field from one product to the next.
  constexpr int kStride = 7;
  // The first counts all the products that qualify, the second those really played. The second
  // also serves as the turn that moves the slips from field to field.
  int drawable = 0, played = 0;
  std::map<std::string, int> seen;
  for (int a = -10; a <= 10; ++a)
    for (int b = -10; b <= 10; ++b)
      for (int c = -10; c <= 10; ++c)
        for (int d = -10; d <= 10; ++d) {
          // Besides zero coefficients, both possible sums of the x-terms are ruled out: ad + bc
          // when the two factors are written in the same order, ac + bd when they are not. Testing
          // both keeps the x-term of row 2 from vanishing in any orientation.
          if (a == 0 || b == 0 || c == 0 || d == 0 || a * c + b * d == 0 || a * d + b * c == 0)
            continue;
          // The counter goes up for skipped products too, so those numbered 0, 7, 14 and so on are
          // played.
          if (drawable++ % kStride != 0)
            continue;
          const int orientation = played % 4;
          // The two low bits are the two flags: 0 writes the number first in both factors, 1 and 2
          // put x first in one of them, 3 in both.
          const Exercise e = Drawn(a, b, c, d, orientation & 1, orientation & 2);
          LevelTwoProperty(e, played, seen).Run();
          // A failed ASSERT leaves only the function it stands in, so the loop has to stop by
          // itself. Otherwise one fault could be reported for thousands of products.
          if (::testing::Test::HasFatalFailure())
            return;
          ++played;
        }
  // The stride division rounded up: 15 products that qualify would give 0, 7 and 14, so 3 played,
  // and (15 + 6) / 7 = 3.
  EXPECT_EQ(played, (drawable + kStride - 1) / kStride);
  // A floor on the size of the run, so that a filter grown too strict cannot make the test pass by
  // playing next to nothing.
  EXPECT_GT(played, 15000);
  // The rare cases came up: coefficients 1, and slips that give another term.
  for (const char *slip : {"1 written 1", "2 written 1", "1 power changed to a product",
                           "1 power changed to an opposite", "1 power changed",
                           "2 sign flipped to a row-1 x-term", "2 sign flipped"})
    EXPECT_GT(seen[slip], 0) << slip;
}

} // namespace
