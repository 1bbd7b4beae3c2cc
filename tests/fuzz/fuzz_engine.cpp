// Coverage-guided fuzzing of the three row checks and of the class sheet.
//
// An input is text lines: the first line chooses the draw ("1", "2" or "3" for
// the level, then one byte per random value, a digit standing for its own
// value), the next eight lines are the eight fields, as arbitrary bytes. Each row is
// checked with the fuzzed fields, then opened with the right answers if the
// fuzzed ones failed, so that every input reaches all three rows. After each
// failed check the fuzzed fields are diagnosed too, a first time and again,
// and the correction marks them.
//
// The whole input is also read as a saved history: a text LoadHistory takes
// must save back to a text that loads the same, and the bilan's figures and
// the CSV must be computed from it without fault.
// Seven more lines, when there are, are a sheet's request as texts (level,
// forms, max, count, seed, versions, answers; an empty line is an absent
// parameter): the request is read, and one that passes is drawn, with the
// header's bytes for random values, and its key written.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "answers.h"
#include "attempts.h"
#include "checks.h"
#include "correction.h"
#include "diagnosis.h"
#include "exercise.h"
#include "random.h"
#include "record.h"
#include "sheet.h"
#include "wrongrules.h"

namespace {

// Plays back the header's bytes, then a fixed generator once they run out.
class ByteRandom final : public RandomSource {
public:
  explicit ByteRandom(std::string_view bytes) : bytes_(bytes) {}
  int Below(int n) override {
    if (next_ < bytes_.size()) {
      const unsigned char byte = static_cast<unsigned char>(bytes_[next_++]);
      const int value = byte >= '0' && byte <= '9' ? byte - '0' : byte;
      return value % n;
    }
    return std::uniform_int_distribution<int>(0, n - 1)(fallback_);
  }

private:
  std::string_view bytes_;
  std::size_t next_ = 0;
  std::mt19937 fallback_{0};
};

void Require(bool condition, const char *what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

void RequireOwnMessages(const CheckResult &result, std::size_t least, std::size_t most) {
  Require(result.Messages.size() >= least && result.Messages.size() <= most, "number of messages");
  const auto &own = AllMessages();
  for (std::string_view message : result.Messages)
    Require(std::find(own.begin(), own.end(), message) != own.end(), "a message of our own");
}

// A failed row has a field at fault and a hint from the table; a field that
// holds a right term is only ever blamed for being typed twice or for being
// what a wrong rule makes of a missing term.
void RequireHint(const Exercise &e, int row, const std::vector<std::string_view> &fields,
                 const std::string *right, std::size_t rightCount, HintKind repeated,
                 Attempts &attempts) {
  const std::optional<Hint> hint = Diagnose(e, row, fields);
  Require(hint.has_value(), "a failed row has a hint");
  Require(hint->Field >= 0 && std::size_t(hint->Field) < fields.size(), "field at fault");
  const std::string_view pattern = HintTemplate(hint->Kind);
  std::string_view head = pattern.substr(0, pattern.find("{}"));
  const std::size_t tail = pattern.rfind("{}");
  const std::string_view end = tail == std::string_view::npos ? "" : pattern.substr(tail + 2);
  std::string_view text = hint->Text;
  // A rule on the characters of a right value: "La valeur est juste : ", then
  // the table's text from its first letter made small.
  constexpr std::string_view bridge = "La valeur est juste : ";
  if (text.substr(0, bridge.size()) == bridge && head.substr(0, bridge.size()) != bridge) {
    const std::size_t letter = !head.empty() && (head[0] & 0x80) ? 2 : 1;
    text.remove_prefix(bridge.size() + letter);
    head.remove_prefix(std::min(letter, head.size()));
  }
  // Row 1 may end with the products no field stands for.
  if (const std::size_t also = text.find(" Il manque aussi "); also != std::string_view::npos)
    text = text.substr(0, also);
  Require(text.substr(0, head.size()) == head, "hint from the table");
  Require(text.size() >= end.size() && text.substr(text.size() - end.size()) == end,
          "hint from the table");
  if (std::find(right, right + rightCount, fields[hint->Field]) != right + rightCount)
    Require(hint->Kind == repeated || !CatalogueText(hint->Kind).empty(),
            "a right term is only blamed for a repetition or a wrong rule");

  // The same texts failed again: the same rule at the same field.
  NoteFailedRow(attempts, e, row, fields);
  NoteFailedRow(attempts, e, row, fields);
  const std::optional<Hint> again = Diagnose(e, row, fields, attempts);
  Require(again && again->Field == hint->Field && again->Kind == hint->Kind, "the same slip again");
}

bool SameState(const Exercise &a, const Exercise &b) {
  return a.Level == b.Level && a.Form == b.Form && a.A == b.A && a.B == b.B && a.C == b.C &&
         a.D == b.D && a.FirstXFirst == b.FirstXFirst && a.SecondXFirst == b.SecondXFirst &&
         a.Product == b.Product && a.Terms == b.Terms && a.Found == b.Found &&
         a.ReducedXTerm == b.ReducedXTerm && a.FirstLineValidated == b.FirstLineValidated &&
         a.SecondLineValidated == b.SecondLineValidated;
}

// The request read from its texts: a French message for each bad parameter,
// or a request that draws whole sheets of the kinds it asks for, never the
// same expansion twice, with keys that agree with the solver.
void FuzzSheet(const std::vector<std::string_view> &texts, std::string_view header) {
  std::optional<std::string_view> t[7];
  for (std::size_t k = 0; k < 7; ++k) {
    if (!texts[k].empty())
      t[k] = texts[k];
  }
  const SeriesRequestCheck check = ReadSeriesRequest({t[0], t[1], t[2], t[3], t[4], t[5], t[6]});
  Require(check.Passed == check.Messages.empty(), "a request passes with no message");
  for (const std::string &message : check.Messages)
    Require(!message.empty() && message.size() < 600, "a message of a sensible length");
  if (!check.Passed)
    return;
  const SeriesRequest &request = check.Request;
  Require(SeriesRequestProblems(request).empty(), "a request read has no problem");
  Require(request.Count <= SeriesLargestCount(request), "the count can be filled");

  ByteRandom random(header);
  const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(request, random);
  Require(versions.size() == std::size_t(request.Versions), "one sheet per version");
  const std::vector<int> shares = SeriesShares(request);
  for (const std::vector<Exercise> &sheet : versions) {
    Require(sheet.size() == std::size_t(request.Count), "the count asked for");
    std::set<std::string> expansions;
    std::size_t place = 0;
    for (std::size_t k = 0; k < shares.size(); ++k) {
      for (int n = 0; n < shares[k]; ++n, ++place) {
        const Exercise &e = sheet[place];
        Require(e.Level == request.Levels[k], "the levels in their order and shares");
        Require(e.Product == answers::Product(e), "product text as written by hand");
        for (std::int32_t number : {e.A, e.B, e.C, e.D})
          Require(number != 0 && number <= request.Max && number >= -request.Max,
                  "numbers within max");
        if (e.Level == 3)
          Require(std::find(request.Forms.begin(), request.Forms.end(), e.Form) !=
                      request.Forms.end(),
                  "the forms asked for");
        const answers::Answers right = answers::Solve(e);
        Require(e.Level == 3 || right.x != 0, "the x-term never cancels at levels 1 and 2");
        Require(expansions.insert(right.final).second, "never the same expansion twice");
        const std::array<std::string, 3> key = SheetKeyLines(e);
        Require(key[2] == "= " + right.final, "the key's last line");
        Require(key[1] == "= " + right.reduction[0] + " + " + right.reduction[1] + " + " +
                              right.reduction[2],
                "the key's second line");
      }
    }
  }
  if (versions.size() == 2) {
    for (std::size_t k = 0; k < versions[0].size(); ++k)
      Require(versions[1][k].Level == versions[0][k].Level &&
                  versions[1][k].Form == versions[0][k].Form,
              "B has A's kinds");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  if (const std::optional<std::vector<Sitting>> history = LoadHistory(input)) {
    const std::string saved = SaveHistory(*history);
    const std::optional<std::vector<Sitting>> again = LoadHistory(saved);
    Require(again && SaveHistory(*again) == saved, "a loaded history saves and loads the same");
    for (const Sitting &sitting : *history) {
      Summarize(sitting.Exercises);
      SlipFamilies(sitting.Exercises);
      ScoreOf(sitting);
    }
    HistoryCsv(*history, 3600);
  }
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; lines.size() < 16;) {
    const std::size_t end = input.find('\n', start);
    lines.push_back(input.substr(std::min(start, input.size()), end == std::string_view::npos
                                                                    ? std::string_view::npos
                                                                    : end - start));
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  const bool withSheet = lines.size() > 9;
  lines.resize(16);
  const std::string_view header = lines[0];
  if (withSheet)
    FuzzSheet({lines.begin() + 9, lines.end()}, header);
  const std::string_view *f = &lines[1];

  Exercise e;
  // '1', '2' and '3' (and any other byte, by its rest) choose levels 1, 2 and 3.
  const int level = header.empty() ? 1 : static_cast<unsigned char>(header[0]) % 3;
  e.Level = static_cast<std::int8_t>(level == 0 ? 3 : level);
  ByteRandom random(header.empty() ? header : header.substr(1));
  DrawCoefficients(e, random);
  Require(e.Product == ProductText(e), "product text follows the draw");
  Require(e.Product == answers::Product(e), "product text as written by hand");
  Require((e.Form != Identity::None) == (e.Level == 3), "an identity at level 3 only");
  const answers::Answers right = answers::Solve(e);
  // Only a product of conjugates loses its x-term.
  Require((right.x == 0) == (e.Form == Identity::Conjugates), "the x-term cancels for conjugates");

  // Row 1 passes exactly when the four fields are the four terms, in any order.
  std::vector<std::string> typed(f, f + 4),
      expected(right.expansion.begin(), right.expansion.end());
  std::sort(typed.begin(), typed.end());
  std::sort(expected.begin(), expected.end());
  Attempts attempts;
  CheckResult r = CheckExpansion(e, f[0], f[1], f[2], f[3]);
  RequireOwnMessages(r, 1, 1);
  // At level 3 also on the identity's terms (row 2's but its «0»), the other fields empty.
  std::vector<std::string> identity, typedTerms;
  if (e.Form != Identity::None) {
    for (const std::string &t : right.reduction) {
      if (t != "0")
        identity.push_back(t);
    }
    for (const std::string &t : typed) {
      if (!t.empty())
        typedTerms.push_back(t);
    }
    std::sort(identity.begin(), identity.end());
  }
  const bool byIdentity = !identity.empty() && typedTerms == identity;
  Require(r.Passed == (typed == expected || byIdentity),
          "row 1 passes on the four terms, or at level 3 the identity's, only");
  Require(e.FirstLineValidated == r.Passed && !e.SecondLineValidated, "row 1 state");
  if (!r.Passed) {
    RequireHint(e, 1, {f[0], f[1], f[2], f[3]}, right.expansion.data(), 4,
                HintKind::RepeatedProduct, attempts);
    const auto &x = right.expansion;
    Require(CheckExpansion(e, x[0], x[1], x[2], x[3]).Passed, "the right row 1 passes");
  }

  // Row 2 passes exactly when the three fields are the three reduced terms.
  const std::set<std::string_view> reduced(right.reduction.begin(), right.reduction.end());
  const std::set<std::string_view> typedReduced(f + 4, f + 7);
  r = CheckReduction(e, f[4], f[5], f[6]);
  RequireOwnMessages(r, 1, 3);
  Require(r.Passed == (typedReduced == reduced), "row 2 passes on the three terms only");
  Require(e.FirstLineValidated && e.SecondLineValidated == r.Passed, "row 2 state");
  if (!r.Passed) {
    Require(e.Found[0] == false && e.Found[1] == false && e.Found[2] == false, "row 2 reset");
    RequireHint(e, 2, {f[4], f[5], f[6]}, right.reduction.data(), 3, HintKind::RepeatedTerm,
                attempts);
    const auto &t = right.reduction;
    Require(CheckReduction(e, t[0], t[1], t[2]).Passed, "the right row 2 passes");
  }

  // Row 3 passes on the one expected text; a failure changes nothing.
  const Exercise before = e;
  r = CheckFinalExpression(e, f[7]);
  RequireOwnMessages(r, 1, 1);
  Require(r.Passed == (f[7] == right.final), "row 3 passes on the reduced expression only");
  if (!r.Passed) {
    Require(SameState(e, before), "a failed row 3 changes nothing");
    RequireHint(e, 3, {f[7]}, &right.final, 1, HintKind::CopyRowTwo, attempts);
    Require(CheckFinalExpression(e, right.final).Passed, "the right row 3 passes");
  }
  // The correction with the failed rows marked has the same lines.
  Require(CorrectionLines(e, attempts).size() == CorrectionLines(e).size(),
          "the correction's lines");
  return 0;
}
