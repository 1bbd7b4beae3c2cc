#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise.h"

class RandomSource;

// A series of exercises for a class, and its answer key: which series can be
// asked for, reading a request from its texts, the draw and the key's texts.
// The program's PDF, its command line and the web page's sheet all come from
// here, so that the same request gives the same exercises everywhere.

// The levels a series can have: kSheetLowestLevel..kSheetHighestLevel.
inline constexpr int kSheetLowestLevel = 1;
inline constexpr int kSheetHighestLevel = 3;
inline constexpr int kSheetMaxCount = 40;
inline constexpr int kSheetDefaultCount = 12;
// The largest number drawn: kSeriesLowestMax..kSeriesHighestMax; the drill's
// own draw goes up to kSeriesHighestMax.
inline constexpr int kSeriesLowestMax = 2;
inline constexpr int kSeriesHighestMax = 10;
inline constexpr int kSeriesMaxVersions = 2;

bool IsSheetLevel(int level);

// What a teacher asks for. Levels in the order of the series, each at most
// once; Forms the identities of level 3, any non-empty set. E.g. levels
// {1, 2, 3}, forms {SquareOfSum, Conjugates}, max 5, count 10, two versions:
// exercises 1–4 at level 1, 5–7 at level 2, 8–10 among (a+b)² and (a+b)(a-b),
// every number from 1 to 5, then a sheet B of the same kinds.
struct SeriesRequest {
  std::vector<int> Levels{2};
  std::vector<Identity> Forms{Identity::SquareOfSum, Identity::SquareOfDifference,
                              Identity::Conjugates};
  int Max = kSeriesHighestMax;
  int Count = kSheetDefaultCount;
  std::uint32_t Seed = 0;
  int Versions = 1;
  bool WithAnswers = true;
};

// The name of an identity in a request: "sum", "difference", "conjugates";
// empty for None.
std::string_view SeriesFormName(Identity form);

// How many exercises each level of the request gets, in the order of
// request.Levels: the count shared out as evenly as possible, the first
// levels taking the remainder. Levels {1, 2, 3}, count 10 -> {4, 3, 3}.
std::vector<int> SeriesShares(const SeriesRequest &request);

// The largest count the request's levels, forms and max can fill with
// exercises that all differ (kSheetMaxCount for most requests; fewer with
// small numbers: level 3, forms {SquareOfSum}, max 2 -> 4). 0 for a request
// whose levels, forms or max are out of range. request.Count is not read.
int SeriesLargestCount(const SeriesRequest &request);

// What is wrong with a request built in code (a dialog, a form), in French,
// one message per parameter; empty when it can be drawn. The same messages as
// ReadSeriesRequest gives for the same values.
std::vector<std::string> SeriesRequestProblems(const SeriesRequest &request);

// Draws the exercises of version 'A' or 'B' of a request that has no
// problems; nothing otherwise (an unknown version too). The source is read
// from its start: version B is drawn after A, from the same source, so that a
// seed gives both. B has the levels and forms of A, exercise by exercise, its
// own numbers, and differs from A.
//
// Never the same expansion twice in a sheet: «(7-x)²» and «(x-7)²», or
// «(2+4x)(4+4x)» and «(8x+4)(2x+2)», are the same expansion. The numbers are
// drawn below Max as DrawCoefficients draws them below 10, with its rule that
// the x-term never cancels at levels 1 and 2; at level 3 the form is drawn
// among Forms, in the order sum, difference, conjugates. With one level, the
// three forms and max 10 the draw is DrawCoefficients', an expansion drawn
// again being drawn anew. A source that keeps repeating itself (only a
// scripted one can) gets, after 1000 repeats in a row, the choice among the
// first 64 expansions left, in a fixed order.
//
//   SeededRandom random(12);
//   DrawSeries({{2}, {}, 10, 4, 12}, 'A', random)  // «(-4x+4)(-3x-8)», …
std::vector<Exercise> DrawSeries(const SeriesRequest &request, char version, RandomSource &random);

// Versions A and B (as many as request.Versions) from one source: the same
// exercises as DrawSeries(request, 'A') and DrawSeries(request, 'B').
std::vector<std::vector<Exercise>> DrawSeriesVersions(const SeriesRequest &request,
                                                      RandomSource &random);

// `count` exercises at `level` with the drill's numbers: DrawSeries with that
// one level, the three forms and max 10. An unknown level gives no exercise;
// the count is held to 0..kSheetMaxCount.
std::vector<Exercise> DrawSheet(int level, int count, RandomSource &random);

// The levels as a sheet's header names them: "Niveau 2", "Niveaux 1, 2 et 3",
// "Niveaux 3 et 1".
std::string SeriesLevelsText(const std::vector<int> &levels);

// The key of one exercise: its three rows with the answers exactly as the
// rows take them, row 1 in the order of the distributive law, as the
// correction gives it. For «(-3x+2)(5-x)»:
//   "= (-15x) + 3x² + 10 + (-2x)", "= 3x² + (-17x) + 10", "= 3x²-17x+10".
std::array<std::string, 3> SheetKeyLines(const Exercise &exercise);

