/*
 * Plays scripted drill sittings into records and checks what is derived from them: outcomes,
 * score, summary, slip families, CSV export, saved text, merged parts and exercises read back from
 * their product. Small builders make the events, and Play sends each one both to the Record* calls
 * on a Sitting and to the Score* calls on a Score, so that two accounts of the same sitting can be
 * compared. An exercise has to be started before the validations and corrections meant for it,
 * since those go to the exercise in progress. Play leaves the pupil, the class and the sitting's
 * start alone; tests that need them write them afterwards. Times are handed in as plain seconds
 * instead of being read from a clock, so expected durations and orders can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "random.h"
#include "record.h"
#include "score.h"

namespace {

// One event of a scripted sitting, as the window reports it.
struct Event {
  // Decides which of the other members Play reads: Level for New alone, Row, Passed and Hint for
  // Validate alone, and At for all three.
  enum Kind { New, Validate, Correction } What;
  // Rows count from 1, as RecordValidation takes them, while ExerciseRecord::Rows is indexed from
  // 0. A 0 here means that the event has no row.
  int Row = 0;
  bool Passed = false;
  // Empty for a pass and also for a failure that got no hint; Passed tells the two apart.
  std::optional<HintKind> Hint;
  std::int64_t At = 0;
  int Level = 1;
};

// The braces fill Event by position, so all four builders depend on the order of its members. A
// member added at the end with a default leaves them valid.
Event New(std::int64_t at, int level = 1) {
  return {Event::New, 0, false, std::nullopt, at, level};
}
Event Pass(int row, std::int64_t at) {
  return {Event::Validate, row, true, std::nullopt, at};
}
Event Fail(int row, std::optional<HintKind> hint, std::int64_t at) {
  return {Event::Validate, row, false, hint, at};
}
Event ShowCorrection(std::int64_t at) {
  return {Event::Correction, 0, false, std::nullopt, at};
}

// Gives a fixed exercise instead of a random draw, with only level, form and product filled in;
// the coefficients keep their defaults. The CSV tests expect these two product texts literally, so
// a change here changes the rows expected there.
Exercise Drawn(int level) {
  Exercise exercise;
  exercise.Level = std::int8_t(level);
  exercise.Form = level == 3 ? Identity::SquareOfSum : Identity::None;
  exercise.Product = level == 3 ? "(3x+2)²" : "(3x+5)(2-7x)";
  return exercise;
}

// Plays the events into a sitting through the Record* calls and, as the
// window does, into a score through the Score* calls.
Sitting Play(const std::vector<Event> &events, Score *score = nullptr) {
  Sitting sitting;
  // Takes the Score* calls when the caller wants no score, so the loop below has a single path.
  Score ignored;
  Score &s = score ? *score : ignored;
  for (const Event &event : events) {
    switch (event.What) {
    case Event::New:
      RecordExercise(sitting, Drawn(event.Level), event.At);
      ScoreNewExercise(s);
      break;
    case Event::Validate:
      // Each validation stores the same two fields whatever its row, as recording does not compare
      // them with the product. The CSV test finds them again in its error detail as 6x² | (-21x).
      RecordValidation(sitting, event.Row, {"6x²", "(-21x)"}, event.Passed, event.Hint, event.At);
      // A failure counts on any row, but a pass counts only on row 3, which ends the exercise.
      // Passes on rows 1 and 2 leave the score as it is.
      if (!event.Passed)
        ScoreFailedValidation(s);
      else if (event.Row == 3)
        ScoreSolved(s);
      break;
    case Event::Correction:
      // Both calls are made even if no exercise was started or the current one is solved. Ignoring
      // such an event is left to the record and to the score, which is what some tests check.
      RecordCorrection(sitting, event.At);
      ScoreCorrectionShown(s);
      break;
    }
  }
  return sitting;
}

// A whole exercise solved at the first try from `at` on.
std::vector<Event> Clean(std::int64_t at, int level = 1) {
  // The last pass comes 30 seconds after the start, which is where the durations of 30 in the CSV
  // tests come from.
  return {New(at, level), Pass(1, at + 10), Pass(2, at + 20), Pass(3, at + 30)};
}

// Appends the parts in the order given and does not sort by time, so Play sees the events exactly
// as the script lists them.
std::vector<Event> Join(std::vector<std::vector<Event>> parts) {
  std::vector<Event> all;
  for (auto &part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Every hint kind, in the order of HintKind: its name in a stored history
// (fixed for good) and the family a teacher reads it under.
TEST(Record, EveryHintKindsStoredNameAndFamily) {
  // One row per kind, at the index equal to its value: a kind added to HintKind needs its row at
  // the same place. Changing a name here only to make the test pass would leave stored texts with
  // a name that no kind has, and LoadHistory refuses those.
  const struct {
    HintKind Kind;
    const char *Name;
    SlipFamily Family;
  } kinds[] = {
      {HintKind::MissingProducts, "MissingProducts", SlipFamily::Products},
      {HintKind::EmptyField, "EmptyField", SlipFamily::Products},
      {HintKind::CrossProductsMissing, "CrossProductsMissing", SlipFamily::Identities},
      {HintKind::DoubleProductMissing, "DoubleProductMissing", SlipFamily::Identities},
      {HintKind::DifferenceOfSquares, "DifferenceOfSquares", SlipFamily::Identities},
      {HintKind::ConjugatesSign, "ConjugatesSign", SlipFamily::Identities},
      {HintKind::MiddleTermOnce, "MiddleTermOnce", SlipFamily::Identities},
      {HintKind::DoubleProductSign, "DoubleProductSign", SlipFamily::Identities},
      {HintKind::OppositeXTerms, "OppositeXTerms", SlipFamily::Identities},
      {HintKind::ZeroXTerm, "ZeroXTerm", SlipFamily::Identities},
      {HintKind::SquareSign, "SquareSign", SlipFamily::Identities},
      {HintKind::Sign, "Sign", SlipFamily::Signs},
      {HintKind::SquareAsX, "SquareAsX", SlipFamily::SquareOfX},
      {HintKind::SquareAsTwoX, "SquareAsTwoX", SlipFamily::SquareOfX},
      {HintKind::SquareNotSquared, "SquareNotSquared", SlipFamily::Identities},
      {HintKind::NumbersAdded, "NumbersAdded", SlipFamily::MultiplyOrAdd},
      {HintKind::SquareAsDouble, "SquareAsDouble", SlipFamily::Identities},
      {HintKind::Power, "Power", SlipFamily::SquareOfX},
      {HintKind::RowOneXTerms, "RowOneXTerms", SlipFamily::LikeTerms},
      {HintKind::XTermsSideBySide, "XTermsSideBySide", SlipFamily::LikeTerms},
      {HintKind::SumSign, "SumSign", SlipFamily::Signs},
      {HintKind::SumSizesAdded, "SumSizesAdded", SlipFamily::LikeTerms},
      {HintKind::SumSizesSubtracted, "SumSizesSubtracted", SlipFamily::LikeTerms},
      {HintKind::SumAsProduct, "SumAsProduct", SlipFamily::MultiplyOrAdd},
      {HintKind::SumSquare, "SumSquare", SlipFamily::MultiplyOrAdd},
      {HintKind::SumToZero, "SumToZero", SlipFamily::LikeTerms},
      {HintKind::CopySign, "CopySign", SlipFamily::Signs},
      {HintKind::UnlikeTerms, "UnlikeTerms", SlipFamily::LikeTerms},
      {HintKind::MissingTerm, "MissingTerm", SlipFamily::Products},
      {HintKind::SignChanged, "SignChanged", SlipFamily::Signs},
      {HintKind::DigitsSwapped, "DigitsSwapped", SlipFamily::Notation},
      {HintKind::Space, "Space", SlipFamily::Notation},
      {HintKind::SpaceInExpression, "SpaceInExpression", SlipFamily::Notation},
      {HintKind::CapitalX, "CapitalX", SlipFamily::Notation},
      {HintKind::DigitTwo, "DigitTwo", SlipFamily::Notation},
      {HintKind::PlusSign, "PlusSign", SlipFamily::Notation},
      {HintKind::MissingParentheses, "MissingParentheses", SlipFamily::Notation},
      {HintKind::PositiveParentheses, "PositiveParentheses", SlipFamily::Notation},
      {HintKind::WrittenOne, "WrittenOne", SlipFamily::Notation},
      {HintKind::SquareWritten, "SquareWritten", SlipFamily::Notation},
      {HintKind::UncomputedSquare, "UncomputedSquare", SlipFamily::Notation},
      {HintKind::TimesSign, "TimesSign", SlipFamily::Notation},
      {HintKind::NumberAfterX, "NumberAfterX", SlipFamily::Notation},
      {HintKind::OtherWriting, "OtherWriting", SlipFamily::Notation},
      {HintKind::RepeatedProduct, "RepeatedProduct", SlipFamily::Products},
      {HintKind::RepeatedTerm, "RepeatedTerm", SlipFamily::Products},
      {HintKind::Equation, "Equation", SlipFamily::Notation},
      {HintKind::ReturnToProduct, "ReturnToProduct", SlipFamily::Products},
      {HintKind::LeadingPlus, "LeadingPlus", SlipFamily::Notation},
      {HintKind::Parentheses, "Parentheses", SlipFamily::Notation},
      {HintKind::DoubleSign, "DoubleSign", SlipFamily::Notation},
      {HintKind::SignLost, "SignLost", SlipFamily::Notation},
      {HintKind::ZeroTermKept, "ZeroTermKept", SlipFamily::Notation},
      {HintKind::Order, "Order", SlipFamily::Notation},
      {HintKind::NotReduced, "NotReduced", SlipFamily::LikeTerms},
      {HintKind::WrongValue, "WrongValue", SlipFamily::LikeTerms},
      {HintKind::NotAnIdentityTerm, "NotAnIdentityTerm", SlipFamily::Products},
      {HintKind::NotAProduct, "NotAProduct", SlipFamily::Products},
      {HintKind::NotAReducedTerm, "NotAReducedTerm", SlipFamily::LikeTerms},
      {HintKind::CopyRowTwo, "CopyRowTwo", SlipFamily::LikeTerms},
  };
  // kLastHintKind is the value of the last kind, so the count is one more. Without this check a
  // kind missing from the end of the table would go untested, as the loop covers only the rows
  // that are there.
  ASSERT_EQ(std::size(kinds), std::size_t(kLastHintKind) + 1);
  std::set<SlipFamily> used;
  for (std::size_t k = 0; k < std::size(kinds); ++k) {
    const auto &c = kinds[k];
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(int(c.Kind), int(k)) << "the table follows HintKind";
    // Name and kind are checked in both directions, because a history is written with the one and
    // read back with the other.
    EXPECT_EQ(HintKindName(c.Kind), c.Name);
    EXPECT_EQ(HintKindNamed(c.Name), c.Kind);
    EXPECT_EQ(FamilyOf(c.Kind), c.Family);
    // Gathers the families met, so that the count after the loop shows whether one of them has no
    // kind at all.
    used.insert(c.Family);
  }
  EXPECT_EQ(int(used.size()), kSlipFamilies) << "every family has kinds";
  // The lookup is exact: another case, an empty name or a trailing space finds nothing, and the
  // result is then an empty optional.
  EXPECT_FALSE(HintKindNamed("sign"));
  EXPECT_FALSE(HintKindNamed(""));
  EXPECT_FALSE(HintKindNamed("Sign "));
}

// Entry f belongs to the family whose value is f, so the test fixes the order of SlipFamily along
// with the texts. The CSV has the same seven texts in the same order as column headers.
TEST(Record, FamilyNames) {
  const char *names[] = {"Produits oubliés ou en trop",
                         "Règle des signes",
                         "x × x",
                         "Multiplier ou additionner",
                         "Réduire : termes semblables",
                         "Identités remarquables",
                         "Écriture (notation)"};
  for (int f = 0; f < kSlipFamilies; ++f)
    EXPECT_EQ(FamilyName(SlipFamily(f)), names[f]);
}

// The ids a learning platform shows in its interactions report: fixed, one
// per family, and valid SCORM identifiers (no space, plain ASCII).
TEST(Record, FamilyIds) {
  const char *ids[] = {"produits", "signes",    "x-fois-x", "multiplier-additionner",
                       "reduire",  "identites", "ecriture"};
  std::set<std::string_view> seen;
  for (int f = 0; f < kSlipFamilies; ++f) {
    SCOPED_TRACE(ids[f]);
    const std::string_view id = FamilyId(SlipFamily(f));
    EXPECT_EQ(id, ids[f]);
    // insert gives false in second when the id is already in the set, which is how a duplicate
    // shows.
    EXPECT_TRUE(seen.insert(id).second) << "each id once";
    // Stricter than plain ASCII: a capital, a digit or an underscore fails too, and an accented
    // letter fails on its first UTF-8 byte.
    for (char c : id)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-') << c;
  }
}

// The same texts fill the Issue column of the CSV, so a new wording here also changes the exported
// files.
TEST(Record, OutcomeTexts) {
  EXPECT_EQ(OutcomeText(Outcome::Unfinished), "non terminé");
  EXPECT_EQ(OutcomeText(Outcome::FirstTry), "réussi du premier coup");
  EXPECT_EQ(OutcomeText(Outcome::AfterTries), "réussi après des essais");
  EXPECT_EQ(OutcomeText(Outcome::WithCorrection), "réussi avec la correction");
}

// Scripted sittings: how each exercise ended, and the score line rebuilt
// from the sitting agrees with the one the window counted along the way.
TEST(Record, ScriptedSittings) {
  // Outcomes has one entry per exercise started, in order. The cases settle which event wins: a
  // correction outweighs a failure, an exercise left unsolved is Unfinished even after a
  // correction, and nothing after the pass on row 3 changes the result. That pass alone solves the
  // exercise: in the case without a hint, rows 1 and 2 were never passed.
  const struct {
    const char *Name;
    std::vector<Event> Events;
    std::vector<Outcome> Outcomes;
  } cases[] = {
      {"nothing", {}, {}},
      {"one exercise at the first try", Clean(100), {Outcome::FirstTry}},
      {"failed rows, then solved",
       {New(0), Fail(1, HintKind::Sign, 5), Pass(1, 9), Fail(3, HintKind::Order, 12), Pass(2, 13),
        Pass(3, 20)},
       {Outcome::AfterTries}},
      {"the correction after a failure",
       {New(0), Fail(1, HintKind::Sign, 5), ShowCorrection(6), Pass(1, 7), Pass(2, 8), Pass(3, 9)},
       {Outcome::WithCorrection}},
      {"the correction with no failure",
       {New(0), ShowCorrection(1), Pass(1, 2), Pass(2, 3), Pass(3, 4)},
       {Outcome::WithCorrection}},
      {"left for another exercise",
       Join({{New(0), Pass(1, 5), Fail(2, std::nullopt, 6)}, Clean(50)}),
       {Outcome::Unfinished, Outcome::FirstTry}},
      {"the correction looked at after Bravo",
       Join({Clean(0), {ShowCorrection(40), Fail(3, HintKind::Order, 41)}}),
       {Outcome::FirstTry}},
      {"a failed validation with no hint still counts",
       {New(0), Fail(2, std::nullopt, 1), Pass(3, 2)},
       {Outcome::AfterTries}},
      {"the last exercise in progress, failed",
       Join({Clean(0), {New(100), Fail(1, HintKind::Sign, 101)}}),
       {Outcome::FirstTry, Outcome::Unfinished}},
      {"the last exercise in progress, corrected",
       Join({Clean(0), {New(100), ShowCorrection(101)}}),
       {Outcome::FirstTry, Outcome::Unfinished}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Score counted;
    const Sitting sitting = Play(c.Events, &counted);
    std::vector<Outcome> outcomes;
    for (const ExerciseRecord &exercise : sitting.Exercises)
      outcomes.push_back(OutcomeOf(exercise));
    EXPECT_EQ(outcomes, c.Outcomes);

    // counted saw every event as it came, while rebuilt is worked out from the stored exercises
    // alone.
    const Score rebuilt = ScoreOf(sitting);
    EXPECT_EQ(ScoreText(rebuilt), ScoreText(counted));
    EXPECT_EQ(rebuilt.Failed, counted.Failed);
    EXPECT_EQ(rebuilt.CorrectionShown, counted.CorrectionShown);
    EXPECT_EQ(rebuilt.Done, counted.Done);
    // And the rebuilt score goes on counting as the window's would.
    Score next = rebuilt, reference = counted;
    // One more solve on both sides shows whether the state of the open exercise was rebuilt as
    // well. In the last case but one that exercise already has a failure, and both scores have to
    // treat its solving alike.
    ScoreSolved(next);
    ScoreSolved(reference);
    EXPECT_EQ(ScoreText(next), ScoreText(reference));
  }
}

TEST(Record, EventsThatDoNotApplyAreIgnored) {
  // No New event comes first, so these three have no exercise to go to, and none may be created
  // for them.
  const Sitting sitting = Play({Pass(1, 1), Fail(2, HintKind::Sign, 2), ShowCorrection(3)});
  EXPECT_TRUE(sitting.Exercises.empty());

  // Clean(0) is solved at 30, so the pass at 99 and the correction at 100 come too late: row 3
  // keeps its single try and Ended stays at 30.
  Sitting s = Play(Join({Clean(0), {Pass(3, 99), ShowCorrection(100)}}));
  RecordValidation(s, 0, {}, true, std::nullopt, 5);
  RecordValidation(s, 4, {}, false, HintKind::Sign, 5);
  ASSERT_EQ(s.Exercises.size(), 1u);
  EXPECT_EQ(s.Exercises[0].Rows[2].size(), 1u);
  EXPECT_FALSE(s.Exercises[0].CorrectionShown);
  EXPECT_EQ(s.Exercises[0].Ended, 30);

  // This exercise is still open, so the row number is the only reason left to drop rows 0 and 4.
  // For s above, being solved would have been reason enough.
  Sitting t = Play({New(0)});
  RecordValidation(t, 0, {}, true, std::nullopt, 5);
  RecordValidation(t, 4, {}, true, std::nullopt, 5);
  for (const auto &row : t.Exercises[0].Rows)
    EXPECT_TRUE(row.empty());
}

TEST(Record, WhatAnExerciseKeeps) {
  Sitting sitting;
  RecordExercise(sitting, Drawn(3), 1000);
  // A pass together with a hint, a pair the builders above never produce. The record has to drop
  // the hint, or a slip could be counted on a row that was right.
  RecordValidation(sitting, 1, {"9x²", "6x", "6x", "4"}, true, HintKind::Sign, 1010);
  RecordValidation(sitting, 2, {"9x²", "6x", "4"}, false, HintKind::MiddleTermOnce, 1020);
  ASSERT_EQ(sitting.Exercises.size(), 1u);
  const ExerciseRecord &e = sitting.Exercises[0];
  EXPECT_EQ(e.Level, 3);
  EXPECT_EQ(e.Form, Identity::SquareOfSum);
  EXPECT_EQ(e.Product, "(3x+2)²");
  EXPECT_EQ(e.Started, 1000);
  // Ended follows the latest validation even when it failed, so an exercise that is not solved has
  // a duration too.
  EXPECT_EQ(e.Ended, 1020);
  ASSERT_EQ(e.Rows[0].size(), 1u);
  EXPECT_EQ(e.Rows[0][0].Fields, (std::vector<std::string>{"9x²", "6x", "6x", "4"}));
  EXPECT_FALSE(e.Rows[0][0].Hint) << "a passed validation keeps no hint";
  ASSERT_EQ(e.Rows[1].size(), 1u);
  EXPECT_EQ(e.Rows[1][0].Hint, HintKind::MiddleTermOnce);
  EXPECT_EQ(e.Rows[1][0].At, 1020);
  EXPECT_FALSE(e.Solved);
}

TEST(Record, Summary) {
  // Level 1 at the first try; level 2 after tries (row 1 failed first); level
  // 2 with the correction; level 3 left unfinished at row 2.
  const Sitting sitting = Play(Join({
      Clean(0, 1),
      {New(100, 2), Fail(1, HintKind::Sign, 101), Pass(1, 102), Pass(2, 103), Pass(3, 104)},
      {New(200, 2), Pass(1, 201), Fail(2, HintKind::SumSign, 202), ShowCorrection(203),
       Pass(2, 204), Pass(3, 205)},
      {New(300, 3), Pass(1, 301), Fail(2, HintKind::MiddleTermOnce, 302)},
  }));
  const Summary s = Summarize(sitting.Exercises);
  // The four outcomes share out the exercises started, 1 + 1 + 1 + 1 = 4, and Solved is the sum of
  // the three that are not Unfinished.
  EXPECT_EQ(s.All.Started, 4);
  EXPECT_EQ(s.All.Solved, 3);
  EXPECT_EQ(s.All.FirstTry, 1);
  EXPECT_EQ(s.All.AfterTries, 1);
  EXPECT_EQ(s.All.WithCorrection, 1);
  EXPECT_EQ(s.All.Unfinished, 1);
  // Level n is counted at index n - 1.
  EXPECT_EQ(s.PerLevel[0].Started, 1);
  EXPECT_EQ(s.PerLevel[0].FirstTry, 1);
  EXPECT_EQ(s.PerLevel[1].Started, 2);
  EXPECT_EQ(s.PerLevel[1].AfterTries, 1);
  EXPECT_EQ(s.PerLevel[1].WithCorrection, 1);
  EXPECT_EQ(s.PerLevel[2].Started, 1);
  EXPECT_EQ(s.PerLevel[2].Unfinished, 1);
  // A row is reached once it has a validation, passed or not: all four exercises have one on rows
  // 1 and 2, but only the three solved ones on row 3.
  EXPECT_EQ(s.RowReached, (std::array<int, 3>{4, 4, 3}));
  // Counts the exercises whose first validation of the row passed. Row 1 loses the second
  // exercise, which leaves 3; row 2 loses the third and the fourth, which leaves 2; row 3 was
  // right at once in the three that got there.
  EXPECT_EQ(s.RowFirstTry, (std::array<int, 3>{3, 2, 3}));

  const Summary none = Summarize({});
  EXPECT_EQ(none.All.Started, 0);
  EXPECT_EQ(none.RowReached, (std::array<int, 3>{}));

  // A level the drill has not, which a loaded text may hold: counted in all
  // only.
  ExerciseRecord zero, four;
  zero.Level = 0;
  four.Level = 4;
  // Taking the level minus one as an index would give -1 and 3, outside the three levels, so these
  // two must not reach PerLevel. Neither has a validation, so no row counts as reached.
  const Summary odd = Summarize({zero, four});
  EXPECT_EQ(odd.All.Started, 2);
  EXPECT_EQ(odd.All.Unfinished, 2);
  for (const Counts &level : odd.PerLevel)
    EXPECT_EQ(level.Started, 0);
  EXPECT_EQ(odd.RowReached, (std::array<int, 3>{}));
}

TEST(Record, SlipFamilies) {
  const Sitting sitting = Play(Join({
      {New(0), Fail(1, HintKind::Sign, 1), Fail(1, HintKind::SquareAsTwoX, 2),
       Fail(1, HintKind::Sign, 3), Pass(1, 4)},
      Clean(10),
      {New(20), Fail(1, std::nullopt, 21), Pass(1, 22), Fail(2, HintKind::SumSign, 23),
       Fail(3, HintKind::CapitalX, 24)},
  }));
  // One entry per family in the order of SlipFamily, present even when its count is 0. That is
  // what lets the lines below index the result by family.
  const std::vector<FamilyCount> families = SlipFamilies(sitting.Exercises);
  ASSERT_EQ(int(families.size()), kSlipFamilies);
  for (int f = 0; f < kSlipFamilies; ++f)
    EXPECT_EQ(families[std::size_t(f)].Family, SlipFamily(f));
  const auto &signs = families[std::size_t(SlipFamily::Signs)];
  // Two Sign failures in exercise 0 and one SumSign in exercise 2 make 3 slips. Exercises names
  // each exercise once, so it is {0, 2} and not {0, 0, 2}. The failure without a hint adds to no
  // family.
  EXPECT_EQ(signs.Count, 3);
  EXPECT_EQ(signs.Exercises, (std::vector<int>{0, 2}));
  const auto &square = families[std::size_t(SlipFamily::SquareOfX)];
  EXPECT_EQ(square.Count, 1);
  EXPECT_EQ(square.Exercises, (std::vector<int>{0}));
  EXPECT_EQ(families[std::size_t(SlipFamily::Notation)].Exercises, (std::vector<int>{2}));
  EXPECT_EQ(families[std::size_t(SlipFamily::Products)].Count, 0);
  EXPECT_TRUE(families[std::size_t(SlipFamily::Products)].Exercises.empty());
}

TEST(Record, DateText) {
  // Offset is in seconds and is added to the UTC time before the date is taken. Seconds are cut
  // off, not rounded, so 23:59:59 shows as 23:59. The time -1 needs a division that rounds down:
  // cutting towards zero would put it on 01/01/1970.
  const struct {
    const char *Name;
    std::int64_t Time, Offset;
    const char *Text;
  } cases[] = {
      {"the epoch", 0, 0, "01/01/1970 00:00"},
      {"Paris in winter", 1797360300, 3600, "15/12/2026 19:45"},
      {"Paris in summer", 1782900000, 7200, "01/07/2026 12:00"},
      {"the offset crosses midnight", 1797379140, 3600, "16/12/2026 00:59"},
      {"west of UTC, the day before", 1797379140, -5 * 3600, "15/12/2026 18:59"},
      {"a leap day", 1709208000, 0, "29/02/2024 12:00"},
      {"the day after a century's leap day", 951868800, 0, "01/03/2000 00:00"},
      {"before 1970", -1, 0, "31/12/1969 23:59"},
      {"the end of a leap year", 1735689599, 0, "31/12/2024 23:59"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DateText(c.Time, c.Offset), c.Text);
  }
  // A time outside the record's range, whatever the offset, gives the
  // range's first or last minute, never a year of more than four digits.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Time and offset have to be limited before they are added, since kMax + kMax does not fit in 64
  // bits. The third case shows the offset's limit of one day: 31/12/9999 less a day gives
  // 30/12/9999. The last case shows that the sum is limited as well, or an hour west of UTC would
  // fall before the year 1.
  const struct {
    const char *Name;
    std::int64_t Time, Offset;
    const char *Text;
  } extremes[] = {
      {"the largest time and offset", kMax, kMax, "31/12/9999 23:59"},
      {"the smallest time and offset", kMin, kMin, "01/01/0001 00:00"},
      {"the largest time, the smallest offset", kMax, kMin, "30/12/9999 23:59"},
      {"the range's last second", kLatestTime, 0, "31/12/9999 23:59"},
      {"the range's first second", kEarliestTime, 0, "01/01/0001 00:00"},
      {"the range's first second, west of UTC", kEarliestTime, -3600, "01/01/0001 00:00"},
  };
  for (const auto &c : extremes) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DateText(c.Time, c.Offset), c.Text);
  }
}

// The class's bilan reads the times of the CSV back: the days that end a
// month, a leap year or a 400-year cycle, the range's ends, and dates or
// times that do not exist.
TEST(Record, ReadsTheTimesItWrites) {
  // Time is empty where the text has to be refused. Among those are the year 0, days their month
  // does not have, a second 60, a missing Z and a space in place of the T. The slash in the last
  // one is the ASCII character just before 0, so it tests the lower end of the digit check. 1900
  // is not a leap year, while 1600, 2000 and 2400 are.
  const struct {
    const char *Text;
    std::optional<std::int64_t> Time;
  } cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"1969-12-31T23:59:59Z", -1},
      {"2026-12-15T18:45:12Z", 1797360312},
      {"2026-03-31T08:30:00Z", 1774945800},
      {"2026-08-31T23:59:59Z", 1788220799},
      {"2000-02-29T00:00:00Z", 951782400},
      {"1600-02-29T23:59:59Z", -11670912001},
      {"2400-02-29T12:00:00Z", 13574606400},
      {"0400-02-29T00:00:00Z", -49539340800},
      {"1900-02-28T00:00:00Z", -2203977600},
      {"1900-03-01T00:00:00Z", -2203891200},
      {"2100-03-01T00:00:00Z", 4107542400},
      {"0001-01-01T00:00:00Z", kEarliestTime},
      {"9999-12-31T23:59:59Z", kLatestTime},
      {"0000-12-31T23:59:59Z", std::nullopt},
      {"1900-02-29T00:00:00Z", std::nullopt},
      {"2026-02-29T00:00:00Z", std::nullopt},
      {"2026-04-31T00:00:00Z", std::nullopt},
      {"2026-00-10T00:00:00Z", std::nullopt},
      {"2026-13-10T00:00:00Z", std::nullopt},
      {"2026-01-00T00:00:00Z", std::nullopt},
      {"2026-01-32T00:00:00Z", std::nullopt},
      {"2026-01-10T24:00:00Z", std::nullopt},
      {"2026-01-10T23:60:00Z", std::nullopt},
      {"2026-01-10T23:59:60Z", std::nullopt},
      {"2026-01-10T23:59:59", std::nullopt},
      {"2026-01-10 23:59:59Z", std::nullopt},
      {"2026-01-1aT23:59:59Z", std::nullopt},
      {"2026-01-10T23:59:5/Z", std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ReadUtcText(c.Text), c.Time);
    // Accepted texts are also written back and have to come out exactly as they were read, so a
    // time has one spelling only.
    if (c.Time) {
      EXPECT_EQ(UtcText(*c.Time), c.Text);
    }
  }

  // Every 97 days, an hour, a minute and a second over the whole range, each
  // time read back: at the second in UTC, as a cell of its CSV line (the
  // characters after it left alone), and at the minute as the CSV's date west
  // and east of UTC.
  for (std::int64_t time = kEarliestTime; time <= kLatestTime; time += 97 * 86400 + 3661) {
    // The reader gets a view that stops before these two added characters, with no NUL at its end,
    // so it has to go by the view's length.
    const std::string line = UtcText(time) + ";1";
    ASSERT_EQ(ReadUtcText(std::string_view(line).substr(0, line.size() - 2)), time) << line;
    // Rounds down to the minute for times before 1970 too. In C++ -1 % 60 is -1, then (-1 + 60) %
    // 60 is 59, and the minute of -1 is -60. Plain time - time % 60 would give 0, a minute too
    // late.
    const std::int64_t minute = time - (time % 60 + 60) % 60;
    for (std::int64_t offset : {-5 * 3600, 3600}) {
      // DateText moves a local time outside the range to its first or last minute, so such a time
      // could not be read back and is left out.
      if (minute + offset < kEarliestTime || minute + offset > kLatestTime)
        continue;
      // An ASSERT, because the loop takes tens of thousands of steps and one wrong rule would
      // otherwise report a failure at a great many of them.
      ASSERT_EQ(ReadDateText(DateText(minute, offset), offset), minute)
          << DateText(minute, offset) << " at " << offset;
    }
  }
  // Reading takes the offset off again: 12:00 at an hour east of UTC is 11:00 UTC, so 1709208000 -
  // 3600.
  EXPECT_EQ(ReadDateText("29/02/2024 12:00", 3600), 1709204400);
  // The offset has the same limit as in DateText: three days count as one, and 86400 is taken off.
  EXPECT_EQ(ReadDateText("01/01/2000 00:00", 3 * 86400), 946684800 - 86400) << "a day at most";
  EXPECT_FALSE(ReadDateText("29/02/2023 12:00", 0));
  EXPECT_FALSE(ReadDateText("2024-02-29T12:00:00Z", 0));
}

// Splits a CSV text into lines of fields, with the quoting rules a
// spreadsheet applies.
std::vector<std::vector<std::string>> ReadCsv(const std::string &csv) {
  // A line or a field is created as soon as the separator before it is read, so there is always a
  // current field to append to. The pointer below has to be set again whenever a line is added,
  // since the vector may move its elements.
  std::vector<std::vector<std::string>> lines(1);
  std::vector<std::string> *line = &lines.back();
  line->emplace_back();
  bool quoted = false;
  for (std::size_t k = 0; k < csv.size(); ++k) {
    const char c = csv[k];
    if (quoted) {
      // Inside quotes a doubled quote stands for one and a single quote closes the field, so the
      // next character has to be looked at before deciding. Separators and line breaks met here
      // are ordinary text.
      if (c == '"' && k + 1 < csv.size() && csv[k + 1] == '"')
        line->back() += csv[++k];
      else if (c == '"')
        quoted = false;
      else
        line->back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ';') {
      line->emplace_back();
    } else if (c == '\r' && k + 1 < csv.size() && csv[k + 1] == '\n') {
      // Only a carriage return and a line feed together, outside quotes, end a line. Either one
      // alone is kept as text, so a wrong line ending in the export shows up as wrong fields.
      ++k;
      lines.emplace_back();
      line = &lines.back();
      line->emplace_back();
    } else {
      line->back() += c;
    }
  }
  // The line break that ends the text opens one more line, which gets nothing but its empty first
  // field. It is dropped so that the size is the number of records; an empty text gives no lines
  // for the same reason.
  if (lines.back() == std::vector<std::string>{""})
    lines.pop_back();
  return lines;
}

TEST(Record, HistoryCsv) {
  // One sitting with an exercise solved after several tries and another left untouched. 1797363900
  // is 15/12/2026 19:45 UTC, which the offset of 3600 turns into the 20:45 expected below.
  Sitting lou = Play(Join({
      {New(1797363900, 2), Fail(1, HintKind::Sign, 1797363910), Fail(1, HintKind::Sign, 1797363920),
       Pass(1, 1797363930), Pass(2, 1797363940), Fail(3, HintKind::CapitalX, 1797363950),
       Pass(3, 1797363995)},
      {New(1797364000, 3)},
  }));
  // Five minutes before the first exercise, so the two UTC columns differ. The sittings odd and
  // formula keep a start of 0, which is why 1970 stands in their last UTC column.
  lou.Started = 1797363600;
  lou.Pupil = "Lou";
  lou.Class = "3e B";
  Sitting odd = Play(Clean(1797370000));
  odd.Pupil = "Martin; \"le grand\"";
  Sitting formula = Play(Clean(1797380000));
  formula.Pupil = "=1+1";

  const std::string csv = HistoryCsv({lou, odd, formula}, 3600);
  // The three bytes are the UTF-8 byte order mark, by which a spreadsheet can recognise the
  // encoding and show the accents right. ReadCsv does not skip them, hence the substr(3) wherever
  // it is called.
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
  // Looks at the raw text for a line feed without its carriage return. Index k - 1 exists, as the
  // text was just asserted to begin with the mark.
  for (std::size_t k = 0; k < csv.size(); ++k) {
    if (csv[k] == '\n') {
      EXPECT_EQ(csv[k - 1], '\r') << "at " << k;
    }
  }

  const auto lines = ReadCsv(csv.substr(3));
  // One line per exercise, not per sitting: the header, two for Lou and one for each of the other
  // sittings.
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::string> header = {"Date",
                                           "Élève",
                                           "Classe",
                                           "Niveau",
                                           "Produit",
                                           "Essais ligne 1",
                                           "Essais ligne 2",
                                           "Essais ligne 3",
                                           "Produits oubliés ou en trop",
                                           "Règle des signes",
                                           "x × x",
                                           "Multiplier ou additionner",
                                           "Réduire : termes semblables",
                                           "Identités remarquables",
                                           "Écriture (notation)",
                                           "Issue",
                                           "Durée (s)",
                                           "Début (UTC)",
                                           "Séance (UTC)",
                                           "Détail des erreurs"};
  EXPECT_EQ(lines[0], header);
  // Tries count passes and failures alike: row 1 failed twice and then passed, so 3. The seven
  // columns after the tries count slips by family, here two signs and one notation. The duration
  // is 1797363995 - 1797363900 = 95 seconds. In the detail, 1.2 means row 1, second try, and
  // passed tries are left out.
  const struct {
    const char *Name;
    std::vector<std::string> Fields;
    // The columns added at the end: the exact starts and the slips' detail.
    std::vector<std::string> Added;
  } rows[] = {
      {"solved after tries",
       {"15/12/2026 20:45", "Lou", "3e B", "2", "(3x+5)(2-7x)", "3", "1", "2", "0", "2", "0", "0",
        "0", "0", "1", "réussi après des essais", "95"},
       {"2026-12-15T19:45:00Z", "2026-12-15T19:40:00Z",
        "1.1 Sign : 6x² | (-21x) || 1.2 Sign : 6x² | (-21x) || 3.1 CapitalX : 6x² | (-21x)"}},
      {"left unfinished",
       {"15/12/2026 20:46", "Lou", "3e B", "3", "(3x+2)²", "0", "0", "0", "0", "0", "0", "0", "0",
        "0", "0", "non terminé", "0"},
       {"2026-12-15T19:46:40Z", "2026-12-15T19:40:00Z", ""}},
      {"a name with a separator and quotes",
       {"15/12/2026 22:26", "Martin; \"le grand\"", "", "1", "(3x+5)(2-7x)", "1", "1", "1", "0",
        "0", "0", "0", "0", "0", "0", "réussi du premier coup", "30"},
       {"2026-12-15T21:26:40Z", "1970-01-01T00:00:00Z", ""}},
      {"a name that reads as a formula",
       {"16/12/2026 01:13", "'=1+1", "", "1", "(3x+5)(2-7x)", "1", "1", "1", "0", "0", "0", "0",
        "0", "0", "0", "réussi du premier coup", "30"},
       {"2026-12-16T00:13:20Z", "1970-01-01T00:00:00Z", ""}},
  };
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    SCOPED_TRACE(rows[k].Name);
    std::vector<std::string> fields = rows[k].Fields;
    fields.insert(fields.end(), rows[k].Added.begin(), rows[k].Added.end());
    EXPECT_EQ(lines[k + 1], fields);
  }
  // ReadCsv undoes the quoting, so the raw text is looked at too: the name stands in quotes and
  // its own quotes are doubled.
  EXPECT_NE(csv.find("\"Martin; \"\"le grand\"\"\""), std::string::npos);

  // A history without sittings still has its header line.
  EXPECT_EQ(ReadCsv(HistoryCsv({}, 0).substr(3)), (std::vector<std::vector<std::string>>{header}));
}

// A text a spreadsheet would take for a formula keeps a leading «'», and a
// line break stays inside one quoted field: each sitting is one record.
TEST(Record, CsvKeepsNamesAsText) {
  // Read and ReadClass are what comes back once the CSV quoting is undone, so the added apostrophe
  // is still in them. Only the first character of the field matters: a sign further in gets no
  // guard, even right after a line break. Guarding the apostrophe itself keeps '=1 and =1 apart,
  // as they are written ''=1 and '=1.
  const struct {
    const char *Name;
    std::string Pupil, Class, Read, ReadClass;
  } cases[] = {
      {"an equals sign", "=1+1", "", "'=1+1", ""},
      {"a minus sign", "-2+3", "", "'-2+3", ""},
      {"a plus sign", "+33 6 12", "", "'+33 6 12", ""},
      {"an at sign", "@SOMME(A1:A9)", "", "'@SOMME(A1:A9)", ""},
      {"an apostrophe, so that reading strips only the guard", "'=1", "'3e", "''=1", "''3e"},
      {"a formula in the class", "Lou", "=HYPERLINK(\"x\")", "Lou", "'=HYPERLINK(\"x\")"},
      {"a sign inside the name", "Marie-Anne +1", "3e-B", "Marie-Anne +1", "3e-B"},
      {"a line break", "Lou\nDupont", "3e\r\nB", "Lou\nDupont", "3e\r\nB"},
      {"a line break then a formula", "Lou\n=1+1", "", "Lou\n=1+1", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Sitting sitting = Play(Clean(1797370000));
    sitting.Pupil = c.Pupil;
    sitting.Class = c.Class;
    // The sitting is given twice, so a line break that escaped its quotes in the first record
    // would change the number of lines and shift the second.
    const auto lines = ReadCsv(HistoryCsv({sitting, sitting}, 0).substr(3));
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t k = 1; k < 3; ++k) {
      ASSERT_EQ(lines[k].size(), 20u);
      EXPECT_EQ(lines[k][1], c.Read);
      EXPECT_EQ(lines[k][2], c.ReadClass);
      // Column 16 is the duration. Finding 30 there shows that nothing in the name or the class
      // moved the columns after them.
      EXPECT_EQ(lines[k][16], "30");
    }
  }
}

// The store may hand the export any time at all: the date keeps four
// digits and the duration neither overflows nor goes negative.
TEST(Record, CsvOfTimesAtTheLimits) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Start and end each have to be limited to the record's range before one is taken from the
  // other, as kMax - kMin does not fit in 64 bits. The widest span is then 253402300799 +
  // 62135596800 = 315537897599 seconds. An end before the start counts as 0.
  const struct {
    const char *Name;
    std::int64_t Started, Ended;
    const char *Date, *Duration;
  } cases[] = {
      {"from the smallest to the largest", kMin, kMax, "01/01/0001 00:00", "315537897599"},
      {"from the largest to the smallest", kMax, kMin, "31/12/9999 23:59", "0"},
      {"from the smallest to zero", kMin, 0, "01/01/0001 00:00", "62135596800"},
      {"ended before it started", 1000, 10, "01/01/1970 00:16", "0"},
      {"the range's ends", kEarliestTime, kLatestTime, "01/01/0001 00:00", "315537897599"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Sitting sitting = Play(Clean(0));
    // Written into the record after the events, because Ended would otherwise be the time of the
    // last pass.
    sitting.Exercises[0].Started = c.Started;
    sitting.Exercises[0].Ended = c.Ended;
    const auto lines = ReadCsv(HistoryCsv({sitting}, 0).substr(3));
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[1].size(), 20u);
    EXPECT_EQ(lines[1][0], c.Date);
    EXPECT_EQ(lines[1][16], c.Duration);
  }
}

// A history of awkward values, shared by the round trip and by the test that cuts the text at each
// length. It has a sitting with unusual names and fields, one without exercises and one with every
// hint kind.
std::vector<Sitting> SampleHistory() {
  Sitting first = Play(Join({
      {New(1000, 2), Fail(1, HintKind::Sign, 1001), ShowCorrection(1002), Pass(1, 1003),
       Pass(2, 1004), Pass(3, 1005)},
      {New(1100, 3)},
  }));
  first.Started = 999;
  first.Pupil = "Zoé Müller-N'Diaye";
  first.Class = "3e B ; \"Bleue\"";
  // Contents that could be taken for the text form's own syntax: an empty field, spaces at the
  // ends, a percent sign, line breaks, a tab, an apostrophe. The last field but one holds %41 as
  // typed text, which could come back as A if the percent sign itself were not escaped.
  first.Exercises[0].Rows[0][0].Fields = {"", " 6x ", "100%", "a\nb\r\t;\"'", "\x7F%41", "é²×"};
  Sitting empty;
  // A time before 1970, to see that a negative start is kept, on a sitting with no name and no
  // exercise.
  empty.Started = -5;
  Sitting last = Play(Clean(5000, 1));
  last.Pupil = "";
  // No fields at all is not the same as one empty field, and the saved text has to keep the two
  // apart.
  last.Exercises[0].Rows[1][0].Fields = {};
  for (int k = 0; k <= int(kLastHintKind); ++k)
    RecordValidation(last, 1, {}, false, HintKind(k), 6000 + k);
  // Clean left the exercise solved, and a solved exercise takes no more validations. With the flag
  // cleared, the loop below records one failure of each hint kind, spread over rows 1 to 3 by 1 +
  // k % 3.
  last.Exercises[0].Solved = false;
  for (int k = 0; k <= int(kLastHintKind); ++k)
    RecordValidation(last, 1 + k % 3, {"t"}, false, HintKind(k), 7000 + k);
  // A level the drill does not have, and below it the first and last times allowed: loading has to
  // give back what the text holds, not correct it.
  last.Exercises.back().Level = -3;
  last.Exercises.back().Started = kEarliestTime;
  last.Exercises.back().Ended = kLatestTime;
  return {first, empty, last};
}

bool Same(const std::vector<Sitting> &a, const std::vector<Sitting> &b) {
  // The text form is canonical: two histories are equal when their texts are.
  return SaveHistory(a) == SaveHistory(b);
}

TEST(Record, SaveAndLoadGiveBackTheSameHistory) {
  // An empty history, the awkward one, and a sitting with nothing set, whose defaults have to be
  // valid in the saved text too.
  const std::vector<std::vector<Sitting>> histories = {{}, SampleHistory(), {Sitting{}}};
  for (const auto &history : histories) {
    SCOPED_TRACE(history.size());
    const std::string text = SaveHistory(history);
    const std::optional<std::vector<Sitting>> loaded = LoadHistory(text);
    ASSERT_TRUE(loaded);
    // Equal texts do not prove enough: a member that SaveHistory left out would be missing from
    // both and go unnoticed. That is why the members are compared one by one below.
    EXPECT_TRUE(Same(*loaded, history));
    ASSERT_EQ(loaded->size(), history.size());
    for (std::size_t s = 0; s < history.size(); ++s) {
      EXPECT_EQ((*loaded)[s].Pupil, history[s].Pupil);
      EXPECT_EQ((*loaded)[s].Class, history[s].Class);
      EXPECT_EQ((*loaded)[s].Started, history[s].Started);
      ASSERT_EQ((*loaded)[s].Exercises.size(), history[s].Exercises.size());
      for (std::size_t e = 0; e < history[s].Exercises.size(); ++e) {
        const ExerciseRecord &x = (*loaded)[s].Exercises[e], &y = history[s].Exercises[e];
        EXPECT_EQ(x.Product, y.Product);
        EXPECT_EQ(x.Level, y.Level);
        EXPECT_EQ(x.Form, y.Form);
        EXPECT_EQ(x.Started, y.Started);
        EXPECT_EQ(x.Ended, y.Ended);
        EXPECT_EQ(x.Solved, y.Solved);
        EXPECT_EQ(x.CorrectionShown, y.CorrectionShown);
        for (std::size_t r = 0; r < 3; ++r) {
          // An ASSERT, like the other size checks here, because the loop that follows indexes both
          // sides with the same number.
          ASSERT_EQ(x.Rows[r].size(), y.Rows[r].size());
          for (std::size_t v = 0; v < y.Rows[r].size(); ++v) {
            EXPECT_EQ(x.Rows[r][v].Fields, y.Rows[r][v].Fields);
            EXPECT_EQ(x.Rows[r][v].Passed, y.Rows[r][v].Passed);
            EXPECT_EQ(x.Rows[r][v].Hint, y.Rows[r][v].Hint);
            EXPECT_EQ(x.Rows[r][v].At, y.Rows[r][v].At);
          }
        }
      }
    }
  }
  // These 19 characters are the format's name, its version and the line break. New texts are
  // written as version 2, although version 1 is still read.
  EXPECT_EQ(SaveHistory({}).substr(0, 19), "torvelle-history 2\n");
}

TEST(Record, AHistoryOfTheFirstVersionStillReads) {
  // In version 1 the S line holds only the start and the name, hence the empty class below. An
  // apostrophe opens each text, so 'Lou is Lou. On the E line the last number before the product
  // is the Solved flag. On the V line - means no hint, and the 1 before 'a is the number of
  // fields.
  const auto read = LoadHistory("torvelle-history 1\nS 5 'Lou\nE 1 0 6 9 0 1 'p\n"
                                "V 3 1 - 9 1 'a\nend\n");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ((*read)[0].Pupil, "Lou");
  EXPECT_EQ((*read)[0].Class, "");
  EXPECT_TRUE((*read)[0].Exercises.at(0).Solved);
}

TEST(Record, ThePupilFieldGivesANameAndAClass) {
  // The name ends at the first separator: a long dash, with or without spaces, a short dash, or a
  // hyphen between spaces. The hyphen inside Marie-Anne belongs to the name. All that follows the
  // first separator is the class, even when it holds another dash, and spaces at either end are
  // dropped.
  const struct {
    const char *Typed, *Name, *Class;
  } cases[] = {
      {"Léa D. — 3e B", "Léa D.", "3e B"},
      {"Léa D.—3e B", "Léa D.", "3e B"},
      {"  Léa D.  ", "Léa D.", ""},
      {"Marie-Anne - 4e A", "Marie-Anne", "4e A"},
      {"Marie-Anne", "Marie-Anne", ""},
      {"Tom – 3e2 — x", "Tom", "3e2 — x"},
      {"— 3e B", "", "3e B"},
      {"", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed);
    const PupilName pupil = ReadPupil(c.Typed);
    EXPECT_EQ(pupil.Name, c.Name);
    EXPECT_EQ(pupil.Class, c.Class);
  }
  // However the separator was typed, PupilText writes the long dash between spaces, and it writes
  // none when there is no class.
  EXPECT_EQ(PupilText(ReadPupil("Léa D. - 3e B")), "Léa D. — 3e B");
  EXPECT_EQ(PupilText(ReadPupil("Léa")), "Léa");
  // Cut to 60 characters, never inside one.
  std::string long_name;
  for (int k = 0; k < 100; ++k)
    long_name += "é";
  // The letter é takes two bytes in UTF-8, so 60 characters are 120 bytes.
  EXPECT_EQ(ReadPupil(long_name).Name.size(), 120u);
  // A cut that falls just after a space leaves none at the end: the name
  // reads back the same from the field's text.
  const PupilName cut = ReadPupil(std::string(59, 'a') + " b — " + std::string(59, 'c') + " d");
  // The typed name is 59 letters, a space and b, 61 characters in all. Cut to 60 it ends in the
  // space, which is then dropped and leaves 59. The class goes the same way.
  EXPECT_EQ(cut.Name, std::string(59, 'a'));
  EXPECT_EQ(cut.Class, std::string(59, 'c'));
  EXPECT_EQ(ReadPupil(PupilText(cut)).Name, cut.Name);
}

TEST(Record, ANewNameNamesTheSittingOrStartsAnother) {
  Sitting named = Play(Clean(1000));
  named.Pupil = "Léa D.";
  named.Class = "3e B";
  Sitting unnamed = Play(Clean(1000));
  Sitting empty;
  empty.Pupil = "Léa D.";
  // Another name starts a new sitting only when the current one has both a name and exercises.
  // Without either there is no other pupil's work to mix with, so the sitting just takes the name.
  // A change of class alone does not split it. Current is a reference, so the sittings above have
  // to outlive the table.
  const struct {
    const char *Name;
    const Sitting &Current;
    const char *Typed;
    PupilChange Change;
  } cases[] = {
      {"the same text", named, "Léa D. — 3e B", PupilChange::None},
      {"a first name, work done before it", unnamed, "Tom", PupilChange::Name},
      {"a sitting with no work yet", empty, "Tom", PupilChange::Name},
      {"the class changed", named, "Léa D. — 3e C", PupilChange::Name},
      {"the class left out", named, "Léa D.", PupilChange::Name},
      {"another pupil", named, "Tom — 3e B", PupilChange::NewSitting},
      {"the name emptied", named, "", PupilChange::NewSitting},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SittingForPupil(c.Current, ReadPupil(c.Typed)), c.Change);
  }
}

TEST(Record, ExportsAreNamedForThePupil) {
  const std::int64_t day = 1798675200; // 31/12/2026 00:00 UTC
  // Characters unfit for a file name become a hyphen, a whole run of them just one, and none is
  // left at the ends: a full stop, a space and a long dash between D and 3e give D-3e. When
  // nothing remains of the name, as with three dots, historique takes its place.
  const struct {
    const char *Typed, *File;
  } cases[] = {
      {"Léa D. — 3e B", "torvelle-Léa-D-3e-B-2026-12-31.csv"},
      {"", "torvelle-historique-2026-12-31.csv"},
      {"../../etc/passwd", "torvelle-etc-passwd-2026-12-31.csv"},
      {"a/b\\c:d*e?f\"g<h>i|j", "torvelle-a-b-c-d-e-f-g-h-i-j-2026-12-31.csv"},
      {"Zoé\u200F\u202E\tN'Diaye", "torvelle-Zoé-N-Diaye-2026-12-31.csv"},
      {"...", "torvelle-historique-2026-12-31.csv"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed);
    EXPECT_EQ(HistoryFileName(ReadPupil(c.Typed), day, 3600), c.File);
  }
  // The local day: 23:30 UTC is already tomorrow in Paris.
  EXPECT_EQ(HistoryFileName({}, day - 1800, 3600), "torvelle-historique-2026-12-31.csv");
  // The same instant without an offset: 23:30 UTC is still the 30th.
  EXPECT_EQ(HistoryFileName({}, day - 1800, 0), "torvelle-historique-2026-12-30.csv");
  // The last argument replaces the csv extension that the calls above get by default.
  EXPECT_EQ(HistoryFileName({"Lou", ""}, day, 0, "pdf"), "torvelle-Lou-2026-12-31.pdf");
}

// The marks a file name drops, each at the ends of its run of code points,
// beside characters of the same lead byte that it keeps.
TEST(Record, FileNamesDropTheDashesAndInvisibleMarksOnly) {
  const std::int64_t day = 1798675200; // 31/12/2026 00:00 UTC
  // The marks here from U+200B to U+20AC all take three bytes in UTF-8 beginning with E2, so the
  // first byte cannot tell the dropped ones from the kept ones. U+2015, for example, is kept
  // although it comes right after the dropped U+2014. The literal with 7F is written in two pieces
  // because b is a hex digit and would be read as part of the escape.
  const struct {
    const char *Name, *Class, *File;
  } cases[] = {
      {"a\u200Bb", "", "torvelle-a-b-2026-12-31.csv"},
      {"a\u200Fb", "", "torvelle-a-b-2026-12-31.csv"},
      {"a\u2013b", "", "torvelle-a-b-2026-12-31.csv"},
      {"a\u2014b", "", "torvelle-a-b-2026-12-31.csv"},
      {"a\u202Ab", "", "torvelle-a-b-2026-12-31.csv"},
      {"a\u202Eb", "", "torvelle-a-b-2026-12-31.csv"},
      {"a\u2066b", "", "torvelle-a-b-2026-12-31.csv"},
      {"a\u2069b", "", "torvelle-a-b-2026-12-31.csv"},
      {"a\x7F"
       "b",
       "", "torvelle-a-b-2026-12-31.csv"},
      {"Zoé\u2010Lou", "", "torvelle-Zoé\u2010Lou-2026-12-31.csv"},
      {"Zoé\u2015", "", "torvelle-Zoé\u2015-2026-12-31.csv"},
      {"Zoé\u2026", "", "torvelle-Zoé\u2026-2026-12-31.csv"},
      {"5\u20AC", "", "torvelle-5\u20AC-2026-12-31.csv"},
      {"x\u2070", "", "torvelle-x\u2070-2026-12-31.csv"},
      {"Lou", "3e\u200B", "torvelle-Lou-3e-2026-12-31.csv"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File);
    EXPECT_EQ(HistoryFileName({c.Name, c.Class}, day, 0), c.File);
  }
}

// Texts a page may have kept, read back as they were written: what each
// one holds survives a load, and the figures come from it.
TEST(Record, LoadKeepsWhatEachExerciseHeld) {
  Sitting conjugates;
  conjugates.Started = 1797360300;
  Exercise drawn;
  drawn.Level = 3;
  // With 3, 2 and false the number comes before the x-term, which gives (2+3x)(2-3x), the product
  // asserted again after the load.
  SetIdentity(drawn, Identity::Conjugates, 3, 2, false);
  RecordExercise(conjugates, drawn, 1797360310);
  RecordValidation(conjugates, 1, {"4", "6x", "(-6x)", "(-9x²)"}, true, std::nullopt, 1797360320);
  RecordValidation(conjugates, 2, {"(-9x²)", "0", "4"}, true, std::nullopt, 1797360330);
  RecordValidation(conjugates, 3, {"4-9x²"}, true, std::nullopt, 1797360340);

  // Solved at the first try: solved, no correction. Left unsolved after the
  // correction: the correction, not solved.
  Sitting flags = Play(Join({Clean(1000), {New(2000), ShowCorrection(2010)}}));

  const struct {
    const char *Name;
    Sitting History;
    // Two places are enough, as no sitting in the table has more exercises. The first case fills
    // one, and the loop reads only as many as the sitting has.
    Outcome Outcomes[2];
  } cases[] = {
      {"a product of conjugates", conjugates, {Outcome::FirstTry}},
      {"a sitting whose exercises' flags differ", flags, {Outcome::FirstTry, Outcome::Unfinished}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::optional<std::vector<Sitting>> loaded = LoadHistory(SaveHistory({c.History}));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 1u);
    const Sitting &sitting = loaded->front();
    ASSERT_EQ(sitting.Exercises.size(), c.History.Exercises.size());
    for (std::size_t e = 0; e < sitting.Exercises.size(); ++e) {
      const ExerciseRecord &x = sitting.Exercises[e], &y = c.History.Exercises[e];
      EXPECT_EQ(x.Form, y.Form);
      EXPECT_EQ(x.Level, y.Level);
      EXPECT_EQ(x.Product, y.Product);
      EXPECT_EQ(x.Solved, y.Solved);
      EXPECT_EQ(x.CorrectionShown, y.CorrectionShown);
      EXPECT_EQ(OutcomeOf(x), c.Outcomes[e]);
      for (std::size_t r = 0; r < 3; ++r) {
        ASSERT_EQ(x.Rows[r].size(), y.Rows[r].size());
        for (std::size_t v = 0; v < x.Rows[r].size(); ++v)
          EXPECT_EQ(x.Rows[r][v].Fields, y.Rows[r][v].Fields);
      }
    }
    EXPECT_EQ(SaveHistory(*loaded), SaveHistory({c.History}));
  }
  const auto loaded = LoadHistory(SaveHistory({conjugates}));
  ASSERT_TRUE(loaded);
  // Compared with values written out here, not with what was recorded, so a mistake made alike in
  // the recording and in the load would still show.
  EXPECT_EQ(loaded->front().Exercises[0].Form, Identity::Conjugates);
  EXPECT_EQ(loaded->front().Exercises[0].Product, "(2+3x)(2-3x)");
  const auto twoFlags = LoadHistory(SaveHistory({flags}));
  ASSERT_TRUE(twoFlags);
  const ExerciseRecord &first = twoFlags->front().Exercises[0];
  const ExerciseRecord &second = twoFlags->front().Exercises[1];
  // The two exercises have opposite flags, so a load that swapped Solved and CorrectionShown could
  // not pass both lines.
  EXPECT_TRUE(first.Solved && !first.CorrectionShown);
  EXPECT_TRUE(!second.Solved && second.CorrectionShown);

  // A passed validation that carries a hint in the text counts no slip: a
  // pass keeps no hint, whatever the text says.
  const auto passedWithHint = LoadHistory("torvelle-history 2\nS 0 ' '\nE 1 0 0 9 0 1 'p\n"
                                          "V 1 1 Sign 1 0\nV 1 0 Sign 2 0\nV 3 1 - 9 1 'a\nend\n");
  ASSERT_TRUE(passedWithHint);
  const std::vector<ExerciseRecord> &exercises = passedWithHint->front().Exercises;
  // V 1 1 Sign is a pass with a hint and V 1 0 Sign a failure with one. Only the failure counts,
  // so there is one sign slip and not two. The same failure makes the outcome AfterTries further
  // down.
  EXPECT_EQ(SlipFamilies(exercises)[std::size_t(SlipFamily::Signs)].Count, 1);
  const auto lines = ReadCsv(HistoryCsv(*passedWithHint, 0).substr(3));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1][9], "1") << "one sign slip in the CSV";
  EXPECT_EQ(OutcomeOf(exercises[0]), Outcome::AfterTries);
}

TEST(Record, LoadRefusesDamagedAndNewerTexts) {
  // Begins with a text that does load, so that the cut is the only reason for a refusal below. The
  // loop goes up to one character short of the whole, so losing just the last line break is
  // refused too: a text is complete only with its full end line.
  const std::string good = SaveHistory(SampleHistory());
  ASSERT_TRUE(LoadHistory(good));

  // Any text cut short.
  for (std::size_t length = 0; length < good.size(); ++length)
    ASSERT_FALSE(LoadHistory(std::string_view(good).substr(0, length))) << "length " << length;

  // The cases below are written in version 1, where a sitting line has a single text after its
  // start.
  const std::string head = "torvelle-history 1\n";
  // Version 2 puts the class after the name.
  const struct {
    const char *Name;
    std::string Text;
  } cases[] = {
      {"empty", ""},
      {"another file", "Date;Élève\r\n"},
      {"a newer version", "torvelle-history 3\nend\n"},
      {"no version", "torvelle-history\nend\n"},
      {"version zero", "torvelle-history 0\nend\n"},
      {"something after the end", head + "end\nS 0 '\n"},
      {"two ends", head + "end\nend\n"},
      {"an exercise before any sitting", head + "E 1 0 0 0 0 0 '(x+1)(x+2)\nend\n"},
      {"a validation before any exercise", head + "S 0 '\nV 1 1 - 0 0\nend\n"},
      {"row 4", head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 4 1 - 0 0\nend\n"},
      {"row 0", head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 0 1 - 0 0\nend\n"},
      {"a hint out of range", head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 1 0 9999 0 0\nend\n"},
      {"a negative hint", head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 1 0 -1 0 0\nend\n"},
      {"a hint by a name no kind has", head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 1 0 sign 0 0\nend\n"},
      {"a form out of range", head + "S 0 '\nE 1 4 0 0 0 0 'p\nend\n"},
      {"a level out of range", head + "S 0 '\nE 300 0 0 0 0 0 'p\nend\n"},
      {"a flag 2", head + "S 0 '\nE 1 0 0 0 2 0 'p\nend\n"},
      {"more fields than given", head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 1 1 - 0 3 'a\nend\n"},
      {"fewer fields than given", head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 1 1 - 0 0 'a\nend\n"},
      {"a huge field count",
       head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 1 1 - 0 9223372036854775807 'a\nend\n"},
      {"a number too large", head + "S 99999999999999999999 '\nend\n"},
      {"a sitting before the year 1", head + "S -62135596801 '\nend\n"},
      {"a sitting after the year 9999", head + "S 253402300800 '\nend\n"},
      {"a sitting at the int64 limit", head + "S 9223372036854775807 '\nend\n"},
      {"an exercise started at the int64 limit",
       head + "S 0 '\nE 1 0 -9223372036854775808 0 0 0 'p\nend\n"},
      {"an exercise ended at the int64 limit",
       head + "S 0 '\nE 1 0 0 9223372036854775807 0 0 'p\nend\n"},
      {"a validation at the int64 limit",
       head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 1 1 - -9223372036854775808 0\nend\n"},
      {"a number with a sign", head + "S +5 '\nend\n"},
      {"a number followed by a letter", head + "S 5x '\nend\n"},
      {"a version followed by a letter", "torvelle-history 1x\nend\n"},
      {"an exercise's time followed by a letter", head + "S 0 '\nE 1 0 0 9s 0 0 'p\nend\n"},
      {"a row followed by a letter", head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 1a 1 - 0 0\nend\n"},
      {"a flag followed by a letter", head + "S 0 '\nE 1 0 0 0 1x 0 'p\nend\n"},
      {"a text without its mark", head + "S 0 Lou\nend\n"},
      {"a bad escape", head + "S 0 'a%G1\nend\n"},
      {"a short escape", head + "S 0 'a%4\nend\n"},
      {"two spaces", head + "S  0 '\nend\n"},
      {"an unknown line", head + "X 0\nend\n"},
      {"a missing text", head + "S 0\nend\n"},
      {"no end line", head + "S 0 '\n"},
      {"a NUL byte", head + std::string("S 0 '\0\nend\n", 11)},
  };
  // In the table, -62135596801 and 253402300800 are one second outside the range at either end.
  // The huge field count has to be refused by comparison with the fields that are really there.
  // The NUL case gives its length of 11, because a string made from the literal alone would stop
  // at the NUL and lose its end line.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(LoadHistory(c.Text));
  }
  // The counterpart of the refusals: lines of the same layout with nothing wrong do load, so
  // neither head nor the layout is what the cases above fail on.
  EXPECT_TRUE(LoadHistory(head + "S 0 '\nE 1 0 0 0 0 0 'p\nV 1 1 - 0 1 'a\nend\n"));
}

} // namespace

// One sitting from its start, pupil and events.
Sitting SittingOf(std::int64_t started, std::string pupil, const std::vector<Event> &events) {
  // Events go through Play first, then the start and the name are added. The class stays empty,
  // and tests that need one set it themselves.
  Sitting sitting = Play(events);
  sitting.Started = started;
  sitting.Pupil = std::move(pupil);
  return sitting;
}

// A class given or changed after some work is the same pupil's: the parts
// written before it join the sitting, which takes the class read last.
TEST(Record, AClassGivenLaterKeepsOneSitting) {
  Sitting before = SittingOf(90, "Lou", Clean(100));
  Sitting after = SittingOf(90, "Lou", Clean(200));
  after.Class = "3e B";
  Sitting changed = SittingOf(90, "Lou", Clean(300));
  changed.Class = "3e C";
  // Start and name decide that the three parts are one sitting; the differing classes do not keep
  // them apart. Their exercises start at 100, 200 and 300, so all three are kept.
  const std::vector<Sitting> merged = MergeHistories({{before}, {after}, {changed}});
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].Class, "3e C");
  EXPECT_EQ(merged[0].Exercises.size(), 3u);
  // Here the part read last has no class, and an empty one does not erase the class already known.
  EXPECT_EQ(MergeHistories({{after}, {before}})[0].Class, "3e B");
  EXPECT_TRUE(SamePupil(before, changed));
  // Same start but another name, which is enough to make it another pupil.
  EXPECT_FALSE(SamePupil(before, SittingOf(90, "Ali", {})));
}

// What tabs keep, each part with its own writer, and the history they make.
TEST(Record, PartsMergeIntoOneHistory) {
  // The scripts that extend this one repeat its events exactly, times included, as a copy of the
  // exercise in a second tab would. The merge has to recognise those shared validations and keep
  // them once.
  const std::vector<Event> firstRows = {New(100), Fail(1, HintKind::Sign, 110), Pass(1, 120)};
  const std::vector<Event> allRows =
      Join({firstRows, {Pass(2, 130), Fail(3, std::nullopt, 140), Pass(3, 150)}});
  // The same exercise continued in another tab from row 2: its copy there
  // starts with what the first tab had written, then goes its own way.
  std::vector<Event> otherWay = Join({firstRows, {Fail(2, HintKind::Sign, 125), Pass(2, 145)}});
  // Already in order of start, so merging it alone, or with itself, has to give it back unchanged.
  std::vector<Sitting> ordered = {
      SittingOf(10, "Zoé",
                Join({Clean(20), {New(60, 3), Fail(1, HintKind::Sign, 70)}, {ShowCorrection(80)}})),
      SittingOf(500, "", Clean(510, 2))};
  ordered[0].Class = "3e B";
  const struct {
    const char *Name;
    std::vector<std::vector<Sitting>> Parts;
    std::vector<Sitting> Merged;
  } cases[] = {
      {"nothing", {}, {}},
      {"one part as it is", {ordered}, ordered},
      {"a history with itself", {ordered, ordered}, ordered},
      {"two tabs in one sitting, exercises by start",
       {{SittingOf(90, "Lou", Join({Clean(100), Clean(300)}))}, {SittingOf(90, "Lou", Clean(200))}},
       {SittingOf(90, "Lou", Join({Clean(100), Clean(200), Clean(300)}))}},
      {"an exercise continued elsewhere: the longer copy, nothing twice",
       {{SittingOf(90, "", firstRows)}, {SittingOf(90, "", allRows)}},
       {SittingOf(90, "", allRows)}},
      {"the longer copy first",
       {{SittingOf(90, "", allRows)}, {SittingOf(90, "", firstRows)}},
       {SittingOf(90, "", allRows)}},
      {"two continuations: what they share once, then both in order of time",
       {{SittingOf(90, "", Join({firstRows, {Pass(2, 130)}}))}, {SittingOf(90, "", otherWay)}},
       {SittingOf(90, "",
                  Join({firstRows, {Fail(2, HintKind::Sign, 125), Pass(2, 130), Pass(2, 145)}}))}},
      {"a row continued: the copy with more tries, its first ones once",
       {{SittingOf(90, "", {New(100), Fail(1, HintKind::Sign, 110), Fail(1, HintKind::Sign, 115)})},
        {SittingOf(
            90, "",
            {New(100), Fail(1, HintKind::Sign, 110), Fail(1, HintKind::Sign, 115), Pass(1, 120)})}},
       {SittingOf(
           90, "",
           {New(100), Fail(1, HintKind::Sign, 110), Fail(1, HintKind::Sign, 115), Pass(1, 120)})}},
      {"the same validation twice in one copy stays twice",
       {{SittingOf(90, "", {New(100), Fail(1, HintKind::Sign, 110), Fail(1, HintKind::Sign, 110)})},
        {SittingOf(90, "", {New(100), Fail(1, HintKind::Sign, 110)})}},
       {SittingOf(90, "", {New(100), Fail(1, HintKind::Sign, 110), Fail(1, HintKind::Sign, 110)})}},
      {"a part without a name takes the sitting's name",
       {{SittingOf(90, "", Clean(100))}, {SittingOf(90, "Lou", Clean(200))}},
       {SittingOf(90, "Lou", Join({Clean(100), Clean(200)}))}},
      {"two pupils at the same start stay apart",
       {{SittingOf(90, "Lou", Clean(100))}, {SittingOf(90, "Ali", Clean(200))}},
       {SittingOf(90, "Lou", Clean(100)), SittingOf(90, "Ali", Clean(200))}},
      {"sittings in order of start, whatever the parts' order",
       {{SittingOf(500, "Ali", Clean(510))},
        {SittingOf(10, "Lou", Clean(20)), SittingOf(900, "", Clean(910))}},
       {SittingOf(10, "Lou", Clean(20)), SittingOf(500, "Ali", Clean(510)),
        SittingOf(900, "", Clean(910))}},
  };
  // In the case of two continuations, row 2 has 130 in one copy and 125 and 145 in the other, and
  // the merged row has to read 125, 130, 145. In the case of the repeated validation, one copy has
  // the failure at 110 twice and the other once. The result keeps 2: not 1, as dropping doubles
  // would give, and not 3, as adding the copies would.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<Sitting> merged = MergeHistories(c.Parts);
    // Compared as saved texts, which brings names, times, flags and tries into one comparison.
    EXPECT_EQ(SaveHistory(merged), SaveHistory(c.Merged));
    // Merging again what was merged changes nothing.
    EXPECT_EQ(SaveHistory(MergeHistories({merged, merged})), SaveHistory(merged));
  }
}

// The flags of an exercise's copies: solved or corrected in either is so.
TEST(Record, MergedCopiesKeepTheirLastState) {
  const std::vector<Event> started = {New(100), Fail(1, HintKind::Sign, 110)};
  // Neither copy holds both flags: this one was corrected and never solved, the next was solved
  // without a correction.
  Sitting corrected = SittingOf(90, "", Join({started, {ShowCorrection(120)}}));
  Sitting solved = SittingOf(90, "", Join({started, {Pass(1, 130), Pass(2, 140), Pass(3, 150)}}));
  const std::vector<Sitting> merged = MergeHistories({{corrected}, {solved}});
  ASSERT_EQ(merged.size(), 1u);
  ASSERT_EQ(merged[0].Exercises.size(), 1u);
  const ExerciseRecord &exercise = merged[0].Exercises[0];
  EXPECT_TRUE(exercise.Solved);
  EXPECT_TRUE(exercise.CorrectionShown);
  EXPECT_EQ(exercise.Ended, 150);
  // The failure at 110 is in both copies and is kept once, followed by the pass at 130. Kept
  // twice, it would make 3.
  EXPECT_EQ(exercise.Rows[0].size(), 2u);
  // Follows from the two flags joined: the solved copy alone would be AfterTries.
  EXPECT_EQ(OutcomeOf(exercise), Outcome::WithCorrection);
}

// Sixty exercises from three tabs in turn, each tab a part of its own per
// exercise, as the page keeps them: all sixty, once each, in order.
TEST(Record, ManyPartsOfOneSitting) {
  std::vector<std::vector<Sitting>> parts;
  // An exercise lasts 30 seconds and the next one starts 10 seconds after it, so they overlap and
  // the order asked for is that of their starts. Only part 7 has the name, which the whole sitting
  // has to take.
  for (int k = 0; k < 60; ++k)
    parts.push_back({SittingOf(5, k == 7 ? "Lou" : "", Clean(100 + 10 * k))});
  parts.push_back(parts[3]); // a part read twice
  const std::vector<Sitting> merged = MergeHistories(parts);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].Pupil, "Lou");
  // Part 3 was added a second time, so 61 parts have to give 60 exercises.
  ASSERT_EQ(merged[0].Exercises.size(), 60u);
  for (int k = 0; k < 60; ++k)
    EXPECT_EQ(merged[0].Exercises[std::size_t(k)].Started, 100 + 10 * k);
  EXPECT_EQ(ScoreOf(merged[0]).Solved, 60);
}

// A recorded exercise gives back the drill's exercise, numbers and all.
TEST(Record, AnExerciseIsReadBackFromItsProduct) {
  // A fixed seed, so that a failing draw can be found again. 300 draws at each of the three levels
  // make 900 exercises.
  SeededRandom random(7);
  for (int level = 1; level <= 3; ++level) {
    for (int k = 0; k < 300; ++k) {
      Exercise drawn;
      drawn.Level = std::int8_t(level);
      DrawCoefficients(drawn, random);
      Sitting sitting;
      RecordExercise(sitting, drawn, 0);
      SCOPED_TRACE(drawn.Product);
      // Level and form are taken from the record, but the four numbers and the order inside each
      // factor have to be found in the product's text.
      const std::optional<Exercise> read = ExerciseOf(sitting.Exercises[0]);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->Level, drawn.Level);
      EXPECT_EQ(read->Form, drawn.Form);
      EXPECT_EQ(read->Product, drawn.Product);
      EXPECT_EQ((std::array{read->A, read->B, read->C, read->D}),
                (std::array{drawn.A, drawn.B, drawn.C, drawn.D}));
      EXPECT_EQ(read->FirstXFirst, drawn.FirstXFirst);
      EXPECT_EQ(read->SecondXFirst, drawn.SecondXFirst);
    }
  }
  // Reading has to be strict because a record may come from a loaded text, and LoadHistory takes
  // any product, even the single letter p. Level, form and product have to agree: a square needs
  // its form, a form needs level 3, and the factors have to be those of the form.
  const struct {
    const char *Name;
    int Level;
    Identity Form;
    const char *Product;
  } refused[] = {
      {"one factor", 1, Identity::None, "(3x+5)"},
      {"something after", 1, Identity::None, "(3x+5)(2-7x)x"},
      {"a zero", 2, Identity::None, "(0x+5)(2-7x)"},
      {"a minus at level 1", 1, Identity::None, "(3x-5)(2+7x)"},
      {"a square without its form", 2, Identity::None, "(3x+2)²"},
      {"a level-3 form elsewhere", 2, Identity::SquareOfSum, "(3x+2)²"},
      {"not the form's factors", 3, Identity::Conjugates, "(3x+2)(3x+2)"},
      {"a sum squared as a difference", 3, Identity::SquareOfDifference, "(3x+2)²"},
      {"no level", 0, Identity::None, "(3x+5)(2-7x)"},
      {"a level above 3", 4, Identity::None, "(3x+5)(2-7x)"},
      {"empty", 1, Identity::None, ""},
      {"markup", 1, Identity::None, "<b>(3x+5)(2-7x)</b>"},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.Name);
    // The rest of the record keeps its defaults, so a refusal can only come from the level, the
    // form or the product.
    ExerciseRecord record;
    record.Level = std::int8_t(c.Level);
    record.Form = c.Form;
    record.Product = c.Product;
    EXPECT_FALSE(ExerciseOf(record));
  }
}
