#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise.h"

class RandomSource;

// A sheet of exercises for a class and its answer key: which sheets can be
// asked for, the draw and the key's texts. The program's PDF and the web
// page's sheet both come from here, so that the same level, count and seed
// give the same sheet in both.

// The levels a sheet can have: kSheetLowestLevel..kSheetHighestLevel.
inline constexpr int kSheetLowestLevel = 1;
inline constexpr int kSheetHighestLevel = 3;
inline constexpr int kSheetMaxCount = 40;
inline constexpr int kSheetDefaultCount = 12;

bool IsSheetLevel(int level);

// Draws `count` exercises at `level` with the engine's own draw, never the
// same product twice. An unknown level gives no exercise; the count is held
// to 0..kSheetMaxCount. A source that keeps repeating itself (only a scripted
// one can) ends the sheet early rather than looping: after 1000 repeats in a
// row the sheet keeps the exercises it has.
std::vector<Exercise> DrawSheet(int level, int count, RandomSource &random);

// The key of one exercise: its three rows with the answers exactly as the
// rows take them, row 1 in the order of the distributive law, as the
// correction gives it. For «(-3x+2)(5-x)»:
//   "= (-15x) + 3x² + 10 + (-2x)", "= 3x² + (-17x) + 10", "= 3x²-17x+10".
std::array<std::string, 3> SheetKeyLines(const Exercise &exercise);

// A sheet as an address asks for it: level, count, seed and answers (1 with
// the key, 0 without), e.g. "level=2&count=12&seed=7&answers=1".
struct SheetRequest {
  int Level = 0;
  int Count = 0;
  std::uint32_t Seed = 0;
  bool WithAnswers = true;
};

struct SheetRequestCheck {
  SheetRequest Request;              // meaningful only when Passed
  std::vector<std::string> Messages; // in French, in the order of the parameters
  bool Passed = false;
};

// Reads the four parameters as texts (std::nullopt when absent). Numbers are
// decimal digits only. Each missing or bad parameter gets its own message;
// an address with none of them gets one message saying that it asks for no
// sheet.
SheetRequestCheck ReadSheetRequest(std::optional<std::string_view> level,
                                   std::optional<std::string_view> count,
                                   std::optional<std::string_view> seed,
                                   std::optional<std::string_view> answers);
