/*
 * Checks how a coefficient is turned into the text of a term, and how the four products of two
 * factors become the terms row 1 expects. ComputeExpectedTerms picks the products by the
 * orientation of each factor, and its texts follow the same notation as FormatTerm.
 */
#include <gtest/gtest.h>

#include "drawn.h"
#include "exercise.h"
#include "notation.h"

namespace {

// Negative terms take parentheses, and a coefficient of 1 is dropped before x or x² but kept for a
// constant. Zero is written "(0x)".
TEST(FormatTerm, WritesTheRowNotation) {
  struct Case {
    int value;
    std::string_view power;
    const char *text;
  } const cases[] = {
      {6, kSquare, "6x²"},       {-6, kSquare, "(-6x²)"},     {1, kSquare, "x²"},
      {-1, kSquare, "(-x²)"},    {15, kFirstPower, "15x"},    {-15, kFirstPower, "(-15x)"},
      {1, kFirstPower, "x"},     {-1, kFirstPower, "(-x)"},   {12, kConstant, "12"},
      {-12, kConstant, "(-12)"}, {1, kConstant, "1"},         {-1, kConstant, "(-1)"},
      {100, kSquare, "100x²"},   {-100, kSquare, "(-100x²)"}, {0, kFirstPower, "(0x)"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FormatTerm(c.value, c.power), c.text) << c.value << " " << c.power;
}

TEST(ComputeExpectedTerms, PicksTheProductsByOrientation) {
  // A=2, B=3, C=5, D=7: AC=10, AD=14, BC=15, BD=21.
  struct Case {
    // In (2x+3)(5+7x) D carries the x, so x² comes from AD = 14 and the constant from BC = 15.
    bool firstXFirst, secondXFirst;
    std::array<std::string, 4> terms;
  } const cases[] = {
      {true, true, {"10x²", "14x", "15x", "21"}},   // (2x+3)(5x+7)
      {true, false, {"14x²", "10x", "21x", "15"}},  // (2x+3)(5+7x)
      {false, true, {"15x²", "10x", "21x", "14"}},  // (2+3x)(5x+7)
      {false, false, {"21x²", "14x", "15x", "10"}}, // (2+3x)(5+7x)
  };
  for (const auto &c : cases) {
    Exercise e = Drawn(2, 3, 5, 7, c.firstXFirst, c.secondXFirst);
    // All set beforehand, so the check below proves that they are reset.
    e.Found = {true, true, true, true};
    ComputeExpectedTerms(e);
    EXPECT_EQ(e.Terms, c.terms) << c.firstXFirst << c.secondXFirst;
    EXPECT_EQ(e.Found, (std::array<bool, 4>{}));
    EXPECT_EQ(e.AC, 10);
    EXPECT_EQ(e.AD, 14);
    EXPECT_EQ(e.BC, 15);
    EXPECT_EQ(e.BD, 21);
  }
}

TEST(ComputeExpectedTerms, WorkedExerciseAndUnitCoefficients) {
  Exercise e = Drawn(-3, 2, 5, -1, true, false); // (-3x+2)(5-x)
  ComputeExpectedTerms(e);
  // In (-3x+2)(5-x), AD = 3 gives x².
  EXPECT_EQ(e.Terms, (std::array<std::string, 4>{"3x²", "(-15x)", "(-2x)", "10"}));

  e = Drawn(1, 1, 1, 1, true, true); // (x+1)(x+1): both x-terms must still be typed
  ComputeExpectedTerms(e);
  EXPECT_EQ(e.Terms, (std::array<std::string, 4>{"x²", "x", "x", "1"}));
  EXPECT_EQ(e.Found, (std::array<bool, 4>{}));

  e = Drawn(-1, 1, 1, -1, true, true); // (-x+1)(x-1)
  ComputeExpectedTerms(e);
  EXPECT_EQ(e.Terms, (std::array<std::string, 4>{"(-x²)", "x", "x", "(-1)"}));

  e = Drawn(-10, 10, -10, -10, true, true);
  ComputeExpectedTerms(e);
  EXPECT_EQ(e.Terms, (std::array<std::string, 4>{"100x²", "100x", "(-100x)", "(-100)"}));
}

} // namespace
