/*
 * Plays the learner's path through the three row checks and tests the pass flag, the messages and
 * the state left in the Exercise. One Exercise carries that state from check to check: a passed
 * row 1 opens row 2, a passed row 2 opens row 3, and a failed check of either closes the row after
 * it. A test must therefore pass the earlier rows before it reaches the one it is about. Messages
 * are compared as whole lists, so an extra or reordered message fails too. The last test covers
 * the two text helpers on their own.
 */
#include <gtest/gtest.h>

#include "checks.h"
#include "drawn.h"
#include "exercise.h"
#include "notation.h"
#include "solution.h"

namespace {

using Messages = std::vector<std::string_view>;

// A drawn exercise, as the window holds it before row 1 is validated.
// (-3x+2)(5-x) = 3x² + (-15x) + (-2x) + 10 = 3x² + (-17x) + 10 = 3x²-17x+10
class WorkedExercise : public ::testing::Test {
protected:
  // The two flags say whether x goes with the first term of each factor. Here the second is false,
  // so 5 is the plain number and -1 the coefficient of x, which gives (5-x).
  Exercise e = Drawn(-3, 2, 5, -1, true, false);

  void PassRowOne() { ASSERT_TRUE(CheckExpansion(e, "3x²", "(-15x)", "(-2x)", "10").Passed); }
  // Row 1 has to pass first, since row 2 refuses even the right terms until then.
  void PassRowTwo() {
    PassRowOne();
    ASSERT_TRUE(CheckReduction(e, "3x²", "(-17x)", "10").Passed);
  }
};

TEST_F(WorkedExercise, RowOneAcceptsTheFourTermsInAnyOrder) {
  const CheckResult r = CheckExpansion(e, "10", "(-2x)", "3x²", "(-15x)");
  EXPECT_TRUE(r.Passed);
  EXPECT_EQ(r.Messages, Messages{"Correct. Vous pouvez réduire."});
  EXPECT_TRUE(e.FirstLineValidated);
}

// Two stages show in the table. A text that is none of the four terms is reported by its window,
// and the first such window wins: with "3X²" and "nonsense" only the third is named. When every
// text is one of the terms, the message names the missing term instead: 3x² typed twice leaves no
// room for (-15x), so an x-term is reported.
TEST_F(WorkedExercise, RowOneReportsTheFirstWrongFieldOnly) {
  struct Case {
    std::array<const char *, 4> fields;
    const char *message;
  } const cases[] = {
      {{"3x²", "-15x", "(-2x)", "10"}, "Contenu de la deuxième fenêtre incorrect"},
      {{" 3x²", "(-15x)", "(-2x)", "10"}, "Contenu de la première fenêtre incorrect"},
      {{"3x²", "(-15x)", "3X²", "nonsense"}, "Contenu de la troisième fenêtre incorrect"},
      {{"3x²", "(-15x)", "(-2x)", "3x2"}, "Contenu de la quatrième fenêtre incorrect"},
      {{"", "(-15x)", "(-2x)", "10"}, "Contenu de la première fenêtre incorrect"},
      {{"3x²", "3x²", "(-2x)", "10"}, "Au moins un des termes en x absent ou mal calculé"},
      {{"10", "(-15x)", "(-2x)", "10"}, "Terme en x² absent ou mal calculé"},
      {{"3x²", "(-15x)", "(-2x)", "(-2x)"}, "Terme numérique absent ou mal calculé"},
  };
  // Each case on a fresh exercise, then after row 1 has passed: a failed new
  // check of row 1 closes row 2 again.
  for (bool passedBefore : {false, true}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(passedBefore ? "after row 1 passed" : "fresh");
      // The sixteen runs share one exercise and each failure clears the flag, so row 1 must be
      // passed again before each case.
      if (passedBefore) {
        PassRowOne();
      }
      const CheckResult r = CheckExpansion(e, c.fields[0], c.fields[1], c.fields[2], c.fields[3]);
      EXPECT_FALSE(r.Passed);
      EXPECT_EQ(r.Messages, Messages{c.message}) << c.fields[0] << " " << c.fields[1];
      EXPECT_FALSE(e.FirstLineValidated);
      // These are the right reduced terms, so the refusal can only come from row 1 being closed.
      EXPECT_EQ(CheckReduction(e, "3x²", "(-17x)", "10").Messages,
                Messages{"Première ligne non validée."});
    }
  }
}

