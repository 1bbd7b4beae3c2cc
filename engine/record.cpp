/*
 * Keeps the record of a pupil's sittings: events are added to the last exercise, then read back as
 * outcomes, scores, summaries, slip families, CSV and file names. An exercise takes events until
 * row 3 passes; after that InProgress gives nothing and the record no longer changes. Outcomes and
 * scores are not stored: they are worked out from the validations and two flags each time they are
 * asked for. SaveHistory and LoadHistory turn sittings into a line-based text and back,
 * MergeHistories joins several copies, and ExerciseOf rebuilds a drawn exercise from its stored
 * product. Times are seconds since 1970 in UTC, shifted by the caller's offset for display only.
 */
#include "record.h"

#include "classbilan.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// The exercise events apply to: the last one, while it is not solved.
ExerciseRecord *InProgress(Sitting &sitting) {
  // The flag that row 3 sets closes the exercise: a later validation or correction finds nothing
  // to change, so its end time and outcome stay as they were when it was solved.
  if (sitting.Exercises.empty() || sitting.Exercises.back().Solved)
    return nullptr;
  // Points into the sitting's vector, so it must not be kept across an exercise being added: a
  // push_back may move the elements.
  return &sitting.Exercises.back();
}

// A failure in one of the three rows is enough, even if the same row passed later.
bool AnyFailed(const ExerciseRecord &exercise) {
  for (const auto &row : exercise.Rows)
    for (const Validation &validation : row)
      if (!validation.Passed)
        return true;
  return false;
}

// Floor division, so that times before 1970 fall on the right day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division rounds toward zero: -1 / 86400 is 0, but a remainder with the opposite sign to b
  // takes one off, giving day -1.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

struct CivilDate {
  std::int64_t Year;
  int Month, Day;
};

