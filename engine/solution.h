#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct Exercise;

// The answers the three rows expect for a drawn exercise, as the checks
// compare them. For «(-3x+2)(5-x)»:
//   Expansion {"3x²", "(-15x)", "(-2x)", "10"} (x², x, x, constant),
//   Reduction {"3x²", "(-17x)", "10"}, Final "3x²-17x+10".
struct Solution {
  std::array<std::string, 4> Expansion;
  std::array<std::string, 3> Reduction;
  std::string Final;
};

// Only reads the draw (A..D and the orientations); the exercise's own terms
// and flags are left as they are.
Solution SolutionOf(const Exercise &exercise);

// The x-term of row 2 when the two x-terms of row 1 cancel, as they do in a
// product of conjugates, e.g. «(3x+2)(3x-2)»: row 2 «9x²», «0», «(-4)».
inline constexpr std::string_view kNoXTerm = "0";

// The x-term of row 2 in the row notation: the sum of the two x-terms of
// row 1, e.g. "(-15x)" and "(-2x)" give "(-17x)"; "6x" and "(-6x)" give "0".
std::string ReducedXTermOf(const Exercise &exercise);

// The text row 3 expects, from the terms established by rows 1 and 2:
// Terms[0] and Terms[3] in the row notation, ReducedXTerm without its
// parentheses, e.g. "3x²", "-17x", "10" -> "3x²-17x+10". An x-term of "0" is
// left out: "9x²", "0", "(-4)" -> "9x²-4".
std::string ExpectedFinal(const Exercise &exercise);

// At level 3, row 1 by the identity itself instead of the four products: the
// terms of row 2 that are not 0, in the row notation. (3x+2)² gives
// {"9x²", "12x", "4"} (a², 2ab, b²), (3x+2)(3x-2) gives {"9x²", "(-4)"}
// (a², -b²); empty at levels 1 and 2. Only reads the draw.
std::vector<std::string> IdentityExpansion(const Exercise &exercise);

// One product of the distributive law: a term of the first factor times a
// term of the second, and the term they give, each in the row notation.
// For «(-3x+2)(5-x)» the first one is {"(-3x)", "5", "(-15x)"}.
struct PartialProduct {
  std::string First, Second, Product;
};

// The four products in the order of the distributive law, by written
// position: first by first, first by second, second by first, second by
// second. The correction and the worksheet's key list row 1 in this order.
// Only reads the draw (A..D and the orientations).
std::array<PartialProduct, 4> PartialProducts(const Exercise &exercise);
