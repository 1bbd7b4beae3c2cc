#pragma once

#include <string>
#include <vector>

struct Attempts;
struct Exercise;

// The worked correction of the drawn exercise, one string per line, in the
// notation the learner types, so that it can be copied row by row. For
// «(-3x+2)(5-x)»:
//   (-3x+2)(5-x)
//   Ligne 1 : (-3x)×5 = (-15x) ; (-3x)×(-x) = 3x² ; 2×5 = 10 ; 2×(-x) = (-2x)
//             (-15x) + 3x² + 10 + (-2x)
//   Ligne 2 : (-15x) + (-2x) = (-17x), donc 3x² + (-17x) + 10
//   Ligne 3 : 3x²-17x+10
// The four products come in term-by-term order by written position (first by
// first, first by second, second by first, second by second). Within each
// equation, «(-3x)×5 = (-15x)», «(-15x) + (-2x) = (-17x)», the spaces are
// no-break spaces (U+00A0), so that a box that wraps the line keeps every
// equation whole. At level 3 a line under the expansion gives row 1 by the
// identity (IdentityTermsLine), «          ou, avec l'identité : (3x)² = 9x² ;
// 2 × 3x × 2 = 12x ; 2² = 4», a last line gives the identity itself
// (IdentityLine, its products «2 × 3x × 2» kept whole), and row 2 of a product
// of conjugates reads e.g. "Ligne 2 : (-6x) + 6x = 0, donc 9x² + 0 + (-4)".
// Only reads the draw (Form, A..D and the orientations).
std::vector<std::string> CorrectionLines(const Exercise &exercise);

// The same, with what the learner typed in each row that failed (the last
// failed texts kept in `attempts`) marked beside the right line: a wrong text
// beside the product or term it stands for, "(vous aviez écrit 15x)", a
// product or term missing from the row "(absent de votre ligne)", and other
// wrong texts at the end of the row's line. For «(-3x+2)(5-x)» after row 1
// «3x²», «15x», «(-2x)», «10»:
//   Ligne 1 : (-3x)×5 = (-15x) (vous aviez écrit 15x) ; (-3x)×(-x) = 3x² ; …
// A row that never failed is written as above.
std::vector<std::string> CorrectionLines(const Exercise &exercise, const Attempts &attempts);