// The proleptic Gregorian date of a count of days since 1970-01-01 (the
// days-from-civil inverse: eras of 400 years, years starting in March).
CivilDate CivilFromDays(std::int64_t days) {
  // Moves day 0 from 1970-01-01 to 0000-03-01. With years starting in March, a leap day is the
  // last day of its year and shifts no month after it.
  days += 719468;
  // 400 Gregorian years are exactly 146097 days, so dates repeat by era. For days = 0: 719468
  // gives era 4 and day 135080 of that era.
  const std::int64_t era = FloorDiv(days, 146097);
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365: one per 1460 days, given back at each century,
  // and the era's last day (146096) held in year 399 instead of 400. Day 135080 gives (135080 - 92
  // + 3 - 0) / 365 = 369.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // From March on, month lengths follow a pattern of 153 days per five months, and (153 * m + 2) /
  // 5 is the count of days before month m: 31 for April, 61 for May. Day 306 gives shifted month
  // 10, day 1: the first of January.
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // January and February close the year begun the March before, so they belong to the next
  // calendar year: 369 + 1600 + 1 = 1970.
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The count of days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // The exact reverse of CivilFromDays: January and February count with the year before, as its
  // months 10 and 11. A day past the end of its month is not refused but runs into the next one,
  // which ReadTime uses to detect it.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Reads a date and time laid out as `form`, where each run of a letter is
// that many digits (D day, M month, Y year, h hours, m minutes, s seconds)
// and any other character stands for itself; the seconds since 1970 of that
// date as UTC, or nothing for another text or a date that does not exist.
std::optional<std::int64_t> ReadTime(std::string_view text, std::string_view form) {
  // Equal lengths in bytes let the loop read text[k] beside form[k] without another bound check.
  if (text.size() != form.size())
    return std::nullopt;
  std::int64_t year = 0;
  int month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
  for (std::size_t k = 0; k < form.size(); ++k) {
    int *part = nullptr;
    switch (form[k]) {
    case 'D':
      part = &day;
      break;
    case 'M':
      part = &month;
      break;
    case 'h':
      part = &hours;
      break;
    case 'm':
      part = &minutes;
      break;
    case 's':
      part = &seconds;
      break;
    case 'Y':
      break;
    default:
      // Separators must match exactly, and so must letters with no meaning in the form, such as
      // the «T» and «Z» of the UTC layout.
      if (text[k] != form[k])
        return std::nullopt;
      continue;
    }
    if (text[k] < '0' || text[k] > '9')
      return std::nullopt;
    if (part)
      *part = *part * 10 + (text[k] - '0');
    else
      year = year * 10 + (text[k] - '0');
  }
  // A date that does not exist comes back changed from the round trip: 31/02/2024 becomes 2 March
  // 2024, whose day is not 31. The separate month test is needed because the conversion itself
  // does not check its input.
  const CivilDate date = CivilFromDays(DaysFromCivil(year, month, day));
  if (year < 1 || month < 1 || month > 12 || day < 1 || date.Day != day || date.Month != month ||
      hours > 23 || minutes > 59 || seconds > 59)
    return std::nullopt;
  return DaysFromCivil(year, month, day) * 86400 + hours * 3600 + minutes * 60 + seconds;
}

// The text form's strings: a leading «'», then the bytes, with «%», spaces,
// control characters and DEL written %XX so that a string is one token.
void PutString(std::string &out, std::string_view text) {
  out += ' ';
  // The quote keeps an empty string visible as a token of its own: without it two spaces would
  // follow each other, which Tokens refuses.
  out += '\'';
  // Read as unsigned, so that the bytes of an accented letter are above 0x7F and are written as
  // they are, where a signed char would be negative and pass for a control character.
  for (unsigned char c : text) {
    // «%» is escaped as well, or a typed «%20» would be read back as a space. «Ada B» is written
    // 'Ada%20B.
    if (c <= 0x20 || c == 0x7F || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
}

void PutNumber(std::string &out, std::int64_t number) {
  out += ' ';
  out += std::to_string(number);
}

// The stored names of the hint kinds, never to be changed once written.
constexpr std::pair<HintKind, std::string_view> kHintNames[] = {
    {HintKind::MissingProducts, "MissingProducts"},
    {HintKind::EmptyField, "EmptyField"},
    {HintKind::CrossProductsMissing, "CrossProductsMissing"},
    {HintKind::DoubleProductMissing, "DoubleProductMissing"},
    {HintKind::DifferenceOfSquares, "DifferenceOfSquares"},
    {HintKind::ConjugatesSign, "ConjugatesSign"},
    {HintKind::MiddleTermOnce, "MiddleTermOnce"},
    {HintKind::DoubleProductSign, "DoubleProductSign"},
    {HintKind::OppositeXTerms, "OppositeXTerms"},
    {HintKind::ZeroXTerm, "ZeroXTerm"},
    {HintKind::SquareSign, "SquareSign"},
    {HintKind::Sign, "Sign"},
    {HintKind::SquareAsX, "SquareAsX"},
    {HintKind::SquareAsTwoX, "SquareAsTwoX"},
    {HintKind::SquareNotSquared, "SquareNotSquared"},
    {HintKind::NumbersAdded, "NumbersAdded"},
    {HintKind::SquareAsDouble, "SquareAsDouble"},
    {HintKind::Power, "Power"},
    {HintKind::RowOneXTerms, "RowOneXTerms"},
    {HintKind::XTermsSideBySide, "XTermsSideBySide"},
    {HintKind::SumSign, "SumSign"},
    {HintKind::SumSizesAdded, "SumSizesAdded"},
    {HintKind::SumSizesSubtracted, "SumSizesSubtracted"},
    {HintKind::SumAsProduct, "SumAsProduct"},
    {HintKind::SumSquare, "SumSquare"},
    {HintKind::SumToZero, "SumToZero"},
    {HintKind::CopySign, "CopySign"},
    {HintKind::UnlikeTerms, "UnlikeTerms"},
    {HintKind::MissingTerm, "MissingTerm"},
    {HintKind::SignChanged, "SignChanged"},
    {HintKind::DigitsSwapped, "DigitsSwapped"},
    {HintKind::Space, "Space"},
    {HintKind::SpaceInExpression, "SpaceInExpression"},
    {HintKind::CapitalX, "CapitalX"},
    {HintKind::DigitTwo, "DigitTwo"},
    {HintKind::PlusSign, "PlusSign"},
    {HintKind::MissingParentheses, "MissingParentheses"},
    {HintKind::PositiveParentheses, "PositiveParentheses"},
    {HintKind::WrittenOne, "WrittenOne"},
    {HintKind::SquareWritten, "SquareWritten"},
    {HintKind::UncomputedSquare, "UncomputedSquare"},
    {HintKind::TimesSign, "TimesSign"},
    {HintKind::NumberAfterX, "NumberAfterX"},
    {HintKind::OtherWriting, "OtherWriting"},
    {HintKind::RepeatedProduct, "RepeatedProduct"},
    {HintKind::RepeatedTerm, "RepeatedTerm"},
    {HintKind::Equation, "Equation"},
    {HintKind::ReturnToProduct, "ReturnToProduct"},
    {HintKind::LeadingPlus, "LeadingPlus"},
    {HintKind::Parentheses, "Parentheses"},
    {HintKind::DoubleSign, "DoubleSign"},
    {HintKind::SignLost, "SignLost"},
    {HintKind::ZeroTermKept, "ZeroTermKept"},
    {HintKind::Order, "Order"},
    {HintKind::NotReduced, "NotReduced"},
    {HintKind::WrongValue, "WrongValue"},
    {HintKind::NotAnIdentityTerm, "NotAnIdentityTerm"},
    {HintKind::NotAProduct, "NotAProduct"},
    {HintKind::NotAReducedTerm, "NotAReducedTerm"},
    {HintKind::CopyRowTwo, "CopyRowTwo"},
};

constexpr std::string_view kHistoryTag = "torvelle-history";
constexpr int kHistoryVersion = 2; // 2 added the class
// Forms are saved as their number, and a number above this one makes the line fail. Reordering the
// Identity values would change the meaning of texts already saved.
constexpr int kLastForm = int(Identity::Conjugates);

// Reads one line's space-separated tokens; every read fails once one has.
class Tokens {
public:
  explicit Tokens(std::string_view line) : line_(line) {}

  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ >= line_.size(); }

  std::string_view word() {
    if (!ok_ || atEnd()) {
      ok_ = false;
      return {};
    }
    // Without another space, find gives npos and min brings it back to the end of the line.
    const std::size_t end = std::min(line_.find(' ', pos_), line_.size());
    const std::string_view token = line_.substr(pos_, end - pos_);
    // Skips one space only, so two spaces in a row give an empty token and fail the line. After
    // the last token pos_ is one past the line's end, which is why atEnd tests with >=.
    pos_ = end + 1;
    if (token.empty())
      ok_ = false;
    return token;
  }

  std::int64_t number(std::int64_t least, std::int64_t most) {
    const std::string_view token = word();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be the number: «12a» stops from_chars early and fails, as do an empty
    // token, an overflow and a value outside least..most.
    if (!ok_ || error != std::errc() || end != token.data() + token.size() || value < least ||
        value > most)
      ok_ = false;
    return ok_ ? value : 0;
  }

  bool flag() { return number(0, 1) == 1; }

  std::string text() {
    const std::string_view token = word();
    std::string value;
    // ok_ is tested first because a failed word may be empty, and token[0] would then read outside
    // it.
    if (!ok_ || token[0] != '\'') {
      ok_ = false;
      return value;
    }
    for (std::size_t k = 1; k < token.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(token[k]);
      if (c < 0x20 || c == 0x7F) { // written escaped
        ok_ = false;
        return {};
      }
      if (c != '%') {
        value += token[k];
        continue;
      }
      unsigned byte = 0;
      const char *first = token.data() + k + 1;
      // Held to the token's end, so that an escape cut short, such as «%4», reads one digit only
      // and fails the test on end below.
      const char *last = token.data() + std::min(k + 3, token.size());
      const auto [end, error] = std::from_chars(first, last, byte, 16);
      if (error != std::errc() || end != first + 2) {
        ok_ = false;
        return {};
      }
      value += char(byte);
      // Skips the two hexadecimal digits; the loop's own step then passes the «%».
      k += 2;
    }
    return value;
  }

private:
  std::string_view line_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// A time brought within the record's range.
std::int64_t InRange(std::int64_t time) {
  // Out-of-range times are brought to the nearest limit instead of being refused, so the functions
  // that write or subtract times need no failure case.
  return std::max(kEarliestTime, std::min(kLatestTime, time));
}

// The caller's local time of a time, within the range so that a year keeps
// four digits; an offset is at most a day.
std::int64_t LocalTime(std::int64_t time, std::int64_t utcOffset) {
  // Clamped before the addition, so that it cannot overflow, and again after it, since the offset
  // may carry a time near a limit past it.
  return InRange(InRange(time) +
                 std::max<std::int64_t>(-86400, std::min<std::int64_t>(86400, utcOffset)));
}

} // namespace

// Adds the exercise whether or not the one before was solved. The earlier one then stays
// Unfinished for good, as events reach the last exercise only. Start and end are equal at first,
// so the duration is 0 until an event comes.
void RecordExercise(Sitting &sitting, const Exercise &exercise, std::int64_t now) {
  ExerciseRecord record;
  record.Level = exercise.Level;
  record.Form = exercise.Form;
  record.Product = exercise.Product;
  record.Started = now;
  record.Ended = now;
  sitting.Exercises.push_back(std::move(record));
}

// Stores one try of a row, 1 to 3. It is dropped without a word when no exercise is in progress or
// the row is out of range. Several tries of a row are kept in the order they came, which Summarize
// relies on to find the first.
void RecordValidation(Sitting &sitting, int row, const std::vector<std::string> &fields,
                      bool passed, std::optional<HintKind> hint, std::int64_t now) {
  ExerciseRecord *exercise = InProgress(sitting);
  if (!exercise || row < 1 || row > 3)
    return;
  // A hint is kept for a failed try only: a passed one has no slip to count, whatever the caller
  // hands over.
  exercise->Rows[std::size_t(row - 1)].push_back(
      {fields, passed, passed ? std::nullopt : hint, now});
  exercise->Ended = now;
  // Rows 1 and 2 passing leaves the exercise open; row 3 passing is what ends it, without checking
  // that the others passed.
  if (passed && row == 3)
    exercise->Solved = true;
}

// Marks the exercise in progress as helped. Shown after row 3 has passed, the correction changes
// nothing, so an exercise solved alone keeps its outcome.
void RecordCorrection(Sitting &sitting, std::int64_t now) {
  ExerciseRecord *exercise = InProgress(sitting);
  if (!exercise)
    return;
  exercise->CorrectionShown = true;
  exercise->Ended = now;
}

// The order of the tests decides: an unsolved exercise is Unfinished even if its correction was
// shown, and a solved one with the correction counts as WithCorrection even if no try failed.
Outcome OutcomeOf(const ExerciseRecord &exercise) {
  if (!exercise.Solved)
    return Outcome::Unfinished;
  if (exercise.CorrectionShown)
    return Outcome::WithCorrection;
  return AnyFailed(exercise) ? Outcome::AfterTries : Outcome::FirstTry;
}

// A clock set back during the exercise would give a negative length; it is counted as 0.
std::int64_t DurationOf(const ExerciseRecord &exercise) {
  // Both times within the range first: their difference cannot overflow.
  return std::max<std::int64_t>(0, InRange(exercise.Ended) - InRange(exercise.Started));
}

std::string_view OutcomeText(Outcome outcome) {
  switch (outcome) {
  case Outcome::Unfinished:
    return "non terminé";
  case Outcome::FirstTry:
    return "réussi du premier coup";
  case Outcome::AfterTries:
    return "réussi après des essais";
  case Outcome::WithCorrection:
    return "réussi avec la correction";
  }
  return "non terminé";
}

// Mixes two scopes: Started, Solved, FirstTry and WithCorrection count over the whole sitting,
// while Failed, CorrectionShown and Done describe its last exercise alone and keep their defaults
// when there is none.
Score ScoreOf(const Sitting &sitting) {
  Score score;
  for (const ExerciseRecord &exercise : sitting.Exercises) {
    ++score.Started;
    const Outcome outcome = OutcomeOf(exercise);
    score.Solved += exercise.Solved ? 1 : 0;
    score.FirstTry += outcome == Outcome::FirstTry ? 1 : 0;
    score.WithCorrection += outcome == Outcome::WithCorrection ? 1 : 0;
  }
  if (!sitting.Exercises.empty()) {
    const ExerciseRecord &last = sitting.Exercises.back();
    score.Failed = AnyFailed(last);
    score.CorrectionShown = last.CorrectionShown;
    score.Done = last.Solved;
  }
  return score;
}

Summary Summarize(const std::vector<ExerciseRecord> &exercises) {
  Summary summary;
  for (const ExerciseRecord &exercise : exercises) {
    // Each exercise counts in the total and in its level. The second pointer stays null for a
    // level outside 1..3, which LoadHistory lets through, so such an exercise is in All and in no
    // level.
    Counts *counts[2] = {&summary.All, nullptr};
    if (exercise.Level >= 1 && exercise.Level <= 3)
      counts[1] = &summary.PerLevel[std::size_t(exercise.Level - 1)];
    const Outcome outcome = OutcomeOf(exercise);
    for (Counts *c : counts) {
      if (!c)
        continue;
      ++c->Started;
      c->Solved += exercise.Solved ? 1 : 0;
      c->FirstTry += outcome == Outcome::FirstTry ? 1 : 0;
      c->AfterTries += outcome == Outcome::AfterTries ? 1 : 0;
      c->WithCorrection += outcome == Outcome::WithCorrection ? 1 : 0;
      c->Unfinished += outcome == Outcome::Unfinished ? 1 : 0;
    }
    for (std::size_t r = 0; r < 3; ++r) {
      if (exercise.Rows[r].empty())
        continue;
      // A row counts as reached once it has a validation, and as a first-try success if the
      // earliest one passed. Tries «failed, passed» in row 1 add 1 to RowReached[0] and 0 to
      // RowFirstTry[0].
      ++summary.RowReached[r];
      summary.RowFirstTry[r] += exercise.Rows[r].front().Passed ? 1 : 0;
    }
  }
  return summary;
}

// Gives an empty name for a kind the table lacks. SaveHistory would then write an empty token, and
// LoadHistory would refuse the whole text, so a new kind needs its entry in kHintNames too.
std::string_view HintKindName(HintKind kind) {
  for (const auto &[k, name] : kHintNames) {
    if (k == kind)
      return name;
  }
  return {};
}

// The reverse of HintKindName. An unknown name gives nothing, which LoadHistory takes as a reason
// to refuse the text instead of dropping the hint.
std::optional<HintKind> HintKindNamed(std::string_view name) {
  for (const auto &[kind, n] : kHintNames) {
    if (n == name)
      return kind;
  }
  return std::nullopt;
}

// Groups the kinds for the teacher's count of slips. SlipFamilies uses the result as an index, so
// each family returned must have a value from 0 to kSlipFamilies - 1.
SlipFamily FamilyOf(HintKind kind) {
  // No default: a new kind makes -Wswitch name it here.
  switch (kind) {
  case HintKind::MissingProducts:
  case HintKind::EmptyField:
  case HintKind::MissingTerm:
  case HintKind::RepeatedProduct:
  case HintKind::RepeatedTerm:
  case HintKind::ReturnToProduct:
  case HintKind::NotAProduct:
  case HintKind::NotAnIdentityTerm:
    return SlipFamily::Products;
  case HintKind::Sign:
  case HintKind::SumSign:
  case HintKind::CopySign:
  case HintKind::SignChanged:
    return SlipFamily::Signs;
  case HintKind::SquareAsX:
  case HintKind::SquareAsTwoX:
  case HintKind::Power:
    return SlipFamily::SquareOfX;
  case HintKind::NumbersAdded:
  case HintKind::SumAsProduct:
  case HintKind::SumSquare:
    return SlipFamily::MultiplyOrAdd;
  case HintKind::RowOneXTerms:
  case HintKind::XTermsSideBySide:
  case HintKind::SumSizesAdded:
  case HintKind::SumSizesSubtracted:
  case HintKind::SumToZero:
  case HintKind::UnlikeTerms:
  case HintKind::NotReduced:
  case HintKind::WrongValue:
  case HintKind::NotAReducedTerm:
  case HintKind::CopyRowTwo:
    return SlipFamily::LikeTerms;
  case HintKind::CrossProductsMissing:
  case HintKind::DifferenceOfSquares:
  case HintKind::MiddleTermOnce:
  case HintKind::OppositeXTerms:
  case HintKind::SquareSign:
  case HintKind::DoubleProductMissing:
  case HintKind::ConjugatesSign:
  case HintKind::DoubleProductSign:
  case HintKind::ZeroXTerm:
  case HintKind::SquareNotSquared:
  case HintKind::SquareAsDouble:
    return SlipFamily::Identities;
  case HintKind::Space:
  case HintKind::SpaceInExpression:
  case HintKind::CapitalX:
  case HintKind::DigitTwo:
  case HintKind::PlusSign:
  case HintKind::MissingParentheses:
  case HintKind::PositiveParentheses:
  case HintKind::WrittenOne:
  case HintKind::SquareWritten:
  case HintKind::TimesSign:
  case HintKind::NumberAfterX:
  case HintKind::OtherWriting:
  case HintKind::Equation:
  case HintKind::LeadingPlus:
  case HintKind::Parentheses:
  case HintKind::DoubleSign:
  case HintKind::SignLost:
  case HintKind::ZeroTermKept:
  case HintKind::Order:
  case HintKind::UncomputedSquare:
  case HintKind::DigitsSwapped:
    return SlipFamily::Notation;
  }
  return SlipFamily::Notation; // not a kind: a value no hint gives
}

std::string_view FamilyName(SlipFamily family) {
  switch (family) {
  case SlipFamily::Products:
    return "Produits oubliés ou en trop";
  case SlipFamily::Signs:
    return "Règle des signes";
  case SlipFamily::SquareOfX:
    return "x × x";
  case SlipFamily::MultiplyOrAdd:
    return "Multiplier ou additionner";
  case SlipFamily::LikeTerms:
    return "Réduire : termes semblables";
  case SlipFamily::Identities:
    return "Identités remarquables";
  case SlipFamily::Notation:
    return "Écriture (notation)";
  }
  return "Écriture (notation)";
}

// These identifiers are kept apart from the French titles of FamilyName, so a title can be
// reworded without changing them.
std::string_view FamilyId(SlipFamily family) {
  switch (family) {
  case SlipFamily::Products:
    return "produits";
  case SlipFamily::Signs:
    return "signes";
  case SlipFamily::SquareOfX:
    return "x-fois-x";
  case SlipFamily::MultiplyOrAdd:
    return "multiplier-additionner";
  case SlipFamily::LikeTerms:
    return "reduire";
  case SlipFamily::Identities:
    return "identites";
  case SlipFamily::Notation:
    return "ecriture";
  }
  return "ecriture";
}

std::vector<FamilyCount> SlipFamilies(const std::vector<ExerciseRecord> &exercises) {
  // One entry per family in the order of the enum, those with no slip included, so that a family's
  // value is its index.
  std::vector<FamilyCount> families(kSlipFamilies);
  for (int f = 0; f < kSlipFamilies; ++f)
    families[std::size_t(f)].Family = SlipFamily(f);
  for (std::size_t e = 0; e < exercises.size(); ++e) {
    for (const auto &row : exercises[e].Rows) {
      for (const Validation &validation : row) {
        // Passed is tested too, since a loaded text may hold a hint on a passed try.
        if (validation.Passed || !validation.Hint)
          continue;
        FamilyCount &family = families[std::size_t(FamilyOf(*validation.Hint))];
        ++family.Count;
        // Exercises are read in order, so comparing with the last index is enough to list each
        // once. Two Sign slips and one SumSign in exercise 4 give the Signs family Count 3 and
        // Exercises {4}.
        if (family.Exercises.empty() || family.Exercises.back() != int(e))
          family.Exercises.push_back(int(e));
      }
    }
  }
  return families;
}

namespace {

// The first `count` characters of a UTF-8 text (a character being a lead
// byte with its continuation bytes).
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    // Bytes of the form 10xxxxxx continue a character and are not counted; the cut falls on the
    // lead byte after the last character wanted, so no character is split. For «été» and count 2
    // it stops at byte 3, after «ét».
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == count)
      break;
  }
  return text.substr(0, end);
}

