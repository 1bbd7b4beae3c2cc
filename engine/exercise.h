#pragma once

#include <array>
#include <cstdint>
#include <string>

class RandomSource;

// The exercise in progress: the product (a·x or constant first in each
// factor) and what the three rows have established so far.
struct Exercise {
  std::int8_t Level = 0; // 1 or 2 once a level is chosen

  // Factor 1 is made of A and B, factor 2 of C and D; A and C are the numbers
  // written first in their factor.
  std::int32_t A = 0, B = 0, C = 0, D = 0;
  bool FirstXFirst = false;  // factor 1 reads (Ax+B), otherwise (A+Bx)
  bool SecondXFirst = false; // factor 2 reads (Cx+D), otherwise (C+Dx)
  std::string Product;       // e.g. "(3x+5)(2-7x)"

  // The four products, stored when the expected terms are computed.
  std::int32_t AC = 0, AD = 0, BC = 0, BD = 0;

  // Expected terms of the expansion: x², first x-term, second x-term, constant.
  std::array<std::string, 4> Terms;
  // Row 1: which of Terms were typed. Row 2 reuses the first three for the
  // x² term, the reduced x-term and the constant.
  std::array<bool, 4> Found{};
  std::string ReducedXTerm;

  bool FirstLineValidated = false;
  bool SecondLineValidated = false;
};

// Draws A..D and both orientations for the current Level, redrawing until
// neither A·C + B·D nor A·D + B·C is zero, and writes Product.
void DrawCoefficients(Exercise &exercise, RandomSource &random);

// One factor, e.g. (3, 5, true) -> "(3x+5)", (7, -1, false) -> "(7-x)".
std::string FormatFactor(std::int32_t first, std::int32_t second, bool xFirst);

// The two factors side by side, e.g. "(3x+5)(2-7x)".
std::string ProductText(const Exercise &exercise);

// "Développer et réduire " followed by the product.
std::string Instruction(const Exercise &exercise);

// The lead of row 1: the product followed by " = ".
std::string RowOneLead(const Exercise &exercise);
