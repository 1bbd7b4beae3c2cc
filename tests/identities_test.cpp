// Level 3: the identities (a+b)², (a-b)² and (a+b)(a-b), drawn, checked row
// by row and corrected.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "answers.h"
#include "checks.h"
#include "correction.h"
#include "diagnosis.h"
#include "drawn.h"
#include "exercise.h"
#include "identity.h"
#include "scripted_random.h"
#include "solution.h"

namespace {

using Messages = std::vector<std::string_view>;
using Lines = std::vector<std::string>;

// Compared as the whole message list through Messages, so a passed row must give exactly this one
// text and nothing beside it. The wording is part of what the tests fix: a changed accent or full
// stop fails them.
constexpr std::string_view kRowOnePassed = "Correct. Vous pouvez réduire.";
constexpr std::string_view kRowTwoPassed = "Correct. Ecrivez maintenant l'expression réduite et "
                                           "ordonnée en commençant par le terme en x².";
// The row 2 message for the x-term field; the tests reuse it for an empty field, for a zero
// written another way and for ab typed in place of 2ab.
constexpr std::string_view kXTermsMissing = "Termes en x absent ou mal calculé";

// Gets its exercise by feeding a script to the real DrawCoefficients, so the form, the
// coefficients and the product text agree as in a played exercise. Form 0 is the square of a sum,
// 1 the square of a difference, 2 the conjugates. For example (1, 2, 5, false) gives (5-2x)², with
// A = 5 and B = -2.
Exercise DrawLevelThree(int form, int a, int b, bool xFirst) {
  Exercise e;
  // Set before the draw, because DrawCoefficients chooses what to draw by the level already in the
  // exercise.
  e.Level = 3;
  ScriptedRandom random(IdentityScript(form, a, b, xFirst));
  DrawCoefficients(e, random);
  return e;
}

// Each case fixes the script on one side and all the fields the draw must fill on the other, along
// with the three texts built from the product.
TEST(DrawIdentity, EachFormAndOrientation) {
  struct Case {
    const char *name;
    int form, a, b;
    bool xFirst;
    Identity identity;
    // The coefficients in written order, not a and b. With the number first, a = 2 and b = 5 in a
    // square of a difference give A = 5 and B = -2. In the conjugates the minus is carried by D
    // alone: (3x+2)(3x-2) is 3, 2, 3, -2.
    int A, B, C, D;
    const char *product;
  } const cases[] = {
      {"square of a sum, x first", 0, 3, 2, true, Identity::SquareOfSum, 3, 2, 3, 2, "(3x+2)²"},
      {"square of a sum, number first", 0, 3, 2, false, Identity::SquareOfSum, 2, 3, 2, 3,
       "(2+3x)²"},
      {"square of a difference, x first", 1, 3, 2, true, Identity::SquareOfDifference, 3, -2, 3, -2,
       "(3x-2)²"},
      {"square of a difference, number first", 1, 2, 5, false, Identity::SquareOfDifference, 5, -2,
       5, -2, "(5-2x)²"},
      {"conjugates, x first", 2, 3, 2, true, Identity::Conjugates, 3, 2, 3, -2, "(3x+2)(3x-2)"},
      {"conjugates, number first", 2, 3, 2, false, Identity::Conjugates, 2, 3, 2, -3,
       "(2+3x)(2-3x)"},
      {"a = 1, x first", 1, 1, 1, true, Identity::SquareOfDifference, 1, -1, 1, -1, "(x-1)²"},
      {"a = 1, number first", 2, 1, 7, false, Identity::Conjugates, 7, 1, 7, -1, "(7+x)(7-x)"},
      {"a = 1, square of a sum", 0, 1, 2, true, Identity::SquareOfSum, 1, 2, 1, 2, "(x+2)²"},
      {"the largest numbers", 0, 10, 10, false, Identity::SquareOfSum, 10, 10, 10, 10, "(10+10x)²"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Exercise e;
    e.Level = 3;
    ScriptedRandom random(IdentityScript(c.form, c.a, c.b, c.xFirst));
    DrawCoefficients(e, random);
    // The whole script must have been consumed; a draw that stopped early could still give the
    // right fields by luck.
    EXPECT_TRUE(random.Exhausted());
    // Fixes how many draws are made, their ranges and their order: one of 3 forms, two numbers out
    // of 10, one of 2 orientations. IdentityScript lines its values up with this sequence, so
    // another order would make the scripted tests build other exercises.
    EXPECT_EQ(random.bounds, (std::vector<int>{3, 10, 10, 2}));
    EXPECT_EQ(e.Form, c.identity);
    EXPECT_EQ(IdentityOf(e), c.identity);
    EXPECT_EQ((std::array<int, 4>{e.A, e.B, e.C, e.D}), (std::array<int, 4>{c.A, c.B, c.C, c.D}));
    // One drawn orientation serves both factors, so the two flags must agree.
    EXPECT_EQ(e.FirstXFirst, c.xFirst);
    EXPECT_EQ(e.SecondXFirst, c.xFirst);
    EXPECT_EQ(e.Product, c.product);
    EXPECT_EQ(ProductText(e), c.product);
    EXPECT_EQ(Instruction(e), std::string("Développer et réduire ") + c.product);
    EXPECT_EQ(RowOneLead(e), std::string(c.product) + " = ");
  }
}

// The exercise is reused from one level to the next: the identity does not
// outlive its draw, and the draw of levels 1 and 2 is the one it always was.
TEST(DrawIdentity, ANewDrawAtLevelOneOrTwoForgetsTheIdentity) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    // Starts from an exercise that does hold an identity, so that a Form left over from level 3
    // would show after the second draw.
    Exercise e = DrawLevelThree(0, 3, 2, true);
    e.Level = static_cast<std::int8_t>(level);
    ScriptedRandom random(DrawScript(level, 3, 2, 3, 2, true, true));
    DrawCoefficients(e, random);
    EXPECT_TRUE(random.Exhausted());
    EXPECT_EQ(e.Form, Identity::None);
    EXPECT_EQ(IdentityOf(e), Identity::None);
    // The same factors would be written (3x+2)² at level 3. Below it both factors are written out,
    // even when they are equal.
    EXPECT_EQ(e.Product, "(3x+2)(3x+2)");
    // Five lines against the seven of level 3: the row by the identity and the closing identity
    // line are left out.
    EXPECT_EQ(CorrectionLines(e).size(), 5u);
  }
}

