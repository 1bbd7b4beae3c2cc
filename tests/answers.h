#pragma once

// The right answers of an exercise, found independently of the engine: the
// product is expanded as a polynomial and its terms written by this file's own
// small formatter.
#include <array>
#include <cstdlib>
#include <string>

#include "exercise.h"

namespace answers {

// A term as the learner writes it in rows 1 and 2: «(-15x)», «x²», «10».
inline std::string RowTerm(int value, const std::string &power) {
  const int magnitude = std::abs(value);
  const std::string body =
      (magnitude == 1 && !power.empty() ? "" : std::to_string(magnitude)) + power;
  return value < 0 ? "(-" + body + ")" : body;
}

// A term of row 3: its sign, then its digits and power without parentheses.
inline std::string SignedTerm(int value, const std::string &power, bool first) {
  const int magnitude = std::abs(value);
  const std::string body =
      (magnitude == 1 && !power.empty() ? "" : std::to_string(magnitude)) + power;
  return (value < 0 ? "-" : first ? "" : "+") + body;
}

// The product as the window shows it, e.g. «(-3x+2)(5-x)».
inline std::string Product(const Exercise &e) {
  auto factor = [](int first, int second, bool xFirst) {
    auto x = [](int coefficient) {
      return (coefficient == -1  ? std::string("-")
              : coefficient == 1 ? std::string()
                                 : std::to_string(coefficient)) +
             "x";
    };
    const std::string sign = xFirst ? (second > 0 ? "+" : "") : (second > 0 ? "+" : "-");
    return "(" + (xFirst ? x(first) : std::to_string(first)) + sign +
           (xFirst ? std::to_string(second) : x(std::abs(second))) + ")";
  };
  return factor(e.A, e.B, e.FirstXFirst) + factor(e.C, e.D, e.SecondXFirst);
}

struct Answers {
  // Row 1, in the order term-by-term expansion gives them, with their values and powers.
  std::array<std::string, 4> expansion;
  std::array<int, 4> expansionValues;
  std::array<std::string, 4> expansionPowers;
  // Row 2: the coefficients of x², x and the constant, and their terms.
  int square, x, constant;
  std::array<std::string, 3> reduction;
  // Row 3.
  std::string final;
};

inline Answers Solve(const Exercise &e) {
  struct Part {
    int value, degree;
  };
  const Part f1[2] = {{e.A, e.FirstXFirst ? 1 : 0}, {e.B, e.FirstXFirst ? 0 : 1}};
  const Part f2[2] = {{e.C, e.SecondXFirst ? 1 : 0}, {e.D, e.SecondXFirst ? 0 : 1}};
  const std::string powers[3] = {"", "x", "x²"};
  Answers a{};
  int coefficient[3] = {0, 0, 0};
  int k = 0;
  for (const Part &p : f1) {
    for (const Part &q : f2) {
      const int value = p.value * q.value, degree = p.degree + q.degree;
      coefficient[degree] += value;
      a.expansionValues[k] = value;
      a.expansionPowers[k] = powers[degree];
      a.expansion[k++] = RowTerm(value, powers[degree]);
    }
  }
  a.square = coefficient[2];
  a.x = coefficient[1];
  a.constant = coefficient[0];
  a.reduction = {RowTerm(a.square, "x²"), RowTerm(a.x, "x"), RowTerm(a.constant, "")};
  a.final = SignedTerm(a.square, "x²", true) + SignedTerm(a.x, "x", false) +
            SignedTerm(a.constant, "", false);
  return a;
}

} // namespace answers
