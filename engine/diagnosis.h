#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Exercise;

// Which rule of the hint table gave a hint, in the table's order: the first
// rule that applies to the field at fault wins.
enum class HintKind {
  EmptyField,         // rows 1-2: the field is empty
  Space,              // rows 1-2: a space in the term
  SpaceInExpression,  // row 3: a space in the expression
  CapitalX,           // a capital «X»
  DigitTwo,           // «x2» for «x²»
  PlusSign,           // rows 1-2: a «+» in front of a term
  MissingParentheses, // rows 1-2: a negative expected term without its parentheses
  WrittenOne,         // rows 1-2: an expected term with its coefficient 1 written
  RowOneXTerms,       // row 2: one of row 1's two x-terms, not their sum
  Sign,               // rows 1-2: the opposite of an expected term
  Power,              // row 1: an expected coefficient with the wrong power of x
  RepeatedProduct,    // row 1: a term already typed in another field
  RepeatedTerm,       // row 2: a term already typed in another field
  LeadingPlus,        // row 3: a «+» in front of the first term
  Parentheses,        // row 3: parentheses
  Order,              // row 3: the three right terms in another order
  NotReduced,         // row 3: equal to the product but not reduced or not in that form
  WrongValue,         // row 3: a sum of terms that is not equal to the product
  NotAProduct,        // row 1: anything else
  NotAReducedTerm,    // row 2: anything else
  CopyRowTwo,         // row 3: anything else
};

struct Hint {
  int Field = 0;    // 0-based index of the field at fault within the row (row 3: always 0)
  std::string Text; // the hint, from the fixed table, with its terms and values filled in
  HintKind Kind = HintKind::NotAProduct;
};

// For a failed validation of row 1, 2 or 3 (`row`), with the texts of that
// row's fields in screen order (4, 3 or 1 texts), on the exercise as the
// failed check left it: the field at fault and its hint. Row 1's field at
// fault is the first that fails the per-field test or, when all four matched
// but a term is missing, the later of two equal texts; row 2's is the first
// field that does not match; row 3's is its one field.
//
// For «(-3x+2)(5-x)», row 1 «3x²», «-15x», «(-2x)», «10» gives field 1 and
// "Un terme négatif s'écrit entre parenthèses : (-15x)."
//
// No hint when the row has no field at fault: a row that passes, row 2 before
// row 1 has passed, row 3 before row 2 has passed, a row outside 1..3 or a
// number of texts that is not that row's. The expected terms come from the
// draw, not from the flags the check left behind. Only reads the exercise;
// any text, however long or strange, gives a hint or none.
std::optional<Hint> Diagnose(const Exercise &exercise, int row,
                             const std::vector<std::string_view> &fields);

// The table's text for a kind, with "{}" where a term or a value goes in.
std::string_view HintTemplate(HintKind kind);
