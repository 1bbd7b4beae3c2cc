#pragma once

// The right answers of an exercise, found independently of the engine: the
// product is expanded as a polynomial and its terms written by this file's own
// small formatter.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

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

// The product as the window shows it, e.g. «(-3x+2)(5-x)», and a square of a
// sum or of a difference as one factor squared, «(3x+2)²».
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
  const std::string first = factor(e.A, e.B, e.FirstXFirst);
  if (e.Form == Identity::SquareOfSum || e.Form == Identity::SquareOfDifference)
    return first + "²";
  return first + factor(e.C, e.D, e.SecondXFirst);
}

struct Answers {
  // Row 1, in the order term-by-term expansion gives them, with their values and powers.
  std::array<std::string, 4> expansion;
  std::array<int, 4> expansionValues;
  std::array<std::string, 4> expansionPowers;
  // Row 2: the coefficients of x², x and the constant, and their terms; an
  // x coefficient of 0 (conjugates) is written «0» and left out of row 3.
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
  a.reduction = {RowTerm(a.square, "x²"), a.x == 0 ? "0" : RowTerm(a.x, "x"),
                 RowTerm(a.constant, "")};
  a.final = SignedTerm(a.square, "x²", true) + (a.x == 0 ? "" : SignedTerm(a.x, "x", false)) +
            SignedTerm(a.constant, "", false);
  return a;
}

// A level-3 draw as the draw's four values give it: the form (0 the square of a
// sum, 1 of a difference, 2 the conjugates), a the coefficient of x, b the
// number, both in 1..10, and whether both factors are written x first.
struct IdentityDraw {
  int form, a, b;
  bool xFirst;
};

// The product of an identity, written from its letters: «(3x+2)²», «(5-2x)²»,
// «(2+3x)(2-3x)».
inline std::string IdentityProduct(const IdentityDraw &d) {
  const std::string ax = (d.a == 1 ? "" : std::to_string(d.a)) + "x", b = std::to_string(d.b);
  const std::string first = d.xFirst ? ax : b, second = d.xFirst ? b : ax;
  const std::string sum = "(" + first + "+" + second + ")";
  const std::string difference = "(" + first + "-" + second + ")";
  return d.form == 0 ? sum + "²" : d.form == 1 ? difference + "²" : sum + difference;
}

// The rows of an identity, by the identity rather than by distributing: with
// u the term written first and v the one written second, (u+v)² = u² + 2uv + v²,
// (u-v)² = u² - 2uv + v², (u+v)(u-v) = u² - v². Row 1 in term-by-term order:
// u·u, u·(±v), (±v)·u, (±v)·(±v).
inline Answers SolveIdentity(const IdentityDraw &d) {
  const int uu = d.xFirst ? d.a * d.a : d.b * d.b; // u²
  const int vv = d.xFirst ? d.b * d.b : d.a * d.a; // v²
  const int uv = d.a * d.b;                        // the coefficient of x in u·v
  const int firstSign = d.form == 1 ? -1 : 1;      // the sign of v in factor 1
  const int secondSign = d.form == 0 ? 1 : -1;     // the sign of v in factor 2
  const std::string uPower = d.xFirst ? "x²" : "", vPower = d.xFirst ? "" : "x²";
  Answers r{};
  r.expansionValues = {uu, secondSign * uv, firstSign * uv, firstSign * secondSign * vv};
  r.expansionPowers = {uPower, "x", "x", vPower};
  for (int k = 0; k < 4; ++k)
    r.expansion[k] = RowTerm(r.expansionValues[k], r.expansionPowers[k]);
  const int middle = d.form == 0 ? 2 * uv : d.form == 1 ? -2 * uv : 0;
  const int last = d.form == 2 ? -vv : vv;
  r.square = d.xFirst ? uu : last;
  r.x = middle;
  r.constant = d.xFirst ? last : uu;
  r.reduction = {RowTerm(r.square, "x²"), middle == 0 ? "0" : RowTerm(middle, "x"),
                 RowTerm(r.constant, "")};
  r.final = SignedTerm(r.square, "x²", true) + (middle == 0 ? "" : SignedTerm(middle, "x", false)) +
            SignedTerm(r.constant, "", false);
  return r;
}

// The identity applied, as the correction's last line writes it:
// «(5-2x)² = 5² - 2 × 5 × 2x + (2x)² = 4x²-20x+25».
inline std::string IdentityLine(const IdentityDraw &d) {
  const std::string ax = (d.a == 1 ? "" : std::to_string(d.a)) + "x", b = std::to_string(d.b);
  const std::string axSquared = d.a == 1 ? "x²" : "(" + ax + ")²", bSquared = b + "²";
  const std::string u = d.xFirst ? ax : b, v = d.xFirst ? b : ax;
  const std::string uSquared = d.xFirst ? axSquared : bSquared;
  const std::string vSquared = d.xFirst ? bSquared : axSquared;
  const std::string applied = d.form == 2 ? uSquared + " - " + vSquared
                                          : uSquared + (d.form == 0 ? " + " : " - ") + "2 × " + u +
                                                " × " + v + " + " + vSquared;
  return IdentityProduct(d) + " = " + applied + " = " + SolveIdentity(d).final;
}

// A correction line with its no-break spaces (U+00A0) read as spaces.
inline std::string Plain(std::string line) {
  const std::string keep = "\u00A0";
  for (std::size_t at = line.find(keep); at != std::string::npos; at = line.find(keep, at))
    line.replace(at, keep.size(), " ");
  return line;
}
inline std::vector<std::string> Plain(std::vector<std::string> lines) {
  for (std::string &line : lines)
    line = Plain(line);
  return lines;
}

} // namespace answers
