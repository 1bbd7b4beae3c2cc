/*
 * Checks how a class's figures are rebuilt from the pupils' CSV files. Sittings are played through
 * the Record* calls, written by HistoryCsv, read by ReadClassFiles into ClassExercise values and
 * counted by SummarizeClass. The round trips compare what was read with ClassExerciseOf and the
 * totals with the single-pupil bilan; other tests use short CSV texts with results worked out by
 * hand. The rest covers periods and filters, overlapping exports, and files that are huge, damaged
 * or foreign, which must give a one-line problem or capped data while the other files are still
 * read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "classbilan.h"
#include "random.h"
#include "record.h"
#include "scripted_history.h"

namespace {

// 14/12/2026 at 08:00 UTC, a Monday.
constexpr std::int64_t kClassMonday = 1797235200;

// Fills in the level, the form and the text of the product; the factors' numbers keep their
// defaults, so nothing here may be computed from them.
Exercise Product(int level, Identity form, const std::string &product) {
  Exercise exercise;
  exercise.Level = std::int8_t(level);
  exercise.Form = form;
  exercise.Product = product;
  return exercise;
}

// One validation to play: the row, what was typed, passed or the hint.
struct Try {
  // Rows count from 1 to 3, as in the CSV's detail, where «1.2» is the second try of row 1.
  int Row;
  std::vector<std::string> Fields;
  bool Passed;
  // Left empty for a passed try, and also for a failed one that gets no hint: such a try adds to
  // the row's tries but names no slip.
  std::optional<HintKind> Hint = std::nullopt;
};

// Tries are stamped 7 seconds apart, the first 7 seconds after the start: an exercise started at
// 10 has its tries at 17, 24, 31 and so on. With `correction`, each failed try is followed by a
// correction.
void PlayExercise(Sitting &sitting, const Exercise &exercise, std::int64_t at,
                  const std::vector<Try> &tries, bool correction = false) {
  // Must come before the validations: they take the sitting and name no exercise, so they belong
  // to the one started last.
  RecordExercise(sitting, exercise, at);
  for (const Try &t : tries) {
    at += 7;
    RecordValidation(sitting, t.Row, t.Fields, t.Passed, t.Hint, at);
    // Recorded after the failure and with the same time, so the correction adds nothing to the
    // exercise's duration.
    if (correction && !t.Passed)
      RecordCorrection(sitting, at);
  }
}

// Compares field by field, so that a failure names the field that was lost or changed on the way
// through the CSV.
void ExpectSame(const ClassExercise &read, const ClassExercise &written) {
  EXPECT_EQ(read.Pupil, written.Pupil);
  EXPECT_EQ(read.Class, written.Class);
  EXPECT_EQ(read.SittingStarted, written.SittingStarted);
  EXPECT_EQ(read.Started, written.Started);
  // Asked of the read side alone: a start is exact when it comes from the file's UTC columns, and
  // every file compared here has them.
  EXPECT_TRUE(read.Exact);
  EXPECT_EQ(read.Level, written.Level);
  EXPECT_EQ(read.Form, written.Form);
  EXPECT_EQ(read.Product, written.Product);
  EXPECT_EQ(read.Tries, written.Tries);
  EXPECT_EQ(read.RowFirstTry, written.RowFirstTry);
  EXPECT_EQ(read.Slips, written.Slips);
  EXPECT_EQ(read.Result, written.Result);
  EXPECT_EQ(read.Duration, written.Duration);
  // An ASSERT, since the loop below indexes both lists: with sizes that differ it leaves this
  // function before reading past the shorter one. The calling test goes on.
  ASSERT_EQ(read.Details.size(), written.Details.size());
  for (std::size_t k = 0; k < read.Details.size(); ++k) {
    EXPECT_EQ(read.Details[k].Row, written.Details[k].Row);
    EXPECT_EQ(read.Details[k].Try, written.Details[k].Try);
    EXPECT_EQ(read.Details[k].Kind, written.Details[k].Kind);
    EXPECT_EQ(read.Details[k].Fields, written.Details[k].Fields);
  }
}

// Takes the counts of either summary, the class's or the single pupil's, as both keep them in the
// same type.
void ExpectSameCounts(const Counts &a, const Counts &b) {
  EXPECT_EQ(a.Started, b.Started);
  EXPECT_EQ(a.Solved, b.Solved);
  EXPECT_EQ(a.FirstTry, b.FirstTry);
  EXPECT_EQ(a.AfterTries, b.AfterTries);
  EXPECT_EQ(a.WithCorrection, b.WithCorrection);
  EXPECT_EQ(a.Unfinished, b.Unfinished);
}

// A pupil's history with every way an exercise ends, each level and form,
// slips with and without a hint, and typed texts that a CSV or the detail
// must keep: separators, quotes, line ends, «%», «|», spaces, formulas.
std::vector<Sitting> VariedHistory() {
  // The name starts with «=», which a spreadsheet would take for a formula, and holds the
  // separator and quotes; the class starts with an apostrophe and ends with a line end. Both must
  // come back byte for byte, so a guard added on writing has to be told from an apostrophe that
  // was typed.
  Sitting first;
  first.Started = kClassMonday;
  first.Pupil = "=Zoé \"la grande\"; N'Diaye";
  first.Class = "'3e B\r\n";
  // Solved after tries. The second failed try has no hint, and its cells hold an empty text, outer
  // spaces, a lone CR and a lone LF; the fourth holds «%41» and bars, which the detail itself uses
  // as separators.
  PlayExercise(first, Product(2, Identity::None, "(3x+5)(2-7x)"), kClassMonday + 10,
               {{1, {"6x²", "35x²", "10", "(-21x)"}, false, HintKind::Sign},
                {1, {"", " -35x ", "a;b\"c", "x\ny\rz"}, false, std::nullopt},
                {1, {"6x²", "(-35x²)", "10", "(-21x)"}, true},
                {2, {"%41 | |", "=1+1", "@x"}, false, HintKind::SumSizesAdded},
                {2, {"-35x²", "(-11x)", "10"}, true},
                {3, {"-35x²-11x+10"}, true}});
  // Two failed tries, one in row 1 and one in row 3, each followed by the correction, so this one
  // ends as solved with the correction.
  PlayExercise(first, Product(3, Identity::SquareOfSum, "(3x+2)²"), kClassMonday + 200,
               {{1, {"9x²", "6x", "4"}, false, HintKind::MiddleTermOnce},
                {1, {"9x²", "12x", "4"}, true},
                {2, {"9x²", "12x", "4"}, true},
                {3, {"9X²+12x+4"}, false, HintKind::CapitalX},
                {3, {"9x²+12x+4"}, true}},
               true);
  // No failed try, and the number is written first in row 1: the exercise solved at the first try.
  PlayExercise(first, Product(3, Identity::SquareOfDifference, "(5-2x)²"), kClassMonday + 400,
               {{1, {"25", "(-20x)", "4x²"}, true},
                {2, {"4x²", "(-20x)", "25"}, true},
                {3, {"4x²-20x+25"}, true}});
  // Stops after one failed try, so it stays unfinished with row 1 not passed.
  PlayExercise(first, Product(3, Identity::Conjugates, "(x+4)(x-4)"), kClassMonday + 600,
               {{1, {"x²", "16"}, false, HintKind::ConjugatesSign}});
  // A day later, same pupil and class: a second sitting whose one exercise was started and never
  // tried, the case of zero tries and an empty detail.
  Sitting second;
  second.Started = kClassMonday + 86400;
  second.Pupil = first.Pupil;
  second.Class = first.Class;
  PlayExercise(second, Product(1, Identity::None, "(x+1)(x+2)"), second.Started + 5, {});
  return {first, second};
}

// A random history: its events as the Record* calls take them, in any order
// of rows, with hints of every kind.
std::vector<Sitting> RandomHistory(std::uint32_t seed) {
  // The seed fixes every draw, so a failing history can be played again by its number.
  SeededRandom random(seed);
  const char *pupils[] = {"Léa", "Tom", "", "Zoé"};
  const char *typed[] = {"6x²", "", "(-21x)", "a;b", "\"", "x|y", "%", "=1", "x\r\ny"};
  std::vector<Sitting> history;
  // The clock only moves forward, by 60 seconds at least between two exercises. No two exercises
  // of a history share a start, which the search by start and pupil in ReadsBackEveryCsvWritten
  // relies on.
  std::int64_t clock = kClassMonday;
  for (int s = 0; s < 6; ++s) {
    Sitting sitting;
    sitting.Started = clock;
    sitting.Pupil = pupils[random.Below(4)];
    sitting.Class = random.Below(2) ? "3e A" : "";
    // From 0 to 4 exercises: a sitting may be empty, and then leaves no line in the CSV.
    for (int e = random.Below(5); e > 0; --e) {
      // The form goes with the level: conjugates at level 3, none at levels 1 and 2.
      const int level = 1 + random.Below(3);
      RecordExercise(sitting,
                     Product(level, level == 3 ? Identity::Conjugates : Identity::None,
                             level == 3 ? "(x+4)(x-4)" : "(3x+5)(2-7x)"),
                     clock += 60);
      for (int v = random.Below(8); v > 0; --v) {
        // From 1 to 4 fields whatever the row, so the detail cannot count on four fields in row 1
        // or one in row 3.
        std::vector<std::string> fields(std::size_t(1 + random.Below(4)));
        for (std::string &field : fields)
          field = typed[random.Below(int(std::size(typed)))];
        const bool passed = random.Below(3) == 0;
        // Three draws in four give a hint, any kind from 0 to kLastHintKind included, whether the
        // try passed or not.
        const std::optional<HintKind> hint =
            random.Below(4)
                ? std::optional<HintKind>(HintKind(random.Below(int(kLastHintKind) + 1)))
                : std::nullopt;
        RecordValidation(sitting, 1 + random.Below(3), fields, passed, hint, clock += 5);
        if (random.Below(6) == 0)
          RecordCorrection(sitting, clock += 1);
      }
    }
    history.push_back(std::move(sitting));
    clock += 3600;
  }
  return history;
}

// Every CSV the engine writes reads back as it was written, and the class's
// figures from it are those of the bilan on the same exercises.
TEST(ClassBilan, ReadsBackEveryCsvWritten) {
  // Fixed histories for the known hard cases, random ones for orders of events nobody thought of,
  // and an empty one, whose CSV must still be accepted without a problem.
  const struct {
    const char *Name;
    std::vector<Sitting> History;
  } cases[] = {
      {"varied typed texts and endings", VariedHistory()},
      {"the bilan's scripted history", ScriptedHistory()},
      {"random histories (1)", RandomHistory(1)},
      {"random histories (2)", RandomHistory(2)},
      {"random histories (3)", RandomHistory(3)},
      {"no exercise", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Both lists are filled in the same pass: `written` is what the reader should give back,
    // `records` is what the single-pupil bilan counts.
    std::vector<ClassExercise> written;
    std::vector<ExerciseRecord> records;
    for (const Sitting &sitting : c.History)
      for (const ExerciseRecord &record : sitting.Exercises) {
        written.push_back(ClassExerciseOf(sitting, record));
        records.push_back(record);
      }
    const std::string csv = HistoryCsv(c.History, 3600);
    // The offset is in seconds, 3600 for Paris in winter, and is the same for writing and reading.
    const ClassRead read = ReadClassFiles({{"eleve.csv", csv}}, 3600);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(read.Problems.empty()) << read.Problems.front();

    // The same exercises, each as it was written (the reader's order is by
    // class, pupil and start).
    ASSERT_EQ(read.Exercises.size(), written.size());
    for (const ClassExercise &exercise : read.Exercises) {
      // A start and a pupil name point to one exercise within each of these histories, so the
      // first match is the right one.
      const auto same = std::find_if(written.begin(), written.end(), [&](const ClassExercise &w) {
        return w.Started == exercise.Started && w.Pupil == exercise.Pupil;
      });
      // Stops before the iterator is dereferenced if the reader gave an exercise that was never
      // written.
      ASSERT_NE(same, written.end());
      ExpectSame(exercise, *same);
    }

    // The same exercises counted along two paths: straight from the records, and through the CSV.
    // With the default filter nothing is left out, so the two must agree.
    const Summary bilan = Summarize(records);
    const ClassSummary summary = SummarizeClass(read.Exercises, {});
    ExpectSameCounts(summary.Total.Exercises, bilan.All);
    EXPECT_EQ(summary.RowReached, bilan.RowReached);
    EXPECT_EQ(summary.RowFirstTry, bilan.RowFirstTry);
    for (const FamilyCount &family : SlipFamilies(records))
      EXPECT_EQ(summary.Total.Slips[std::size_t(family.Family)], family.Count);
    // One level switched on at a time: level 2 gives {false, true, false} and is compared with
    // PerLevel[1].
    for (int level = 1; level <= 3; ++level) {
      ClassFilter filter;
      filter.Levels = {level == 1, level == 2, level == 3};
      ExpectSameCounts(SummarizeClass(read.Exercises, filter).Total.Exercises,
                       bilan.PerLevel[std::size_t(level - 1)]);
    }

    // The whole class's file reads back to the same exercises.
    const ClassRead again = ReadClassFiles({{"classe.csv", ClassCsv(read.Exercises, 3600)}}, 0);
    EXPECT_TRUE(again.Problems.empty());
    ASSERT_EQ(again.Exercises.size(), read.Exercises.size());
    // Compared index by index, so the order must survive as well as the contents.
    for (std::size_t k = 0; k < again.Exercises.size(); ++k)
      ExpectSame(again.Exercises[k], read.Exercises[k]);
  }
}

// The header without the last three columns of today's files, the two UTC times and the detail of
// the slips: a reader has only the local minute to date such an exercise.
constexpr std::string_view kOldHeader =
    "Date;Élève;Classe;Niveau;Produit;Essais ligne 1;Essais ligne 2;Essais ligne 3;"
    "Produits oubliés ou en trop;Règle des signes;x × x;Multiplier ou additionner;"
    "Réduire : termes semblables;Identités remarquables;Écriture (notation);Issue;Durée (s)";

// The ways a file reaches the teacher: with or without its BOM, its line
// ends changed, from a version before the exact starts, before the class,
// or with columns a newer version added after the known ones.
TEST(ClassBilan, ReadsTheFormsAFileComesIn) {
  std::vector<Sitting> history = VariedHistory();
  const std::string csv = HistoryCsv(history, 3600);
  // LF for CRLF between records, as an editor may save it; inside quotes
  // the cells keep theirs.
  std::string lf;
  // True inside a quoted cell. A doubled quote flips it twice and leaves it as it was, so counting
  // quotes is enough.
  bool quoted = false;
  for (std::size_t k = 0; k < csv.size(); ++k) {
    quoted = csv[k] == '"' ? !quoted : quoted;
    // Drops the CR of a CRLF outside quotes; the class «'3e B» plus a line end is quoted and keeps
    // both characters.
    if (quoted || !(csv[k] == '\r' && k + 1 < csv.size() && csv[k + 1] == '\n'))
      lf += csv[k];
  }
  const std::string old = std::string(kOldHeader) +
                          "\r\n15/12/2026 09:05;Lou;3e B;2;(3x+5)(2-7x);2;1;1;0;1;0;0;0;0;0;"
                          "réussi après des essais;95\r\n";
  // Older still: no «Classe» column, so each later cell is one place to the left and must be found
  // by its title. The name carries the apostrophe that guards a formula.
  const std::string older =
      "Date;Élève;Niveau;Produit;Essais ligne 1;Essais ligne 2;Essais ligne 3;"
      "Produits oubliés ou en trop;Règle des signes;x × x;Multiplier ou additionner;"
      "Réduire : termes semblables;Identités remarquables;Écriture (notation);Issue;Durée (s)\n"
      "15/12/2026 09:00;'=Lou;3;(3x+2)²;1;0;0;0;0;0;0;0;0;0;non terminé;12\n";

  // Four exercises in the first sitting and one in the second; this reading is the reference for
  // the altered copies below.
  const ClassRead full = ReadClassFiles({{"a.csv", csv}}, 3600);
  ASSERT_EQ(full.Exercises.size(), 5u);
  const struct {
    const char *Name;
    std::string Text;
  } same[] = {
      {"without the BOM", csv.substr(3)},
      {"with LF line ends", lf},
  };
  for (const auto &c : same) {
    SCOPED_TRACE(c.Name);
    const ClassRead read = ReadClassFiles({{"a.csv", c.Text}}, 3600);
    EXPECT_TRUE(read.Problems.empty()) << read.Problems.front();
    ASSERT_EQ(read.Exercises.size(), full.Exercises.size());
    for (std::size_t k = 0; k < read.Exercises.size(); ++k)
      ExpectSame(read.Exercises[k], full.Exercises[k]);
  }

  // The «Date» minute in the teacher's time, one sitting a local day, and
  // the rows passed at the first try as the tries show them.
  // A column a newer version added, after the known ones.
  const std::string extra = std::string(kOldHeader) +
                            ";Nouveauté\r\n15/12/2026 09:05;Lou;3e B;2;(3x+5)(2-7x);2;1;1;0;1;0;0;"
                            "0;0;0;réussi après des essais;95;42\r\n";
  // old.csv and extra.csv hold the same exercise of Lou, so three lines give two exercises, and
  // the unknown last column changes nothing.
  const ClassRead read =
      ReadClassFiles({{"old.csv", old}, {"older.csv", older}, {"extra.csv", extra}}, 3600);
  EXPECT_TRUE(read.Problems.empty()) << read.Problems.front();
  ASSERT_EQ(read.Exercises.size(), 2u);
  // Lou comes second because the order starts with the class, and an empty class sorts before «3e
  // B».
  const ClassExercise &lou = read.Exercises[1];
  EXPECT_EQ(lou.Pupil, "Lou");
  EXPECT_EQ(lou.Class, "3e B");
  EXPECT_FALSE(lou.Exact);
  EXPECT_EQ(lou.Started, 1797321900);        // 15/12/2026 08:05 UTC
  EXPECT_EQ(lou.SittingStarted, 1797289200); // 14/12/2026 23:00 UTC, midnight in Paris
  EXPECT_EQ(lou.Tries, (std::array<int, 3>{2, 1, 1}));
  // Tries 2, 1, 1 in a solved exercise: row 1 needed a second try, rows 2 and 3 passed at once.
  // The file has no detail to say so, the numbers of tries do.
  EXPECT_EQ(lou.RowFirstTry, (std::array<bool, 3>{false, true, true}));
  EXPECT_EQ(lou.Slips[std::size_t(SlipFamily::Signs)], 1);
  EXPECT_EQ(lou.Result, Outcome::AfterTries);
  EXPECT_EQ(lou.Duration, 95);
  EXPECT_TRUE(lou.Details.empty());
  const ClassExercise &guarded = read.Exercises[0];
  // The apostrophe written before «=» is gone.
  EXPECT_EQ(guarded.Pupil, "=Lou");
  EXPECT_EQ(guarded.Class, "");
  EXPECT_EQ(guarded.Form, Identity::SquareOfSum);
  // One try in row 1 and none in row 2, unfinished: nothing shows that the single try passed, so
  // row 1 does not count as a first-try success.
  EXPECT_EQ(guarded.RowFirstTry, (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(guarded.Result, Outcome::Unfinished);

  // Written again, an old exercise keeps what its file said, and no more.
  const ClassRead again = ReadClassFiles({{"classe.csv", ClassCsv(read.Exercises, 3600)}}, 3600);
  // An exercise that is not exact has to stay so: a start known to the minute must not come back
  // from the second file as if it were known to the second.
  ASSERT_EQ(again.Exercises.size(), 2u);
  EXPECT_FALSE(again.Exercises[1].Exact);
  EXPECT_EQ(again.Exercises[1].Started, lou.Started);
  EXPECT_EQ(again.Exercises[1].SittingStarted, lou.SittingStarted);
  EXPECT_EQ(again.Exercises[1].RowFirstTry, lou.RowFirstTry);
}

// The same file twice, two exports of one pupil that overlap (the first made
// while an exercise was under way, before the class was given), and two
// pupils of one name in two classes: each exercise once, as far as it went,
// and the pupils apart.
TEST(ClassBilan, MergesOverlapsAndKeepsNamesApart) {
  // Starts without a class, as the first export has to show the pupil before it was given.
  Sitting lea;
  lea.Started = kClassMonday;
  lea.Pupil = "Léa";
  PlayExercise(lea, Product(2, Identity::None, "(3x+5)(2-7x)"), kClassMonday + 10,
               {{1, {"6x²", "35x²", "10", "(-21x)"}, false, HintKind::Sign}});
  // Exported before the class was given, then the class added to the name.
  const std::string during = HistoryCsv({lea}, 3600);
  lea.Class = "3e A";
  // These continue the first exercise, since the next one is only started by the PlayExercise
  // below. Row 1 then has two tries, and the exercise ends as solved after tries.
  RecordValidation(lea, 1, {"6x²", "(-35x²)", "10", "(-21x)"}, true, std::nullopt,
                   kClassMonday + 30);
  RecordValidation(lea, 2, {"-35x²", "(-11x)", "10"}, true, std::nullopt, kClassMonday + 40);
  RecordValidation(lea, 3, {"-35x²-11x+10"}, true, std::nullopt, kClassMonday + 50);
  PlayExercise(lea, Product(1, Identity::None, "(x+1)(x+2)"), kClassMonday + 60, {});
  const std::string after = HistoryCsv({lea}, 3600);
  // A copy with the same name, starts and products: the class is all that tells the two pupils
  // apart.
  Sitting other = lea;
  other.Class = "3e B";

  // Seven lines in four files: one from the early export, then two from each of the other three.
  // The early one has no class and joins the Léa of «3e A».
  const ClassRead read = ReadClassFiles({{"lea-1.csv", during},
                                         {"lea-2.csv", after},
                                         {"lea-2 (copie).csv", after},
                                         {"lea-3e-B.csv", HistoryCsv({other}, 3600)}},
                                        3600);
  EXPECT_TRUE(read.Problems.empty());
  // Two exercises for each Léa. Of the two versions of the first exercise, the one that went
  // further is kept, with tries 2, 1, 1 instead of 1, 0, 0.
  ASSERT_EQ(read.Exercises.size(), 4u);
  EXPECT_EQ(read.Exercises[0].Class, "3e A");
  EXPECT_EQ(read.Exercises[0].Result, Outcome::AfterTries);
  EXPECT_EQ(read.Exercises[0].Tries, (std::array<int, 3>{2, 1, 1}));
  const ClassSummary summary = SummarizeClass(read.Exercises, {});
  ASSERT_EQ(summary.Pupils.size(), 2u);
  for (const PupilLine &line : summary.Pupils) {
    SCOPED_TRACE(line.Class);
    EXPECT_EQ(line.Pupil, "Léa");
    // The copies add neither a sitting nor a slip: the one Sign error appears in every file and
    // counts once for each pupil.
    EXPECT_EQ(line.Sittings, 1);
    EXPECT_EQ(line.Exercises.Started, 2);
    EXPECT_EQ(line.Exercises.AfterTries, 1);
    EXPECT_EQ(line.Exercises.Unfinished, 1);
    EXPECT_EQ(line.Slips[std::size_t(SlipFamily::Signs)], 1);
  }
  EXPECT_EQ(summary.Pupils[0].Class, "3e A");
  EXPECT_EQ(summary.Pupils[1].Class, "3e B");
  EXPECT_EQ(summary.Total.Exercises.Started, 4);
}

// Three pupils, two of them «Léa» in two classes, written by hand; their
// table counted by hand.
const char *const kLeaA =
    "\xEF\xBB\xBF"
    "Date;Élève;Classe;Niveau;Produit;Essais ligne 1;Essais ligne 2;Essais ligne 3;"
    "Produits oubliés ou en trop;Règle des signes;x × x;Multiplier ou additionner;"
    "Réduire : termes semblables;Identités remarquables;Écriture (notation);Issue;Durée (s);"
    "Début (UTC);Séance (UTC);Détail des erreurs\r\n"
    "14/12/2026 09:00;Léa;3e A;2;(3x+5)(2-7x);2;1;1;0;1;0;0;0;0;0;réussi après des essais;60;"
    "2026-12-14T08:00:10Z;2026-12-14T08:00:00Z;1.1 Sign : 6x² | 35x² | 10 | (-21x)\r\n"
    "14/12/2026 09:05;Léa;3e A;3;(x-2)²;1;1;2;0;0;0;0;0;1;0;réussi après des essais;60;"
    "2026-12-14T08:05:00Z;2026-12-14T08:00:00Z;3.1 DoubleProductMissing : x²+4\r\n"
    "15/12/2026 09:00;Léa;3e A;1;(x+1)(x+2);1;1;1;0;0;0;0;0;0;0;réussi du premier coup;30;"
    "2026-12-15T08:00:10Z;2026-12-15T08:00:00Z;\r\n";
// No BOM and LF line ends, unlike Léa's first file. His first exercise has two slips in its
// detail: «||» stands between slips and a single «|» between the typed fields.
const char *const kTom =
    "Date;Élève;Classe;Niveau;Produit;Essais ligne 1;Essais ligne 2;Essais ligne 3;"
    "Produits oubliés ou en trop;Règle des signes;x × x;Multiplier ou additionner;"
    "Réduire : termes semblables;Identités remarquables;Écriture (notation);Issue;Durée (s);"
    "Début (UTC);Séance (UTC);Détail des erreurs\n"
    "14/12/2026 10:00;Tom;3e A;2;(x+3)(2x-1);3;0;0;0;2;0;0;0;0;0;non terminé;40;"
    "2026-12-14T09:00:10Z;2026-12-14T09:00:00Z;1.1 Sign : a | b | c | d || "
    "1.2 Sign : a | b | c | e\n"
    "14/12/2026 10:05;Tom;3e A;2;(2x+1)(x-5);1;2;1;0;0;0;0;1;0;0;réussi avec la correction;90;"
    "2026-12-14T09:05:00Z;2026-12-14T09:00:00Z;2.1 SumSizesAdded : 2x² | (-9x) | (-5)\n";
// Her two slips, one on the identities and one on notation, are another tie between families,
// settled below in favour of the identities.
const char *const kLeaB =
    "Date;Élève;Classe;Niveau;Produit;Essais ligne 1;Essais ligne 2;Essais ligne 3;"
    "Produits oubliés ou en trop;Règle des signes;x × x;Multiplier ou additionner;"
    "Réduire : termes semblables;Identités remarquables;Écriture (notation);Issue;Durée (s);"
    "Début (UTC);Séance (UTC);Détail des erreurs\r\n"
    "15/12/2026 11:00;Léa;3e B;3;(x+3)(x-3);1;1;1;0;0;0;0;0;0;0;réussi du premier coup;20;"
    "2026-12-15T10:00:10Z;2026-12-15T10:00:00Z;\r\n"
    "15/12/2026 11:05;Léa;3e B;3;(2x+1)²;2;1;2;0;0;0;0;0;1;1;réussi après des essais;80;"
    "2026-12-15T10:05:00Z;2026-12-15T10:00:00Z;1.1 MiddleTermOnce : 4x² | 2x | 1 || "
    "3.1 CapitalX : 4X²+4x+1\r\n";

// A pupil's line as a plain list in column order, so that a whole row of the table is checked in
// one comparison.
std::vector<int> Line(const PupilLine &line) {
  std::vector<int> values;
  for (int column = 0; column < kClassColumns; ++column)
    values.push_back(ClassColumnValue(line, column));
  return values;
}

TEST(ClassBilan, SummaryOfThreePupilsCountedByHand) {
  // The files are given in an order that is not the expected one: the lines must come out by
  // class, then by name.
  const ClassRead read =
      ReadClassFiles({{"tom.csv", kTom}, {"lea-b.csv", kLeaB}, {"lea-a.csv", kLeaA}}, 3600);
  ASSERT_TRUE(read.Problems.empty()) << read.Problems.front();
  const ClassSummary summary = SummarizeClass(read.Exercises, {});

  // Sittings; started, solved, first try, after tries, with the correction,
  // unfinished; then products, signs, x × x, multiply or add, like terms,
  // identities, notation.
  const struct {
    const char *Pupil, *Class;
    std::vector<int> Values;
  } pupils[] = {
      {"Léa", "3e A", {2, 3, 3, 1, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0}},
      {"Tom", "3e A", {1, 2, 1, 0, 0, 1, 1, 0, 2, 0, 0, 1, 0, 0}},
      {"Léa", "3e B", {1, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
  };
  ASSERT_EQ(summary.Pupils.size(), std::size(pupils));
  for (std::size_t k = 0; k < std::size(pupils); ++k) {
    SCOPED_TRACE(pupils[k].Pupil + std::string(" ") + pupils[k].Class);
    EXPECT_EQ(summary.Pupils[k].Pupil, pupils[k].Pupil);
    EXPECT_EQ(summary.Pupils[k].Class, pupils[k].Class);
    EXPECT_EQ(Line(summary.Pupils[k]), pupils[k].Values);
  }
  // The sums of the three lines above, column by column: sittings 2 + 1 + 1 = 4, started 3 + 2 + 2
  // = 7, signs 1 + 2 + 0 = 3.
  EXPECT_EQ(Line(summary.Total), (std::vector<int>{4, 7, 6, 2, 3, 1, 1, 0, 3, 0, 0, 1, 2, 1}));
  // Tom's first exercise never leaves row 1, so 7 exercises reach row 1 and 6 reach rows 2 and 3.
  EXPECT_EQ(summary.RowReached, (std::array<int, 3>{7, 6, 6}));
  // Row 1 took more than one try in three of the seven exercises (2, 3 and 2 tries), which leaves
  // 4. Row 2 was missed once out of 6, row 3 twice.
  EXPECT_EQ(summary.RowFirstTry, (std::array<int, 3>{4, 5, 4}));

  // Started: 3, 2, 2 around a mean of 7/3, one standard deviation 0.47.
  const int started = int(ClassColumn::Started);
  EXPECT_NEAR(summary.Means[std::size_t(started)], 7.0 / 3, 1e-9);
  // The deviation divides by the number of pupils, not by one less: the squared gaps 4/9 + 1/9 +
  // 1/9 = 2/3, divided by 3, give 2/9, whose root is 0.4714.
  EXPECT_NEAR(summary.Spreads[std::size_t(started)], 0.4714, 1e-4);
  // 3 is 0.67 above the mean, more than one deviation, hence a shade of 1. Tom's 2 is 0.33 below,
  // within one deviation, hence 0.
  EXPECT_EQ(ClassShade(summary, summary.Pupils[0], started), 1);
  EXPECT_EQ(ClassShade(summary, summary.Pupils[1], started), 0);
  // After tries: 2, 0 and 1, a mean of 1 and a deviation of 0.82; Léa's 2 is a full 1 above.
  EXPECT_EQ(ClassShade(summary, summary.Pupils[0], int(ClassColumn::AfterTries)), 1);
  EXPECT_EQ(ClassShade(summary, summary.Pupils[0], int(ClassColumn::FirstFamily)), 0); // all 0

  // Sign comes first with two pupils and three slips, one from Léa and two from Tom. The example
  // is Léa's, her four fields joined by « + »; a row 3 slip has one field and is shown as typed.
  const struct {
    HintKind Kind;
    int Pupils, Count, Row;
    const char *Example;
  } slips[] = {
      {HintKind::Sign, 2, 3, 1, "6x² + 35x² + 10 + (-21x)"},
      {HintKind::DoubleProductMissing, 1, 1, 3, "x²+4"},
      {HintKind::MiddleTermOnce, 1, 1, 1, "4x² + 2x + 1"},
      {HintKind::SumSizesAdded, 1, 1, 2, "2x² + (-9x) + (-5)"},
      {HintKind::CapitalX, 1, 1, 3, "4X²+4x+1"},
  };
  ASSERT_EQ(summary.Slips.size(), std::size(slips));
  for (std::size_t k = 0; k < std::size(slips); ++k) {
    SCOPED_TRACE(HintKindName(slips[k].Kind));
    EXPECT_EQ(summary.Slips[k].Kind, slips[k].Kind);
    EXPECT_EQ(summary.Slips[k].Family, FamilyOf(slips[k].Kind));
    EXPECT_EQ(summary.Slips[k].Pupils, slips[k].Pupils);
    EXPECT_EQ(summary.Slips[k].Count, slips[k].Count);
    EXPECT_EQ(summary.Slips[k].ExampleRow, slips[k].Row);
    EXPECT_EQ(summary.Slips[k].Example, slips[k].Example);
    EXPECT_EQ(summary.Slips[k].Text, SlipText(slips[k].Kind));
  }

  // Léa of 3e A ties signs and identities: the first family takes her.
  ASSERT_EQ(summary.Groups.size(), 2u);
  EXPECT_EQ(summary.Groups[0].Family, SlipFamily::Signs);
  // Indices into summary.Pupils: 0 is Léa of 3e A, 1 is Tom.
  EXPECT_EQ(summary.Groups[0].Pupils, (std::vector<int>{0, 1}));
  // The level at which both made their sign errors, (3x+5)(2-7x) and (x+3)(2x-1).
  EXPECT_EQ(summary.Groups[0].Series.Levels, std::vector<int>{2});
  EXPECT_EQ(summary.Groups[1].Family, SlipFamily::Identities);
  EXPECT_EQ(summary.Groups[1].Pupils, std::vector<int>{2});
  EXPECT_EQ(summary.Groups[1].Series.Levels, std::vector<int>{3});
  // Only the form she slipped on, (2x+1)²; the conjugates she solved at the first try are not
  // asked for again.
  EXPECT_EQ(summary.Groups[1].Series.Forms, std::vector<Identity>{Identity::SquareOfSum});
  for (const SlipGroup &group : summary.Groups)
    EXPECT_TRUE(SeriesRequestProblems(group.Series).empty());

  // The filters: today in Paris (15/12), and level 2 alone.
  const ClassSummary today =
      SummarizeClass(read.Exercises, PeriodFilter(ClassPeriod::Today, 1797336000, 3600));
  // Tom worked on 14/12 only, so he has no line at all rather than a line of zeros.
  ASSERT_EQ(today.Pupils.size(), 2u);
  EXPECT_EQ(Line(today.Pupils[0]), (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(today.Pupils[1].Class, "3e B");
  EXPECT_EQ(today.Total.Exercises.Started, 3);
  ClassFilter levelTwo;
  levelTwo.Levels = {false, true, false};
  // Léa of 3e B has no level 2 exercise and drops out. Of the three kept, Tom's unfinished one
  // stops at row 1, hence 3, 2, 2.
  const ClassSummary two = SummarizeClass(read.Exercises, levelTwo);
  ASSERT_EQ(two.Pupils.size(), 2u);
  EXPECT_EQ(two.Pupils[0].Exercises.Started, 1);
  EXPECT_EQ(two.Pupils[1].Exercises.Started, 2);
  EXPECT_EQ(two.RowReached, (std::array<int, 3>{3, 2, 2}));
}

TEST(ClassBilan, PeriodsAreLocalDaysAndWeeks) {
  // Wednesday 16/12/2026 at 00:30 in Paris is still Tuesday in UTC.
  const std::int64_t now = 1797377400;
  // `To` is the last second of the period, not the first of the next: a day ends at its start +
  // 86399.
  const struct {
    const char *Name;
    ClassPeriod Period;
    std::int64_t Offset, From, To;
  } cases[] = {
      {"today in Paris", ClassPeriod::Today, 3600, 1797375600, 1797375600 + 86399},
      {"today in UTC", ClassPeriod::Today, 0, 1797292800, 1797292800 + 86399},
      {"this week in Paris, from Monday", ClassPeriod::Week, 3600, 1797202800,
       1797202800 + 7 * 86400 - 1},
      {"all", ClassPeriod::All, 3600, kEarliestTime, kLatestTime},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const ClassFilter filter = PeriodFilter(c.Period, now, c.Offset);
    EXPECT_EQ(filter.From, c.From);
    EXPECT_EQ(filter.To, c.To);
  }
  // A week that starts on its Monday itself, and times at the range's ends.
  EXPECT_EQ(PeriodFilter(ClassPeriod::Week, kClassMonday, 0).From, kClassMonday - 8 * 3600);
  // At the largest value, adding the offset or the days of a week does not fit in 64 bits; the
  // filter must still come out with its bounds in order.
  for (std::int64_t time : {kEarliestTime, kLatestTime, std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max()}) {
    const ClassFilter filter = PeriodFilter(ClassPeriod::Week, time, 86400);
    EXPECT_LE(filter.From, filter.To);
  }
}

// The filter's bounds are inclusive; a level left out, or one no draw has, is
// not kept; the kept exercises stay in their order.
TEST(ClassBilan, FilterKeepsWithinItsBoundsAndLevels) {
  // Sets the two fields a ClassFilter is about, the start and the level.
  const auto exercise = [](std::int64_t started, std::int8_t level) {
    ClassExercise e;
    e.Started = started;
    e.Level = level;
    return e;
  };
  ClassFilter filter;
  filter.From = 100;
  filter.To = 200;
  // Levels 1 and 3 kept, level 2 left out.
  filter.Levels = {true, false, true};
  // One second outside each bound (99, 201), exactly on each (100, 200), then inside the period
  // with a level switched off (2) or with no entry among the three flags (0 and 4).
  const std::vector<ClassExercise> exercises = {
      exercise(99, 1),  exercise(100, 3), exercise(150, 2), exercise(200, 1),
      exercise(201, 1), exercise(150, 0), exercise(150, 4)};
  const std::vector<ClassExercise> kept = Kept(exercises, filter);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].Started, 100);
  EXPECT_EQ(kept[1].Started, 200);
}

// What no pupil's file holds but a file may: huge cells and lines, a great
// many separators, bytes that are not UTF-8. Read without a crash, capped.
TEST(ClassBilan, HostileFilesAreCapped) {
  const std::string good = HistoryCsv(VariedHistory(), 3600);
  // The header line with its CRLF, taken from a real export so that it always matches what the
  // engine writes.
  const std::string header = good.substr(0, good.find("\r\n") + 2);
  // The name holds six bytes that form no valid UTF-8: an encoded surrogate, an overlong form and
  // a lone 0xFF. The detail has one field of ten million characters and another whose last
  // character is cut after two of its three bytes, followed by a doubled quote.
  const std::string line =
      "15/12/2026 09:00;Lou\xED\xA0\x80\xC0\xAF\xFF;3e B;1;(x+1)(x+2);1;1;1;0;0;0;0;0;0;0;"
      "réussi du premier coup;30;2026-12-15T08:00:10Z;2026-12-15T08:00:00Z;\"1.1 Sign : " +
      std::string(10'000'000, 'x') + " | é\xE2\x82\"\"\"\r\n";
  const ClassRead read =
      ReadClassFiles({{"grand.csv", header + line},
                      {"separateurs.csv", header + std::string(5'000'000, ';') + "\r\n"},
                      {"lignes.csv", header + std::string(2'000'000, '\n')},
                      {"octets.csv", std::string(1'000'000, '\xFF')}},
                     3600);
  // Lou's line is the one exercise. The file of two million empty lines gives neither an exercise
  // nor a problem.
  ASSERT_EQ(read.Exercises.size(), 1u);
  const ClassExercise &lou = read.Exercises[0];
  // One replacement character for each bad byte: 3 + 2 + 1 = 6.
  EXPECT_EQ(lou.Pupil, "Lou\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
  ASSERT_EQ(lou.Details.size(), 1u);
  ASSERT_EQ(lou.Details[0].Fields.size(), 2u);
  // Cut to the kept length, while the field after it is still read.
  EXPECT_EQ(lou.Details[0].Fields[0], std::string(kClassTypedLength, 'x'));
  EXPECT_EQ(lou.Details[0].Fields[1], "é\uFFFD\uFFFD\"");
  EXPECT_EQ(read.Problems, (std::vector<std::string>{
                               "separateurs.csv : le fichier est abîmé (ligne 2).",
                               "octets.csv : ce n'est pas un fichier de Torvelle.",
                           }));
  // Many slips in one exercise: the first ones kept.
  std::string many = "\"1.1 Sign : a";
  // Tries 2 to 1000 follow the first, so the detail lists 1000 slips, matching the 1000 in the
  // signs column and the 1001 tries of row 1.
  for (int k = 2; k <= 1000; ++k)
    many += " || 1." + std::to_string(k) + " Sign : a";
  const ClassRead slips = ReadClassFiles(
      {{"erreurs.csv", header +
                           "15/12/2026 09:00;Lou;;1;(x+1)(x+2);1001;1;1;0;1000;0;0;0;0;0;"
                           "réussi après des essais;30;2026-12-15T08:00:10Z;2026-12-15T08:00:00Z;" +
                           many + "\"\r\n"}},
      0);
  ASSERT_EQ(slips.Exercises.size(), 1u);
  EXPECT_EQ(slips.Exercises[0].Details.size(), kClassDetailsKept);
  // The count comes from the file's column, not from the details kept, so the cap on details does
  // not lower the figures.
  EXPECT_EQ(slips.Exercises[0].Slips[std::size_t(SlipFamily::Signs)], 1000);
  EXPECT_FALSE(slips.Exercises[0].RowFirstTry[0]);
}

// A file that cannot be read is named in one line; the others are read.
TEST(ClassBilan, NamesEachFileRefused) {
  const std::string good = kLeaA;
  const std::string header = good.substr(0, good.find("\r\n") + 2);
  // The first exercise line with its own line end: from the end of the header to the next CRLF
  // included.
  const std::string line =
      good.substr(header.size(), good.find("\r\n", header.size()) + 2 - header.size());
  // A known title replaced rather than a column added after the known ones: this is refused as a
  // newer version, whereas the added column of ReadsTheFormsAFileComesIn is accepted.
  std::string newer = header;
  newer.replace(newer.find("Issue"), 5, "Résultat");
  const struct {
    const char *Name;
    std::string File, Text, Problem;
  } cases[] = {
      {"plain text", "notes.txt", "Mes notes de la semaine\n",
       "notes.txt : ce n'est pas un fichier de Torvelle."},
      {"an empty file", "vide.csv", "", "vide.csv : ce n'est pas un fichier de Torvelle."},
      {"a binary file", "photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\"", 12),
       "photo.jpg : ce n'est pas un fichier de Torvelle."},
      {"another spreadsheet", "notes.csv", "Date;Nom;Note\n12/12/2026;Lou;15\n",
       "notes.csv : ce n'est pas un fichier de Torvelle."},
      {"a column renamed", "recent.csv", newer + line,
       "recent.csv : ce fichier vient d'une version plus récente de Torvelle."},
      {"a line cut short", "coupe.csv", header + line + line.substr(0, 40),
       "coupe.csv : le fichier est coupé (ligne 3)."},
      {"a quote never closed", "guillemet.csv", header + line + "14/12/2026 09:00;\"Léa;3e A\r\n",
       "guillemet.csv : le fichier est coupé (ligne 3)."},
      {"a level that does not exist", "niveau.csv",
       header + line + std::string(line).replace(line.find(";2;"), 3, ";7;"),
       "niveau.csv : le fichier est abîmé (ligne 3)."},
      {"an unknown ending", "issue.csv",
       header + std::string(line).replace(line.find("réussi après"), 6, "raté"),
       "issue.csv : le fichier est abîmé (ligne 2)."},
      {"a date that does not exist", "date.csv",
       header + std::string(line).replace(line.find("2026-12-14T08"), 10, "2026-02-30"),
       "date.csv : le fichier est abîmé (ligne 2)."},
      {"a broken detail", "detail.csv",
       header + std::string(line).replace(line.find("1.1 Sign"), 4, "9.1 "),
       "detail.csv : le fichier est abîmé (ligne 2)."},
      {"a name with a control character", "a\nb.csv", "x",
       "a b.csv : ce n'est pas un fichier de Torvelle."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // The refused file stands between two copies of a good one: the reading goes on after it, and
    // the second copy adds nothing to the three exercises.
    const ClassRead read =
        ReadClassFiles({{"lea.csv", good}, {c.File, c.Text}, {"lea (2).csv", good}}, 3600);
    // The whole list is compared, so the good files must give no problem and the bad one no more
    // than one.
    EXPECT_EQ(read.Problems, std::vector<std::string>{c.Problem});
    EXPECT_EQ(read.Exercises.size(), 3u);
  }
}

TEST(ClassBilan, EveryKindHasItsText) {
  std::set<std::string_view> texts;
  // The bound is included: kLastHintKind is itself a kind, which makes kLastHintKind + 1 of them.
  for (int k = 0; k <= int(kLastHintKind); ++k) {
    const std::string_view text = SlipText(HintKind(k));
    EXPECT_FALSE(text.empty()) << HintKindName(HintKind(k));
    texts.insert(text);
  }
  // The set drops equal texts, so a smaller size means that two kinds share one.
  EXPECT_EQ(texts.size(), std::size_t(kLastHintKind) + 1);
  for (int column = 0; column < kClassColumns; ++column)
    EXPECT_FALSE(ClassColumnTitle(column).empty()) << column;
}

} // namespace