// Removes spaces and tabs at both ends; a text made of nothing else gives an empty one.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Where the class part of the «Élève» field starts, and its dash's length.
std::pair<std::size_t, std::size_t> ClassDash(std::string_view typed) {
  // The first dash found wins. A long dash separates with or without spaces around it, but a
  // hyphen needs a space on each side, so that «Jean-Paul» stays one name. Both forms are 3 bytes
  // long: one UTF-8 character, or three ASCII ones.
  for (std::size_t k = 0; k < typed.size(); ++k) {
    const std::string_view rest = typed.substr(k);
    if (rest.substr(0, 3) == "\xE2\x80\x94" || rest.substr(0, 3) == "\xE2\x80\x93") // — –
      return {k, 3};
    if (rest.substr(0, 3) == " - ")
      return {k, 3};
  }
  return {std::string_view::npos, 0};
}

} // namespace

// Splits the typed field at the first dash: «Ada - 3B» gives the name «Ada» and the class «3B».
// Without a dash the whole text is the name and the class is empty. Each part is limited to
// kPupilLength characters, not bytes.
PupilName ReadPupil(std::string_view typed) {
  const auto [dash, length] = ClassDash(typed);
  PupilName pupil;
  const std::string_view name = dash == std::string_view::npos ? typed : typed.substr(0, dash);
  // Trimmed again once cut, so that a cut never leaves a space at the end.
  pupil.Name = Trimmed(FirstCharacters(Trimmed(name), kPupilLength));
  if (dash != std::string_view::npos)
    pupil.Class = Trimmed(FirstCharacters(Trimmed(typed.substr(dash + length)), kPupilLength));
  return pupil;
}

