#pragma once

#include <array>
#include <cstdint>
#include <string>

class RandomSource;

// Which identity a level-3 product is an instance of; None at levels 1 and 2.
enum class Identity : std::int8_t {
  None,
  SquareOfSum,        // (a+b)², e.g. «(3x+2)²», «(5+2x)²»
  SquareOfDifference, // (a-b)², e.g. «(3x-2)²», «(5-2x)²»
  Conjugates,         // (a+b)(a-b), the sum first, e.g. «(3x+2)(3x-2)», «(2+3x)(2-3x)»
};

// The exercise in progress: the product (a·x or constant first in each
// factor) and what the three rows have established so far.
struct Exercise {
  std::int8_t Level = 0; // 1, 2 or 3 once a level is chosen
  // At level 3 the identity drawn. A..D and the orientations keep their
  // meaning: «(3x+2)²» is A=3, B=2, C=3, D=2, both x-first; «(5-2x)²» is A=5,
  // B=-2, C=5, D=-2, both constant-first.
  Identity Form = Identity::None;

  // Factor 1 is made of A and B, factor 2 of C and D; A and C are the numbers
  // written first in their factor.
  std::int32_t A = 0, B = 0, C = 0, D = 0;
  bool FirstXFirst = false;  // factor 1 reads (Ax+B), otherwise (A+Bx)
  bool SecondXFirst = false; // factor 2 reads (Cx+D), otherwise (C+Dx)
  std::string Product;       // e.g. "(3x+5)(2-7x)", "(3x+2)²"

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

// Draws A..D and both orientations for the current Level and writes Product.
//
// Levels 1 and 2: the four magnitudes, Below(10) + 1 each; at level 2 only,
// the four signs, Below(2) each (1 for minus); the two orientations, Below(2)
// each (0 for x first). The whole draw is repeated until neither A·C + B·D nor
// A·D + B·C is zero. Form is None.
//
// Level 3, in this order and never repeated: the form, Below(3) (0 the square
// of a sum, 1 the square of a difference, 2 the conjugates); a, the
// coefficient of x, Below(10) + 1; b, the number, Below(10) + 1; the
// orientation of both factors, Below(2) (0 for x first). Form 2, a = 3, b = 2,
// x first gives «(3x+2)(3x-2)»; form 1, a = 2, b = 5, number first «(5-2x)²».
void DrawCoefficients(Exercise &exercise, RandomSource &random);

// Sets A..D, both orientations and Product for an identity: a the
// coefficient of x, b the number (both positive), xFirst for x first in both
// factors. (Conjugates, 3, 2, true) gives «(3x+2)(3x-2)», (SquareOfDifference,
// 2, 5, false) «(5-2x)²». Level is left as it is.
void SetIdentity(Exercise &exercise, Identity form, std::int32_t a, std::int32_t b, bool xFirst);

// One factor, e.g. (3, 5, true) -> "(3x+5)", (7, -1, false) -> "(7-x)".
std::string FormatFactor(std::int32_t first, std::int32_t second, bool xFirst);

// The two factors side by side, e.g. "(3x+5)(2-7x)", or for the square of a
// sum or of a difference the one factor squared, e.g. "(3x+2)²".
std::string ProductText(const Exercise &exercise);

// "Développer et réduire " followed by the product.
std::string Instruction(const Exercise &exercise);

// The lead of row 1: the product followed by " = ".
std::string RowOneLead(const Exercise &exercise);
