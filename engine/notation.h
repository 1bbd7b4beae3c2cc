#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Exercise;

// Powers of x as the learner types them ("²" is U+00B2, UTF-8 encoded).
inline constexpr std::string_view kSquare = "x²";
inline constexpr std::string_view kFirstPower = "x";
inline constexpr std::string_view kConstant = "";

// One term in the notation of rows 1 and 2: a negative term between
// parentheses, no "+", and no digit 1 in front of a power.
// (6, "x²") -> "6x²", (-1, "x") -> "(-x)", (-12, "") -> "(-12)".
std::string FormatTerm(std::int32_t value, std::string_view power);

// Stores the four products, writes the four expected terms of the expansion
// in the order x², x, x, constant, and clears Found.
void ComputeExpectedTerms(Exercise &exercise);

// The coefficient of an x-term as a decimal text: "(-15x)" -> "-15",
// "x" -> "1", "(-x)" -> "-1".
std::string CoefficientOf(std::string_view term);

// "(-17x)" -> "-17x"; a term that does not begin with "(" is left as it is.
std::string StripParentheses(std::string_view term);