// Joins with a dash that ReadPupil recognizes, so the text shown in the field can be read back
// into the same two parts.
std::string PupilText(const PupilName &pupil) {
  if (pupil.Class.empty())
    return pupil.Name;
  return pupil.Name + " \xE2\x80\x94 " + pupil.Class;
}

namespace {

// The length of the character at the start of `text` if it has no place in a
// file name: a separator, quote, space or control, a dash, or a direction or
// zero-width mark (U+200B..U+200F, U+202A..U+202E, U+2066..U+2069); else 0.
std::size_t UnsafeInFileName(std::string_view text) {
  // The text must not be empty. The return value is the number of bytes to skip, so the caller
  // passes over a whole character.
  const unsigned char c = static_cast<unsigned char>(text[0]);
  if (c < 0x20 || c == 0x7F ||
      std::string_view(" /\\:*?\"<>|.'`$&;!#%~{}[]()=,+").find(char(c)) != std::string_view::npos)
    return 1;
  // The dashes and marks refused here are all encoded on three bytes starting with E2; other
  // characters beyond ASCII, accented letters among them, are kept.
  if (c != 0xE2 || text.size() < 3)
    return 0;
  const unsigned second = static_cast<unsigned char>(text[1]);
  const unsigned third = static_cast<unsigned char>(text[2]);
  // After E2 80, third bytes 8B..8F are U+200B..U+200F, 93 and 94 the two dashes, AA..AE
  // U+202A..U+202E; after E2 81, A6..A9 are U+2066..U+2069.
  const bool unsafe = (second == 0x80 && ((third >= 0x8B && third <= 0x8F) || third == 0x93 ||
                                          third == 0x94 || (third >= 0xAA && third <= 0xAE))) ||
                      (second == 0x81 && third >= 0xA6 && third <= 0xA9);
  return unsafe ? 3 : 0;
}

} // namespace