// A whole number in decimal digits only, at most `max`: leading zeros are
// fine, any length («0000000000000000000007» is 7); a sign, a space or a
// value above `max` («18446744073709551617» included) gives nothing.
std::optional<std::uint64_t> ReadWholeNumber(std::string_view text, std::uint64_t max);

// « text » as a message quotes it: cut after 40 bytes, at a character's
// start, with «…».
std::string QuotedValue(std::string_view text);

// A request as texts, as an address or a command line gives them
// (std::nullopt when absent, and an empty text is as good as none), e.g.
// level "1,2,3", forms "sum,conjugates", max "5", count "12", seed "7",
// versions "2", answers "1" (with the key) or "0".
struct SeriesRequestTexts {
  std::optional<std::string_view> Level, Forms, Max, Count, Seed, Versions, Answers;
  // The parameters that the address gives more than once ("level" …), each
  // refused with its own message, as the command line refuses an option
  // given twice; nothing else is then read.
  std::vector<std::string_view> Repeated = {};
};

struct SeriesRequestCheck {
  SeriesRequest Request;             // meaningful only when Passed
  std::vector<std::string> Messages; // in French, in the order of the parameters
  // The parameter each message is about, "level" … "answers" as in an
  // address; empty for the message of texts that ask for no sheet.
  std::vector<std::string_view> Parameters;
  bool Passed = false;
};

// Reads a request. Level, count, seed and answers must be there; forms, max
// and versions default to the three identities, 10 and 1. Numbers as
// ReadWholeNumber reads them; lists separated by commas, each item once, in
// any order for forms. Each missing or bad parameter gets its own message
// naming it and what it takes (a bad value quoted with QuotedValue); a count
// the choices cannot fill with different exercises says how many they can;
// texts with none of the four required get one message saying that they ask
// for no sheet. E.g. {"1,2", "sum", "5", "10", "7", "2", "1"} passes;
// level "4" gives «Le niveau doit être 1, 2 ou 3, pas « 4 ».».
SeriesRequestCheck ReadSeriesRequest(const SeriesRequestTexts &texts);

// Where a request's texts come from, for the messages' wording: a sheet's
// address («dans l'adresse de la fiche») or the link of a series played on
// the drill's page («dans le lien de la série»).
enum class SeriesTextsSource { SheetAddress, SeriesLink };

// ReadSeriesRequest with the messages worded for `source`.
SeriesRequestCheck ReadSeriesRequest(const SeriesRequestTexts &texts, SeriesTextsSource source);

// The séance code: a series to play (levels in order, forms, max, count,
// seed, which version) as kSeriesCodeLength letters and digits that a pupil
// types from the board, e.g. «05WGGVS1B». Its symbols are the 31 of
// kSeriesCodeSymbols (Crockford's digits without Z: no I, L, O, U, Z); read
// in any case, O read as 0 and I or L as 1, spaces and hyphens ignored. The
// last symbol is a check: the weighted sum of the symbols' values, position
// k (from 1) weighing k, is a multiple of 31. As 31 is prime and the weights
// are distinct and below 31, any one symbol changed and any two neighbours
// swapped break it.
//
// The code carries seeds 0..kSeriesCodeMaxSeed (the «Fiche…» forms draw
// theirs there), or no seed at all: each pupil's series is then drawn when it
// starts. The answer key is not carried (a code is played, not printed).
inline constexpr int kSeriesCodeLength = 9;
inline constexpr std::uint32_t kSeriesCodeMaxSeed = (1u << 20) - 1;
inline constexpr std::string_view kSeriesCodeSymbols = "0123456789ABCDEFGHJKMNPQRSTVWXY";
// The version a code plays: 'A', 'B', or kPupilChoosesVersion (a request of
// two versions whose pupils each choose A or B when the series starts).
inline constexpr char kPupilChoosesVersion = '?';

// What a code holds.
struct SeriesCodeContent {
  SeriesRequest Request; // Versions 2 for 'B' and kPupilChoosesVersion, else 1
  char Version = 'A';
  bool OwnDraws = false; // no seed: each pupil's own draw (Request.Seed is 0)
};

// The code of a series; empty when the request has problems
// (SeriesRequestProblems), its seed is above kSeriesCodeMaxSeed (unless
// ownDraws), or the version is not 'A', 'B' or kPupilChoosesVersion (which
// needs request.Versions 2).
std::string SeriesCode(const SeriesRequest &request, char version, bool ownDraws = false);

struct SeriesCodeCheck {
  SeriesCodeContent Content; // meaningful only when Passed
  std::string Code;          // the code as it is written, when Passed
  std::string Message;       // in French, when not Passed
  bool Passed = false;
};

// Reads a code as a pupil typed it. A code that is empty, too short, too
// long, holds a character that no code has, fails its check or asks for a
// series that cannot be drawn gets one message saying which.
SeriesCodeCheck ReadSeriesCode(std::string_view text);