// Uses the clock-driven source in place of a script, so it checks rules that hold for any draw and
// not fixed values.
TEST(DrawIdentity, ClockDrawsReachEveryFormAndOrientation) {
  ClockRandom random;
  Exercise e;
  e.Level = 3;
  std::set<std::pair<Identity, bool>> seen;
  // With six form and orientation pairs, 2000 draws make it practically impossible to miss one
  // unless the source can't reach it. The same exercise is drawn into again and again, as in play.
  for (int i = 0; i < 2000; ++i) {
    DrawCoefficients(e, random);
    seen.insert({e.Form, e.FirstXFirst});
    // ASSERT stops at the first bad draw, where EXPECT could repeat one failure up to 2000 times.
    ASSERT_NE(e.Form, Identity::None);
    ASSERT_EQ(e.FirstXFirst, e.SecondXFirst);
    ASSERT_EQ(e.A, e.C);
    // B is negative in a square of a difference, hence the absolute value; A stays positive in all
    // three forms.
    ASSERT_TRUE(e.A >= 1 && e.A <= 10 && std::abs(e.B) >= 1 && std::abs(e.B) <= 10) << e.Product;
    // One formula covers the two forms with a minus: in (3x-2)² B is already -2 and D equals it,
    // while in (3x+2)(3x-2) B is 2 and D is -2.
    ASSERT_EQ(e.D, e.Form == Identity::SquareOfSum ? e.B : -std::abs(e.B)) << e.Product;
  }
  // Three forms times two orientations.
  EXPECT_EQ(seen.size(), 6u);
}

