// The worked correction, checked as text for the worked exercise and against
// the independent solver for other draws.
#include <gtest/gtest.h>

#include "answers.h"
#include "attempts.h"
#include "checks.h"
#include "correction.h"
#include "drawn.h"
#include "exercise.h"
#include "random.h"
#include "scripted_random.h"

namespace {

using Lines = std::vector<std::string>;

// Products follow the written order of the factors, so (-15x) comes before 3x² on the first row,
// while the second row starts from x². The lines go through answers::Plain because the raw
// equations hold no ordinary space, unlike the expected texts here.
TEST(CorrectionLines, WorkedExercise) {
  const Exercise e = Drawn(-3, 2, 5, -1, true, false);
  EXPECT_EQ(
      answers::Plain(CorrectionLines(e)),
      (Lines{"(-3x+2)(5-x)",
             "Ligne 1 : (-3x)×5 = (-15x) ; (-3x)×(-x) = 3x² ; 2×5 = 10 ; 2×(-x) = (-2x)",
             "          (-15x) + 3x² + 10 + (-2x)",
             "Ligne 2 : (-15x) + (-2x) = (-17x), donc 3x² + (-17x) + 10", "Ligne 3 : 3x²-17x+10"}));
}

TEST(CorrectionLines, EqualXTermsAndCoefficientsOne) {
  EXPECT_EQ(answers::Plain(CorrectionLines(Drawn(1, 1, 1, 1, true, true))),
            (Lines{"(x+1)(x+1)", "Ligne 1 : x×x = x² ; x×1 = x ; 1×x = x ; 1×1 = 1",
                   "          x² + x + x + 1", "Ligne 2 : x + x = 2x, donc x² + 2x + 1",
                   "Ligne 3 : x²+2x+1"}));
}

// The correction only reads the draw: flags and terms left by the checks do not show.
TEST(CorrectionLines, IgnoresTheStateOfTheRows) {
  Exercise e = Drawn(-3, 2, 5, -1, true, false);
  const Lines fresh = CorrectionLines(e);
  // Texts that belong to no term of this draw, so any use of them would show in the lines.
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
    // Bit 0 puts x first in the first factor and bit 1 in the second, so the four values cover
    // each combination. The first draw with orientation 1 is the worked exercise.
    for (int orientation = 0; orientation < 4; ++orientation) {
      const Exercise e = Drawn(d.a, d.b, d.c, d.d, orientation & 1, orientation & 2);
      SCOPED_TRACE(e.Product);
      // The x coefficient is a*d + b*c when both factors have x in the same position and a*c + b*d
      // otherwise: (-3x+2)(5-x) gives -15 - 2 = -17. Both sums must be nonzero because each draw
      // is played in all four orientations.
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
      // k / 2 picks the term of the first factor and k % 2 that of the second, the same order as
      // the solver's expansion. For the worked exercise k = 1 gives (-3x)×(-x) = 3x².
      for (int k = 0; k < 4; ++k)
        products += (k ? " ; " : "") + first[k / 2] + "×" + second[k % 2] + " = " + x[k];

      // The x-terms are found by their power because their positions move: 1 and 2 when both
      // factors are written the same way round, 0 and 3 otherwise.
      std::vector<std::string> xTerms;
      for (int k = 0; k < 4; ++k) {
        if (right.expansionPowers[k] == "x")
          xTerms.push_back(x[k]);
      }
      // Must stop the test on failure, since both entries are indexed below.
      ASSERT_EQ(xTerms.size(), 2u);

      EXPECT_EQ(answers::Plain(CorrectionLines(e)),
                (Lines{answers::Product(e), products,
                       "          " + x[0] + " + " + x[1] + " + " + x[2] + " + " + x[3],
                       "Ligne 2 : " + xTerms[0] + " + " + xTerms[1] + " = " + r[1] + ", donc " +
                           r[0] + " + " + r[1] + " + " + r[2],
                       "Ligne 3 : " + right.final}));
    }
  }
}

