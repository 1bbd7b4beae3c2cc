#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attempts.h"
#include "hint.h"

struct Exercise;

// For a failed validation of row 1, 2 or 3 (`row`), with the texts of that
// row's fields in screen order (4, 3 or 1 texts), on the exercise as the
// failed check left it: the field at fault and its hint.
//
// Row 1's field at fault is the first typed field that fails the per-field
// test, else the first empty one or, when all four matched but a product is
// missing, the field holding what a wrong rule makes of that product (at that
// product's place when it is there), or else the later of two equal texts. At level 3, row 1 typed
// as the identity (as many terms as it has, the other fields empty) is read by the identity when
// that accounts for the typed fields at least as well as the four products do: its field at fault
// is then the first typed field that is none of the identity's terms, e.g. «12x» in «9x²», «12x»,
// «16», «» for (3x+4)². Row 2's is the first typed field that does not match, else the first empty
// one; row 3's is its one field.
//
// The first try at a computing slip names the rule and the product or sum by
// its parts without its result; a slip of writing of a right value begins
// with "La valeur est juste : " and shows the right writing. A typed field at
// fault comes before an empty one; its hint, when a field is empty, ends with
// the products (row 2: the terms) that no field stands for: " Il manque aussi
// le produit de 1 par (-8).".
//
// When the validation of the row before this one (kept by NoteFailedRow,
// called first) gave the same kind of hint at the same field, which held the
// same text, the hint says more and Detailed is set: a computing slip gets the
// line that works its product or sum out, ending with what was typed; another
// slip adds what was typed beside the right writing, or what is missing.
//
// For «(-3x+2)(5-x)», row 1 «3x²», «-15x», «(-2x)», «10» gives field 1 and
// "La valeur est juste : un terme négatif s'écrit entre parenthèses, (-15x).",
// then, the second time, the same followed by " Vous avez écrit -15x ; on
// écrit (-15x)."; row 1 «3x²», «15x», «(-2x)», «10» gives field 1 and
// "(-3x) × 5 : règle des signes, (-3) × 5 est négatif.", then, the second
// time, "(-3x) × 5 : (-3) × 5 = -15, donc le produit est (-15x), et non 15x.".
// On a touch screen (setting.Touch) «x2» names the «x²» button beside the row.
//
// No hint when the row has no field at fault: a row that passes, row 2 before
// row 1 has passed, row 3 before row 2 has passed, a row outside 1..3 or a
// number of texts that is not that row's. The expected terms come from the
// draw, not from the flags the check left behind. Only reads the exercise;
// any text, however long or strange, gives a hint or none.
std::optional<Hint> Diagnose(const Exercise &exercise, int row,
                             const std::vector<std::string_view> &fields, const Attempts &attempts,
                             HintSetting setting = {});

// The same for a first try.
std::optional<Hint> Diagnose(const Exercise &exercise, int row,
                             const std::vector<std::string_view> &fields);

// The text of a kind, with "{}" where a term or a value goes in (a first try's).
std::string_view HintTemplate(HintKind kind);

// What the texts of a failed row stand for, part by part: row 1's four
// products by written position, row 2's x² term, x-term and constant, row 3's
// expression. A part holds the wrong texts typed for it when they can be told
// (a wrong rule or a writing of that part, or else the field at its place);
// a part that no field holds right and no wrong text stands for is Missing.
// Wrong texts that stand for no part are Others. A row with no field at fault
// has no part to mark.
struct TypedPart {
  std::vector<std::string> Typed; // the wrong texts typed for this part, in field order
  bool Missing = false;
};
struct TypedRow {
  std::vector<TypedPart> Parts;
  std::vector<std::string> Others;
};
TypedRow ReadTypedRow(const Exercise &exercise, int row,
                      const std::vector<std::string_view> &fields);
