// Coverage-guided fuzzing of what the page's bindings hand the engine to
// read: a series' parameters as a link gives them, drawn from their seed as
// the page draws them, and the history text kept in the browser's storage,
// read back when the page opens, with the bilan and the CSV made from it.
//
// An input is text lines: the first seven are the parameters level, forms,
// max, count, seed, versions and answers (an empty line for an absent one);
// the rest of the input is the stored history text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "exercise.h"
#include "random.h"
#include "record.h"
#include "score.h"
#include "sheet.h"

namespace {

void Require(bool condition, const char *what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

void FuzzSeries(const std::optional<std::string_view> (&texts)[7]) {
  const SeriesRequestCheck check =
      ReadSeriesRequest({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]});
  Require(check.Passed == check.Messages.empty(), "a request passes with no message");
  Require(check.Parameters.size() == check.Messages.size(), "each message names its parameter");
  const std::set<std::string_view> names = {"",      "level", "forms",    "max",
                                            "count", "seed",  "versions", "answers"};
  for (std::string_view parameter : check.Parameters)
    Require(names.count(parameter) == 1, "a parameter of the link");
  for (const std::string &message : check.Messages)
    Require(!message.empty() && message.size() < 600, "a message of a sensible length");
  if (!check.Passed)
    return;
  const SeriesRequest &request = check.Request;
  Require(SeriesRequestProblems(request).empty(), "a request read has no problem");
  Require(!SeriesLevelsText(request.Levels).empty(), "the levels' text");
  SeededRandom random(request.Seed);
  const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(request, random);
  Require(versions.size() == std::size_t(request.Versions), "one sheet per version");
  for (const std::vector<Exercise> &sheet : versions) {
    Require(sheet.size() == std::size_t(request.Count), "the count asked for");
    for (const Exercise &e : sheet) {
      for (const std::string &line : SheetKeyLines(e))
        Require(line.substr(0, 2) == "= ", "a key line");
    }
  }
}

// The page's start: the stored text read, the last sitting's score, the bilan.
void FuzzStoredHistory(std::string_view text) {
  const std::optional<std::vector<Sitting>> history = LoadHistory(text);
  if (!history)
    return;
  std::vector<ExerciseRecord> all;
  for (const Sitting &sitting : *history) {
    Require(sitting.Started >= kEarliestTime && sitting.Started <= kLatestTime,
            "a sitting's time in range");
    ScoreOf(sitting);
    Summarize(sitting.Exercises);
    SlipFamilies(sitting.Exercises);
    Require(DateText(sitting.Started, 3600).size() == 16, "a sitting's date");
    for (const ExerciseRecord &exercise : sitting.Exercises) {
      Require(exercise.Started >= kEarliestTime && exercise.Ended <= kLatestTime &&
                  exercise.Ended >= kEarliestTime && exercise.Started <= kLatestTime,
              "an exercise's times in range");
      Require(DurationOf(exercise) >= 0, "a duration");
      all.push_back(exercise);
    }
    HistoryFileName({sitting.Pupil, sitting.Class}, sitting.Started, -3600);
  }
  Summarize(all);
  HistoryCsv(*history, 7200);
  Require(LoadHistory(SaveHistory(*history)).has_value(), "a history read saves and reads");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char *>(data), size);
  std::optional<std::string_view> texts[7];
  for (auto &text : texts) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    if (!line.empty())
      text = line;
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  FuzzSeries(texts);
  FuzzStoredHistory(input);
  return 0;
}
