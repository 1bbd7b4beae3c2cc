// The engine as the web page sees it: one exercise and one score, as the
// window holds them, and the functions the page calls. Texts cross as UTF-8
// strings; a check answers {messages: [...], passed: bool}, a hint
// {field, text, kind} or null. A failed check keeps its row's texts here, so that
// the hint works out a slip made again and the correction marks what was typed.
// The worksheet page asks for a whole series at once; a series link or a
// SCORM package plays version A of it, one exercise after another.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attempts.h"
#include "checks.h"
#include "correction.h"
#include "diagnosis.h"
#include "drill.h"
#include "exercise.h"
#include "identity.h"
#include "random.h"
#include "score.h"
#include "sheet.h"

using emscripten::val;

namespace {

struct Drill {
  Exercise exercise;
  Attempts attempts; // the rows' last failed texts
  std::unique_ptr<RandomSource> random = std::make_unique<ClockRandom>();
  Score score;
  std::vector<Exercise> series; // the series being played, if any
};

Drill &TheDrill() {
  static Drill drill;
  return drill;
}

val Strings(const std::vector<std::string_view> &texts) {
  val array = val::array();
  for (std::string_view text : texts)
    array.call<void>("push", std::string(text));
  return array;
}

val Result(const CheckResult &result) {
  val object = val::object();
  object.set("messages", Strings(result.Messages));
  object.set("passed", result.Passed);
  return object;
}

void Seed(unsigned seed) {
  TheDrill().random = std::make_unique<SeededRandom>(seed);
}

void NewExercise(int level) {
  Drill &d = TheDrill();
  d.exercise.Level = static_cast<std::int8_t>(level);
  DrawCoefficients(d.exercise, *d.random);
  d.attempts = {};
}

std::string InstructionText() {
  return Instruction(TheDrill().exercise);
}

std::string RowOneLeadText() {
  return RowOneLead(TheDrill().exercise);
}

// A row that failed with a message keeps its texts for the hint and the correction.
val Checked(int row, const CheckResult &result, const std::vector<std::string_view> &fields) {
  Drill &d = TheDrill();
  if (!result.Passed && !result.Messages.empty())
    NoteFailedRow(d.attempts, d.exercise, row, fields);
  return Result(result);
}

val CheckRow1(const std::string &t1, const std::string &t2, const std::string &t3,
              const std::string &t4) {
  return Checked(1, CheckExpansion(TheDrill().exercise, t1, t2, t3, t4), {t1, t2, t3, t4});
}

val CheckRow2(const std::string &t5, const std::string &t6, const std::string &t7) {
  return Checked(2, CheckReduction(TheDrill().exercise, t5, t6, t7), {t5, t6, t7});
}

val CheckRow3(const std::string &t8) {
  return Checked(3, CheckFinalExpression(TheDrill().exercise, t8), {t8});
}

val HintFor(int row, const val &array, bool touch) {
  const std::vector<std::string> texts = emscripten::vecFromJSArray<std::string>(array);
  const std::vector<std::string_view> fields(texts.begin(), texts.end());
  const std::optional<Hint> hint =
      Diagnose(TheDrill().exercise, row, fields, TheDrill().attempts, HintSetting{touch});
  if (!hint)
    return val::null();
  val object = val::object();
  object.set("field", hint->Field);
  object.set("text", hint->Text);
  object.set("kind", static_cast<int>(hint->Kind)); // for the record
  return object;
}

val Correction() {
  val lines = val::array();
  for (const std::string &line : CorrectionLines(TheDrill().exercise, TheDrill().attempts))
    lines.call<void>("push", line);
  return lines;
}

void NewExerciseScored() {
  ScoreNewExercise(TheDrill().score);
}

void FailedValidation() {
  ScoreFailedValidation(TheDrill().score);
}

void CorrectionShown() {
  ScoreCorrectionShown(TheDrill().score);
}

void Solved() {
  ScoreSolved(TheDrill().score);
}

bool HasFailed() {
  return TheDrill().score.Failed;
}

std::string ScoreLine() {
  return ScoreText(TheDrill().score);
}

val SheetLimits() {
  val limits = val::object();
  limits.set("lowestLevel", kSheetLowestLevel);
  limits.set("highestLevel", kSheetHighestLevel);
  limits.set("maxCount", kSheetMaxCount);
  limits.set("defaultCount", kSheetDefaultCount);
  limits.set("lowestMax", kSeriesLowestMax);
  limits.set("highestMax", kSeriesHighestMax);
  limits.set("maxVersions", kSeriesMaxVersions);
  limits.set("codeMaxSeed", kSeriesCodeMaxSeed);
  val forms = val::array();
  for (Identity form : SeriesRequest().Forms)
    forms.call<void>("push", std::string(SeriesFormName(form)));
  limits.set("forms", forms);
  return limits;
}

// A parameter of `query`: a string, or nothing when it is absent or null.
std::optional<std::string> Parameter(const val &query, const char *name) {
  const val value = query[name];
  if (!value.isString())
    return std::nullopt;
  return value.as<std::string>();
}

val Messages(const std::vector<std::string> &texts) {
  val messages = val::array();
  for (const std::string &message : texts)
    messages.call<void>("push", message);
  return messages;
}

// The query's `repeated`: the names of the parameters an address gives more
// than once (none when absent).
std::vector<std::string> Repeated(const val &query) {
  std::vector<std::string> names;
  const val repeated = query["repeated"];
  if (repeated.isArray()) {
    const int length = repeated["length"].as<int>();
    for (int k = 0; k < length; ++k) {
      if (repeated[k].isString())
        names.push_back(repeated[k].as<std::string>());
    }
  }
  return names;
}

// The query's `source`: 'link' for the drill's series link, otherwise a
// sheet's address.
SeriesTextsSource Source(const val &query) {
  return Parameter(query, "source") == std::optional<std::string>("link")
             ? SeriesTextsSource::SeriesLink
             : SeriesTextsSource::SheetAddress;
}

// The request's texts read by the engine: {messages, parameters, passed},
// `parameters` naming the parameter of each message, as the form needs it.
SeriesRequestCheck Checked(const val &query) {
  constexpr const char *kNames[7] = {"level", "forms",    "max",    "count",
                                     "seed",  "versions", "answers"};
  std::optional<std::string> texts[7];
  std::optional<std::string_view> views[7];
  for (int k = 0; k < 7; ++k) {
    texts[k] = Parameter(query, kNames[k]);
    if (texts[k])
      views[k] = *texts[k];
  }
  const std::vector<std::string> repeated = Repeated(query);
  return ReadSeriesRequest({views[0],
                            views[1],
                            views[2],
                            views[3],
                            views[4],
                            views[5],
                            views[6],
                            {repeated.begin(), repeated.end()}},
                           Source(query));
}

val CheckResultOf(const SeriesRequestCheck &check) {
  val result = val::object();
  result.set("messages", Messages(check.Messages));
  val parameters = val::array();
  for (std::string_view parameter : check.Parameters)
    parameters.call<void>("push", std::string(parameter));
  result.set("parameters", parameters);
  result.set("passed", check.Passed);
  return result;
}

val SeriesCheck(const val &query) {
  return CheckResultOf(Checked(query));
}

// The series that {level, forms, max, count, seed, versions, answers} (texts,
// or null when absent, as an address gives them) asks for: {messages, passed},
// and when it passed {levels, forms, max, count, seed, versions, answers,
// levelsText, sheets: [[{product, level, key: [3 lines]}], …]}, one sheet per version,
// drawn with the seed as the program's --seed draws them. The version that
// `play` names ('B', or A by default) is kept for SeriesExercise: the page
// plays it as a series. `source` 'link' words the messages for a series'
// link; `repeated` names the parameters the address gives twice.
val Sheet(const val &query) {
  const SeriesRequestCheck check = Checked(query);
  val result = val::object();
  result.set("messages", Messages(check.Messages));
  result.set("passed", check.Passed);
  if (!check.Passed)
    return result;
  const SeriesRequest &request = check.Request;
  val levels = val::array();
  for (int level : request.Levels)
    levels.call<void>("push", level);
  val forms = val::array();
  for (Identity form : request.Forms)
    forms.call<void>("push", std::string(SeriesFormName(form)));
  result.set("levels", levels);
  result.set("levelsText", SeriesLevelsText(request.Levels));
  result.set("forms", forms);
  result.set("max", request.Max);
  result.set("count", request.Count);
  result.set("seed", request.Seed);
  result.set("versions", request.Versions);
  result.set("answers", request.WithAnswers);
  SeededRandom random(request.Seed);
  val sheets = val::array();
  const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(request, random);
  const bool playB = Parameter(query, "play") == std::optional<std::string>("B");
  TheDrill().series = versions.empty()                ? std::vector<Exercise>{}
                      : playB && versions.size() == 2 ? versions.back()
                                                      : versions.front();
  for (const std::vector<Exercise> &version : versions) {
    val exercises = val::array();
    for (const Exercise &exercise : version) {
      val item = val::object();
      item.set("product", exercise.Product);
      item.set("level", static_cast<int>(exercise.Level));
      val key = val::array();
      for (const std::string &line : SheetKeyLines(exercise))
        key.call<void>("push", line);
      item.set("key", key);
      exercises.call<void>("push", item);
    }
    sheets.call<void>("push", exercises);
  }
  result.set("sheets", sheets);
  return result;
}

// The séance code of {level, forms, max, count, seed, versions} (texts, as
// the form gives them; no seed needed with ownDraws), playing `version` ('A', 'B', or '?' for the
// pupil's choice) with or without its seed (`ownDraws`); '' when they make no code.
std::string SeriesCodeOf(const val &query, const std::string &version, bool ownDraws) {
  // A code carries no answer key: the reader's own «answers» is given.
  val asked = val::global("Object").call<val>("assign", val::object(), query);
  asked.set("answers", std::string("1"));
  if (ownDraws && !Parameter(asked, "seed"))
    asked.set("seed", std::string("0"));
  const SeriesRequestCheck check = Checked(asked);
  if (!check.Passed || version.size() != 1)
    return {};
  return SeriesCode(check.Request, version[0], ownDraws);
}

// A code as a pupil typed it: {passed, message} and, when it passed, {code,
// level, forms, max, count, seed (texts, as a link gives them), version ('A',
// 'B' or '?'), ownDraws}.
val ReadCode(const std::string &text) {
  const SeriesCodeCheck check = ReadSeriesCode(text);
  val result = val::object();
  result.set("passed", check.Passed);
  result.set("message", check.Message);
  if (!check.Passed)
    return result;
  const SeriesRequest &request = check.Content.Request;
  std::string levels, forms;
  for (int level : request.Levels)
    levels += (levels.empty() ? "" : ",") + std::to_string(level);
  for (Identity form : request.Forms)
    forms += (forms.empty() ? "" : ",") + std::string(SeriesFormName(form));
  result.set("code", check.Code);
  result.set("level", levels);
  result.set("forms", forms);
  result.set("max", std::to_string(request.Max));
  result.set("count", std::to_string(request.Count));
  result.set("seed", std::to_string(request.Seed));
  result.set("version", std::string(1, check.Content.Version));
  result.set("ownDraws", check.Content.OwnDraws);
  return result;
}

// Makes exercise `index` (from 0) of the last series drawn (the version its
// query's `play` named, A by default) the exercise in progress, as drawn; false when there is no
// such exercise.
bool SeriesExercise(int index) {
  Drill &d = TheDrill();
  if (index < 0 || index >= static_cast<int>(d.series.size()))
    return false;
  d.exercise = d.series[static_cast<std::size_t>(index)];
  d.attempts = {};
  return true;
}

// What «Rappel» shows at the current exercise's level, one line each.
std::string Reminder() {
  std::string text;
  for (std::string_view line : ReminderLines(TheDrill().exercise.Level)) {
    if (!text.empty())
      text += '\n';
    text += line;
  }
  return text;
}

} // namespace