// Decides whether a typed name corrects the sitting or starts another. With no name yet, no
// exercise yet, or only the class changed, the sitting is renamed. Once a named sitting has
// exercises, another name, even an empty one, asks for a new sitting, so one pupil's work is not
// put under another's name.
PupilChange SittingForPupil(const Sitting &sitting, const PupilName &pupil) {
  if (pupil.Name == sitting.Pupil && pupil.Class == sitting.Class)
    return PupilChange::None;
  if (sitting.Pupil.empty() || sitting.Exercises.empty() || pupil.Name == sitting.Pupil)
    return PupilChange::Name;
  return PupilChange::NewSitting;
}

std::string HistoryFileName(const PupilName &pupil, std::int64_t time, std::int64_t utcOffset,
                            std::string_view extension) {
  // The pupil's text with every unsafe run made one hyphen.
  std::string safe;
  // The space between name and class is itself replaced, so it becomes the hyphen that joins them:
  // «Ada B.» with class «3e 2» gives «Ada-B-3e-2».
  const std::string text = pupil.Name + ' ' + pupil.Class;
  for (std::size_t k = 0; k < text.size();) {
    if (const std::size_t unsafe = UnsafeInFileName(std::string_view(text).substr(k))) {
      // No hyphen is added at the start or after another one, so a run of replaced characters
      // leaves a single hyphen.
      if (!safe.empty() && safe.back() != '-')
        safe += '-';
      k += unsafe;
      continue;
    }
    safe += text[k++];
  }
  safe = std::string(FirstCharacters(safe, kPupilLength));
  // Done after the cut, which may itself leave a hyphen last; one more is added before the date.
  while (!safe.empty() && safe.back() == '-')
    safe.pop_back();
  const CivilDate date = CivilFromDays(FloorDiv(LocalTime(time, utcOffset), 86400));
  char day[40];
  std::snprintf(day, sizeof day, "%04lld-%02d-%02d", static_cast<long long>(date.Year), date.Month,
                date.Day);
  return "torvelle-" + (safe.empty() ? std::string("historique") : safe) + '-' + day + '.' +
         std::string(extension);
}

