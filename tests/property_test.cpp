// Every product levels 2 and 3 can draw, played through the three rows with
// answers computed independently of the engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "answers.h"
#include "checks.h"
#include "correction.h"
#include "exercise.h"
#include "scripted_random.h"
#include "solution.h"

namespace {

using answers::RowTerm;
using answers::SignedTerm;

TEST(EveryLevelTwoDraw, RightAnswersPassAndAFlippedSignFails) {
  int played = 0, rejected = 0;
  for (int a = -10; a <= 10; ++a)
    for (int b = -10; b <= 10; ++b)
      for (int c = -10; c <= 10; ++c)
        for (int d = -10; d <= 10; ++d) {
          if (a == 0 || b == 0 || c == 0 || d == 0)
            continue;
          if (a * c + b * d == 0 || a * d + b * c == 0) {
            ++rejected;
            continue;
          }
          for (int orientation = 0; orientation < 4; ++orientation) {
            Exercise e;
            e.Level = 2;
            e.A = a, e.B = b, e.C = c, e.D = d;
            e.FirstXFirst = orientation & 1;
            e.SecondXFirst = orientation & 2;
            e.Product = ProductText(e);
            const answers::Answers right = answers::Solve(e);
            const auto &x = right.expansion;
            const auto &r = right.reduction;
            // The engine's own statement of the answers, as the worksheet and the
            // correction show them, read before any check touches the exercise.
            const Solution solution = SolutionOf(e);
            ASSERT_EQ(solution.Reduction, r) << e.Product;
            ASSERT_EQ(solution.Final, right.final) << e.Product;
            ASSERT_TRUE(std::is_permutation(x.begin(), x.end(), solution.Expansion.begin()))
                << e.Product;
            // Row 1 with the constant's sign flipped, then with the first x-term's (which may
            // then equal the other x-term), then right, in another order.
            const std::string flippedConstant =
                RowTerm(-right.expansionValues[3], right.expansionPowers[3]);
            const std::string flippedX =
                RowTerm(-right.expansionValues[1], right.expansionPowers[1]);
            ASSERT_FALSE(CheckExpansion(e, x[0], x[1], x[2], flippedConstant).Passed) << e.Product;
            ASSERT_FALSE(CheckExpansion(e, x[0], flippedX, x[2], x[3]).Passed) << e.Product;
            ASSERT_TRUE(CheckExpansion(e, x[3], x[2], x[1], x[0]).Passed) << e.Product;

            ASSERT_FALSE(CheckReduction(e, r[0], r[1], RowTerm(-right.constant, "")).Passed)
                << e.Product;
            ASSERT_FALSE(CheckReduction(e, r[0], RowTerm(-right.x, "x"), r[2]).Passed) << e.Product;
            ASSERT_TRUE(CheckReduction(e, r[2], r[0], r[1]).Passed) << e.Product;

            const std::string flippedFinal = SignedTerm(right.square, "x²", true) +
                                             SignedTerm(-right.x, "x", false) +
                                             SignedTerm(right.constant, "", false);
            ASSERT_FALSE(CheckFinalExpression(e, flippedFinal).Passed) << e.Product;
            ASSERT_TRUE(CheckFinalExpression(e, right.final).Passed)
                << e.Product << " " << right.final;
            ++played;
          }
        }
  EXPECT_EQ(played + 4 * rejected, 4 * 20 * 20 * 20 * 20);
  EXPECT_GT(rejected, 0);
}

// Every level-3 draw: 3 forms, a and b in 1..10, 2 orientations, drawn through
// a scripted source and checked against the identity computed by hand.
TEST(EveryLevelThreeDraw, RightAnswersPassAndTheSlipsFail) {
  int played = 0;
  for (int form = 0; form < 3; ++form)
    for (int a = 1; a <= 10; ++a)
      for (int b = 1; b <= 10; ++b)
        for (bool xFirst : {true, false}) {
          const answers::IdentityDraw draw{form, a, b, xFirst};
          Exercise e;
          e.Level = 3;
          ScriptedRandom random(IdentityScript(form, a, b, xFirst));
          DrawCoefficients(e, random);
          ASSERT_TRUE(random.Exhausted());
          ASSERT_EQ(e.Product, answers::IdentityProduct(draw));
          SCOPED_TRACE(e.Product);

          const answers::Answers right = answers::SolveIdentity(draw);
          const auto &x = right.expansion;
          const auto &r = right.reduction;
          // The tests' two solvers agree: by the identity and by distributing.
          const answers::Answers distributed = answers::Solve(e);
          ASSERT_EQ(distributed.expansion, x);
          ASSERT_EQ(distributed.reduction, r);
          ASSERT_EQ(distributed.final, right.final);
          ASSERT_EQ(answers::Product(e), e.Product);
          ASSERT_EQ(right.x == 0, form == 2);

          const Solution solution = SolutionOf(e);
          ASSERT_EQ(solution.Reduction, r);
          ASSERT_EQ(solution.Final, right.final);
          ASSERT_TRUE(std::is_permutation(x.begin(), x.end(), solution.Expansion.begin()));
          ASSERT_EQ(answers::Plain(CorrectionLines(e).back()), answers::IdentityLine(draw));

          // Row 1: the cross products of a square are equal, and both are needed.
          if (form != 2) {
            ASSERT_EQ(x[1], x[2]);
            ASSERT_FALSE(CheckExpansion(e, x[0], x[1], x[3], x[3]).Passed);
          }
          const std::string flippedConstant =
              RowTerm(-right.expansionValues[3], right.expansionPowers[3]);
          ASSERT_FALSE(CheckExpansion(e, x[0], x[1], x[2], flippedConstant).Passed);
          ASSERT_TRUE(CheckExpansion(e, x[3], x[2], x[1], x[0]).Passed);

          // Row 2: a wrong middle term, ab for 2ab or an x-term left, and the
          // other ways of writing a zero.
          const std::string half = RowTerm(right.expansionValues[1], "x");
          ASSERT_FALSE(CheckReduction(e, r[0], half, r[2]).Passed);
          ASSERT_FALSE(CheckReduction(e, r[0], r[1], RowTerm(-right.constant, "")).Passed);
          if (form == 2) {
            for (const char *zero : {"(0x)", "0x", "+0", "(0)"})
              ASSERT_FALSE(CheckReduction(e, r[0], zero, r[2]).Passed) << zero;
          }
          ASSERT_TRUE(CheckReduction(e, r[2], r[0], r[1]).Passed);

          // Row 3: a² + b² for the squares, the zero kept for the conjugates.
          const std::string withoutMiddle =
              SignedTerm(right.square, "x²", true) + SignedTerm(right.constant, "", false);
          const std::string withZero =
              SignedTerm(right.square, "x²", true) + "+0x" + SignedTerm(right.constant, "", false);
          ASSERT_FALSE(CheckFinalExpression(e, form == 2 ? withZero : withoutMiddle).Passed);
          ASSERT_TRUE(CheckFinalExpression(e, right.final).Passed) << right.final;
          ++played;
        }
  EXPECT_EQ(played, 600);
}

} // namespace
