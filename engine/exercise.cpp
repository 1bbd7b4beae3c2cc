#include "exercise.h"

#include "random.h"

namespace {

std::int32_t DrawNumber(RandomSource &random) {
  return random.Below(10) + 1;
}

// One of the three identities, both factors in the same orientation. Every
// such product keeps its x² term and its number, so nothing is redrawn.
void DrawIdentity(Exercise &e, RandomSource &random) {
  constexpr Identity kForms[3] = {Identity::SquareOfSum, Identity::SquareOfDifference,
                                  Identity::Conjugates};
  const Identity form = kForms[random.Below(3)];
  const std::int32_t a = DrawNumber(random); // the coefficient of x
  const std::int32_t b = DrawNumber(random); // the number
  const bool xFirst = random.Below(2) == 0;
  SetIdentity(e, form, a, b, xFirst);
}

} // namespace

void DrawCoefficients(Exercise &exercise, RandomSource &random) {
  Exercise &e = exercise;
  if (e.Level == 3) {
    DrawIdentity(e, random);
    e.Product = ProductText(e);
    return;
  }
  e.Form = Identity::None;
  do {
    e.A = DrawNumber(random);
    e.B = DrawNumber(random);
    e.C = DrawNumber(random);
    e.D = DrawNumber(random);
    if (e.Level == 2) {
      for (std::int32_t *n : {&e.A, &e.B, &e.C, &e.D}) {
        if (random.Below(2) == 1)
          *n = -*n;
      }
    }
    e.FirstXFirst = random.Below(2) == 0;
    e.SecondXFirst = random.Below(2) == 0;
    // Whatever the orientations, the reduced expression must keep an x-term.
  } while (e.A * e.C + e.B * e.D == 0 || e.A * e.D + e.B * e.C == 0);
  e.Product = ProductText(e);
}

void SetIdentity(Exercise &exercise, Identity form, std::int32_t a, std::int32_t b, bool xFirst) {
  Exercise &e = exercise;
  e.Form = form;
  // The term written second carries the sign: (ax+b), (ax-b), (b+ax), (b-ax).
  const std::int32_t first = xFirst ? a : b;
  const std::int32_t second = xFirst ? b : a;
  e.A = e.C = first;
  e.B = form == Identity::SquareOfDifference ? -second : second;
  e.D = form == Identity::SquareOfSum ? second : -second;
  e.FirstXFirst = e.SecondXFirst = xFirst;
  e.Product = ProductText(e);
}

std::string FormatFactor(std::int32_t first, std::int32_t second, bool xFirst) {
  std::string text = "(";
  if (xFirst) {
    if (first == -1)
      text += '-';
    else if (first != 1)
      text += std::to_string(first);
    text += 'x';
    if (second > 0)
      text += '+';
    text += std::to_string(second);
  } else {
    text += std::to_string(first);
    text += second > 0 ? '+' : '-';
    // Widen before negating: -INT32_MIN does not fit in 32 bits.
    const std::int64_t magnitude = second < 0 ? -std::int64_t{second} : second;
    if (magnitude != 1)
      text += std::to_string(magnitude);
    text += 'x';
  }
  text += ')';
  return text;
}

std::string ProductText(const Exercise &exercise) {
  const std::string first = FormatFactor(exercise.A, exercise.B, exercise.FirstXFirst);
  if (exercise.Form == Identity::SquareOfSum || exercise.Form == Identity::SquareOfDifference)
    return first + "²";
  return first + FormatFactor(exercise.C, exercise.D, exercise.SecondXFirst);
}

std::string Instruction(const Exercise &exercise) {
  return "Développer et réduire " + exercise.Product;
}

std::string RowOneLead(const Exercise &exercise) {
  return exercise.Product + " = ";
}
