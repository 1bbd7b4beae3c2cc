// Coverage-guided fuzzing of the record as the window and the page fill it:
// the Record* calls in any order, at any times, with any texts, and what the
// bilan, the CSV and the saved text make of the sitting.
//
// An input is a sequence of events, one byte choosing each (its rest by 6):
//   0  a new exercise: a byte for the level, then a byte n and n % 12 bytes
//      of random values for its draw;
//   1  a validation: a byte for the row (its rest by 5, 0 and 4 being rows
//      that do not exist), a byte whose low bit says passed and whose rest by
//      64 is the hint (above the last kind: none), a byte for the number of
//      fields (its rest by 4), each field a length byte and as many bytes;
//   2  the correction shown;
//   3  the clock set: eight bytes, little-endian, any time at all;
//   4  the pupil's field: a length byte and as many bytes, read as the page
//      reads it;
//   5  nothing but time going by.
// Each event but 3 first moves the clock on by a byte's seconds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise.h"
#include "random.h"
#include "record.h"
#include "score.h"

namespace {

void Require(bool condition, const char *what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// The input read byte by byte; zeros once it runs out.
class Bytes {
public:
  explicit Bytes(std::string_view data) : data_(data) {}
  bool atEnd() const { return next_ >= data_.size(); }
  unsigned byte() { return atEnd() ? 0 : static_cast<unsigned char>(data_[next_++]); }
  std::string text(std::size_t length) {
    const std::string_view rest = data_.substr(std::min(next_, data_.size()));
    const std::string_view taken = rest.substr(0, length);
    next_ += taken.size();
    return std::string(taken);
  }

private:
  std::string_view data_;
  std::size_t next_ = 0;
};

// Plays back the given values, then zeros.
class ValuesRandom final : public RandomSource {
public:
  explicit ValuesRandom(std::string values) : values_(std::move(values)) {}
  int Below(int n) override {
    // A source that keeps giving zeros still ends: the draw redraws only a
    // cancelling x-term, which zeros never give.
    const unsigned value =
        next_ < values_.size() ? static_cast<unsigned char>(values_[next_++]) : 0;
    return static_cast<int>(value % static_cast<unsigned>(n));
  }

private:
  std::string values_;
  std::size_t next_ = 0;
};

bool SameScore(const Score &a, const Score &b) {
  return a.Started == b.Started && a.Solved == b.Solved && a.FirstTry == b.FirstTry &&
         a.WithCorrection == b.WithCorrection && a.Failed == b.Failed &&
         a.CorrectionShown == b.CorrectionShown && a.Done == b.Done;
}

bool InRange(std::int64_t time) {
  return time >= kEarliestTime && time <= kLatestTime;
}

bool TimesInRange(const Sitting &sitting) {
  if (!InRange(sitting.Started))
    return false;
  for (const ExerciseRecord &exercise : sitting.Exercises) {
    if (!InRange(exercise.Started) || !InRange(exercise.Ended))
      return false;
    for (const auto &row : exercise.Rows)
      for (const Validation &validation : row)
        if (!InRange(validation.At))
          return false;
  }
  return true;
}

// The records of a CSV text: its line ends outside quotes.
std::size_t CsvRecords(const std::string &csv) {
  std::size_t records = 0;
  bool quoted = false;
  for (std::size_t k = 0; k < csv.size(); ++k) {
    if (csv[k] == '"')
      quoted = !quoted;
    else if (!quoted && csv[k] == '\r' && k + 1 < csv.size() && csv[k + 1] == '\n')
      ++records;
  }
  return records;
}

// "dd/mm/yyyy hh:mm"
bool IsDate(const std::string &text) {
  if (text.size() != 16 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':')
    return false;
  for (std::size_t k : {0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15})
    if (text[k] < '0' || text[k] > '9')
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Bytes in(std::string_view(reinterpret_cast<const char *>(data), size));
  Sitting sitting;
  Score score; // counted along, as the window counts it
  std::int64_t now = 1797360300;
  sitting.Started = now;
  int failedWithHint = 0;
  for (int events = 0; !in.atEnd() && events < 4096; ++events) {
    const unsigned event = in.byte() % 6;
    if (event != 3) {
      // Wraps round as an unsigned clock would, without undefined behaviour.
      now = static_cast<std::int64_t>(static_cast<std::uint64_t>(now) + in.byte());
    }
    switch (event) {
    case 0: {
      Exercise exercise;
      exercise.Level = static_cast<std::int8_t>(in.byte() % 3 + 1);
      ValuesRandom random(in.text(in.byte() % 12));
      DrawCoefficients(exercise, random);
      RecordExercise(sitting, exercise, now);
      ScoreNewExercise(score);
      break;
    }
    case 1: {
      const int row = static_cast<int>(in.byte() % 5);
      const unsigned flags = in.byte();
      const bool passed = flags & 1;
      std::optional<HintKind> hint;
      if ((flags >> 1) % 64 <= unsigned(kLastHintKind))
        hint = HintKind((flags >> 1) % 64);
      std::vector<std::string> fields(in.byte() % 4);
      for (std::string &field : fields)
        field = in.text(in.byte());
      const bool applies =
          !sitting.Exercises.empty() && !sitting.Exercises.back().Solved && row >= 1 && row <= 3;
      RecordValidation(sitting, row, fields, passed, hint, now);
      if (row >= 1 && row <= 3) {
        // The window reports rows 1 to 3 only.
        if (!passed)
          ScoreFailedValidation(score);
        else if (row == 3)
          ScoreSolved(score);
      }
      if (applies && !passed && hint)
        ++failedWithHint;
      break;
    }
    case 2:
      RecordCorrection(sitting, now);
      ScoreCorrectionShown(score);
      break;
    case 3: {
      std::uint64_t time = 0;
      for (int k = 0; k < 8; ++k)
        time |= std::uint64_t(in.byte()) << (8 * k);
      now = static_cast<std::int64_t>(time);
      break;
    }
    case 4: {
      const PupilName pupil = ReadPupil(in.text(in.byte()));
      sitting.Pupil = pupil.Name;
      sitting.Class = pupil.Class;
      // A name ending in a hyphen would meet the dash's space: «Tom -» and
      // «3e» join as «Tom - — 3e», read at its first dash.
      if (pupil.Name.empty() || pupil.Name.back() != '-')
        Require(ReadPupil(PupilText(pupil)).Name == pupil.Name, "the pupil's name reads back");
      break;
    }
    default:
      break;
    }
    Require(SameScore(ScoreOf(sitting), score), "the record counts as the score line");
  }

  // A passed validation keeps no hint; the families count every failed one
  // that has a hint.
  int familyCount = 0;
  for (const FamilyCount &family : SlipFamilies(sitting.Exercises))
    familyCount += family.Count;
  Require(familyCount == failedWithHint, "every slip in one family");
  for (const ExerciseRecord &exercise : sitting.Exercises) {
    for (const auto &row : exercise.Rows)
      for (const Validation &validation : row)
        Require(!(validation.Passed && validation.Hint), "a passed validation keeps no hint");
    Require(DurationOf(exercise) >= 0, "a duration is never negative");
    Require(IsDate(DateText(exercise.Started, 3600)), "a date keeps its form");
  }
  const Summary summary = Summarize(sitting.Exercises);
  const Counts &all = summary.All;
  Require(all.Started == int(sitting.Exercises.size()), "every exercise counted");
  Require(all.Solved == all.FirstTry + all.AfterTries + all.WithCorrection,
          "every solved exercise solved one way");
  Require(all.Solved + all.Unfinished == all.Started, "solved or not");
  Require(CsvRecords(HistoryCsv({sitting}, 3600)) == sitting.Exercises.size() + 1,
          "one CSV record per exercise");
  const std::string file = HistoryFileName({sitting.Pupil, sitting.Class}, now, 3600);
  Require(file.find('/') == std::string::npos && file.find('\\') == std::string::npos &&
              file.substr(0, 9) == "torvelle-",
          "an export's name is a plain file name");

  // The saved text loads back the same, exactly when every time is one a
  // record may hold.
  const std::string saved = SaveHistory({sitting});
  const std::optional<std::vector<Sitting>> loaded = LoadHistory(saved);
  Require(loaded.has_value() == TimesInRange(sitting), "loaded when its times are in range");
  if (loaded) {
    Require(SaveHistory(*loaded) == saved, "a saved history loads the same");
    Require(SameScore(ScoreOf(loaded->back()), score), "a reloaded sitting keeps its score");
  }
  return 0;
}
