#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise.h"
#include "hint.h"
#include "score.h"

// The record of what the learner did, kept for the teacher: every exercise of
// a sitting, each validation with what was typed and the hint it got, and
// what the bilan and its CSV export read from it. The window and the page
// both fill it; the desktop keeps it in SQLite, the page in the browser's
// storage (through SaveHistory / LoadHistory).
//
// Times are given by the caller, in seconds since 1970-01-01 UTC: the engine
// has no clock. Dates are written in the caller's local time, from the offset
// it gives (seconds east of UTC, e.g. 3600 in Paris in winter).

// The times a record may hold: from 0001-01-01 00:00:00 to 9999-12-31
// 23:59:59 UTC. LoadHistory refuses a time outside; dates and durations are
// computed from times brought within it, so that no time can overflow them.
inline constexpr std::int64_t kEarliestTime = -62135596800;
inline constexpr std::int64_t kLatestTime = 253402300799;

// How an exercise ended.
enum class Outcome : std::int8_t {
  Unfinished,     // left before "Bravo !" (another exercise drawn, or the sitting ended)
  FirstTry,       // solved with no failed validation and no correction shown
  AfterTries,     // solved after failed validations, without the correction
  WithCorrection, // solved after the correction was shown
};

// One press of a row's "valider" that the row checked.
struct Validation {
  std::vector<std::string> Fields; // what was typed, field by field (row 3: one)
  bool Passed = false;
  std::optional<HintKind> Hint; // the hint shown after a failed validation, if any
  std::int64_t At = 0;
};

struct ExerciseRecord {
  std::int8_t Level = 0; // 1, 2 or 3
  Identity Form = Identity::None;
  std::string Product; // e.g. "(3x+5)(2-7x)"
  std::int64_t Started = 0;
  std::int64_t Ended = 0;                      // the last event of the exercise
  std::array<std::vector<Validation>, 3> Rows; // rows 1, 2 and 3, in order
  bool CorrectionShown = false;
  bool Solved = false; // row 3 passed
};

// One opening of the program or the page, by one pupil.
struct Sitting {
  std::int64_t Started = 0;
  std::string Pupil; // the name the pupil gave; may be empty
  std::string Class; // the pupil's class, e.g. "3e B"; may be empty
  std::vector<ExerciseRecord> Exercises;
};

// The «Élève» field read as a name and an optional class after a dash (an em
// or en dash, or a hyphen between spaces): «Léa D. — 3e B» gives "Léa D." and
// "3e B", «Léa D.» the name alone. Spaces around each part are dropped; each
// part is cut to kPupilLength characters, never inside a character.
struct PupilName {
  std::string Name, Class;
};
inline constexpr std::size_t kPupilLength = 60;
PupilName ReadPupil(std::string_view typed);
// The field's text back: "Léa D. — 3e B", or the name alone.
std::string PupilText(const PupilName &pupil);

// What a new name does to the current sitting.
enum class PupilChange {
  None,       // the same pupil: nothing to do
  Name,       // the sitting takes the name, with all it holds already
  NewSitting, // another pupil: a new sitting begins for them
};
// A sitting with no exercise, or with no name yet, takes the name; a sitting
// already named and with work is another pupil's when the name differs (a
// class added or changed is the same pupil's).
PupilChange SittingForPupil(const Sitting &sitting, const PupilName &pupil);

// Recording, as the events happen. Each is ignored when it does not apply
// (no exercise yet, the exercise already solved, row not 1..3), so that the
// record counts exactly as the score line does.
void RecordExercise(Sitting &sitting, const Exercise &exercise, std::int64_t now);
void RecordValidation(Sitting &sitting, int row, const std::vector<std::string> &fields,
                      bool passed, std::optional<HintKind> hint, std::int64_t now);
void RecordCorrection(Sitting &sitting, std::int64_t now);
// A passed validation keeps no hint; a passed row 3 solves the exercise.

// The score line's counts rebuilt from a sitting, with the state of its last
// exercise, so that a page reloaded shows the score it had: the same figures
// as the Score* calls made along the same events.
Score ScoreOf(const Sitting &sitting);

Outcome OutcomeOf(const ExerciseRecord &exercise);
// The seconds from an exercise's start to its last event; never negative.
std::int64_t DurationOf(const ExerciseRecord &exercise);
std::string_view OutcomeText(Outcome outcome); // e.g. «réussi du premier coup», «non terminé»

// The figures of a list of exercises (one sitting or the whole history).
struct Counts {
  int Started = 0, Solved = 0, FirstTry = 0, AfterTries = 0, WithCorrection = 0, Unfinished = 0;
};
struct Summary {
  Counts All;
  std::array<Counts, 3> PerLevel; // levels 1, 2, 3
  // Per row: how many exercises reached it (validated it at least once) and
  // how many of those passed it at the first validation.
  std::array<int, 3> RowReached{};
  std::array<int, 3> RowFirstTry{};
};
Summary Summarize(const std::vector<ExerciseRecord> &exercises);

// The slips, in families a teacher reads. Every HintKind belongs to exactly one.
enum class SlipFamily : std::int8_t {
  Products,      // «Produits oubliés ou en trop»
  Signs,         // «Règle des signes»
  SquareOfX,     // «x × x»
  MultiplyOrAdd, // «Multiplier ou additionner»
  LikeTerms,     // «Réduire : termes semblables»
  Identities,    // «Identités remarquables»
  Notation,      // «Écriture (notation)»
};
inline constexpr int kSlipFamilies = 7;

