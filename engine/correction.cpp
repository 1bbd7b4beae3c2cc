#include "correction.h"

#include <string_view>

#include "attempts.h"
#include "diagnosis.h"
#include "exercise.h"
#include "identity.h"
#include "solution.h"

namespace {

constexpr std::string_view kRowOne = "Ligne 1 : ";
constexpr std::string_view kRowTwo = "Ligne 2 : ";
constexpr std::string_view kRowThree = "Ligne 3 : ";
constexpr std::string_view kTimes = "×";
constexpr std::string_view kPlus = " + ";
constexpr std::string_view kByIdentity = "ou, avec l'identité : ";
// Between the parts of one equation, «a × b = c»: a space that never breaks a
// line, so that a box that wraps keeps each equation whole.
constexpr std::string_view kKeep = "\u00A0";

// The spaces of one equation made unbreakable: "2×5 = 10" -> "2×5\u00A0=\u00A010".
std::string Whole(std::string_view equation) {
  std::string text;
  for (char c : equation) {
    if (c == ' ')
      text += kKeep;
    else
      text += c;
  }
  return text;
}

// "(3x)² = 9x² ; 2 × 3x × 2 = 12x" with each equation whole, the « ; » between
// them breakable.
std::string EquationsWhole(const std::string &line) {
  std::string text;
  std::size_t start = 0;
  for (std::size_t at = line.find(" ; "); at != std::string::npos;
       start = at + 3, at = line.find(" ; ", start))
    text += Whole(std::string_view(line).substr(start, at - start)) + " ; ";
  return text + Whole(std::string_view(line).substr(start));
}

// "2 × 3x × 2" whole within a longer line that may break at its « = » and « + ».
std::string ProductsWhole(const std::string &line) {
  std::string text;
  const std::string_view times = " × ";
  std::size_t start = 0;
  for (std::size_t at = line.find(times); at != std::string::npos;
       start = at + times.size(), at = line.find(times, start))
    text += line.substr(start, at - start) + Whole(times);
  return text + line.substr(start);
}

// A learner's text as a mark quotes it: on one line, and cut short when long.
constexpr std::size_t kLongestQuote = 40;

std::string Quoted(const std::string &text) {
  std::string quoted;
  for (char c : text)
    quoted += c == '\n' || c == '\r' ? ' ' : c;
  if (quoted.size() <= kLongestQuote)
    return quoted;
  std::size_t cut = kLongestQuote;
  // Not inside a character: UTF-8 continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(quoted[cut]) & 0xC0) == 0x80)
    --cut;
  return quoted.substr(0, cut) + "…";
}

// "15x", "12 et 7", "a, b et c".
std::string Listed(const std::vector<std::string> &texts) {
  std::string text;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0)
      text += k + 1 == texts.size() ? " et " : ", ";
    text += Quoted(texts[k]);
  }
  return text;
}

std::string Mark(const TypedRow &row, std::size_t part) {
  if (part >= row.Parts.size())
    return {};
  const TypedPart &p = row.Parts[part];
  if (!p.Typed.empty())
    return " (vous aviez écrit " + Listed(p.Typed) + ")";
  return p.Missing ? " (absent de votre ligne)" : "";
}

std::string OthersMark(const TypedRow &row) {
  return row.Others.empty() ? "" : " (vous aviez écrit " + Listed(row.Others) + ")";
}

// The failed texts of a row read part by part, or nothing when it never failed.
TypedRow Typed(const Exercise &e, const Attempts *attempts, int row) {
  if (!attempts)
    return {};
  const FailedRow &failed = attempts->Rows[std::size_t(row - 1)];
  if (failed.Times == 0)
    return {};
  const std::vector<std::string_view> fields(failed.Texts.begin(), failed.Texts.end());
  return ReadTypedRow(e, row, fields);
}

std::vector<std::string> Lines(const Exercise &exercise, const Attempts *attempts) {
  const Exercise &e = exercise;
  const TypedRow one = Typed(e, attempts, 1), two = Typed(e, attempts, 2),
                 three = Typed(e, attempts, 3);
  std::string products(kRowOne);
  // The expansion lines up under the first product, after the row's label.
  std::string expansion(kRowOne.size(), ' ');
  std::size_t k = 0;
  for (const PartialProduct &p : PartialProducts(e)) {
    if (k > 0) {
      products += " ; ";
      expansion += kPlus;
    }
    products += Whole(p.First + std::string(kTimes) + p.Second + " = " + p.Product);
    products += Mark(one, k++);
    expansion += p.Product;
  }
  expansion += OthersMark(one);

  const Solution s = SolutionOf(e);
  std::string reduction(kRowTwo);
  reduction += Whole(s.Expansion[1] + std::string(kPlus) + s.Expansion[2] + " = " + s.Reduction[1]);
  reduction += Mark(two, 1);
  reduction += ", donc ";
  reduction += s.Reduction[0];
  reduction += Mark(two, 0);
  reduction += kPlus;
  reduction += s.Reduction[1];
  reduction += kPlus;
  reduction += s.Reduction[2];
  reduction += Mark(two, 2);
  reduction += OthersMark(two);

  std::vector<std::string> lines = {ProductText(e), products, expansion};
  // Level 3: row 1 may also be the identity's terms, worked out under the products.
  if (IdentityOf(e) != Identity::None)
    lines.push_back(std::string(kRowOne.size(), ' ') + std::string(kByIdentity) +
                    EquationsWhole(IdentityTermsLine(e)));
  lines.push_back(reduction);
  lines.push_back(std::string(kRowThree) + s.Final + Mark(three, 0));
  if (IdentityOf(e) != Identity::None)
    lines.push_back(ProductsWhole(IdentityLine(e)));
  return lines;
}

} // namespace

std::vector<std::string> CorrectionLines(const Exercise &exercise) {
  return Lines(exercise, nullptr);
}

std::vector<std::string> CorrectionLines(const Exercise &exercise, const Attempts &attempts) {
  return Lines(exercise, &attempts);
}
