#pragma once

#include <string>
#include <vector>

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
// first, first by second, second by first, second by second). At level 3 a
// last line gives the identity itself (IdentityLine), and row 2 of a product
// of conjugates reads e.g. "Ligne 2 : (-6x) + 6x = 0, donc 9x² + 0 + (-4)".
// Only reads the draw (Form, A..D and the orientations).
std::vector<std::string> CorrectionLines(const Exercise &exercise);