TEST_F(WorkedExercise, RowTwoIsRefusedBeforeRowOne) {
  const CheckResult r = CheckReduction(e, "3x²", "(-17x)", "10");
  EXPECT_FALSE(r.Passed);
  EXPECT_EQ(r.Messages, Messages{"Première ligne non validée."});
  EXPECT_FALSE(e.SecondLineValidated);
}

TEST_F(WorkedExercise, RowTwoAcceptsTheReducedTermsInAnyOrder) {
  PassRowOne();
  const CheckResult r = CheckReduction(e, "(-17x)", "10", "3x²");
  EXPECT_TRUE(r.Passed);
  EXPECT_EQ(r.Messages, Messages{"Correct. Ecrivez maintenant l'expression réduite et "
                                 "ordonnée en commençant par le terme en x²."});
  EXPECT_TRUE(e.SecondLineValidated);
  // The term is typed as (-17x) but kept without its parentheses, the form it has in 3x²-17x+10.
  EXPECT_EQ(e.ReducedXTerm, "-17x");
}

// The messages come in the order x², x, number, whatever the order of the fields. With (-15x),
// (-2x) and an empty field nothing matches, so all three appear.
TEST_F(WorkedExercise, RowTwoReportsEveryMissingTermAndNoRightOne) {
  PassRowOne();
  struct Case {
    std::array<const char *, 3> fields;
    Messages messages;
  } const cases[] = {
      {{"3x²", "3x²", "10"}, {"Termes en x absent ou mal calculé"}},
      {{"3x", "(-17x)", "10"}, {"Terme en x² absent ou mal calculé"}},
      {{"(-15x)", "(-2x)", ""},
       {"Terme en x² absent ou mal calculé", "Termes en x absent ou mal calculé",
        "Terme numérique absent ou mal calculé"}},
      {{"3x²", "-17x", "(10)"},
       {"Termes en x absent ou mal calculé", "Terme numérique absent ou mal calculé"}},
      // The reduced x-term typed twice matches once.
      {{"3x²", "(-17x)", "(-17x)"}, {"Terme numérique absent ou mal calculé"}},
  };
  // Each case with row 2 open, then after row 2 has passed: a failed new check
  // of row 2 leaves row 3 silent again. (The first check after a pass finds
  // the pass's three flags still set, so its messages are only compared while
  // row 2 is open.)
  for (bool passedBefore : {false, true}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(passedBefore ? "after row 2 passed" : "row 2 open");
      if (passedBefore) {
        ASSERT_TRUE(CheckReduction(e, "3x²", "(-17x)", "10").Passed);
      }
      const CheckResult r = CheckReduction(e, c.fields[0], c.fields[1], c.fields[2]);
      EXPECT_FALSE(r.Passed);
      if (!passedBefore) {
        EXPECT_EQ(r.Messages, c.messages) << c.fields[0] << " " << c.fields[1];
      }
      EXPECT_FALSE(e.SecondLineValidated);
      // A failure in row 2 closes only what follows it; row 1 stays validated, which lets the next
      // case start without passing it again.
      EXPECT_TRUE(e.FirstLineValidated);
      // The right final expression is used here, so a failure with no message shows that row 3 is
      // closed, not that the text is wrong.
      const CheckResult silent = CheckFinalExpression(e, "3x²-17x+10");
      EXPECT_FALSE(silent.Passed);
      EXPECT_TRUE(silent.Messages.empty());
    }
  }
  // The failures left nothing behind: the right answer still passes.
  EXPECT_TRUE(CheckReduction(e, "3x²", "(-17x)", "10").Passed);
}

TEST_F(WorkedExercise, RowThreeIsSilentBeforeRowTwo) {
  PassRowOne();
  const CheckResult r = CheckFinalExpression(e, "3x²-17x+10");
  EXPECT_FALSE(r.Passed);
  EXPECT_TRUE(r.Messages.empty());
}