// (3x+2)(3x-2) = 9x² + (-6x) + 6x + (-4) = 9x² + 0 + (-4) = 9x²-4
class Conjugates : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture object for each test, so each starts from this exercise with
  // no row validated.
  Exercise e = DrawLevelThree(2, 3, 2, true);

  // A failed ASSERT in a helper leaves the helper, not the test that called it; the test's later
  // checks then fail as well.
  void PassRowOne() { ASSERT_TRUE(CheckExpansion(e, "9x²", "(-6x)", "6x", "(-4)").Passed); }
  // Goes through row 1 first, so that the exercise reaches row 3 in the order a pupil would play
  // it.
  void PassRowTwo() {
    PassRowOne();
    ASSERT_TRUE(CheckReduction(e, "9x²", "0", "(-4)").Passed);
  }
};

// The zero is typed first to show that row 2 finds it by its text and not by its place among the
// three fields.
TEST_F(Conjugates, RowTwoTakesZeroForTheXTerm) {
  PassRowOne();
  const CheckResult r = CheckReduction(e, "0", "(-4)", "9x²");
  EXPECT_TRUE(r.Passed);
  EXPECT_EQ(r.Messages, Messages{kRowTwoPassed});
  // The stored x-term is the bare "0" the pupil must type, not the "(0x)" that FormatTerm writes
  // for a zero coefficient.
  EXPECT_EQ(e.ReducedXTerm, "0");
}

// Only a bare "0" is taken. The forms refused include "(0x)", which has the right value, and 6x,
// one of the two x-terms that should have cancelled.
TEST_F(Conjugates, RowTwoRefusesAnyOtherZero) {
  struct Case {
    const char *name;
    std::array<const char *, 3> fields;
  } const cases[] = {
      {"zero x between parentheses", {"9x²", "(0x)", "(-4)"}},
      {"zero x", {"9x²", "0x", "(-4)"}},
      {"plus zero", {"9x²", "+0", "(-4)"}},
      {"zero between parentheses", {"9x²", "(0)", "(-4)"}},
      {"an x-term of row 1 left", {"9x²", "6x", "(-4)"}},
      {"empty", {"9x²", "", "(-4)"}},
  };
  // Row 1 is passed once for all the cases. They can share the exercise because a refused row 2
  // leaves SecondLineValidated false, which is checked after each one.
  PassRowOne();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const CheckResult r = CheckReduction(e, c.fields[0], c.fields[1], c.fields[2]);
    EXPECT_FALSE(r.Passed);
    EXPECT_EQ(r.Messages, Messages{kXTermsMissing});
    EXPECT_FALSE(e.SecondLineValidated);
  }
}

