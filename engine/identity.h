#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exercise.h"

// The three identities of level 3, named for the units that show them (the
// correction, the hints, the reminder, the worksheet).

// The identity the drawn product is an instance of: Exercise::Form, None for
// a product of levels 1 and 2.
Identity IdentityOf(const Exercise &exercise);

// The identity in letters: "(a+b)² = a² + 2ab + b²", "(a-b)² = a² - 2ab + b²",
// "(a+b)(a-b) = a² - b²"; empty for None.
std::string_view IdentityFormula(Identity identity);

// What «Rappel» shows at a level, one line each: the double distributivity
// "(a+b)(c+d) = ac + ad + bc + bd", followed at level 3 by the three
// identities.
std::vector<std::string_view> ReminderLines(int level);

// The identity applied to the drawn product, ending with the reduced
// expression row 3 expects, e.g.
//   "(3x+2)² = (3x)² + 2 × 3x × 2 + 2² = 9x²+12x+4"
//   "(5-2x)² = 5² - 2 × 5 × 2x + (2x)² = 4x²-20x+25"
//   "(x+2)(x-2) = x² - 2² = x²-4"
// a being the term written first in the factor, x-term or number. Empty at
// levels 1 and 2. Only reads the draw.
std::string IdentityLine(const Exercise &exercise);

// Row 1 by the identity, each of its terms worked out in the row notation, a
// first, e.g.
//   "(3x)² = 9x² ; 2 × 3x × 2 = 12x ; 2² = 4"
//   "5² = 25 ; -2 × 5 × 2x = (-20x) ; (2x)² = 4x²"
//   "(3x)² = 9x² ; -2² = (-4)"
// Empty at levels 1 and 2. Only reads the draw.
std::string IdentityTermsLine(const Exercise &exercise);
