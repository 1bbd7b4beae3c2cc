/*
 * Converts between signed coefficients and the text of a term. ComputeExpectedTerms multiplies the
 * factors out, sorts the products by power and passes them to FormatTerm; CoefficientOf and
 * StripParentheses take such texts apart again.
 */
#include "notation.h"

#include "exercise.h"

std::string FormatTerm(std::int32_t value, std::string_view power) {
  if (!power.empty() && (value == 1 || value == -1))
    return value == 1 ? std::string(power) : "(-" + std::string(power) + ")";
  if (value <= 0)
    return "(" + std::to_string(value) + std::string(power) + ")";
  return std::to_string(value) + std::string(power);
}

void ComputeExpectedTerms(Exercise &exercise) {
  Exercise &e = exercise;
  e.AC = e.A * e.C;
  e.AD = e.A * e.D;
  e.BC = e.B * e.C;
  e.BD = e.B * e.D;

  // Which product is which term depends on where x stands in each factor; the
  // x-terms keep the order in which term-by-term expansion produces them.
  std::int32_t square, x1, x2, constant;
  if (e.FirstXFirst && e.SecondXFirst) { // (Ax+B)(Cx+D)
    square = e.AC, x1 = e.AD, x2 = e.BC, constant = e.BD;
  } else if (e.FirstXFirst) { // (Ax+B)(C+Dx)
    // For (2x+3)(5-4x), with A=2, B=3, C=5 and D=-4, the terms become «(-8x²)», «10x», «(-12x)»
    // and «15».
    square = e.AD, x1 = e.AC, x2 = e.BD, constant = e.BC;
  } else if (e.SecondXFirst) { // (A+Bx)(Cx+D)
    square = e.BC, x1 = e.AC, x2 = e.BD, constant = e.AD;
  } else { // (A+Bx)(C+Dx)
    square = e.BD, x1 = e.AD, x2 = e.BC, constant = e.AC;
  }
  e.Terms = {FormatTerm(square, kSquare), FormatTerm(x1, kFirstPower), FormatTerm(x2, kFirstPower),
             FormatTerm(constant, kConstant)};
  e.Found = {};
}

// The text must contain an x: the scan stops there, which leaves out the power and a closing
// parenthesis. An empty rest or a bare «-» stands for an unwritten 1.
std::string CoefficientOf(std::string_view term) {
  std::string coefficient;
  for (char c : term.substr(0, term.find('x'))) {
    if (c != '(')
      coefficient += c;
  }
  if (coefficient.empty())
    return "1";
  if (coefficient == "-")
    return "-1";
  return coefficient;
}

std::string StripParentheses(std::string_view term) {
  if (term.empty() || term.front() != '(')
    return std::string(term);
  if (term.size() <= 2)
    return {};
  return std::string(term.substr(1, term.size() - 2));
}