// The wrong texts cover a zero written out in four ways, a wrong sign (9x²+4) and the right terms
// in the wrong order (-4+9x²). The right answer is tried last on the same exercise, so the
// refusals must not have closed row 3.
TEST_F(Conjugates, RowThreeLeavesTheZeroOut) {
  PassRowTwo();
  for (const char *wrong : {"9x²+0x-4", "9x²+0-4", "9x²-0x-4", "9x²+4", "9x²-4+0", "-4+9x²"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(CheckFinalExpression(e, wrong).Messages, Messages{"Erreur. Recommencez"});
  }
  const CheckResult r = CheckFinalExpression(e, "9x²-4");
  EXPECT_TRUE(r.Passed);
  EXPECT_EQ(r.Messages, Messages{"Bravo !"});
}

TEST(Identities, RowsOfEachForm) {
  struct Case {
    const char *name;
    int form, a, b;
    bool xFirst;
    std::array<const char *, 4> rowOne; // as typed, in any order
    // Given as x² term, x-term, constant, because this array is also compared place by place with
    // the Reduction of SolutionOf. For (2+3x)(2-3x) that puts (-9x²) first, although the product
    // starts with 4.
    std::array<const char *, 3> rowTwo;
    const char *rowThree;
  } const cases[] = {
      {"square of a sum",
       0,
       3,
       2,
       true,
       {"9x²", "6x", "6x", "4"},
       {"9x²", "12x", "4"},
       "9x²+12x+4"},
      {"square of a difference",
       1,
       3,
       2,
       true,
       {"(-6x)", "9x²", "4", "(-6x)"},
       {"9x²", "(-12x)", "4"},
       "9x²-12x+4"},
      {"square of a difference, number first",
       1,
       2,
       5,
       false,
       {"25", "(-10x)", "(-10x)", "4x²"},
       {"4x²", "(-20x)", "25"},
       "4x²-20x+25"},
      {"conjugates, number first",
       2,
       3,
       2,
       false,
       {"4", "(-6x)", "6x", "(-9x²)"},
       {"(-9x²)", "0", "4"},
       "-9x²+4"},
      {"conjugates, a = 1 and b = 1",
       2,
       1,
       1,
       true,
       {"x²", "(-x)", "x", "(-1)"},
       {"x²", "0", "(-1)"},
       "x²-1"},
      {"square of a sum, a = 1, number first",
       0,
       1,
       1,
       false,
       {"1", "x", "x", "x²"},
       {"x²", "2x", "1"},
       "x²+2x+1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Exercise e = DrawLevelThree(c.form, c.a, c.b, c.xFirst);
    const auto &t = c.rowOne;
    EXPECT_EQ(CheckExpansion(e, t[0], t[1], t[2], t[3]).Messages, Messages{kRowOnePassed});
    const auto &r = c.rowTwo;
    EXPECT_EQ(CheckReduction(e, r[0], r[1], r[2]).Messages, Messages{kRowTwoPassed});
    EXPECT_EQ(CheckFinalExpression(e, c.rowThree).Messages, Messages{"Bravo !"});
    // Read after the three rows have passed, so playing the exercise must not have altered what
    // the solution is worked out from.
    const Solution s = SolutionOf(e);
    EXPECT_EQ(s.Reduction, (std::array<std::string, 3>{r[0], r[1], r[2]}));
    EXPECT_EQ(s.Final, c.rowThree);
  }
}

// The slips of the identities are refused by the rows as they are.
TEST(Identities, TheClassicSlipsAreRefused) {
  // The refused row holds 9x² twice and 6x once. The other three fields are right products, so the
  // message speaks of the x-terms alone.
  Exercise e = DrawLevelThree(0, 3, 2, true); // (3x+2)²
  // One cross product for the two: the second 6x is missing.
  EXPECT_EQ(CheckExpansion(e, "9x²", "6x", "4", "9x²").Messages,
            Messages{"Au moins un des termes en x absent ou mal calculé"});
  // The right row is typed after the refused one on the same exercise, which shows that a refusal
  // leaves the row open to another try.
  ASSERT_TRUE(CheckExpansion(e, "9x²", "6x", "6x", "4").Passed);
  // ab instead of 2ab.
  EXPECT_EQ(CheckReduction(e, "9x²", "6x", "4").Messages, Messages{kXTermsMissing});
  ASSERT_TRUE(CheckReduction(e, "9x²", "12x", "4").Passed);
  // (a+b)² = a² + b².
  EXPECT_FALSE(CheckFinalExpression(e, "9x²+4").Passed);

  Exercise d = DrawLevelThree(1, 3, 2, true); // (3x-2)²
  // Both x-terms are -6x, and the constant is (-2)×(-2) = 4, so the minus of the factor must not
  // reach the last term.
  ASSERT_TRUE(CheckExpansion(d, "9x²", "(-6x)", "(-6x)", "4").Passed);
  // The sign of b².
  EXPECT_EQ(CheckReduction(d, "9x²", "(-12x)", "(-4)").Messages,
            Messages{"Terme numérique absent ou mal calculé"});
  ASSERT_TRUE(CheckReduction(d, "9x²", "(-12x)", "4").Passed);
  // (a-b)² = a² - b².
  EXPECT_FALSE(CheckFinalExpression(d, "9x²-4").Passed);
}

TEST(Identities, CorrectionEndsWithTheIdentity) {
  struct Case {
    const char *name;
    int form, a, b;
    bool xFirst;
    // The middle part follows the order of the factors and the end is reordered by power: (5-2x)²
    // goes through 5² - 2 × 5 × 2x + (2x)² and ends as 4x²-20x+25. A coefficient of 1 drops both
    // the number and the parentheses, so x² stands for (1x)².
    const char *line;
  } const cases[] = {
      {"square of a sum", 0, 3, 2, true, "(3x+2)² = (3x)² + 2 × 3x × 2 + 2² = 9x²+12x+4"},
      {"square of a difference", 1, 3, 2, true, "(3x-2)² = (3x)² - 2 × 3x × 2 + 2² = 9x²-12x+4"},
      {"conjugates", 2, 3, 2, true, "(3x+2)(3x-2) = (3x)² - 2² = 9x²-4"},
      {"number first", 1, 2, 5, false, "(5-2x)² = 5² - 2 × 5 × 2x + (2x)² = 4x²-20x+25"},
      {"conjugates, number first", 2, 3, 2, false, "(2+3x)(2-3x) = 2² - (3x)² = -9x²+4"},
      {"a = 1", 0, 1, 2, true, "(x+2)² = x² + 2 × x × 2 + 2² = x²+4x+4"},
      {"a = 1, number first", 1, 1, 7, false, "(7-x)² = 7² - 2 × 7 × x + x² = x²-14x+49"},
      {"the largest numbers", 2, 10, 10, true, "(10x+10)(10x-10) = (10x)² - 10² = 100x²-100"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Exercise e = DrawLevelThree(c.form, c.a, c.b, c.xFirst);
    EXPECT_EQ(IdentityLine(e), c.line);
    // The line is checked twice: as IdentityLine returns it, and as the last of the seven lines of
    // the full correction.
    const Lines lines = answers::Plain(CorrectionLines(e));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.back(), c.line);
  }
}

// Fixes the full text of a correction. The two x-terms must be shown cancelling, (-6x) + 6x = 0,
// and the zero then stays in row 2 and disappears in row 3.
TEST(Identities, CorrectionOfConjugatesSumsTheXTermsToZero) {
  EXPECT_EQ(
      answers::Plain(CorrectionLines(DrawLevelThree(2, 3, 2, true))),
      (Lines{"(3x+2)(3x-2)", "Ligne 1 : 3x×3x = 9x² ; 3x×(-2) = (-6x) ; 2×3x = 6x ; 2×(-2) = (-4)",
             "          9x² + (-6x) + 6x + (-4)",
             "          ou, avec l'identité : (3x)² = 9x² ; -2² = (-4)",
             "Ligne 2 : (-6x) + 6x = 0, donc 9x² + 0 + (-4)", "Ligne 3 : 9x²-4",
             "(3x+2)(3x-2) = (3x)² - 2² = 9x²-4"}));
}

// Row 1 by the identity itself: a², 2ab and b² (a² and -b² for conjugates),
// in any order, the other fields empty; row 2 then asks for its three terms.
TEST(IdentityRoute, RowOneTakesTheIdentitysTerms) {
  // The empty fields may stand anywhere. In (8x-4)² the middle term is -2×8×4 = -64, typed as
  // (-64x); the conjugates have no middle term and leave two fields empty.
  struct Case {
    const char *name;
    int form, a, b;
    bool xFirst;
    std::array<const char *, 4> rowOne;
    std::array<const char *, 3> rowTwo;
  } const cases[] = {
      {"(a+b)², in order", 0, 3, 4, true, {"9x²", "24x", "16", ""}, {"9x²", "24x", "16"}},
      {"(a+b)², the empty field first",
       0,
       3,
       4,
       true,
       {"", "16", "9x²", "24x"},
       {"9x²", "24x", "16"}},
      {"(a+b)², number first", 0, 3, 2, false, {"4", "12x", "", "9x²"}, {"9x²", "12x", "4"}},
      {"(a-b)²", 1, 8, 4, true, {"64x²", "(-64x)", "", "16"}, {"64x²", "(-64x)", "16"}},
      {"(a-b)², number first",
       1,
       2,
       5,
       false,
       {"25", "(-20x)", "4x²", ""},
       {"4x²", "(-20x)", "25"}},
      {"(a+b)(a-b)", 2, 3, 2, true, {"9x²", "(-4)", "", ""}, {"9x²", "0", "(-4)"}},
      {"(a+b)(a-b), apart and the other way round",
       2,
       3,
       2,
       true,
       {"", "(-4)", "", "9x²"},
       {"9x²", "0", "(-4)"}},
      {"(a+b)(a-b), number first", 2, 3, 2, false, {"4", "", "(-9x²)", ""}, {"(-9x²)", "0", "4"}},
      {"a = 1 and b = 1", 1, 1, 1, true, {"x²", "(-2x)", "1", ""}, {"x²", "(-2x)", "1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Exercise e = DrawLevelThree(c.form, c.a, c.b, c.xFirst);
    const auto &t = c.rowOne;
    EXPECT_EQ(CheckExpansion(e, t[0], t[1], t[2], t[3]).Messages, Messages{kRowOnePassed});
    EXPECT_TRUE(e.FirstLineValidated);
    // Asked after CheckExpansion has passed the same row, so the answer must not depend on the
    // exercise being untouched.
    EXPECT_TRUE(IsIdentityExpansion(e, {t[0], t[1], t[2], t[3]}));
    // Row 2 is the same as after the four products.
    EXPECT_EQ(CheckReduction(e, "", "", "").Messages.size(), 3u);
    // The empty try above drew one message for each of the three terms, so taking the identity in
    // row 1 fills in nothing of row 2.
    const auto &r = c.rowTwo;
    EXPECT_EQ(CheckReduction(e, r[0], r[1], r[2]).Messages, Messages{kRowTwoPassed});
    EXPECT_TRUE(CheckFinalExpression(e, SolutionOf(e).Final).Passed);
  }
}

// A row that is neither the four products nor the identity's terms gets the
// messages of row 1 as they are; at levels 1 and 2 the identity's terms are
// no answer.
TEST(IdentityRoute, NeitherGetsTheRowsMessages) {
  // Each message names the first field that can't be matched to a remaining product. With 9x², 6x,
  // 4 and an empty field, three of the four products of (3x+2)² are there, so the fourth field is
  // named; with 12x in the second field, that one is.
  struct Case {
    const char *name;
    Exercise exercise;
    std::array<const char *, 4> rowOne;
    const char *message;
  } const cases[] = {
      {"(a+b)² with a² and b² only",
       DrawLevelThree(0, 3, 2, true),
       {"9x²", "", "", "4"},
       "Contenu de la deuxième fenêtre incorrect"},
      {"(a+b)² with ab for 2ab",
       DrawLevelThree(0, 3, 2, true),
       {"9x²", "6x", "4", ""},
       "Contenu de la quatrième fenêtre incorrect"},
      {"(a+b)² with a term twice",
       DrawLevelThree(0, 3, 2, true),
       {"9x²", "12x", "12x", ""},
       "Contenu de la deuxième fenêtre incorrect"},
      {"(a+b)² with the identity's terms and a product",
       DrawLevelThree(0, 3, 2, true),
       {"9x²", "12x", "4", "6x"},
       "Contenu de la deuxième fenêtre incorrect"},
      {"(a-b)² with a² - b²",
       DrawLevelThree(1, 3, 2, true),
       {"9x²", "(-4)", "", ""},
       "Contenu de la deuxième fenêtre incorrect"},
      {"(a+b)(a-b) with a² + b²",
       DrawLevelThree(2, 3, 2, true),
       {"9x²", "4", "", ""},
       "Contenu de la deuxième fenêtre incorrect"},
      {"(a+b)(a-b) with a² only",
       DrawLevelThree(2, 3, 2, true),
       {"9x²", "", "", ""},
       "Contenu de la deuxième fenêtre incorrect"},
      {"(a+b)(a-b) with a space",
       DrawLevelThree(2, 3, 2, true),
       {"9x²", "(-4) ", "", ""},
       "Contenu de la deuxième fenêtre incorrect"},
      {"level 1, (3x+2)(3x+2) by the identity",
       Drawn(3, 2, 3, 2, true, true),
       {"9x²", "12x", "4", ""},
       "Contenu de la deuxième fenêtre incorrect"},
      {"level 2, (3x+2)(3x-2) by the identity",
       Drawn(3, 2, 3, -2, true, true),
       {"9x²", "(-4)", "", ""},
       "Contenu de la troisième fenêtre incorrect"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the table is const and CheckExpansion writes to the exercise it is given.
    Exercise e = c.exercise;
    const auto &t = c.rowOne;
    const CheckResult r = CheckExpansion(e, t[0], t[1], t[2], t[3]);
    EXPECT_FALSE(r.Passed);
    EXPECT_EQ(r.Messages, Messages{c.message});
    EXPECT_FALSE(e.FirstLineValidated);
    EXPECT_FALSE(IsIdentityExpansion(e, {t[0], t[1], t[2], t[3]}));
  }
}

// Every level-3 draw: the identity's terms pass in every order and every
// place of the empty fields; any one of them changed fails, with a hint at
// its own field.
TEST(IdentityRoute, EveryLevelThreeDraw) {
  int played = 0;
  for (int form = 0; form < 3; ++form)
    for (int a = 1; a <= 10; ++a)
      for (int b = 1; b <= 10; ++b)
        for (bool xFirst : {true, false}) {
          // Kept const and copied for each try, so that a row validated in one arrangement can't
          // help the next.
          const Exercise drawn = DrawLevelThree(form, a, b, xFirst);
          const answers::Answers right = answers::SolveIdentity({form, a, b, xFirst});
          std::vector<std::string> terms;
          // The "0" of the conjugates belongs to row 2: their identity gives two terms for row 1,
          // against three for the squares.
          for (const std::string &t : right.reduction) {
            if (t != "0")
              terms.push_back(t);
          }
          ASSERT_EQ(terms.size(), form == 2 ? 2u : 3u);
          // Fields 0..3 in every arrangement: the terms, then empty texts.
          std::vector<std::string> fields = terms;
          // Pads with empty strings up to the four fields of row 1.
          fields.resize(4);
          // std::next_permutation goes through all the arrangements only when it starts from the
          // smallest one. It also counts equal texts once, so two empty fields that change places
          // are not tried twice.
          std::sort(fields.begin(), fields.end());
          do {
            Exercise e = drawn;
            const CheckResult r = CheckExpansion(e, fields[0], fields[1], fields[2], fields[3]);
            ASSERT_TRUE(r.Passed) << e.Product << " " << ::testing::PrintToString(fields);
            // A row taken by the identity must draw no hint, although it isn't the four products.
            ASSERT_FALSE(Diagnose(e, 1, {fields[0], fields[1], fields[2], fields[3]}));
            ASSERT_TRUE(
                CheckReduction(e, right.reduction[0], right.reduction[1], right.reduction[2])
                    .Passed);
            ++played;
          } while (std::next_permutation(fields.begin(), fields.end()));

          for (std::size_t k = 0; k < terms.size(); ++k) {
            const std::string &term = terms[k];
            // Turns the sign round in the row notation: "(-6x)" loses its first two characters and
            // its last to give "6x", and "6x" becomes "(-6x)".
            const std::string opposite =
                term.front() == '(' ? term.substr(2, term.size() - 3) : "(-" + term + ")";
            // Three kinds of change: the sign, a stray character at the end, and a digit in front,
            // which turns 24x into 124x.
            for (const std::string &changed : {opposite, term + "?", "1" + term}) {
              // A change that gives one of the right terms is skipped, so each row tried below
              // holds a text the identity doesn't give.
              if (std::find(terms.begin(), terms.end(), changed) != terms.end())
                continue;
              std::vector<std::string> typed = terms;
              typed[k] = changed;
              typed.resize(4);
              Exercise e = drawn;
              const std::string trace = e.Product + " " + ::testing::PrintToString(typed);
              ASSERT_FALSE(CheckExpansion(e, typed[0], typed[1], typed[2], typed[3]).Passed)
                  << trace;
              const std::optional<Hint> hint =
                  Diagnose(e, 1, {typed[0], typed[1], typed[2], typed[3]});
              ASSERT_TRUE(hint) << trace;
              // The changed term sits in field k and the empty fields come last. The hint, counted
              // from 0, must point at k and not at an empty field.
              ASSERT_EQ(hint->Field, int(k)) << trace << " " << hint->Text;
              ASSERT_FALSE(hint->Text.empty());
            }
          }
        }
  // The two squares make 2×10×10×2 = 400 draws, each with three different terms and one empty
  // field, so 4! = 24 arrangements. The conjugates make 200 draws with two terms and two equal
  // empty fields, so 24/2 = 12.
  EXPECT_EQ(played, 400 * 24 + 200 * 12);
}

TEST(Identities, CorrectionShowsRowOneByTheIdentityToo) {
  struct Case {
    const char *name;
    int form, a, b;
    bool xFirst;
    // Each term is worked out in the order of the factors, with its own sign: -2 × 3x × 2 =
    // (-12x). With a = 1, x² stands alone, since a result after it would only repeat it.
    const char *line;
  } const cases[] = {
      {"square of a sum", 0, 3, 2, true, "(3x)² = 9x² ; 2 × 3x × 2 = 12x ; 2² = 4"},
      {"square of a difference", 1, 3, 2, true, "(3x)² = 9x² ; -2 × 3x × 2 = (-12x) ; 2² = 4"},
      {"number first", 1, 2, 5, false, "5² = 25 ; -2 × 5 × 2x = (-20x) ; (2x)² = 4x²"},
      {"conjugates", 2, 3, 2, true, "(3x)² = 9x² ; -2² = (-4)"},
      {"conjugates, number first", 2, 3, 2, false, "2² = 4 ; -(3x)² = (-9x²)"},
      {"a = 1", 0, 1, 7, false, "7² = 49 ; 2 × 7 × x = 14x ; x²"},
      {"the largest numbers", 1, 10, 10, true,
       "(10x)² = 100x² ; -2 × 10x × 10 = (-200x) ; 10² = 100"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Exercise e = DrawLevelThree(c.form, c.a, c.b, c.xFirst);
    EXPECT_EQ(IdentityTermsLine(e), c.line);
    const Lines lines = answers::Plain(CorrectionLines(e));
    ASSERT_EQ(lines.size(), 7u);
    // Index 3 comes after the product, the four products and their sum, so the identity is shown
    // as a second way to fill row 1.
    EXPECT_EQ(lines[3], std::string("          ou, avec l'identité : ") + c.line);
  }
  // An exercise that isn't of level 3 gives an empty text, even though its two factors are equal.
  EXPECT_EQ(IdentityTermsLine(Drawn(3, 2, 3, 2, true, true)), "");
}

TEST(Identities, OnlyLevelThreeHasAnIdentity) {
  Exercise e;
  e.Level = 2;
  // These coefficients are those of (3x+2)², so the level alone must keep the exercise from being
  // taken for an identity.
  e.A = 3, e.B = 2, e.C = 3, e.D = 2;
  e.FirstXFirst = e.SecondXFirst = true;
  EXPECT_EQ(IdentityOf(e), Identity::None);
  EXPECT_EQ(IdentityLine(e), "");
  EXPECT_EQ(IdentityFormula(Identity::None), "");
  EXPECT_EQ(IdentityFormula(Identity::SquareOfSum), "(a+b)² = a² + 2ab + b²");
  EXPECT_EQ(IdentityFormula(Identity::SquareOfDifference), "(a-b)² = a² - 2ab + b²");
  EXPECT_EQ(IdentityFormula(Identity::Conjugates), "(a+b)(a-b) = a² - b²");
}

// «Rappel» at each level, line by line: the double distributivity alone, then
// the three identities after it at level 3 (and only there).
TEST(Identities, ReminderLinesAtEachLevel) {
  using Reminder = std::vector<std::string_view>;
  // The level alone selects the lines, and level 0, before anything is drawn, must already give a
  // usable reminder.
  const Reminder distributivity = {"(a+b)(c+d) = ac + ad + bc + bd"};
  const Reminder withIdentities = {"(a+b)(c+d) = ac + ad + bc + bd", "(a+b)² = a² + 2ab + b²",
                                   "(a-b)² = a² - 2ab + b²", "(a+b)(a-b) = a² - b²"};
  struct Case {
    const char *name;
    int level;
    Reminder lines;
  } const cases[] = {
      {"before the first exercise", 0, distributivity},
      {"level 1", 1, distributivity},
      {"level 2", 2, distributivity},
      {"level 3", 3, withIdentities},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReminderLines(c.level), c.lines);
  }
}

} // namespace
