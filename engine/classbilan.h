#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise.h"
#include "hint.h"
#include "record.h"
#include "sheet.h"

// The class's bilan: the pupils' CSV files (HistoryCsv, from the page or the
// desktop) read back, merged, and summed up per pupil and for the class, so
// that the page and the window show the same figures for the same files.
// Times are in seconds since 1970-01-01 UTC; the engine has no clock, the
// caller gives its UTC offset (seconds east of UTC) where local days matter.

// A pupil's file as the teacher gave it: its name (for messages) and bytes.
struct ClassFile {
  std::string Name;
  std::string Text;
};

// One exercise of one pupil, as a pupil's CSV holds it.
struct ClassExercise {
  std::string Pupil, Class;
  // From the columns «Début de la séance» and «Début». A file written before
  // them gives the «Date» minute read in the caller's local time, and the
  // local day's midnight as the sitting (one sitting a day); Exact is false.
  std::int64_t SittingStarted = 0, Started = 0;
  bool Exact = true;
  std::int8_t Level = 0;
  Identity Form = Identity::None; // read from a level 3 product
  std::string Product;
  std::array<int, 3> Tries{};             // validations per row
  std::array<bool, 3> RowFirstTry{};      // row passed at its first validation
  std::array<int, kSlipFamilies> Slips{}; // failed validations with a hint, per family
  // Each failed validation, in order: its row (1..3), its rank in the row
  // (1 for the row's first validation), its hint's kind if it got one, and
  // what was typed, field by field. None in a file written before them.
  struct Slip {
    int Row = 0, Try = 0;
    std::optional<HintKind> Kind;
    std::vector<std::string> Fields;
  };
  std::vector<Slip> Details;
  Outcome Result = Outcome::Unfinished;
  std::int64_t Duration = 0;
};

// An exercise of the record as a pupil's CSV gives it back.
ClassExercise ClassExerciseOf(const Sitting &sitting, const ExerciseRecord &exercise);

// A typed text kept from a file is cut to this many bytes (at a character's
// start), and an exercise keeps at most kClassDetailsKept failed validations.
inline constexpr std::size_t kClassTypedLength = 200;
inline constexpr std::size_t kClassDetailsKept = 200;

struct ClassRead {
  // Merged: an exercise (pupil, start, product) once a class, the copy that
  // went furthest kept, one without a class taking the class of the copies
  // that give one; in order of class, pupil, then start.
  std::vector<ClassExercise> Exercises;
  // One French line per file refused, naming it, e.g.
  // «notes.txt : ce n'est pas un fichier de Torvelle.»
  std::vector<std::string> Problems;
};
// The files in any order; a file refused leaves the others read.
// utcOffset reads the «Date» of files written without the exact start.
ClassRead ReadClassFiles(const std::vector<ClassFile> &files, std::int64_t utcOffset);

// Which exercises count: started within From..To (inclusive), at the levels set.
struct ClassFilter {
  std::int64_t From = kEarliestTime, To = kLatestTime;
  std::array<bool, 3> Levels{true, true, true}; // levels 1, 2, 3
};
// Today / this week (from Monday) / all, as local days in the caller's time.
enum class ClassPeriod { Today, Week, All };
ClassFilter PeriodFilter(ClassPeriod period, std::int64_t now, std::int64_t utcOffset);
// Whether the filter keeps an exercise; and the exercises it keeps, in order
// (what the class's CSV holds of the table's choices).
bool Keeps(const ClassFilter &filter, const ClassExercise &exercise);
std::vector<ClassExercise> Kept(const std::vector<ClassExercise> &exercises,
                                const ClassFilter &filter);

// One pupil's row of the table, or the class's total.
struct PupilLine {
  std::string Pupil, Class;
  int Sittings = 0;
  Counts Exercises;
  std::array<int, kSlipFamilies> Slips{};
};

// The table's columns after the name and class, in their order: sittings,
// the exercises' counts, then the slips by family (in the order of SlipFamily).
enum class ClassColumn : int {
  Sittings,
  Started,
  Solved,
  FirstTry,
  AfterTries,
  WithCorrection,
  Unfinished,
  FirstFamily, // then one column a family
};
inline constexpr int kClassColumns = int(ClassColumn::FirstFamily) + kSlipFamilies;
// A column's title, e.g. «Séances», «Du premier coup», a family's name.
std::string_view ClassColumnTitle(int column);
int ClassColumnValue(const PupilLine &line, int column);

// A slip made in the class: its kind, how many pupils made it and how often,
// one example as a pupil typed it (the row's fields joined by « + », an empty
// one shown «…») and what the slip is, in French. Counted from the detail of
// the failed validations: a file written before it counts in the families
// alone.
struct FrequentSlip {
  HintKind Kind = HintKind::NotAProduct;
  SlipFamily Family = SlipFamily::Products;
  int Pupils = 0;
  int Count = 0;
  int ExampleRow = 0; // 1..3; 0 when no file gave what was typed
  std::string Example;
  std::string_view Text;
};

// The pupils for whom a family is the most frequent (a tie goes to the family
// first in the order of SlipFamily), and the series that works on it: signs
// at level 2, the identities at level 3 with the forms they slipped on, the
// other families at the levels they slipped at.
struct SlipGroup {
  SlipFamily Family = SlipFamily::Products;
  std::vector<int> Pupils; // indices in ClassSummary::Pupils
  SeriesRequest Series;
};

struct ClassSummary {
  std::vector<PupilLine> Pupils; // sorted by class, then name
  PupilLine Total;               // the class: Sittings is the pupils' sum
  // Per row of the exercise, as Summarize counts them: exercises that reached
  // it, and those of them that passed it at the first validation.
  std::array<int, 3> RowReached{}, RowFirstTry{};
  // Per column, the mean of the pupils' values and its standard deviation,
  // for shading a cell by its distance to the class's mean.
  std::array<double, kClassColumns> Means{}, Spreads{};
  std::vector<FrequentSlip> Slips; // most frequent first (by pupils, then count)
  std::vector<SlipGroup> Groups;   // in the order of SlipFamily, none empty
};
ClassSummary SummarizeClass(const std::vector<ClassExercise> &exercises, const ClassFilter &filter);

// How far a pupil's cell is from the class's mean, in steps of one standard
// deviation, from -2 (far below) to 2 (far above); 0 when all are alike.
int ClassShade(const ClassSummary &summary, const PupilLine &line, int column);

// What a slip is, in a few French words, e.g. «signe d'un produit» for Sign.
std::string_view SlipText(HintKind kind);

// The whole class in one file, one line per exercise, in the pupils' CSV
// format (HistoryCsv's header and columns): ReadClassFiles reads it back.
std::string ClassCsv(const std::vector<ClassExercise> &exercises, std::int64_t utcOffset);
