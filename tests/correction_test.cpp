// The worked correction, checked as text for the worked exercise and against
// the independent solver for other draws.
#include <gtest/gtest.h>

#include "answers.h"
#include "correction.h"
#include "drawn.h"
#include "exercise.h"

namespace {

using Lines = std::vector<std::string>;

TEST(CorrectionLines, WorkedExercise) {
  const Exercise e = Drawn(-3, 2, 5, -1, true, false);
  EXPECT_EQ(
      CorrectionLines(e),
      (Lines{"(-3x+2)(5-x)",
             "Ligne 1 : (-3x)×5 = (-15x) ; (-3x)×(-x) = 3x² ; 2×5 = 10 ; 2×(-x) = (-2x)",
             "          (-15x) + 3x² + 10 + (-2x)",
             "Ligne 2 : (-15x) + (-2x) = (-17x), donc 3x² + (-17x) + 10", "Ligne 3 : 3x²-17x+10"}));
}

TEST(CorrectionLines, EqualXTermsAndCoefficientsOne) {
  EXPECT_EQ(CorrectionLines(Drawn(1, 1, 1, 1, true, true)),
            (Lines{"(x+1)(x+1)", "Ligne 1 : x×x = x² ; x×1 = x ; 1×x = x ; 1×1 = 1",
                   "          x² + x + x + 1", "Ligne 2 : x + x = 2x, donc x² + 2x + 1",
                   "Ligne 3 : x²+2x+1"}));
}

// The correction only reads the draw: flags and terms left by the checks do not show.
TEST(CorrectionLines, IgnoresTheStateOfTheRows) {
  Exercise e = Drawn(-3, 2, 5, -1, true, false);
  const Lines fresh = CorrectionLines(e);
  e.Terms = {"a", "b", "c", "d"};
  e.ReducedXTerm = "-17x";
  e.FirstLineValidated = e.SecondLineValidated = true;
  EXPECT_EQ(CorrectionLines(e), fresh);
}

TEST(CorrectionLines, AgreeWithTheIndependentSolver) {
  struct Draw {
    int a, b, c, d;
  } const draws[] = {
      {-3, 2, 5, -1}, {1, -1, -1, 1}, {-1, -1, -1, -1}, {10, -10, -10, 10},
      {2, 3, -4, 1},  {-7, 1, 1, -9}, {1, 2, 2, 3},     {-10, 1, 1, -1},
  };
  for (const Draw &d : draws) {
    for (int orientation = 0; orientation < 4; ++orientation) {
      const Exercise e = Drawn(d.a, d.b, d.c, d.d, orientation & 1, orientation & 2);
      SCOPED_TRACE(e.Product);
      if (d.a * d.c + d.b * d.d == 0 || d.a * d.d + d.b * d.c == 0)
        FAIL() << "not a drawable product";
      const answers::Answers right = answers::Solve(e);
      const auto &x = right.expansion;
      const auto &r = right.reduction;

      // Each factor's terms by written position, in the row notation.
      const std::string first[2] = {answers::RowTerm(e.A, e.FirstXFirst ? "x" : ""),
                                    answers::RowTerm(e.B, e.FirstXFirst ? "" : "x")};
      const std::string second[2] = {answers::RowTerm(e.C, e.SecondXFirst ? "x" : ""),
                                     answers::RowTerm(e.D, e.SecondXFirst ? "" : "x")};
      std::string products = "Ligne 1 : ";
      for (int k = 0; k < 4; ++k)
        products += (k ? " ; " : "") + first[k / 2] + "×" + second[k % 2] + " = " + x[k];

      std::vector<std::string> xTerms;
      for (int k = 0; k < 4; ++k) {
        if (right.expansionPowers[k] == "x")
          xTerms.push_back(x[k]);
      }
      ASSERT_EQ(xTerms.size(), 2u);

      EXPECT_EQ(CorrectionLines(e),
                (Lines{answers::Product(e), products,
                       "          " + x[0] + " + " + x[1] + " + " + x[2] + " + " + x[3],
                       "Ligne 2 : " + xTerms[0] + " + " + xTerms[1] + " = " + r[1] + ", donc " +
                           r[0] + " + " + r[1] + " + " + r[2],
                       "Ligne 3 : " + right.final}));
    }
  }
}

} // namespace