const Exercise &CurrentExercise() {
  return TheDrill().exercise;
}

Score &CurrentScore() {
  return TheDrill().score;
}

void ResumeExercise(const Exercise &exercise) {
  TheDrill().exercise = exercise;
  TheDrill().attempts = {};
}

EMSCRIPTEN_BINDINGS(torvelle) {
  emscripten::function("seed", &Seed);
  emscripten::function("newExercise", &NewExercise);
  emscripten::function("instruction", &InstructionText);
  emscripten::function("rowOneLead", &RowOneLeadText);
  emscripten::function("checkRow1", &CheckRow1);
  emscripten::function("checkRow2", &CheckRow2);
  emscripten::function("checkRow3", &CheckRow3);
  emscripten::function("hint", &HintFor);
  emscripten::function("correction", &Correction);
  emscripten::function("scoreNewExercise", &NewExerciseScored);
  emscripten::function("scoreFailedValidation", &FailedValidation);
  emscripten::function("scoreCorrectionShown", &CorrectionShown);
  emscripten::function("scoreSolved", &Solved);
  emscripten::function("scoreFailed", &HasFailed);
  emscripten::function("scoreText", &ScoreLine);
  emscripten::function("reminder", &Reminder);
  emscripten::function("sheetLimits", &SheetLimits);
  emscripten::function("sheet", &Sheet);
  emscripten::function("seriesExercise", &SeriesExercise);
  emscripten::function("seriesCheck", &SeriesCheck);
  emscripten::function("seriesCode", &SeriesCodeOf);
  emscripten::function("readSeriesCode", &ReadCode);
}
