#pragma once

#include "exercise.h"

// An exercise as a draw leaves it, with its numbers and orientations given:
// the level that can draw them, and its product written.
inline Exercise Drawn(int a, int b, int c, int d, bool firstXFirst, bool secondXFirst) {
  Exercise e;
  e.Level = a > 0 && b > 0 && c > 0 && d > 0 ? 1 : 2;
  e.A = a, e.B = b, e.C = c, e.D = d;
  e.FirstXFirst = firstXFirst;
  e.SecondXFirst = secondXFirst;
  e.Product = ProductText(e);
  return e;
}