namespace {

// `number` (0 or more) in `width` digits, zeros first, as "%0*d" writes it
// within its width; each CSV line holds three dates.
void PutDigits(std::string &out, std::int64_t number, std::size_t width) {
  // The width must be at most 20, the size of this buffer. Digits are filled from the right, so a
  // number too long for the width loses its leading digits.
  char digits[20];
  for (std::size_t k = width; k-- > 0; number /= 10)
    digits[k] = char('0' + number % 10);
  out.append(digits, width);
}

} // namespace

// Writes the local date to the minute, the seconds being dropped: 1700000000 with an offset of
// 3600 is day 19675 and 83600 seconds, so «14/11/2023 23:13».
std::string DateText(std::int64_t time, std::int64_t utcOffset) {
  const std::int64_t local = LocalTime(time, utcOffset);
  const std::int64_t days = FloorDiv(local, 86400);
  const std::int64_t seconds = local - days * 86400;
  const CivilDate date = CivilFromDays(days);
  std::string text;
  PutDigits(text, date.Day, 2);
  text += '/';
  PutDigits(text, date.Month, 2);
  text += '/';
  PutDigits(text, date.Year, 4);
  text += ' ';
  PutDigits(text, seconds / 3600, 2);
  text += ':';
  PutDigits(text, seconds / 60 % 60, 2);
  return text;
}

// Undoes DateText with the same offset. As the seconds were not written, the result is the start
// of the minute: «14/11/2023 23:13» with offset 3600 gives 1699999980, 20 seconds before the time
// it was written from.
std::optional<std::int64_t> ReadDateText(std::string_view text, std::int64_t utcOffset) {
  const std::optional<std::int64_t> local = ReadTime(text, "DD/MM/YYYY hh:mm");
  if (!local)
    return std::nullopt;
  return InRange(*local - std::max<std::int64_t>(-86400, std::min<std::int64_t>(86400, utcOffset)));
}

// Unlike DateText it keeps the seconds and takes no offset, so ReadUtcText gives back the same
// time for a value within the record's range.
std::string UtcText(std::int64_t time) {
  const std::int64_t utc = InRange(time);
  const std::int64_t days = FloorDiv(utc, 86400);
  const std::int64_t seconds = utc - days * 86400;
  const CivilDate date = CivilFromDays(days);
  std::string text;
  PutDigits(text, date.Year, 4);
  text += '-';
  PutDigits(text, date.Month, 2);
  text += '-';
  PutDigits(text, date.Day, 2);
  text += 'T';
  PutDigits(text, seconds / 3600, 2);
  text += ':';
  PutDigits(text, seconds / 60 % 60, 2);
  text += ':';
  PutDigits(text, seconds % 60, 2);
  text += 'Z';
  return text;
}

std::optional<std::int64_t> ReadUtcText(std::string_view text) {
  return ReadTime(text, "YYYY-MM-DDThh:mm:ssZ");
}

// Puts the sittings' exercises in one flat list, in the order of the history, and leaves the
// layout to ClassCsv: a column is changed there, not here.
std::string HistoryCsv(const std::vector<Sitting> &history, std::int64_t utcOffset) {
  std::vector<ClassExercise> exercises;
  for (const Sitting &sitting : history)
    for (const ExerciseRecord &exercise : sitting.Exercises)
      exercises.push_back(ClassExerciseOf(sitting, exercise));
  return ClassCsv(exercises, utcOffset);
}

// The text form, one record a line:
//   torvelle-history 2
//   S <started> '<pupil> '<class>
//   E <level> <form> <started> <ended> <correction shown> <solved> '<product>
//   V <row> <passed> <hint or -> <at> <field count> '<field>...
//   end
// Each E belongs to the S above it, each V to the E above it.
std::string SaveHistory(const std::vector<Sitting> &history) {
  std::string out = std::string(kHistoryTag) + ' ' + std::to_string(kHistoryVersion) + '\n';
  for (const Sitting &sitting : history) {
    out += 'S';
    PutNumber(out, sitting.Started);
    PutString(out, sitting.Pupil);
    PutString(out, sitting.Class);
    out += '\n';
    for (const ExerciseRecord &exercise : sitting.Exercises) {
      out += 'E';
      PutNumber(out, exercise.Level);
      PutNumber(out, int(exercise.Form));
      PutNumber(out, exercise.Started);
      PutNumber(out, exercise.Ended);
      PutNumber(out, exercise.CorrectionShown);
      PutNumber(out, exercise.Solved);
      PutString(out, exercise.Product);
      out += '\n';
      // The tries are written row by row, not in the order they were made across rows; only their
      // times tell that. A failed row 3 could give: V 3 0 WrongValue 1700000000 1 '6x²+x
      for (std::size_t r = 0; r < 3; ++r) {
        for (const Validation &validation : exercise.Rows[r]) {
          out += 'V';
          PutNumber(out, std::int64_t(r + 1));
          PutNumber(out, validation.Passed);
          if (validation.Hint) {
            out += ' ';
            out += HintKindName(*validation.Hint);
          } else
            out += " -";
          PutNumber(out, validation.At);
          // The field count comes before the fields, so that the reader knows how many texts to
          // expect and can refuse a line with more or fewer.
          PutNumber(out, std::int64_t(validation.Fields.size()));
          for (const std::string &field : validation.Fields)
            PutString(out, field);
          out += '\n';
        }
      }
    }
  }
  // The closing line tells a complete text from one cut at the end of a line, which would
  // otherwise look whole.
  return out + "end\n";
}

