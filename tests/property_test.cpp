// Every product level 2 can draw, played through the three rows with answers
// computed here independently of the engine: by expanding the polynomial.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "checks.h"
#include "exercise.h"

namespace {

// A term as the learner writes it in rows 1 and 2.
std::string RowTerm(int value, const std::string &power) {
  const int magnitude = std::abs(value);
  const std::string body = (magnitude == 1 && !power.empty() ? "" : std::to_string(magnitude)) + power;
  return value < 0 ? "(-" + body + ")" : body;
}

// A term of row 3: its sign, then the digits and power without parentheses.
std::string SignedTerm(int value, const std::string &power, bool first) {
  const int magnitude = std::abs(value);
  const std::string body = (magnitude == 1 && !power.empty() ? "" : std::to_string(magnitude)) + power;
  return (value < 0 ? "-" : first ? "" : "+") + body;
}

struct Polynomial {
  int square, x, constant;
};

struct Answers {
  std::array<std::string, 4> expansion; // in the order term-by-term expansion gives them
  std::array<std::string, 3> reduction;
  std::string final;
  std::array<int, 4> expansionValues;
  std::array<std::string, 4> expansionPowers;
  Polynomial reduced;
};

Answers Solve(const Exercise &e) {
  // Each factor as (value, degree) pairs in the order written.
  struct Part {
    int value, degree;
  };
  const Part f1[2] = {{e.A, e.FirstXFirst ? 1 : 0}, {e.B, e.FirstXFirst ? 0 : 1}};
  const Part f2[2] = {{e.C, e.SecondXFirst ? 1 : 0}, {e.D, e.SecondXFirst ? 0 : 1}};
  const std::string powers[3] = {"", "x", "x²"};
  Answers answers;
  int coefficient[3] = {0, 0, 0};
  int k = 0;
  for (const Part &p : f1) {
    for (const Part &q : f2) {
      const int value = p.value * q.value, degree = p.degree + q.degree;
      coefficient[degree] += value;
      answers.expansionValues[k] = value;
      answers.expansionPowers[k] = powers[degree];
      answers.expansion[k++] = RowTerm(value, powers[degree]);
    }
  }
  answers.reduced = {coefficient[2], coefficient[1], coefficient[0]};
  answers.reduction = {RowTerm(coefficient[2], "x²"), RowTerm(coefficient[1], "x"),
                       RowTerm(coefficient[0], "")};
  answers.final = SignedTerm(coefficient[2], "x²", true) + SignedTerm(coefficient[1], "x", false) +
                  SignedTerm(coefficient[0], "", false);
  return answers;
}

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
            const Answers answers = Solve(e);
            const auto &x = answers.expansion;
            const auto &r = answers.reduction;
            // One field with its sign flipped: the constant for row 1 and row 2, and the x-term
            // in row 3. A flipped x-term in row 1 may equal the other x-term, so it is also tried.
            const std::string flippedConstant =
                RowTerm(-answers.expansionValues[3], answers.expansionPowers[3]);
            const std::string flippedX =
                RowTerm(-answers.expansionValues[1], answers.expansionPowers[1]);

            ASSERT_FALSE(CheckExpansion(e, x[0], x[1], x[2], flippedConstant).Passed) << e.Product;
            ASSERT_FALSE(CheckExpansion(e, x[0], flippedX, x[2], x[3]).Passed) << e.Product;
            ASSERT_TRUE(CheckExpansion(e, x[3], x[2], x[1], x[0]).Passed) << e.Product;

            ASSERT_FALSE(
                CheckReduction(e, r[0], r[1], RowTerm(-answers.reduced.constant, "")).Passed)
                << e.Product;
            ASSERT_FALSE(CheckReduction(e, r[0], RowTerm(-answers.reduced.x, "x"), r[2]).Passed)
                << e.Product;
            ASSERT_TRUE(CheckReduction(e, r[2], r[0], r[1]).Passed) << e.Product;

            const std::string flippedFinal = SignedTerm(answers.reduced.square, "x²", true) +
                                             SignedTerm(-answers.reduced.x, "x", false) +
                                             SignedTerm(answers.reduced.constant, "", false);
            ASSERT_FALSE(CheckFinalExpression(e, flippedFinal).Passed) << e.Product;
            ASSERT_TRUE(CheckFinalExpression(e, answers.final).Passed)
                << e.Product << " " << answers.final;
            ++played;
          }
        }
  EXPECT_EQ(played + 4 * rejected, 4 * 20 * 20 * 20 * 20);
  EXPECT_GT(rejected, 0);
}

} // namespace
