// The learner's record as the web page keeps it: the history read from the
// parts the tabs wrote, each part with one writer (SaveHistory's texts,
// merged by MergeHistories), and this tab's sitting, filled from the drill's
// events and handed to the page after each of them as a part holding the
// exercise in progress alone. The page gives the times (seconds since 1970, UTC) and its offset
// from UTC; the bilan reads its figures from here, so that the page only lays them out.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drill.h"
#include "exercise.h"
#include "json.h"
#include "record.h"
#include "score.h"

using emscripten::val;

namespace {

// How many sittings the bilan's chart of first tries shows, the latest last.
constexpr std::size_t kChartSittings = 10;

// What this tab knows of the history: the parts read from the storage, each
// under its key, and the sitting this tab records, which it alone writes.
struct Record {
  std::map<std::string, std::vector<Sitting>> stored;
  Sitting own;
};

Record &TheRecord() {
  static Record record;
  return record;
}

Sitting &Own() {
  return TheRecord().own;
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

bool SameExercise(const ExerciseRecord &a, const ExerciseRecord &b) {
  return a.Started == b.Started && a.Level == b.Level && a.Form == b.Form && a.Product == b.Product;
}

// The whole history: every part read, with this tab's sitting as it is now.
// Sittings with no exercise are left out, but for this tab's.
std::vector<Sitting> History() {
  std::vector<std::vector<Sitting>> parts;
  parts.reserve(TheRecord().stored.size() + 1);
  for (const auto &[key, part] : TheRecord().stored)
    parts.push_back(part);
  parts.push_back({Own()});
  std::vector<Sitting> history = MergeHistories(std::move(parts));
  history.erase(std::remove_if(history.begin(), history.end(),
                               [](const Sitting &sitting) {
                                 return sitting.Exercises.empty() &&
                                        !(sitting.Started == Own().Started &&
                                          SamePupil(sitting, Own()));
                               }),
                history.end());
  return history;
}

// This tab's sitting with what the other tabs recorded in it.
Sitting CurrentSitting() {
  std::vector<std::vector<Sitting>> parts;
  for (const auto &[key, part] : TheRecord().stored)
    for (const Sitting &sitting : part)
      if (sitting.Started == Own().Started && SamePupil(sitting, Own()))
        parts.push_back({sitting});
  parts.push_back({Own()});
  std::vector<Sitting> merged = MergeHistories(std::move(parts));
  for (Sitting &sitting : merged)
    if (sitting.Started == Own().Started && SamePupil(sitting, Own()))
      return std::move(sitting);
  return Own();
}

// Whether every stored sitting of this tab's start is this tab's pupil's or
// has no name: CurrentSitting() then merges all the parts of that start, as
// History() does, and gives the sitting History() has.
bool NoOtherPupilAtOwnStart() {
  for (const auto &[key, part] : TheRecord().stored)
    for (const Sitting &sitting : part)
      if (sitting.Started == Own().Started && !SamePupil(sitting, Own()))
        return false;
  return true;
}

// The score line of the sitting, all tabs' exercises counted, with the state
// of the exercise this tab has on screen.
void RefreshScore() {
  const Score all = ScoreOf(CurrentSitting());
  const Score here = ScoreOf(Own());
  Score &score = CurrentScore();
  score = here;
  score.Started = all.Started;
  score.Solved = all.Solved;
  score.FirstTry = all.FirstTry;
  score.WithCorrection = all.WithCorrection;
}

// Reads the stored parts (`keys` and their `texts`) at `now`: the last
// sitting goes on when its last event is less than `pause` seconds old, with
// the exercise left unsolved on screen in one of the `eligible` parts (keys) (this
// tab's before a reload first, or a closed tab's), otherwise a new sitting
// starts for the `remembered` pupil (null: the last sitting's). Answers
// {unreadable: [keys the page sets aside], resumed, resumedKey (the part the
// exercise came from when it is this tab's, so that it goes on being written
// there), fresh (a new sitting started)}.
val StartRecord(const val &keys, const val &texts, const val &eligible,
                const std::string &ownPrefix, double now, double pause, const val &remembered) {
  const std::int64_t time = Seconds(now);
  Record &record = TheRecord();
  record.stored.clear();
  const std::vector<std::string> keyList = emscripten::vecFromJSArray<std::string>(keys);
  const std::vector<std::string> textList = emscripten::vecFromJSArray<std::string>(texts);
  const std::vector<std::string> eligibleKeys = emscripten::vecFromJSArray<std::string>(eligible);
  val unreadable = val::array();
  for (std::size_t k = 0; k < keyList.size() && k < textList.size(); ++k) {
    std::optional<std::vector<Sitting>> part = LoadHistory(textList[k]);
    if (part)
      record.stored[keyList[k]] = std::move(*part);
    else
      unreadable.call<void>("push", keyList[k]);
  }
  std::vector<std::vector<Sitting>> parts;
  for (const auto &[key, part] : record.stored)
    parts.push_back(part);
  const std::vector<Sitting> history = MergeHistories(std::move(parts));

  record.own = {};
  std::string resumedKey;
  bool resumed = false;
  const bool goesOn = !history.empty() && time - LastEvent(history.back()) < Seconds(pause) &&
                      time >= history.back().Started;
  if (goesOn) {
    const Sitting &last = history.back();
    record.own = {last.Started, last.Pupil, last.Class, {}};
    // The exercise to give back: the last one left unsolved in a part it may
    // come from, this tab's first.
    const ExerciseRecord *found = nullptr;
    bool foundOwn = false;
    std::string foundKey;
    for (std::size_t k = 0; k < keyList.size(); ++k) {
      const auto part = record.stored.find(keyList[k]);
      if (std::find(eligibleKeys.begin(), eligibleKeys.end(), keyList[k]) == eligibleKeys.end() ||
          part == record.stored.end())
        continue;
      const bool isOwn = keyList[k].compare(0, ownPrefix.size(), ownPrefix) == 0;
      for (const Sitting &sitting : part->second) {
        if (sitting.Started != last.Started || !SamePupil(sitting, last))
          continue;
        for (const ExerciseRecord &exercise : sitting.Exercises) {
          if (exercise.Solved)
            continue;
          const bool better = !found || (isOwn && !foundOwn) ||
                              (isOwn == foundOwn && exercise.Ended > found->Ended);
          if (better) {
            found = &exercise;
            foundOwn = isOwn;
            foundKey = keyList[k];
          }
        }
      }
    }
    if (found) {
      // As the parts together have it.
      for (const ExerciseRecord &exercise : last.Exercises) {
        if (!SameExercise(exercise, *found))
          continue;
        if (const std::optional<Exercise> drawn = ExerciseOf(exercise)) {
          record.own.Exercises.push_back(exercise);
          ResumeExercise(*drawn);
          resumed = true;
          if (foundOwn)
            resumedKey = foundKey;
        }
        break;
      }
    }
  } else {
    record.own.Started = time;
    if (remembered.isString()) {
      const PupilName pupil = ReadPupil(remembered.as<std::string>());
      record.own.Pupil = pupil.Name;
      record.own.Class = pupil.Class;
    } else if (!history.empty()) {
      record.own.Pupil = history.back().Pupil;
      record.own.Class = history.back().Class;
    }
  }
  RefreshScore();
  val result = val::object();
  result.set("unreadable", unreadable);
  result.set("resumed", resumed);
  result.set("resumedKey", resumedKey);
  result.set("fresh", !goesOn);
  return result;
}

// A part another tab wrote (`text`), or removed (null), under `key`.
void PutPart(const std::string &key, const val &text) {
  Record &record = TheRecord();
  std::optional<std::vector<Sitting>> part;
  if (text.isString())
    part = LoadHistory(text.as<std::string>());
  if (part)
    record.stored[key] = std::move(*part);
  else
    record.stored.erase(key);
  // A name given to the sitting in another tab is this tab's too.
  if (record.own.Pupil.empty()) {
    const Sitting current = CurrentSitting();
    record.own.Pupil = current.Pupil;
    record.own.Class = current.Class;
  }
  RefreshScore();
}

// What this tab writes after each event: its sitting with the exercise in
// progress alone (the earlier ones are written already, each in its part),
// or with none before the first; so that a validation costs the same however
// long the history.
std::string PartText() {
  const Sitting &own = Own();
  Sitting part{own.Started, own.Pupil, own.Class, {}};
  if (!own.Exercises.empty())
    part.Exercises.push_back(own.Exercises.back());
  return SaveHistory({part});
}

// The sitting with no exercise, which carries its pupil's name to the parts
// written before it was given.
std::string NameText() {
  const Sitting &own = Own();
  return SaveHistory({Sitting{own.Started, own.Pupil, own.Class, {}}});
}

bool HasExercise() {
  return !Own().Exercises.empty();
}

// The exercise given back by StartRecord: {level, validations: [{row, texts,
// passed}] in the order they were made}, for the page to replay its checks
// and refill its rows.
val Resumed() {
  val result = val::object();
  if (Own().Exercises.empty())
    return result;
  const ExerciseRecord &exercise = Own().Exercises.back();
  result.set("level", static_cast<int>(exercise.Level));
  // The three rows' validations merged in order of time, each row's in its order.
  std::vector<std::pair<const Validation *, int>> all;
  std::array<std::size_t, 3> next{};
  for (;;) {
    int row = -1;
    for (int r = 0; r < 3; ++r) {
      const std::vector<Validation> &made = exercise.Rows[std::size_t(r)];
      if (next[std::size_t(r)] < made.size() &&
          (row < 0 || made[next[std::size_t(r)]].At <
                          exercise.Rows[std::size_t(row)][next[std::size_t(row)]].At))
        row = r;
    }
    if (row < 0)
      break;
    all.emplace_back(&exercise.Rows[std::size_t(row)][next[std::size_t(row)]++], row + 1);
  }
  val validations = val::array();
  for (const auto &[validation, row] : all) {
    val item = val::object();
    item.set("row", row);
    val fields = val::array();
    for (const std::string &field : validation->Fields)
      fields.call<void>("push", field);
    item.set("texts", fields);
    item.set("passed", validation->Passed);
    validations.call<void>("push", item);
  }
  result.set("validations", validations);
  result.set("correction", exercise.CorrectionShown);
  return result;
}

// The parts know an exercise by its start and product: the same product
// drawn again within the same second (a double click) starts a second later,
// so that the two stay two.
void NewExercise(double now) {
  const Exercise &drawn = CurrentExercise();
  std::int64_t time = Seconds(now);
  const std::vector<ExerciseRecord> &exercises = Own().Exercises;
  for (bool again = true; again;) {
    again = false;
    for (auto it = exercises.rbegin(); it != exercises.rend() && it->Started >= time; ++it) {
      if (it->Started == time && it->Product == drawn.Product) {
        ++time;
        again = true;
        break;
      }
    }
  }
  RecordExercise(Own(), drawn, time);
}

void Validated(int row, const val &texts, bool passed, int kind, double now) {
  std::optional<HintKind> hint;
  // A number the page hands back outside the kinds is no hint.
  if (kind >= 0 && kind <= static_cast<int>(kLastHintKind))
    hint = static_cast<HintKind>(kind);
  RecordValidation(Own(), row, emscripten::vecFromJSArray<std::string>(texts), passed, hint,
                   Seconds(now));
}

void CorrectionShown(double now) {
  RecordCorrection(Own(), Seconds(now));
}

// The «Élève» field's text for this sitting, e.g. «Léa D. — 3e B».
std::string Pupil() {
  return PupilText({Own().Pupil, Own().Class});
}

// A new sitting from `now` for `pupil`, after this tab's (a second later at
// least, so that the two never share a start). The exercise on screen stays
// with the sitting it was done in: the page takes it off the screen.
void StartSitting(double now, const PupilName &pupil) {
  Sitting &own = Own();
  const std::int64_t started = std::max(Seconds(now), own.Started + 1);
  // The sitting that ends stays in the history shown, under a key that no
  // storage key has (its parts are written already).
  TheRecord().stored["\x01" + std::to_string(own.Started)] = {std::move(own)};
  own = {started, pupil.Name, pupil.Class, {}};
  RefreshScore();
}

// The pupil typed in the «Élève» field (or the bilan's): the sitting in
// progress takes the name when it has none, or when nothing was done in it
// yet; another pupil's name starts a new sitting. Answers "same", "named" or
// "new".
std::string SetPupil(const std::string &typed, double now) {
  const PupilName pupil = ReadPupil(typed);
  Sitting sitting = CurrentSitting();
  sitting.Pupil = Own().Pupil;
  sitting.Class = Own().Class;
  switch (SittingForPupil(sitting, pupil)) {
  case PupilChange::None:
    return "same";
  case PupilChange::Name:
    Own().Pupil = pupil.Name;
    Own().Class = pupil.Class;
    return "named";
  case PupilChange::NewSitting:
    break;
  }
  StartSitting(now, pupil);
  return "new";
}

// «Changer d'élève»: a new sitting with no name, for the next pupil.
void ChangePupil(double now) {
  StartSitting(now, {});
}

// The name an export is proposed under, for this sitting's pupil.
std::string FileName(double now, double utcOffset) {
  return HistoryFileName({Own().Pupil, Own().Class}, Seconds(now), Seconds(utcOffset));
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
  sitting.Pupil = Own().Pupil;
  sitting.Class = Own().Class;
  const std::vector<ExerciseRecord> &exercises = Own().Exercises;
  if (onScreen && !exercises.empty() && !exercises.back().Solved)
    sitting.Exercises.push_back(exercises.back());
  TheRecord().stored.clear();
  Own() = std::move(sitting);
  RefreshScore();
}

// The CSV's bytes as they are: a string would lose its BOM on the way to
// JavaScript, whose UTF-8 decoder drops it.
// The whole history's, or with `sittingOnly` this sitting's alone (every
// tab's exercises of it), as the bilan's chooser says.
val Csv(double utcOffset, bool sittingOnly) {
  const std::string csv = sittingOnly ? HistoryCsv({CurrentSitting()}, Seconds(utcOffset))
                                      : HistoryCsv(History(), Seconds(utcOffset));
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

// The exercises of the bilan's list, made as one JSON text and read by the
// page at once: a sitting of thousands of exercises would otherwise cost as
// many calls across to JavaScript for each of their figures.
val ExerciseList(const std::vector<ExerciseRecord> &exercises) {
  std::string json = "[";
  for (const ExerciseRecord &exercise : exercises) {
    if (json.size() > 1)
      json += ',';
    json += "{\"product\":";
    PutJson(json, exercise.Product);
    json += ",\"level\":" + std::to_string(exercise.Level) + ",\"outcome\":";
    PutJson(json, OutcomeText(OutcomeOf(exercise)));
    json += ",\"tries\":[";
    std::array<int, kSlipFamilies> slips{};
    for (std::size_t r = 0; r < 3; ++r) {
      json += (r ? "," : "") + std::to_string(exercise.Rows[r].size());
      for (const Validation &validation : exercise.Rows[r])
        if (!validation.Passed && validation.Hint)
          ++slips[std::size_t(FamilyOf(*validation.Hint))];
    }
    // The families with a slip, by name, in the families' order.
    json += "],\"slips\":[";
    bool first = true;
    for (int f = 0; f < kSlipFamilies; ++f) {
      if (slips[std::size_t(f)] == 0)
        continue;
      if (!first)
        json += ',';
      first = false;
      PutJson(json, FamilyName(SlipFamily(f)));
    }
    json += "]}";
  }
  json += ']';
  return val::global("JSON").call<val>("parse", json);
}

// Everything the bilan shows, for the sitting in progress at `now`:
// {pupil, date, summary, families: [{name, count, exercises: [numbers from 1]}],
//  exercises: [{product, level, outcome, tries: [3], slips: [names]}],
//  sittings: [{date, started, firstTry}] (the last ones with an exercise, the
//  latest last), history: {sittings, exercises}}.
val Bilan(double utcOffset) {
  const std::int64_t offset = Seconds(utcOffset);
  const std::vector<Sitting> all = History();
  // The sitting as CurrentSitting() gives it, taken from the history when
  // that merged the same parts: a long sitting costs much to merge again.
  const auto own = std::find_if(all.begin(), all.end(), [](const Sitting &each) {
    return each.Started == Own().Started && SamePupil(each, Own());
  });
  const bool sameParts = own != all.end() && NoOtherPupilAtOwnStart();
  const Sitting merged = sameParts ? Sitting() : CurrentSitting();
  const Sitting &sitting = sameParts ? *own : merged;
  val bilan = val::object();
  bilan.set("pupil", PupilText({sitting.Pupil, sitting.Class}));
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

  bilan.set("exercises", ExerciseList(sitting.Exercises));

  std::vector<const Sitting *> worked;
  int exerciseCount = 0;
  for (const Sitting &each : all) {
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
  history.set("sittings", static_cast<int>(all.size()));
  history.set("exercises", exerciseCount);
  bilan.set("history", history);
  return bilan;
}

} // namespace

namespace {
// The slip family id of a hint kind, for the platform's interactions; "" for
// a number outside the kinds.
std::string SlipFamilyId(int kind) {
  if (kind < 0 || kind > static_cast<int>(kLastHintKind))
    return "";
  return std::string(FamilyId(FamilyOf(static_cast<HintKind>(kind))));
}
} // namespace

EMSCRIPTEN_BINDINGS(torvelle_slip_family_id) {
  emscripten::function("slipFamilyId", &SlipFamilyId);
}

EMSCRIPTEN_BINDINGS(torvelle_record) {
  emscripten::function("recordStart", &StartRecord);
  emscripten::function("recordPut", &PutPart);
  emscripten::function("recordPart", &PartText);
  emscripten::function("recordNameText", &NameText);
  emscripten::function("recordHasExercise", &HasExercise);
  emscripten::function("recordResumed", &Resumed);
  emscripten::function("recordChangePupil", &ChangePupil);
  emscripten::function("recordFileName", &FileName);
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
