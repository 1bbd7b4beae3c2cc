#pragma once

#include <string>

// A hint and the rule that gave it, shared by the diagnosis that picks the
// rule and the catalogue of wrong rules that names a computation.

// Which rule gave a hint. The rules are tried in this order for the field at
// fault: first the catalogue of wrong rules (wrongrules.h), which names a
// computation done wrong, then the rules on the form of what was typed.
enum class HintKind {
  // Rows 1 and 2: what is missing.
  MissingProducts, // row 1: an empty field; names the products missing by their factors
  EmptyField,      // row 2: the field is empty

  // The catalogue: a computation done wrong, with this exercise's numbers.
  // First the rules of the identities of level 3.
  CrossProductsMissing, // row 1: a square (a±b)² written a² + b²
  DoubleProductMissing, // row 3: a square (a±b)² written a² + b²; names the x-term of row 2
  DifferenceOfSquares,  // rows 1, 3: (a-b)² written a² - b²
  ConjugatesSign,       // rows 1, 3: (a+b)(a-b) written a² + b²
  MiddleTermOnce,       // rows 1-3: the x-term of a square written ab instead of 2ab
  DoubleProductSign,    // rows 1, 3: the x-term of a square, 2ab, with the opposite sign
  OppositeXTerms,       // row 2: an x-term kept in a product of conjugates
  ZeroXTerm,            // row 2: the x-term of conjugates left empty: 0 is written
  SquareSign,           // rows 1-3: a square term of (a±b)² with a minus sign
  Sign,                 // row 1: a product with the opposite sign
  SquareAsX,            // row 1: x × x written x
  SquareAsTwoX,         // row 1: x × x written 2x
  SquareNotSquared, // rows 1-3: x × x = x² but not the numbers: 4x × 4x as 4x², 3x × (-3x) as 3x²
  NumbersAdded,     // row 1: the two numbers added instead of multiplied
  SquareAsDouble, // rows 1-3: a term times itself doubled: 8x × 8x as 16x, (-9x) × (-9x) as 18x²
  Power,          // row 1: the right number with another power of x
  RowOneXTerms,   // row 2: one of row 1's two x-terms kept instead of their sum
  XTermsSideBySide,   // row 2: row 1's two x-terms both kept, in one field or two
  SumSign,            // row 2: the sum of the x-terms with the opposite sign
  SumSizesAdded,      // row 2: opposite signs, the numbers added instead of subtracted
  SumSizesSubtracted, // row 2: same signs, the numbers subtracted instead of added
  SumAsProduct,       // row 2: the x-terms multiplied instead of added
  SumSquare,          // row 2: the x-terms added into an x² term
  SumToZero,          // row 2: «0» for x-terms that do not cancel
  CopySign,           // row 2: the x² term or the constant copied with the opposite sign
  UnlikeTerms,        // rows 2-3: two terms of different degrees added together
  MissingTerm,        // row 3: a term of row 2 left out
  SignChanged,        // row 3: a term of row 2 copied with its sign changed or lost
  DigitsSwapped,      // row 3: a term of row 2 copied with its two digits swapped: 65x for 56x

  // The form of what was typed.
  Space,               // rows 1-2: a space in the term
  SpaceInExpression,   // row 3: a space in the expression
  CapitalX,            // a capital «X»
  DigitTwo,            // «x2» for «x²»
  PlusSign,            // rows 1-2: a «+» in front of a term
  MissingParentheses,  // rows 1-2: a right negative term without its parentheses
  PositiveParentheses, // rows 1-2: a right positive term between parentheses
  WrittenOne,          // a right term, or row 3's expression, with a coefficient 1 written
  SquareWritten,       // rows 1-2: a right term with x × x written out: «36xx», «36x*x»
  UncomputedSquare,    // rows 1-2: a right term left as a square: «2²», «(-5)²», «(3x)²»
  TimesSign,           // rows 1-2: a right term with a times sign: «6*x»
  NumberAfterX,        // rows 1-2: a right term with its number after x: «x²36»
  OtherWriting,        // rows 1-2: a right term written another way, e.g. «015x»
  RepeatedProduct,     // row 1: a term already typed in another field
  RepeatedTerm,        // row 2: a term already typed in another field
  Equation,            // row 3: a «=»
  ReturnToProduct,     // row 3: the product itself
  LeadingPlus,         // row 3: a «+» in front of the first term
  Parentheses,         // row 3: parentheses
  DoubleSign,          // row 3: two signs in a row
  SignLost,            // row 3: a term after the first without its sign
  ZeroTermKept,        // row 3: a term «0x» or «0» written
  Order,               // row 3: the three right terms in another order
  NotReduced,          // row 3: equal to the product but not reduced or not in that form
  WrongValue,          // row 3: a sum of terms that is not equal to the product
  NotAnIdentityTerm,   // row 1 at level 3, typed as the identity's terms: a term that is none
  NotAProduct,         // row 1: anything else
  NotAReducedTerm,     // row 2: anything else
  CopyRowTwo,          // row 3: anything else
};

struct Hint {
  int Field = 0;    // 0-based index of the field at fault within the row (row 3: always 0)
  std::string Text; // the hint, from the fixed table, with the exercise's and the typed terms
  HintKind Kind = HintKind::NotAProduct;
  bool Detailed = false; // Text says more than a first try's: the same slip came again
};

// What the diagnosis knows of the screen its hints are shown on.
struct HintSetting {
  bool Touch = false; // a touch screen: x² is typed with the «x²» button beside the row
};
