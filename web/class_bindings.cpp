// The class's bilan for the page, as a WebAssembly module of its own that
// only «Bilan de la classe…» loads, so that a pupil's first visit never
// fetches it. Plain exported functions rather than embind's glue: the page
// hands each file's bytes over, then asks for the summary as one JSON text
// (or the class's CSV as bytes), read at the address ClassResult gives.
// The files stay in this module's memory until ClassClear, and nowhere else.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "classbilan.h"
#include "json.h"
#include "record.h"
#include "sheet.h"

namespace {

struct State {
  std::vector<ClassFile> files;
  ClassRead read;
  bool readDone = false;
  std::string result;
};

State &TheState() {
  static State state;
  return state;
}

std::int64_t Seconds(double time) {
  if (!(time > double(kEarliestTime)))
    return kEarliestTime;
  if (!(time < double(kLatestTime)))
    return kLatestTime;
  return static_cast<std::int64_t>(time);
}

const ClassRead &Read(std::int64_t utcOffset) {
  State &state = TheState();
  if (!state.readDone) {
    state.read = ReadClassFiles(state.files, utcOffset);
    state.readDone = true;
  }
  return state.read;
}

// A mean to one decimal, "4.2".
void PutTenths(std::string &out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  out += text;
}
// {pupil, class, values: [the columns' values], shades: [-2..2 each]}.
void PutLine(std::string &out, const ClassSummary &summary, const PupilLine &line, bool shaded) {
  out += "{\"pupil\":";
  PutJson(out, line.Pupil);
  out += ",\"class\":";
  PutJson(out, line.Class);
  out += ",\"values\":[";
  for (int column = 0; column < kClassColumns; ++column)
    out += (column ? "," : "") + std::to_string(ClassColumnValue(line, column));
  out += ']';
  if (shaded) {
    out += ",\"shades\":[";
    for (int column = 0; column < kClassColumns; ++column)
      out += (column ? "," : "") + std::to_string(ClassShade(summary, line, column));
    out += ']';
  }
  out += '}';
}

ClassFilter Filter(int period, int levels, double now, double utcOffset) {
  const ClassPeriod periods[] = {ClassPeriod::All, ClassPeriod::Week, ClassPeriod::Today};
  ClassFilter filter = PeriodFilter(periods[period >= 0 && period <= 2 ? period : 0], Seconds(now),
                                    Seconds(utcOffset));
  for (int level = 0; level < 3; ++level)
    filter.Levels[std::size_t(level)] = (levels >> level) & 1;
  return filter;
}

std::string SummaryJson(const ClassRead &read, const ClassFilter &filter) {
  const ClassSummary summary = SummarizeClass(read.Exercises, filter);
  std::string out = "{\"problems\":[";
  for (std::size_t k = 0; k < read.Problems.size(); ++k) {
    if (k)
      out += ',';
    PutJson(out, read.Problems[k]);
  }
  out += "],\"read\":" + std::to_string(read.Exercises.size());
  out += ",\"columns\":[";
  for (int column = 0; column < kClassColumns; ++column) {
    if (column)
      out += ',';
    PutJson(out, ClassColumnTitle(column));
  }
  out += "],\"pupils\":[";
  for (std::size_t k = 0; k < summary.Pupils.size(); ++k) {
    if (k)
      out += ',';
    PutLine(out, summary, summary.Pupils[k], true);
  }
  out += "],\"total\":";
  PutLine(out, summary, summary.Total, false);
  out += ",\"means\":[";
  for (int column = 0; column < kClassColumns; ++column) {
    if (column)
      out += ',';
    PutTenths(out, summary.Means[std::size_t(column)]);
  }
  out += "],\"rows\":[";
  for (std::size_t row = 0; row < 3; ++row)
    out += (row ? ",[" : "[") + std::to_string(summary.RowReached[row]) + ',' +
           std::to_string(summary.RowFirstTry[row]) + ']';
  out += "],\"slips\":[";
  for (std::size_t k = 0; k < summary.Slips.size(); ++k) {
    const FrequentSlip &slip = summary.Slips[k];
    if (k)
      out += ',';
    out += "{\"family\":";
    PutJson(out, FamilyName(slip.Family));
    out += ",\"text\":";
    PutJson(out, slip.Text);
    out += ",\"pupils\":" + std::to_string(slip.Pupils) +
           ",\"count\":" + std::to_string(slip.Count) +
           ",\"row\":" + std::to_string(slip.ExampleRow) + ",\"example\":";
    PutJson(out, slip.Example);
    out += '}';
  }
  out += "],\"groups\":[";
  for (std::size_t k = 0; k < summary.Groups.size(); ++k) {
    const SlipGroup &group = summary.Groups[k];
    if (k)
      out += ',';
    out += "{\"family\":";
    PutJson(out, FamilyName(group.Family));
    out += ",\"pupils\":[";
    for (std::size_t p = 0; p < group.Pupils.size(); ++p)
      out += (p ? "," : "") + std::to_string(group.Pupils[p]);
    // The series as «Fiche…» takes its choices: levels and forms as lists.
    out += "],\"levels\":";
    std::string levels, forms;
    for (int level : group.Series.Levels)
      levels += (levels.empty() ? "" : ",") + std::to_string(level);
    for (Identity form : group.Series.Forms)
      forms += (forms.empty() ? "" : ",") + std::string(SeriesFormName(form));
    PutJson(out, levels);
    out += ",\"forms\":";
    PutJson(out, forms);
    out += '}';
  }
  out += "]}";
  return out;
}

} // namespace