// What the learner typed in a failed row, marked beside the right line: a
// wrong text beside the product or term it stands for, a product missing
// from the row, and other wrong texts at the end of the row's line.
TEST(CorrectionLines, MarkWhatTheLearnerTyped) {
  using Fields = std::vector<std::string_view>;
  // How a mark finds its place, as the cases show: a right text takes its product wherever it was
  // typed. A wrong text goes to the product it can be a slip of, so 15x in the second field is
  // marked beside (-15x), and 8x beside 3x×5 because 3 + 5 = 8. Otherwise it goes to the product
  // at its own position, if that is still free, or else to the end of the sum line. A product left
  // with neither is marked absent.
  struct Case {
    const char *name;
    Exercise exercise;
    int row;
    Fields fields;
    std::vector<std::pair<std::size_t, std::string>> marked; // the lines that change
  } const cases[] = {
      {"a wrong sign beside its product",
       Drawn(-3, 2, 5, -1, true, false),
       1,
       {"3x²", "15x", "(-2x)", "10"},
       {{1, "Ligne 1 : (-3x)×5 = (-15x) (vous aviez écrit 15x) ; (-3x)×(-x) = 3x² ; 2×5 = 10 ; "
            "2×(-x) = (-2x)"}}},
      {"the numbers added",
       Drawn(3, 2, 10, 5, true, true),
       1,
       {"30x²", "8x", "20x", "10"},
       {{1, "Ligne 1 : 3x×10x = 30x² ; 3x×5 = 15x (vous aviez écrit 8x) ; 2×10x = 20x ; "
            "2×5 = 10"}}},
      {"only first × first and last × last",
       Drawn(9, 2, 1, 6, true, true),
       1,
       {"9x²", "12", "", ""},
       {{1, "Ligne 1 : 9x×x = 9x² ; 9x×6 = 54x (absent de votre ligne) ; 2×x = 2x (absent de "
            "votre ligne) ; 2×6 = 12"}}},
      {"a wrong text at a product's place",
       Drawn(-3, 2, 5, -1, true, false),
       1,
       {"(-15x)", "3x²", "12", "(-2x)"},
       {{1, "Ligne 1 : (-3x)×5 = (-15x) ; (-3x)×(-x) = 3x² ; 2×5 = 10 (vous aviez écrit 12) ; "
            "2×(-x) = (-2x)"}}},
      {"a repeated product: the one it displaced is missing",
       Drawn(-3, 2, 5, -1, true, false),
       1,
       {"(-15x)", "3x²", "10", "10"},
       {{1, "Ligne 1 : (-3x)×5 = (-15x) ; (-3x)×(-x) = 3x² ; 2×5 = 10 ; 2×(-x) = (-2x) "
            "(absent de votre ligne)"}}},
      {"a text no part explains, at the place of a product typed elsewhere",
       Drawn(-3, 2, 5, -1, true, false),
       1,
       {"12", "(-15x)", "10", "(-2x)"},
       {{1, "Ligne 1 : (-3x)×5 = (-15x) ; (-3x)×(-x) = 3x² (absent de votre ligne) ; 2×5 = 10 ; "
            "2×(-x) = (-2x)"},
        {2, "          (-15x) + 3x² + 10 + (-2x) (vous aviez écrit 12)"}}},
      {"a wrong text that another field has right: marked at its own place",
       Drawn(-3, 2, 5, -1, true, false),
       1,
       {"(-15x)", "15x", "10", "(-2x)"},
       {{1, "Ligne 1 : (-3x)×5 = (-15x) ; (-3x)×(-x) = 3x² (vous aviez écrit 15x) ; 2×5 = 10 ; "
            "2×(-x) = (-2x)"}}},
      {"the sum's sign",
       Drawn(-3, 2, 5, -1, true, false),
       2,
       {"3x²", "17x", "10"},
       {{3, "Ligne 2 : (-15x) + (-2x) = (-17x) (vous aviez écrit 17x), donc 3x² + (-17x) + 10"}}},
      {"a copy's sign",
       Drawn(-3, 2, 5, -1, true, false),
       2,
       {"3x²", "(-17x)", "(-10)"},
       {{3, "Ligne 2 : (-15x) + (-2x) = (-17x), donc 3x² + (-17x) + 10 (vous aviez écrit "
            "(-10))"}}},
      {"both x-terms kept",
       Drawn(-3, 2, 5, -1, true, false),
       2,
       {"3x²", "(-15x)", "(-2x)"},
       {{3, "Ligne 2 : (-15x) + (-2x) = (-17x) (vous aviez écrit (-15x) et (-2x)), donc 3x² + "
            "(-17x) + 10 (absent de votre ligne)"}}},
      {"conjugates: an x-term kept",
       [] {
         // At level 3 the x-terms can cancel: (3x+2)(3x-2) gives (-6x) + 6x = 0, so the right
         // middle term is 0 and the typed 6x is marked beside that sum.
         Exercise e;
         e.Level = 3;
         ScriptedRandom random(IdentityScript(2, 3, 2, true)); // (3x+2)(3x-2)
         DrawCoefficients(e, random);
         return e;
       }(),
       2,
       {"9x²", "6x", "(-4)"},
       {{4, "Ligne 2 : (-6x) + 6x = 0 (vous aviez écrit 6x), donc 9x² + 0 + (-4)"}}},
      {"row 3",
       Drawn(-3, 2, 5, -1, true, false),
       3,
       {"3x²+17x+10"},
       {{4, "Ligne 3 : 3x²-17x+10 (vous aviez écrit 3x²+17x+10)"}}},
      {"two wrong texts for one place: each at its own",
       Drawn(-3, 2, 5, -1, true, false),
       1,
       {"(-3x²)", "12", "10", "(-2x)"},
       {{1, "Ligne 1 : (-3x)×5 = (-15x) (absent de votre ligne) ; (-3x)×(-x) = 3x² (vous aviez "
            "écrit (-3x²)) ; 2×5 = 10 ; 2×(-x) = (-2x)"},
        {2, "          (-15x) + 3x² + 10 + (-2x) (vous aviez écrit 12)"}}},
      {"a long text is cut",
       Drawn(-3, 2, 5, -1, true, false),
       3,
       {"3x²-17x+10+éééééééééééééééééééééééééééééé"},
       {{4, "Ligne 3 : 3x²-17x+10 (vous aviez écrit 3x²-17x+10+éééééééééééééé…)"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the checks below change the flags of the exercise and the table is const.
    Exercise e = c.exercise;
    const answers::Answers right = answers::Solve(e);
    // The rows before the failed one must really pass, since NoteFailedRow keeps nothing for a row
    // that is not open.
    if (c.row > 1) {
      ASSERT_TRUE(CheckExpansion(e, right.expansion[0], right.expansion[1], right.expansion[2],
                                 right.expansion[3])
                      .Passed);
    }
    if (c.row > 2) {
      ASSERT_TRUE(
          CheckReduction(e, right.reduction[0], right.reduction[1], right.reduction[2]).Passed);
    }
    Attempts attempts;
    NoteFailedRow(attempts, e, c.row, c.fields);
    // Starts from the unmarked correction and replaces only the listed lines, so a mark that
    // strays onto another line fails the comparison.
    Lines expected = answers::Plain(CorrectionLines(e));
    for (const auto &[line, marked] : c.marked)
      expected[line] = marked;
    EXPECT_EQ(answers::Plain(CorrectionLines(e, attempts)), expected);
  }
}

// Each equation of the correction, «(-3x)×5 = (-15x)», «(-15x) + (-2x) =
// (-17x)», «(3x)² = 9x²», «2 × 3x × 2», holds no space a line may break at.
TEST(CorrectionLines, EachEquationStaysWhole) {
  // The label holds ordinary spaces of its own and is cut off first. Its length also serves for
  // row 2, whose label differs only in the digit.
  const std::string_view label = "Ligne 1 : ";
  // Looks for the ordinary space alone; a no-break space is encoded in UTF-8 by other bytes and
  // does not count.
  auto noSpace = [](std::string_view equation) {
    return equation.find(' ') == std::string_view::npos;
  };
  // Cuts at each " ; " and drops its three bytes before searching again. The text after the last
  // separator is added once the loop ends, so a line without separator gives one part.
  auto segments = [](std::string_view line) {
    std::vector<std::string_view> parts;
    for (std::size_t at = line.find(" ; "); at != std::string_view::npos; at = line.find(" ; ")) {
      parts.push_back(line.substr(0, at));
      line.remove_prefix(at + 3);
    }
    parts.push_back(line);
    return parts;
  };
  // A fixed seed, so a failure comes back with the same draws; there are 50 for each level.
  SeededRandom random(29);
  for (int level : {1, 2, 3}) {
    Exercise e;
    e.Level = static_cast<std::int8_t>(level);
    for (int draw = 0; draw < 50; ++draw) {
      DrawCoefficients(e, random);
      SCOPED_TRACE(e.Product);
      // Kept in a named variable because the views taken below point into these strings.
      const Lines lines = CorrectionLines(e);
      for (std::string_view product : segments(std::string_view(lines[1]).substr(label.size())))
        EXPECT_TRUE(noSpace(product)) << product;
      const std::size_t row2 = level == 3 ? 4 : 3;
      const std::string_view sum = std::string_view(lines[row2]).substr(label.size());
      // Only the sum before ", donc" is an equation. The reduced expression after it has ordinary
      // spaces and may be broken across lines.
      EXPECT_TRUE(noSpace(sum.substr(0, sum.find(", donc")))) << sum;
      if (level == 3) {
        // At level 3 this extra line has a label of another length, so the text is taken after its
        // first " : " instead.
        const std::string_view by = std::string_view(lines[3]).substr(lines[3].find(" : ") + 3);
        for (std::string_view term : segments(by))
          EXPECT_TRUE(noSpace(term)) << term;
        EXPECT_EQ(lines.back().find(" × "), std::string::npos) << lines.back();
      }
    }
  }
}

// No failed row, or only rows never checked: the correction as it always was.
// A row that failed and then passed keeps its mark: it says what was typed.
TEST(CorrectionLines, MarksOnlyRowsThatFailed) {
  Exercise e = Drawn(-3, 2, 5, -1, true, false);
  Attempts attempts;
  EXPECT_EQ(CorrectionLines(e, attempts), CorrectionLines(e));
  NoteFailedRow(attempts, e, 2, {"3x²", "17x", "10"}); // row 2 is not open: not kept
  EXPECT_EQ(CorrectionLines(e, attempts), CorrectionLines(e));

  // Noted while the row is still failed; the right answers that follow pass the row and must not
  // erase the note.
  NoteFailedRow(attempts, e, 1, {"3x²", "15x", "(-2x)", "10"});
  ASSERT_TRUE(CheckExpansion(e, "3x²", "(-15x)", "(-2x)", "10").Passed);
  const Lines lines = CorrectionLines(e, attempts);
  EXPECT_NE(lines[1].find("(vous aviez écrit 15x)"), std::string::npos);
  // Row 2 is open by now, but the attempt noted while it was closed was dropped, not held back, so
  // its line is still unmarked.
  EXPECT_EQ(lines[3], CorrectionLines(e)[3]);
}

} // namespace
