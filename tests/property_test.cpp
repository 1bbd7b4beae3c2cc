// Every product levels 2 and 3 can draw, played through the three rows with
// answers computed independently of the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "answers.h"
#include "checks.h"
#include "correction.h"
#include "diagnosis.h"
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

// ---------------------------------------------------------------------------
// Every draw of every level, one row with one of the slips pupils make,
// validated twice: no hint, first or again, names a number that is neither
// of the exercise (its numbers, products, sums and row 2) nor typed.

// The numbers a hint may name for a draw: its own, those its answers are
// made of, and 0, 1, 2 (the «x^2» key, «2ab», «le coefficient 1»).
std::set<long> NumbersOf(const Exercise &e, const answers::Answers &right) {
  std::set<long> n = {0, 1, 2};
  for (int v : {e.A, e.B, e.C, e.D})
    n.insert(std::labs(v));
  for (int v : right.expansionValues)
    n.insert(std::labs(v));
  for (int v : {right.square, right.x, right.constant})
    n.insert(std::labs(v));
  // Row 1's two x-terms, their numbers added or subtracted.
  std::vector<long> x;
  for (std::size_t k = 0; k < 4; ++k) {
    if (right.expansionPowers[k] == "x")
      x.push_back(std::labs(right.expansionValues[k]));
  }
  n.insert(x[0] + x[1]);
  n.insert(std::labs(x[0] - x[1]));
  return n;
}

// Every run of digits in a text, as a number.
std::vector<long> NumbersIn(const std::string &text) {
  std::vector<long> numbers;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] < '0' || text[at] > '9') {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
      ++at;
    numbers.push_back(std::stol(text.substr(start, std::min<std::size_t>(at - start, 12))));
  }
  return numbers;
}

// The product's value at x, as the test computes it.
long ValueAt(const answers::Answers &right, long x) {
  return right.square * x * x + right.x * x + right.constant;
}

// A slip on one row, from the right answers: pattern `p` on field `k`.
std::vector<std::string> Slip(const Exercise &e, const answers::Answers &right, int row, int p,
                              int k) {
  const auto stripped = [](std::string t) {
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '(' || c == ')'; }),
            t.end());
    return t;
  };
  if (row == 1) {
    std::vector<std::string> f(right.expansion.begin(), right.expansion.end());
    const int v = right.expansionValues[std::size_t(k)];
    const std::string &power = right.expansionPowers[std::size_t(k)];
    // The two numbers of product k, by written position.
    const int left = k / 2 == 0 ? e.A : e.B, second = k % 2 == 0 ? e.C : e.D;
    switch (p) {
    case 0:
      f[std::size_t(k)] = RowTerm(-v, power);
      break;
    case 1:
      f[std::size_t(k)] = RowTerm(left + second, power);
      break;
    case 2:
      f[std::size_t(k)] = RowTerm(2 * std::abs(left), power);
      break;
    case 3:
      f[std::size_t(k)] = stripped(f[std::size_t(k)]) + " ";
      break;
    case 4:
      f[std::size_t(k)] = "";
      break;
    case 5:
      f[std::size_t(k)] = RowTerm(v + 1, power);
      break;
    case 6:
      f[std::size_t(k)] = RowTerm(v, power == "x" ? "x²" : "x") + "2";
      break;
    default:
      f[std::size_t(k)] = RowTerm(-v, power);
      f[std::size_t((k + 1) % 4)] = "";
      break;
    }
    return f;
  }
  if (row == 2) {
    std::vector<std::string> f(right.reduction.begin(), right.reduction.end());
    const int values[3] = {right.square, right.x, right.constant};
    const std::string powers[3] = {"x²", "x", ""};
    std::vector<std::string> x;
    for (std::size_t j = 0; j < 4; ++j) {
      if (right.expansionPowers[j] == "x")
        x.push_back(right.expansion[j]);
    }
    switch (p) {
    case 0:
      f[std::size_t(k)] = RowTerm(-values[k], powers[k]);
      break;
    case 1:
      f[1] = x[0];
      break;
    case 2:
      f[std::size_t(k)] = "";
      break;
    case 3:
      f[std::size_t(k)] = RowTerm(values[k] + 1, powers[k]);
      break;
    case 4:
      f[std::size_t(k)] = stripped(f[std::size_t(k)]);
      break;
    case 5:
      f[1] = x[0] + "+" + x[1];
      break;
    case 6:
      f[std::size_t(k)] = "0" + f[std::size_t(k)];
      break;
    default:
      f[std::size_t(k)] = f[std::size_t((k + 1) % 3)];
      break;
    }
    return f;
  }
  const std::string square = SignedTerm(right.square, "x²", true);
  const std::string xTerm = right.x == 0 ? "" : SignedTerm(right.x, "x", false);
  const std::string constant = SignedTerm(right.constant, "", false);
  switch (p) {
  case 0:
    return {square + SignedTerm(-right.x - (right.x == 0), "x", false) + constant};
  case 1:
    return {square + xTerm};
  case 2:
    return {square + "+(" + SignedTerm(right.x + 1, "x", true) + ")" + constant};
  case 3:
    return {square + SignedTerm(right.x + 1, "x", false) + constant};
  case 4:
    return {SignedTerm(right.constant, "", true) + xTerm + SignedTerm(right.square, "x²", false)};
  case 5:
    return {square + " " + xTerm + constant};
  case 6:
    return {square + xTerm + "+0" + constant};
  default:
    return {square + SignedTerm(right.square, "", false) + constant};
  }
}