// All or nothing: one bad line refuses the whole text, so a partly read history is never returned
// and cannot be saved over a fuller one by mistake. A text holding just the first line and «end»
// is a valid empty history.
std::optional<std::vector<Sitting>> LoadHistory(std::string_view text) {
  std::vector<Sitting> history;
  bool first = true;
  bool ended = false;
  int version = 0;
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    // Each line, the last included, must end with a line feed; a text without it counts as cut.
    if (lineEnd == std::string_view::npos || ended)
      return std::nullopt; // cut short, or something after the end
    Tokens line(text.substr(0, lineEnd));
    text.remove_prefix(lineEnd + 1);
    const std::string_view kind = line.word();
    if (first) {
      // A newer version is left for a newer program to read.
      version = int(line.number(1, kHistoryVersion));
      if (kind != kHistoryTag || !line.ok())
        return std::nullopt;
      first = false;
    } else if (kind == "S") {
      Sitting sitting;
      sitting.Started = line.number(kEarliestTime, kLatestTime);
      sitting.Pupil = line.text();
      // Version 1 lines stop after the pupil; reading a class there would fail them, so the class
      // is left empty.
      if (version >= 2)
        sitting.Class = line.text();
      history.push_back(std::move(sitting));
    } else if (kind == "E" && !history.empty()) {
      ExerciseRecord exercise;
      // The level is held only to what its type can store. Summarize and ExerciseOf test for 1..3
      // themselves.
      exercise.Level = std::int8_t(line.number(std::numeric_limits<std::int8_t>::min(),
                                               std::numeric_limits<std::int8_t>::max()));
      exercise.Form = Identity(line.number(0, kLastForm));
      exercise.Started = line.number(kEarliestTime, kLatestTime);
      exercise.Ended = line.number(kEarliestTime, kLatestTime);
      exercise.CorrectionShown = line.flag();
      exercise.Solved = line.flag();
      exercise.Product = line.text();
      history.back().Exercises.push_back(std::move(exercise));
    } else if (kind == "V" && !history.empty() && !history.back().Exercises.empty()) {
      // A failed read gives 0, and row - 1 would then wrap around; the row is used as an index
      // only once line.ok() has been checked.
      const std::size_t row = std::size_t(line.number(1, 3));
      Validation validation;
      validation.Passed = line.flag();
      const std::string_view hint = line.word();
      if (hint != "-") {
        validation.Hint = HintKindNamed(hint);
        if (!validation.Hint)
          return std::nullopt;
      }
      validation.At = line.number(kEarliestTime, kLatestTime);
      const std::int64_t fields = line.number(0, std::numeric_limits<std::int64_t>::max());
      // The loop also stops at the first text that cannot be read, so a count far larger than the
      // line ends at the line's last token. Nothing is reserved from the count for the same
      // reason.
      for (std::int64_t f = 0; f < fields && line.ok(); ++f)
        validation.Fields.push_back(line.text());
      if (line.ok())
        history.back().Exercises.back().Rows[row - 1].push_back(std::move(validation));
    } else if (kind == "end") {
      ended = true;
    } else {
      return std::nullopt;
    }
    // Tokens left over are refused too, so a line of another layout is not half understood.
    if (!line.ok() || !line.atEnd())
      return std::nullopt;
  }
  // Also refuses an empty text, for which the loop never runs.
  if (!ended)
    return std::nullopt;
  return history;
}

namespace {

// Compares the time first, the part most likely to differ; all four parts must be equal for two
// copies to count as one try.
bool SameValidation(const Validation &a, const Validation &b) {
  return a.At == b.At && a.Passed == b.Passed && a.Hint == b.Hint && a.Fields == b.Fields;
}

// One row's validations from two copies: the part they share from the start
// once, then the rest of both in order of time (the first copy's first when
// at the same second).
void MergeRow(std::vector<Validation> &into, const std::vector<Validation> &from) {
  std::size_t shared = 0;
  while (shared < into.size() && shared < from.size() && SameValidation(into[shared], from[shared]))
    ++shared;
  // The other copy is a beginning of this one, or the same: there is nothing to add.
  if (shared == from.size())
    return;
  std::vector<Validation> rest;
  rest.reserve(into.size() + from.size() - 2 * shared);
  // std::merge expects both rests to be in order of At already. With a shared try, then b at 10 in
  // one copy and c at 5 in the other, the row becomes shared, c, b. The result is built apart
  // because its sources include the part of the row that is about to be cut.
  std::merge(into.begin() + std::ptrdiff_t(shared), into.end(),
             from.begin() + std::ptrdiff_t(shared), from.end(), std::back_inserter(rest),
             [](const Validation &a, const Validation &b) { return a.At < b.At; });
  into.resize(shared);
  into.insert(into.end(), std::make_move_iterator(rest.begin()),
              std::make_move_iterator(rest.end()));
}

// Joins two copies of one exercise, whose start, level, form and product the caller has found
// equal. The later end is kept, and what happened in either copy counts as happened.
void MergeExercise(ExerciseRecord &into, const ExerciseRecord &from) {
  for (std::size_t r = 0; r < 3; ++r)
    MergeRow(into.Rows[r], from.Rows[r]);
  into.Ended = std::max(into.Ended, from.Ended);
  into.CorrectionShown = into.CorrectionShown || from.CorrectionShown;
  into.Solved = into.Solved || from.Solved;
}

// Exercises compared by their start alone.
struct ByStart {
  // Both argument orders are needed: std::equal_range compares an element with the value and the
  // value with an element.
  bool operator()(const ExerciseRecord &e, std::int64_t started) const {
    return e.Started < started;
  }
  bool operator()(std::int64_t started, const ExerciseRecord &e) const {
    return started < e.Started;
  }
};

} // namespace

// A sitting without a name matches any name, and the class is not compared. So an unnamed sitting
// matches both of two pupils who do not match each other, and MergeHistories gives it to the first
// that fits.
bool SamePupil(const Sitting &a, const Sitting &b) {
  return a.Pupil.empty() || b.Pupil.empty() || a.Pupil == b.Pupil;
}