extern "C" {

// Forgets every file given and all that was read from them.
EMSCRIPTEN_KEEPALIVE void ClassClear() {
  State &state = TheState();
  state = State{};
}

// A buffer of `size` bytes for the page to write a file's name or bytes in.
EMSCRIPTEN_KEEPALIVE char *ClassBuffer(std::size_t size) {
  State &state = TheState();
  state.result.assign(size, '\0');
  return state.result.data();
}

// Takes the buffer as the next file's name, then (at the next call) its bytes.
EMSCRIPTEN_KEEPALIVE void ClassAddName() {
  State &state = TheState();
  state.files.push_back({std::move(state.result), {}});
  state.result.clear();
  state.readDone = false;
}

EMSCRIPTEN_KEEPALIVE void ClassAddText() {
  State &state = TheState();
  if (state.files.empty())
    state.files.push_back({});
  state.files.back().Text = std::move(state.result);
  state.result.clear();
  state.readDone = false;
}

// The summary for a period (0 all, 1 this week, 2 today) and the levels (bit
// 0 for level 1 …), as a JSON text at ClassResult.
EMSCRIPTEN_KEEPALIVE void ClassSummaryJson(int period, int levels, double now, double utcOffset) {
  const ClassRead &read = Read(Seconds(utcOffset));
  TheState().result = SummaryJson(read, Filter(period, levels, now, utcOffset));
}

// The class's CSV of the exercises the same choices keep, at ClassResult.
EMSCRIPTEN_KEEPALIVE void ClassCsvBytes(int period, int levels, double now, double utcOffset) {
  const ClassRead &read = Read(Seconds(utcOffset));
  const ClassFilter filter = Filter(period, levels, now, utcOffset);
  TheState().result = ClassCsv(Kept(read.Exercises, filter), Seconds(utcOffset));
}

// The name the class's CSV is proposed under: torvelle-classe-2026-12-31.csv.
EMSCRIPTEN_KEEPALIVE void ClassFileName(double now, double utcOffset) {
  TheState().result = HistoryFileName({"classe", ""}, Seconds(now), Seconds(utcOffset));
}

EMSCRIPTEN_KEEPALIVE const char *ClassResult() {
  return TheState().result.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t ClassResultSize() {
  return TheState().result.size();
}

} // extern "C"
