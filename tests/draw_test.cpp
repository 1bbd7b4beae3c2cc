/*
 * Checks how two factors are written as text and how an exercise's four numbers and two
 * orientations are drawn. FormatFactor is tested on its own, then through the Product that
 * DrawCoefficients leaves in the exercise. Level has to be set before the draw, since it decides
 * whether signs are drawn. Scripted random values make a draw exact, down to the bounds it asks
 * for; the last test uses ClockRandom and so can check only ranges and rules.
 */
#include <gtest/gtest.h>

#include "exercise.h"
#include "scripted_random.h"

namespace {

// The numbers are given in written order, so xFirst decides which one multiplies x: 7, -1 with
// false is (7-x), while 4, -7 with true is (4x-7).
struct FactorCase {
  int first, second;
  bool xFirst;
  const char *text;
};

TEST(FormatFactor, WritesEachFactorForm) {
  // A coefficient of 1 or -1 loses its digit but keeps its sign, whereas a constant 1 stays
  // written, as in (1+x).
  const FactorCase cases[] = {
      {3, 5, true, "(3x+5)"},       {-1, -4, true, "(-x-4)"},    {4, -7, true, "(4x-7)"},
      {7, -1, false, "(7-x)"},      {-2, 10, false, "(-2+10x)"}, {1, 1, false, "(1+x)"},
      {1, 3, true, "(x+3)"},        {-1, 3, true, "(-x+3)"},     {3, 1, false, "(3+x)"},
      {2, 1, true, "(2x+1)"},       {-3, 2, false, "(-3+2x)"},   {-10, -10, true, "(-10x-10)"},
      {10, -10, false, "(10-10x)"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FormatFactor(c.first, c.second, c.xFirst), c.text)
        << c.first << ", " << c.second << ", " << c.xFirst;
}

TEST(FormatFactor, SurvivesExtremeValues) {
  // INT32_MIN has no positive counterpart in 32 bits, so negating it as an int to write the minus
  // sign would overflow.
  EXPECT_EQ(FormatFactor(INT32_MIN, INT32_MIN, false), "(-2147483648-2147483648x)");
}

TEST(DrawCoefficients, LevelOneDrawsNumbersThenOrientations) {
  Exercise e;
  e.Level = 1;
  ScriptedRandom random({2, 4, 1, 6, 1, 0});
  DrawCoefficients(e, random);
  // A value below 10 becomes a number from 1 to 10 by adding one: 2, 4, 1, 6 give 3, 5, 2, 7. For
  // an orientation, 0 puts x first and 1 puts the constant first.
  EXPECT_EQ(random.bounds, (std::vector<int>{10, 10, 10, 10, 2, 2}));
  EXPECT_EQ(e.A, 3);
  EXPECT_EQ(e.B, 5);
  EXPECT_EQ(e.C, 2);
  EXPECT_EQ(e.D, 7);
  EXPECT_FALSE(e.FirstXFirst);
  EXPECT_TRUE(e.SecondXFirst);
  EXPECT_EQ(e.Product, "(3+5x)(2x+7)");
  EXPECT_EQ(Instruction(e), "Développer et réduire (3+5x)(2x+7)");
  EXPECT_EQ(RowOneLead(e), "(3+5x)(2x+7) = ");
}

TEST(DrawCoefficients, LevelTwoDrawsSignsAndRedrawsCancellingXTerms) {
  Exercise e;
  e.Level = 2;
  // (x+1)(x-1) has no x-term; (x+2)(2x-1) has A·C + B·D = 0 although its own
  // x coefficient is not zero. Both are drawn again, orientations included.
  ScriptedRandom random;
  random.Append(DrawScript(2, 1, 1, 1, -1, true, true));
  random.Append(DrawScript(2, 1, 2, 2, -1, true, true));
  // Kept, because both sums are nonzero: A·C + B·D = -15 - 2 = -17 and A·D + B·C = 3 + 10 = 13.
  random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
  DrawCoefficients(e, random);
  EXPECT_TRUE(random.Exhausted());
  // Four sizes, then six two-way choices: four signs and two orientations.
  const std::vector<int> oneDraw = {10, 10, 10, 10, 2, 2, 2, 2, 2, 2};
  std::vector<int> threeDraws;
  for (int i = 0; i < 3; ++i)
    threeDraws.insert(threeDraws.end(), oneDraw.begin(), oneDraw.end());
  EXPECT_EQ(random.bounds, threeDraws);
  EXPECT_EQ(e.Product, "(-3x+2)(5-x)");
  EXPECT_EQ(Instruction(e), "Développer et réduire (-3x+2)(5-x)");
  EXPECT_EQ(RowOneLead(e), "(-3x+2)(5-x) = ");
}

// With factors of opposite orientations, the coefficient of x is A·C + B·D:
// (2x+1)(1-2x) has none and is drawn again; the next draw is kept.
TEST(DrawCoefficients, RedrawsAZeroXCoefficientOfMixedOrientations) {
  Exercise e;
  e.Level = 2;
  ScriptedRandom random;
  random.Append(DrawScript(2, 2, 1, 1, -2, true, false));
  // One step further from zero: 2·1 + 1·(-3) = -1, so this draw stands.
  random.Append(DrawScript(2, 2, 1, 1, -3, true, false));
  DrawCoefficients(e, random);
  EXPECT_TRUE(random.Exhausted());
  EXPECT_EQ(random.bounds.size(), 20u);
  EXPECT_EQ(e.Product, "(2x+1)(1-3x)");
  EXPECT_NE(e.A * e.C + e.B * e.D, 0);
}

TEST(DrawCoefficients, LeavesTheChecksStateAlone) {
  Exercise e;
  e.Level = 1;
  // Values unlike a fresh exercise's, so that a reset during the draw would show.
  e.Terms = {"a", "b", "c", "d"};
  e.Found = {true, false, true, false};
  e.ReducedXTerm = "r";
  e.FirstLineValidated = e.SecondLineValidated = true;
  ScriptedRandom random(DrawScript(1, 2, 3, 1, 4, true, true));
  DrawCoefficients(e, random);
  EXPECT_EQ(e.Product, "(2x+3)(x+4)");
  EXPECT_EQ(e.Terms[0], "a");
  EXPECT_TRUE(e.Found[2]);
  EXPECT_EQ(e.ReducedXTerm, "r");
  EXPECT_TRUE(e.FirstLineValidated && e.SecondLineValidated);
}

TEST(DrawCoefficients, ClockDrawsStayInRange) {
  ClockRandom random;
  for (int level : {1, 2}) {
    Exercise e;
    e.Level = static_cast<std::int8_t>(level);
    // The same exercise is drawn over and over, so each draw must fully replace the one before.
    for (int i = 0; i < 2000; ++i) {
      DrawCoefficients(e, random);
      for (int n : {e.A, e.B, e.C, e.D}) {
        EXPECT_TRUE(n != 0 && n >= -10 && n <= 10);
        if (level == 1) {
          EXPECT_GT(n, 0);
        }
      }
      // Both sums are checked whatever the orientations, since a draw is rejected when either is
      // zero.
      EXPECT_NE(e.A * e.C + e.B * e.D, 0);
      EXPECT_NE(e.A * e.D + e.B * e.C, 0);
      if (level == 1) {
        EXPECT_EQ(e.Product.find('-'), std::string::npos) << e.Product;
      }
    }
  }
}

} // namespace