std::vector<Sitting> MergeHistories(std::vector<std::vector<Sitting>> parts) {
  // Pointers into parts, which is taken by value: sorting moves no sitting, and the exercises can
  // be moved out later.
  std::vector<Sitting *> all;
  for (std::vector<Sitting> &part : parts)
    for (Sitting &sitting : part)
      all.push_back(&sitting);
  // Stable, so that sittings with the same start stay in the order of the parts; the name and
  // class of a later part then replace those of an earlier one.
  std::stable_sort(all.begin(), all.end(),
                   [](const Sitting *a, const Sitting *b) { return a->Started < b->Started; });

  std::vector<Sitting> merged;
  std::size_t sameStart = 0; // the first merged sitting with the start being read
  for (Sitting *sitting : all) {
    if (merged.empty() || merged.back().Started != sitting->Started)
      sameStart = merged.size();
    // Sittings are one and the same when start and pupil agree. Ada, an unnamed one and Bea, all
    // started at 100, give two: the unnamed one joins Ada, and Bea stands alone.
    std::size_t into = sameStart;
    while (into < merged.size() && !SamePupil(merged[into], *sitting))
      ++into;
    if (into == merged.size()) {
      // Added without its exercises: the loop below puts them in, so a new sitting and a known one
      // follow the same path.
      merged.push_back({sitting->Started, sitting->Pupil, sitting->Class, {}});
    } else if (!sitting->Pupil.empty()) {
      // The name, and the class as the part read last gives it.
      merged[into].Pupil = sitting->Pupil;
      // A copy with no class does not erase a class already known.
      if (!sitting->Class.empty())
        merged[into].Class = sitting->Class;
    }
    // Kept in order of start as they come (after those of the same start),
    // so that a copy is looked for among those of its start only.
    std::vector<ExerciseRecord> &exercises = merged[into].Exercises;
    for (ExerciseRecord &exercise : sitting->Exercises) {
      // Searched again for each exercise, since an insertion makes earlier iterators invalid. The
      // range holds the exercises with the same start, and is empty at the right place when there
      // are none.
      const auto [first, last] =
          std::equal_range(exercises.begin(), exercises.end(), exercise.Started, ByStart{});
      const auto same = std::find_if(first, last, [&exercise](const ExerciseRecord &e) {
        return e.Level == exercise.Level && e.Form == exercise.Form &&
               e.Product == exercise.Product;
      });
      if (same != last)
        MergeExercise(*same, exercise);
      else
        exercises.insert(last, std::move(exercise));
    }
  }
  return merged;
}

namespace {

// The largest number a draw writes in a factor, with room to spare.
constexpr std::int32_t kLargestDrawn = 20;

// The factor at the start of `text`: its two numbers and its orientation.
struct Factor {
  // Length is the number of bytes the factor takes in the text, from which ExerciseOf goes on to
  // the second one.
  std::int32_t First = 0, Second = 0;
  bool XFirst = false;
  std::size_t Length = 0;
};

std::optional<Factor> FactorAt(std::string_view text) {
  // Writes each possible factor with FormatFactor and compares, instead of parsing, so that
  // reading follows the notation if it changes. That is at most 40 × 40 × 2 = 3200 factors, 0
  // being left out; a factor with a larger number is not recognized.
  for (std::int32_t first = -kLargestDrawn; first <= kLargestDrawn; ++first) {
    for (std::int32_t second = -kLargestDrawn; second <= kLargestDrawn; ++second) {
      if (first == 0 || second == 0)
        continue;
      for (bool xFirst : {true, false}) {
        const std::string factor = FormatFactor(first, second, xFirst);
        if (text.substr(0, factor.size()) == factor)
          return Factor{first, second, xFirst, factor.size()};
      }
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<Exercise> ExerciseOf(const ExerciseRecord &record) {
  // An identity form belongs to level 3 and to no other, so a level 3 without a form and a lower
  // level with one are both refused.
  if (record.Level < 1 || record.Level > 3 ||
      (record.Level == 3) != (record.Form != Identity::None))
    return std::nullopt;
  const std::string_view product = record.Product;
  const std::optional<Factor> first = FactorAt(product);
  if (!first)
    return std::nullopt;
  Exercise exercise;
  exercise.Level = record.Level;
  exercise.Form = record.Form;
  exercise.A = first->First;
  exercise.B = first->Second;
  exercise.FirstXFirst = first->XFirst;
  const std::string_view rest = product.substr(first->Length);
  // A product written as a square has one factor in the text, so the second is copied from it,
  // orientation included.
  if (rest == "²") {
    exercise.C = exercise.A;
    exercise.D = exercise.B;
    exercise.SecondXFirst = exercise.FirstXFirst;
  } else if (const std::optional<Factor> second = FactorAt(rest)) {
    exercise.C = second->First;
    exercise.D = second->Second;
    exercise.SecondXFirst = second->XFirst;
  } else {
    return std::nullopt;
  }
  // Writing the product again and comparing is the real check: text left after the second factor,
  // or a writing the program would not use, does not come back the same.
  exercise.Product = ProductText(exercise);
  if (exercise.Product != record.Product)
    return std::nullopt;
  // An identity's factors are as its draw makes them.
  const bool square =
      exercise.Form == Identity::SquareOfSum || exercise.Form == Identity::SquareOfDifference;
  const bool conjugates = exercise.Form == Identity::Conjugates;
  // Both factors must share their first number, positive, and their orientation. With B = 2, a
  // square needs D = 2 and conjugates need D = -2. B is negative for the square of a difference
  // and for that form only.
  if ((square || conjugates) &&
      (exercise.A != exercise.C || exercise.FirstXFirst != exercise.SecondXFirst ||
       exercise.D != (square ? exercise.B : -exercise.B) || exercise.A < 0 ||
       (exercise.Form == Identity::SquareOfDifference) != (exercise.B < 0)))
    return std::nullopt;
  // Level 1 has no negative numbers, so a record that shows one there is refused.
  if (exercise.Level == 1 && (exercise.A < 0 || exercise.B < 0 || exercise.C < 0 || exercise.D < 0))
    return std::nullopt;
  // Holds the draw alone: the expected terms are not worked out here.
  return exercise;
}