// The hints of one row validated twice: every number they name is allowed.
void CheckHints(const Exercise &drawn, int row, int p, int k) {
  Exercise e = drawn;
  const answers::Answers right = answers::Solve(e);
  const auto &x = right.expansion;
  const auto &r = right.reduction;
  if (row > 1) {
    ASSERT_TRUE(CheckExpansion(e, x[0], x[1], x[2], x[3]).Passed);
  }
  if (row > 2) {
    ASSERT_TRUE(CheckReduction(e, r[0], r[1], r[2]).Passed);
  }
  const std::vector<std::string> texts = Slip(e, right, row, p, k);
  const std::vector<std::string_view> fields(texts.begin(), texts.end());
  std::set<long> allowed = NumbersOf(e, right);
  for (const std::string &t : texts) {
    for (long n : NumbersIn(t))
      allowed.insert(n);
  }
  Attempts attempts;
  for (int time = 0; time < 2; ++time) {
    // The real check of the slip, which leaves the exercise as the window has it.
    const CheckResult result = row == 1 ? CheckExpansion(e, texts[0], texts[1], texts[2], texts[3])
                               : row == 2 ? CheckReduction(e, texts[0], texts[1], texts[2])
                                          : CheckFinalExpression(e, texts[0]);
    if (result.Passed)
      return; // a slip that is a right answer after all
    NoteFailedRow(attempts, e, row, fields);
    const std::optional<Hint> hint = Diagnose(e, row, fields, attempts);
    if (!hint)
      continue;
    const std::vector<long> named = NumbersIn(hint->Text);
    if (hint->Kind == HintKind::WrongValue) {
      // «Pour x = 2, votre expression vaut …, mais le produit vaut …»: the value
      // at one of the values tried, and the product's own there.
      ASSERT_GE(named.size(), 3u) << hint->Text;
      const long at = named[0];
      ASSERT_LE(at, 4) << hint->Text;
      const bool negative = hint->Text.find("x = -") != std::string::npos;
      const long product = ValueAt(right, negative ? -at : at);
      ASSERT_EQ(named[2], std::labs(product)) << hint->Text;
      continue;
    }
    for (long n : named)
      ASSERT_TRUE(allowed.count(n))
          << e.Product << " row " << row << " " << ::testing::PrintToString(texts) << ": " << n
          << " in «" << hint->Text << "»";
  }
}

TEST(EveryDrawOfEveryLevel, NoHintNamesANumberFromElsewhere) {
  int played = 0;
  auto play = [&played](const Exercise &e) {
    const int row = 1 + played % 3, p = (played / 3) % 8, k = (played / 24) % (row == 1 ? 4 : 3);
    CheckHints(e, row, p, k);
    ++played;
  };
  for (int a = -10; a <= 10; ++a)
    for (int b = -10; b <= 10; ++b)
      for (int c = -10; c <= 10; ++c)
        for (int d = -10; d <= 10; ++d) {
          if (a == 0 || b == 0 || c == 0 || d == 0 || a * c + b * d == 0 || a * d + b * c == 0)
            continue;
          for (int orientation = 0; orientation < 4; ++orientation) {
            Exercise e;
            e.Level = a > 0 && b > 0 && c > 0 && d > 0 ? 1 : 2;
            e.A = a, e.B = b, e.C = c, e.D = d;
            e.FirstXFirst = orientation & 1;
            e.SecondXFirst = orientation & 2;
            e.Product = ProductText(e);
            // The x-terms of this orientation may cancel: no such draw.
            if (answers::Solve(e).x == 0)
              continue;
            play(e);
            if (::testing::Test::HasFatalFailure())
              return;
          }
        }
  for (int form = 0; form < 3; ++form)
    for (int a = 1; a <= 10; ++a)
      for (int b = 1; b <= 10; ++b)
        for (bool xFirst : {true, false}) {
          Exercise e;
          e.Level = 3;
          ScriptedRandom random(IdentityScript(form, a, b, xFirst));
          DrawCoefficients(e, random);
          // Every slip on every row of each identity.
          for (int row = 1; row <= 3; ++row)
            for (int p = 0; p < 8; ++p)
              for (int k = 0; k < (row == 1 ? 4 : 3); ++k)
                CheckHints(e, row, p, k);
          if (::testing::Test::HasFatalFailure())
            return;
        }
  EXPECT_GT(played, 500000);
}

} // namespace
