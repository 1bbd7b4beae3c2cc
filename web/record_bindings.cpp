// The learner's record as the web page keeps it: the whole history of
// sittings, the last one being the sitting in progress, filled from the
// drill's events and handed to the page as SaveHistory's text after each of
// them. The page gives the times (seconds since 1970, UTC) and its offset from
// UTC; the bilan reads its figures from here, so that the page only lays them
// out.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drill.h"
#include "exercise.h"
#include "record.h"
#include "score.h"

using emscripten::val;

namespace {

// How many sittings the bilan's chart of first tries shows, the latest last.
constexpr std::size_t kChartSittings = 10;

std::vector<Sitting> &History() {
  static std::vector<Sitting> history{Sitting{}};
  return history;
}

Sitting &Current() {
  std::vector<Sitting> &history = History();
  if (history.empty())
    history.emplace_back();
  return history.back();
}

std::int64_t Seconds(double time) {
  return static_cast<std::int64_t>(time);
}

std::int64_t LastEvent(const Sitting &sitting) {
  std::int64_t last = sitting.Started;
  for (const ExerciseRecord &exercise : sitting.Exercises)
    last = std::max({last, exercise.Started, exercise.Ended});
  return last;
}

// Reads the stored text (null when there is none) at `now`: the last sitting
// goes on when its last event is less than `pause` seconds old, otherwise a new
// sitting starts for the same pupil. The score line comes back as the sitting
// left it. Answers "new" (nothing stored), "read", or "unreadable" (a damaged
// text or one from a newer version: the page sets it aside, and the history
// starts afresh).
std::string StartRecord(const val &text, double now, double pause) {
  const std::int64_t time = Seconds(now);
  std::string status = "new";
  std::vector<Sitting> history;
  if (text.isString()) {
    std::optional<std::vector<Sitting>> read = LoadHistory(text.as<std::string>());
    if (read) {
      history = std::move(*read);
      status = "read";
    } else {
      status = "unreadable";
    }
  }
  const bool goesOn = !history.empty() && time - LastEvent(history.back()) < Seconds(pause) &&
                      time >= history.back().Started;
  if (!goesOn && !history.empty() && history.back().Exercises.empty()) {
    // A sitting with no exercise is not worth keeping: it starts again now.
    history.back().Started = time;
  } else if (!goesOn) {
    Sitting sitting;
    sitting.Started = time;
    if (!history.empty())
      sitting.Pupil = history.back().Pupil;
    history.push_back(std::move(sitting));
  }
  History() = std::move(history);
  CurrentScore() = ScoreOf(Current());
  return status;
}

std::string HistoryText() {
  return SaveHistory(History());
}

void NewExercise(double now) {
  RecordExercise(Current(), CurrentExercise(), Seconds(now));
}

void Validated(int row, const val &texts, bool passed, int kind, double now) {
  std::optional<HintKind> hint;
  // A number the page hands back outside the kinds is no hint.
  if (kind >= 0 && kind <= static_cast<int>(kLastHintKind))
    hint = static_cast<HintKind>(kind);
  RecordValidation(Current(), row, emscripten::vecFromJSArray<std::string>(texts), passed, hint,
                   Seconds(now));
}

void CorrectionShown(double now) {
  RecordCorrection(Current(), Seconds(now));
}

std::string Pupil() {
  return Current().Pupil;
}

void SetPupil(const std::string &name) {
  Current().Pupil = name;
}

// Whether the score line has anything to count.
bool HasStarted() {
  return CurrentScore().Started > 0;
}

// Clears the history: one new sitting for the same pupil, which keeps the
// exercise on screen when it is not solved yet (`onScreen`), so that what the
// pupil does next is still recorded and counted. The score line starts again.
void ClearHistory(double now, bool onScreen) {
  Sitting sitting;
  sitting.Started = Seconds(now);
  sitting.Pupil = Current().Pupil;
  const std::vector<ExerciseRecord> &exercises = Current().Exercises;
  if (onScreen && !exercises.empty() && !exercises.back().Solved)
    sitting.Exercises.push_back(exercises.back());
  History() = {std::move(sitting)};
  CurrentScore() = ScoreOf(Current());
}

// The CSV's bytes as they are: a string would lose its BOM on the way to
// JavaScript, whose UTF-8 decoder drops it.
val Csv(double utcOffset) {
  const std::string csv = HistoryCsv(History(), Seconds(utcOffset));
  val bytes = val::global("Uint8Array").new_(csv.size());
  bytes.call<void>("set", val(emscripten::typed_memory_view(
                              csv.size(), reinterpret_cast<const unsigned char *>(csv.data()))));
  return bytes;
}

val Numbers(const std::vector<int> &numbers) {
  val array = val::array();
  for (int number : numbers)
    array.call<void>("push", number);
  return array;
}

val CountsObject(const Counts &counts) {
  val object = val::object();
  object.set("started", counts.Started);
  object.set("solved", counts.Solved);
  object.set("firstTry", counts.FirstTry);
  object.set("afterTries", counts.AfterTries);
  object.set("withCorrection", counts.WithCorrection);
  object.set("unfinished", counts.Unfinished);
  return object;
}

val SummaryObject(const Summary &summary) {
  val object = val::object();
  object.set("all", CountsObject(summary.All));
  val levels = val::array();
  for (const Counts &counts : summary.PerLevel)
    levels.call<void>("push", CountsObject(counts));
  object.set("levels", levels);
  val rows = val::array();
  for (int row = 0; row < 3; ++row) {
    val item = val::object();
    item.set("reached", summary.RowReached[row]);
    item.set("firstTry", summary.RowFirstTry[row]);
    rows.call<void>("push", item);
  }
  object.set("rows", rows);
  return object;
}

// The families with a slip in one exercise, by name, in the families' order.
val SlipNames(const ExerciseRecord &exercise) {
  val names = val::array();
  for (const FamilyCount &family : SlipFamilies({exercise})) {
    if (family.Count > 0)
      names.call<void>("push", std::string(FamilyName(family.Family)));
  }
  return names;
}

// Everything the bilan shows, for the sitting in progress at `now`:
// {pupil, date, summary, families: [{name, count, exercises: [numbers from 1]}],
//  exercises: [{product, level, outcome, tries: [3], slips: [names]}],
//  sittings: [{date, started, firstTry}] (the last ones with an exercise, the
//  latest last), history: {sittings, exercises}}.
val Bilan(double utcOffset) {
  const std::int64_t offset = Seconds(utcOffset);
  const Sitting &sitting = Current();
  val bilan = val::object();
  bilan.set("pupil", sitting.Pupil);
  bilan.set("date", DateText(sitting.Started, offset));
  bilan.set("summary", SummaryObject(Summarize(sitting.Exercises)));

  val families = val::array();
  for (const FamilyCount &family : SlipFamilies(sitting.Exercises)) {
    std::vector<int> numbers;
    for (int index : family.Exercises)
      numbers.push_back(index + 1);
    val item = val::object();
    item.set("name", std::string(FamilyName(family.Family)));
    item.set("count", family.Count);
    item.set("exercises", Numbers(numbers));
    families.call<void>("push", item);
  }
  bilan.set("families", families);

  val exercises = val::array();
  for (const ExerciseRecord &exercise : sitting.Exercises) {
    val item = val::object();
    item.set("product", exercise.Product);
    item.set("level", static_cast<int>(exercise.Level));
    item.set("outcome", std::string(OutcomeText(OutcomeOf(exercise))));
    std::vector<int> tries;
    for (const std::vector<Validation> &row : exercise.Rows)
      tries.push_back(static_cast<int>(row.size()));
    item.set("tries", Numbers(tries));
    item.set("slips", SlipNames(exercise));
    exercises.call<void>("push", item);
  }
  bilan.set("exercises", exercises);

  std::vector<const Sitting *> worked;
  int exerciseCount = 0;
  for (const Sitting &each : History()) {
    exerciseCount += static_cast<int>(each.Exercises.size());
    if (!each.Exercises.empty())
      worked.push_back(&each);
  }
  if (worked.size() > kChartSittings)
    worked.erase(worked.begin(), worked.end() - kChartSittings);
  val sittings = val::array();
  for (const Sitting *each : worked) {
    const Counts counts = Summarize(each->Exercises).All;
    val item = val::object();
    item.set("date", DateText(each->Started, offset));
    item.set("started", counts.Started);
    item.set("firstTry", counts.FirstTry);
    sittings.call<void>("push", item);
  }
  bilan.set("sittings", sittings);
  val history = val::object();
  history.set("sittings", static_cast<int>(History().size()));
  history.set("exercises", exerciseCount);
  bilan.set("history", history);
  return bilan;
}

} // namespace

EMSCRIPTEN_BINDINGS(torvelle_record) {
  emscripten::function("recordStart", &StartRecord);
  emscripten::function("recordText", &HistoryText);
  emscripten::function("recordExercise", &NewExercise);
  emscripten::function("recordValidation", &Validated);
  emscripten::function("recordCorrection", &CorrectionShown);
  emscripten::function("recordPupil", &Pupil);
  emscripten::function("recordSetPupil", &SetPupil);
  emscripten::function("recordClear", &ClearHistory);
  emscripten::function("recordCsv", &Csv);
  emscripten::function("recordBilan", &Bilan);
  emscripten::function("scoreStarted", &HasStarted);
}