SlipFamily FamilyOf(HintKind kind);
// The hint kinds run from HintKind::MissingProducts (0) to this one.
inline constexpr HintKind kLastHintKind = HintKind::CopyRowTwo;
std::string_view FamilyName(SlipFamily family);
// The family's id for a learning platform («signes», «x-fois-x»…): ASCII
// letters and hyphens only, fixed for good like the hint kinds' names.
std::string_view FamilyId(SlipFamily family);

// Each hint kind's name in a stored history, e.g. "Sign" for HintKind::Sign:
// fixed for good, so that a history keeps its meaning when kinds are added
// or reordered. HintKindNamed gives nothing for a name it does not know.
std::string_view HintKindName(HintKind kind);
std::optional<HintKind> HintKindNamed(std::string_view name);

struct FamilyCount {
  SlipFamily Family = SlipFamily::Products;
  int Count = 0;              // failed validations whose hint is of this family
  std::vector<int> Exercises; // indices in the list given, each once, in order
};
// All seven families, in the order of SlipFamily, with their counts.
std::vector<FamilyCount> SlipFamilies(const std::vector<ExerciseRecord> &exercises);

// The history for LibreOffice and Excel in French: UTF-8 with a BOM, «;» as
// separator, CRLF line ends, a French header, then one line per exercise:
// date, name, level, product, tries for each row, slips for each family, how
// it ended, duration in seconds, then (added later, at the end, so that what
// read the first columns still reads them) the exercise's and the sitting's
// exact starts in UTC and the detail of its failed validations. Texts are
// quoted where they need it. The header:
//   Date;Élève;Classe;Niveau;Produit;Essais ligne 1;Essais ligne 2;Essais ligne 3;
//   Produits oubliés ou en trop;Règle des signes;x × x;Multiplier ou additionner;
//   Réduire : termes semblables;Identités remarquables;Écriture (notation);
//   Issue;Durée (s);Début (UTC);Séance (UTC);Détail des erreurs
// (one line, «Classe» after «Élève»), e.g. the line
//   15/12/2026 19:45;Lou;3e B;2;(3x+5)(2-7x);2;1;1;0;1;0;0;0;0;0;réussi après des essais;95;
//   2026-12-15T18:45:00Z;2026-12-15T18:40:12Z;1.1 Sign : 6x² | 35x² | 10 | (-21x)
// The detail holds each failed validation, « || » between them: the row and
// the validation's rank in it, the hint's kind (HintKindName, «-» without a
// hint), « : », then the fields as typed, « | » between them, where «%», «|»
// and control characters are written %XX; so no line end is ever inside a
// cell. A text a spreadsheet would read as a formula («=», «+», «-», «@»
// first), or one starting with «'», gets a leading «'».
std::string HistoryCsv(const std::vector<Sitting> &history, std::int64_t utcOffset);

// The name an export of the history is proposed under:
// "torvelle-Léa-D-3e-B-2026-12-31.csv" for the pupil «Léa D. — 3e B» on that
// local day, "torvelle-historique-2026-12-31.csv" without a name. Accents stay;
// what a file system or a shell would trip on (separators, quotes, control and
// direction marks, spaces, a leading dot) becomes single hyphens.
std::string HistoryFileName(const PupilName &pupil, std::int64_t time, std::int64_t utcOffset,
                            std::string_view extension = "csv");

// A date and time in the caller's local time, e.g. "15/12/2026 19:45".
// A time outside the record's range gives the range's first or last minute.
std::string DateText(std::int64_t time, std::int64_t utcOffset);
// The time a DateText gives back, to its minute; nothing for another text.
std::optional<std::int64_t> ReadDateText(std::string_view text, std::int64_t utcOffset);

// A time in UTC to the second, in ISO 8601: "2026-12-15T18:45:12Z" (within
// the record's range), and back; nothing for another text.
std::string UtcText(std::int64_t time);
std::optional<std::int64_t> ReadUtcText(std::string_view text);

// A versioned text form of the whole history, for storage that keeps texts
// (the page's). LoadHistory gives back exactly what SaveHistory was given,
// and nothing (std::nullopt) for a text it cannot read: a damaged text or one
// from a newer version, which the caller must then leave as it is.
std::string SaveHistory(const std::vector<Sitting> &history);
std::optional<std::vector<Sitting>> LoadHistory(std::string_view text);

// A history kept in parts, each with its own writer (the page keeps one part
// per tab and exercise, beside the history of older versions), brought back
// into one: the sittings in order of start; the parts of one sitting (the
// same start, and the same pupil or a part without a name, which takes the
// name of the others; the class is the last part's that gives one, a class
// being the same pupil's as SittingForPupil has it) merged into it; the copies of one exercise (the
// same start, level, form and product) merged into one, its validations kept once each: what the
// copies share from the start of a row once, then what each adds, in order of time. The exercises
// of a sitting in order of start. Merging a history with itself, or with a part that it holds,
// gives it back. The parts are the merge's own: handed over with std::move, their exercises are
// moved, not copied.
std::vector<Sitting> MergeHistories(std::vector<std::vector<Sitting>> parts);
// Whether two parts of one start are one pupil's: the same name, or no name
// in one of them.
bool SamePupil(const Sitting &a, const Sitting &b);

// The exercise of a record as the drill draws it (its numbers read back from
// the product, at its level and form), so that the drill can go on with it;
// nothing for a product that no draw gives.
std::optional<Exercise> ExerciseOf(const ExerciseRecord &record);