TEST_F(WorkedExercise, RowThreeWantsTheOrderedExpressionExactly) {
  PassRowTwo();
  // The first three texts equal the product and still fail: spaces, parentheses and order all
  // count, and so does the trailing space of the last one.
  for (const char *wrong : {"3x² - 17x + 10", "3x²+(-17x)+10", "10-17x+3x²", "", "3x²-17x+10 "}) {
    const CheckResult r = CheckFinalExpression(e, wrong);
    EXPECT_FALSE(r.Passed) << wrong;
    EXPECT_EQ(r.Messages, Messages{"Erreur. Recommencez"});
  }
  // Row 2 is not passed again after the five failures: a wrong row 3 leaves it validated, so the
  // learner can simply retry.
  const CheckResult r = CheckFinalExpression(e, "3x²-17x+10");
  EXPECT_TRUE(r.Passed);
  EXPECT_EQ(r.Messages, Messages{"Bravo !"});
}

// With equal x-terms each one must be typed: x² + x + x + 1, not x² + x + 1 + 1.
TEST(EqualXTerms, NeedBothXTermsInRowOne) {
  Exercise e = Drawn(1, 1, 1, 1, true, true); // (x+1)(x+1)
  // Each text is a valid term, but the second 1 finds its term already taken and one x is left
  // unmatched, hence the x-term message.
  CheckResult r = CheckExpansion(e, "x²", "x", "1", "1");
  EXPECT_FALSE(r.Passed);
  EXPECT_EQ(r.Messages, Messages{"Au moins un des termes en x absent ou mal calculé"});

  for (auto fields : {std::array<const char *, 4>{"x²", "x", "x", "1"},
                      std::array<const char *, 4>{"x", "1", "x", "x²"}}) {
    r = CheckExpansion(e, fields[0], fields[1], fields[2], fields[3]);
    EXPECT_TRUE(r.Passed) << fields[0] << fields[1] << fields[2] << fields[3];
  }
  EXPECT_TRUE(CheckReduction(e, "x²", "2x", "1").Passed);
  EXPECT_TRUE(CheckFinalExpression(e, "x²+2x+1").Passed);
}

// Carries each draw through all three rows to check how signs are written: (-2x+3)(3x-4) gives 8x
// + 9x = 17x, and the final -6x²+17x-12 joins the negative constant without parentheses or a plus.
TEST(FinalExpression, SignsOfEachTerm) {
  struct Case {
    int a, b, c, d;
    bool firstXFirst, secondXFirst;
    std::array<const char *, 4> expansion;
    std::array<const char *, 3> reduction;
    const char *final;
  } const cases[] = {
      // Negative leading coefficient and constant.
      {-2,
       3,
       3,
       -4,
       true,
       true,
       {"(-6x²)", "8x", "9x", "(-12)"},
       {"(-6x²)", "17x", "(-12)"},
       "-6x²+17x-12"},
      // x coefficients summing to 1 and to -1.
      {1, 2, 1, -1, true, true, {"x²", "(-x)", "2x", "(-2)"}, {"x²", "x", "(-2)"}, "x²+x-2"},
      {1, -2, 1, 1, true, true, {"x²", "x", "(-2x)", "(-2)"}, {"x²", "(-x)", "(-2)"}, "x²-x-2"},
  };
  for (const auto &c : cases) {
    Exercise e = Drawn(c.a, c.b, c.c, c.d, c.firstXFirst, c.secondXFirst);
    const auto &x = c.expansion;
    const auto &r = c.reduction;
    EXPECT_TRUE(CheckExpansion(e, x[0], x[1], x[2], x[3]).Passed) << e.Product;
    EXPECT_TRUE(CheckReduction(e, r[0], r[1], r[2]).Passed) << e.Product;
    EXPECT_EQ(ExpectedFinal(e), c.final);
    EXPECT_TRUE(CheckFinalExpression(e, c.final).Passed) << e.Product;
  }
}

// A bare x counts as 1 and (-x) as -1, since a coefficient 1 is never written. Stripping must also
// cope with texts too short to hold a pair of parentheses: "(" and "" both give an empty string.
TEST(TextHelpers, CoefficientOfAndStripParentheses) {
  EXPECT_EQ(CoefficientOf("(-15x)"), "-15");
  EXPECT_EQ(CoefficientOf("x"), "1");
  EXPECT_EQ(CoefficientOf("(-x)"), "-1");
  EXPECT_EQ(CoefficientOf("12x"), "12");
  EXPECT_EQ(StripParentheses("(-17x)"), "-17x");
  EXPECT_EQ(StripParentheses("17x"), "17x");
  EXPECT_EQ(StripParentheses("()"), "");
  EXPECT_EQ(StripParentheses("("), "");
  EXPECT_EQ(StripParentheses(""), "");
}

} // namespace
