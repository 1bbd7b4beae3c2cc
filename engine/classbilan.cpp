#include "classbilan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

// The columns of a pupil's CSV, in their order. The last three were added
// later: a file written before them is read without them.
enum Column : int {
  kDate,
  kPupil,
  kClass,
  kLevel,
  kProduct,
  kTries,                           // three: rows 1, 2, 3
  kSlips = kTries + 3,              // one a family
  kResult = kSlips + kSlipFamilies, // «Issue»
  kDuration,
  kStart,   // «Début (UTC)»
  kSitting, // «Séance (UTC)»
  kDetails, // «Détail des erreurs»
  kColumns,
};

std::string ColumnName(int column) {
  if (column >= kTries && column < kSlips)
    return "Essais ligne " + std::to_string(column - kTries + 1);
  if (column >= kSlips && column < kResult)
    return std::string(FamilyName(SlipFamily(column - kSlips)));
  switch (column) {
  case kDate:
    return "Date";
  case kPupil:
    return "Élève";
  case kClass:
    return "Classe";
  case kLevel:
    return "Niveau";
  case kProduct:
    return "Produit";
  case kResult:
    return "Issue";
  case kDuration:
    return "Durée (s)";
  case kStart:
    return "Début (UTC)";
  case kSitting:
    return "Séance (UTC)";
  case kDetails:
    return "Détail des erreurs";
  }
  return {};
}

// Whether a file written before the column may lack it.
bool Optional(int column) {
  return column == kClass || column == kStart || column == kSitting || column == kDetails;
}

// CSV: a field with the separator, a quote or a line end goes between
// quotes, its quotes doubled. A text a spreadsheet would take for a formula
// («=», «+», «-», «@» first) is kept as text with a leading apostrophe, and
// so is one that starts with an apostrophe, so that reading strips exactly
// the one written.
bool Guarded(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\'';
}

void PutCsvField(std::string &out, std::string_view text) {
  const bool quoted = std::any_of(text.begin(), text.end(), [](char c) {
    return c == ';' || c == '"' || c == '\r' || c == '\n';
  });
  if (quoted)
    out += '"';
  if (!text.empty() && Guarded(text[0]))
    out += '\'';
  if (!quoted) {
    out += text;
    return;
  }
  for (char c : text) {
    if (c == '"')
      out += '"';
    out += c;
  }
  out += '"';
}

std::string_view Unguarded(std::string_view cell) {
  if (cell.size() >= 2 && cell[0] == '\'' && Guarded(cell[1]))
    cell.remove_prefix(1);
  return cell;
}

// A typed field in the detail: «%», «|» and control characters as %XX.
void PutTyped(std::string &out, std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '%' || c == '|') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
}

void PutNumber(std::string &out, long long number) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void PutDetails(std::string &out, const std::vector<ClassExercise::Slip> &details) {
  for (std::size_t k = 0; k < details.size(); ++k) {
    const ClassExercise::Slip &slip = details[k];
    if (k > 0)
      out += " || ";
    PutNumber(out, slip.Row);
    out += '.';
    PutNumber(out, slip.Try);
    out += ' ';
    out += slip.Kind ? HintKindName(*slip.Kind) : "-";
    out += " :";
    for (std::size_t f = 0; f < slip.Fields.size(); ++f) {
      out += f == 0 ? " " : " | ";
      PutTyped(out, slip.Fields[f]);
    }
  }
}

// A text made valid UTF-8: each byte that starts no well-formed character
// (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF)
// becomes U+FFFD; then cut to `bytes` at most, at a character's start.
std::string CleanText(std::string_view text, std::size_t bytes) {
  std::string clean;
  for (std::size_t k = 0; k < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    std::size_t length = c < 0x80                 ? 1
                         : c >= 0xC2 && c <= 0xDF ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    for (std::size_t n = 1; n < length; ++n) {
      const unsigned char next = k + n < text.size() ? static_cast<unsigned char>(text[k + n]) : 0;
      // The second byte's narrower range rules out overlong forms,
      // surrogates and code points beyond U+10FFFF.
      const unsigned char least = n > 1 ? 0x80 : c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
      const unsigned char most = n > 1 ? 0xBF : c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
      if (next < least || next > most) {
        length = 0;
        break;
      }
    }
    const std::string_view character =
        length ? text.substr(k, length) : std::string_view("\xEF\xBF\xBD");
    if (clean.size() + character.size() > bytes)
      break;
    clean += character;
    k += length ? length : 1;
  }
  return clean;
}

// Reads a CSV text record by record: «;» between cells, CRLF or LF between
// records, quoted cells with their quotes doubled. At most kCellsKept cells
// of a record are kept, so that no line, however long, costs more than its
// bytes.
constexpr std::size_t kCellsKept = 64;

class CsvReader {
public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  // The next record that is not empty; false at the end. Cut is set when the
  // text ends inside a quoted cell. Records are counted as a spreadsheet
  // numbers its rows, empty ones included.
  bool next(std::vector<std::string> &cells, bool &cut) {
    cut = false;
    while (pos_ < text_.size()) {
      ++line_;
      cells.assign(1, std::string());
      bool quoted = false, extra = false;
      std::string scratch;
      std::string *cell = &cells.back();
      for (; pos_ < text_.size(); ++pos_) {
        const char c = text_[pos_];
        if (quoted) {
          if (c == '"' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"')
            *cell += text_[++pos_];
          else if (c == '"')
            quoted = false;
          else
            *cell += c;
        } else if (c == '"') {
          quoted = true;
        } else if (c == ';') {
          extra = extra || cells.size() >= kCellsKept;
          if (extra) {
            scratch.clear();
            cell = &scratch;
          } else {
            cells.emplace_back();
            cell = &cells.back();
          }
        } else if (c == '\n') {
          break;
        } else if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
          ++pos_;
          break;
        } else {
          *cell += c;
        }
      }
      ++pos_;
      if (quoted) {
        cut = true;
        return true;
      }
      if (cells.size() > 1 || !cells[0].empty())
        return true;
    }
    return false;
  }

  int line() const { return line_; }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 0;
};

template <typename Number>
bool ReadNumber(std::string_view text, Number least, Number most, Number &value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= least &&
         value <= most;
}

constexpr int kMostTries = 1000000;

// The detail's line back: «1.2 Sign : 6x² | 35x²».
bool ReadSlip(std::string_view line, ClassExercise::Slip &slip) {
  const std::size_t dot = line.find('.'), space = line.find(' '), colon = line.find(" :");
  if (dot == std::string_view::npos || space == std::string_view::npos || dot > space ||
      colon == std::string_view::npos || colon < space ||
      !ReadNumber(line.substr(0, dot), 1, 3, slip.Row) ||
      !ReadNumber(line.substr(dot + 1, space - dot - 1), 1, kMostTries, slip.Try))
    return false;
  const std::string_view kind = line.substr(space + 1, colon - space - 1);
  // A kind this version does not know (a newer one's) is a slip without a kind.
  if (kind != "-")
    slip.Kind = HintKindNamed(kind);
  std::string_view rest = line.substr(colon + 2);
  if (rest.empty())
    return true;
  if (rest[0] != ' ')
    return false;
  rest.remove_prefix(1);
  while (true) {
    const std::size_t bar = rest.find('|');
    std::string_view piece = rest.substr(0, bar);
    if (bar != std::string_view::npos) {
      if (piece.empty() || piece.back() != ' ' || rest.substr(bar + 1, 1) != " ")
        return false;
      piece.remove_suffix(1);
    }
    std::string field;
    for (std::size_t k = 0; k < piece.size(); ++k) {
      if (piece[k] != '%') {
        field += piece[k];
        continue;
      }
      unsigned byte = 0;
      if (k + 2 >= piece.size())
        return false;
      const char *first = piece.data() + k + 1;
      const auto [end, error] = std::from_chars(first, first + 2, byte, 16);
      if (error != std::errc() || end != first + 2)
        return false;
      field += char(byte);
      k += 2;
    }
    slip.Fields.push_back(CleanText(field, kClassTypedLength));
    if (bar == std::string_view::npos)
      return true;
    rest.remove_prefix(bar + 2);
  }
}

Identity FormOfProduct(std::int8_t level, std::string_view product) {
  if (level != 3 || product.size() < 2)
    return Identity::None;
  constexpr std::string_view kSquared = "²";
  if (product.size() < kSquared.size() ||
      product.substr(product.size() - kSquared.size()) != kSquared)
    return Identity::Conjugates;
  // (a+b)² or (a-b)²: the sign inside the factor, after its first term.
  return product.find('-', 2) == std::string_view::npos ? Identity::SquareOfSum
                                                        : Identity::SquareOfDifference;
}

std::optional<Outcome> OutcomeNamed(std::string_view text) {
  for (Outcome outcome :
       {Outcome::Unfinished, Outcome::FirstTry, Outcome::AfterTries, Outcome::WithCorrection})
    if (OutcomeText(outcome) == text)
      return outcome;
  return std::nullopt;
}

// One record of a file into an exercise; false when a cell cannot be read.
bool ReadExercise(const std::vector<std::string> &cells, const std::array<int, kColumns> &at,
                  std::int64_t utcOffset, ClassExercise &exercise) {
  const auto cell = [&](int column) -> std::string_view {
    return at[std::size_t(column)] < 0 ? std::string_view() : cells[std::size_t(at[column])];
  };
  exercise.Pupil = CleanText(Unguarded(cell(kPupil)), kPupilLength * 4);
  exercise.Class = CleanText(Unguarded(cell(kClass)), kPupilLength * 4);
  exercise.Product = CleanText(Unguarded(cell(kProduct)), kClassTypedLength);
  if (!ReadNumber<std::int8_t>(cell(kLevel), 1, 3, exercise.Level))
    return false;
  exercise.Form = FormOfProduct(exercise.Level, exercise.Product);
  for (int r = 0; r < 3; ++r)
    if (!ReadNumber(cell(kTries + r), 0, kMostTries, exercise.Tries[std::size_t(r)]))
      return false;
  for (int f = 0; f < kSlipFamilies; ++f)
    if (!ReadNumber(cell(kSlips + f), 0, kMostTries, exercise.Slips[std::size_t(f)]))
      return false;
  const std::optional<Outcome> result = OutcomeNamed(cell(kResult));
  if (!result ||
      !ReadNumber<std::int64_t>(cell(kDuration), 0, kLatestTime - kEarliestTime, exercise.Duration))
    return false;
  exercise.Result = *result;

  // The exact starts, or the «Date» minute and its local day (the sitting's
  // start read only with the exercise's, as they are written).
  std::optional<std::int64_t> started, sitting;
  if (!cell(kStart).empty() && !(started = ReadUtcText(cell(kStart))))
    return false;
  if (started && !cell(kSitting).empty() && !(sitting = ReadUtcText(cell(kSitting))))
    return false;
  exercise.Exact = started.has_value();
  if (!started && !(started = ReadDateText(cell(kDate), utcOffset)))
    return false;
  exercise.Started = *started;
  if (!sitting) {
    const std::int64_t offset = std::clamp<std::int64_t>(utcOffset, -86400, 86400);
    const std::int64_t local = exercise.Started + offset;
    sitting = (local / 86400 - (local % 86400 < 0 ? 1 : 0)) * 86400 - offset;
  }
  exercise.SittingStarted = *sitting;

  // A row passed at its first validation: the detail, written with the exact
  // start, names every failed one; without it, a row validated once that the
  // next row (or the solution) followed.
  std::array<bool, 3> firstFailed{};
  constexpr std::string_view kBetween = " || ";
  std::string_view details = cell(kDetails);
  while (!details.empty()) {
    const std::size_t end = details.find(kBetween);
    ClassExercise::Slip slip;
    if (!ReadSlip(details.substr(0, end), slip))
      return false;
    if (slip.Try == 1)
      firstFailed[std::size_t(slip.Row - 1)] = true;
    if (exercise.Details.size() < kClassDetailsKept)
      exercise.Details.push_back(std::move(slip));
    details =
        end == std::string_view::npos ? std::string_view() : details.substr(end + kBetween.size());
  }
  for (std::size_t r = 0; r < 3; ++r) {
    const bool followed =
        r < 2 ? exercise.Tries[r + 1] > 0 : exercise.Result != Outcome::Unfinished;
    exercise.RowFirstTry[r] = exercise.Exact ? exercise.Tries[r] > 0 && !firstFailed[r]
                                             : exercise.Tries[r] == 1 && followed;
  }
  return true;
}

} // namespace
ClassExercise ClassExerciseOf(const Sitting &sitting, const ExerciseRecord &record) {
  ClassExercise exercise;
  exercise.Pupil = sitting.Pupil;
  exercise.Class = sitting.Class;
  exercise.SittingStarted = sitting.Started;
  exercise.Started = record.Started;
  exercise.Level = record.Level;
  exercise.Form = record.Form;
  exercise.Product = record.Product;
  for (std::size_t r = 0; r < 3; ++r) {
    const std::vector<Validation> &row = record.Rows[r];
    exercise.Tries[r] = int(row.size());
    exercise.RowFirstTry[r] = !row.empty() && row.front().Passed;
    for (std::size_t v = 0; v < row.size(); ++v) {
      if (row[v].Passed)
        continue;
      if (row[v].Hint)
        ++exercise.Slips[std::size_t(FamilyOf(*row[v].Hint))];
      exercise.Details.push_back({int(r + 1), int(v + 1), row[v].Hint, row[v].Fields});
    }
  }
  exercise.Result = OutcomeOf(record);
  exercise.Duration = DurationOf(record);
  return exercise;
}

namespace {

// A file's name as a message shows it: valid UTF-8, no control characters.
std::string ShownName(std::string_view name) {
  std::string shown = CleanText(name, 200);
  for (char &c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = ' ';
  return shown;
}

// One file's exercises added to `into`; the French line naming what is wrong
// with it otherwise, and then nothing of it is added.
std::optional<std::string> ReadFile(const ClassFile &file, std::int64_t utcOffset,
                                    std::vector<ClassExercise> &into) {
  const std::string name = ShownName(file.Name);
  std::string_view text = file.Text;
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  CsvReader reader(text);
  std::vector<std::string> cells;
  bool cut = false;
  if (!reader.next(cells, cut) || cut)
    return name + " : ce n'est pas un fichier de Torvelle.";
  std::array<int, kColumns> at;
  at.fill(-1);
  for (int c = 0; c < kColumns; ++c) {
    const auto found = std::find(cells.begin(), cells.end(), ColumnName(c));
    if (found != cells.end())
      at[std::size_t(c)] = int(found - cells.begin());
  }
  if (at[kDate] < 0 || at[kPupil] < 0 || at[kProduct] < 0)
    return name + " : ce n'est pas un fichier de Torvelle.";
  for (int c = 0; c < kColumns; ++c)
    if (at[std::size_t(c)] < 0 && !Optional(c))
      return name + " : ce fichier vient d'une version plus récente de Torvelle.";
  const std::size_t needed = std::size_t(*std::max_element(at.begin(), at.end()) + 1);

  std::vector<ClassExercise> read;
  while (reader.next(cells, cut)) {
    const std::string line = std::to_string(reader.line());
    if (cut || cells.size() < needed)
      return name + " : le fichier est coupé (ligne " + line + ").";
    ClassExercise exercise;
    if (!ReadExercise(cells, at, utcOffset, exercise))
      return name + " : le fichier est abîmé (ligne " + line + ").";
    read.push_back(std::move(exercise));
  }
  into.insert(into.end(), std::make_move_iterator(read.begin()),
              std::make_move_iterator(read.end()));
  return std::nullopt;
}

// An exercise is known by its pupil, start and product; the class tells two
// pupils of one name apart, a copy without a class being either's (one
// exported before the class was given).
auto KeyOf(const ClassExercise &e) {
  return std::tie(e.Pupil, e.Started, e.Product);
}
auto Order(const ClassExercise &e) {
  return std::tie(e.Class, e.Pupil, e.Started, e.Product);
}

// How far an exercise went: its validations, then whether it was solved.
auto Progress(const ClassExercise &e) {
  return std::make_tuple(e.Tries[0] + e.Tries[1] + e.Tries[2], e.Result != Outcome::Unfinished,
                         e.Duration, e.Details.size());
}

} // namespace

ClassRead ReadClassFiles(const std::vector<ClassFile> &files, std::int64_t utcOffset) {
  ClassRead read;
  for (const ClassFile &file : files)
    if (std::optional<std::string> problem = ReadFile(file, utcOffset, read.Exercises))
      read.Problems.push_back(std::move(*problem));
  // Each exercise once: of the copies of one class (with those without a
  // class), the one that went furthest, in that class.
  std::vector<ClassExercise> &all = read.Exercises;
  std::sort(all.begin(), all.end(), [](const ClassExercise &a, const ClassExercise &b) {
    if (KeyOf(a) != KeyOf(b))
      return KeyOf(a) < KeyOf(b);
    return Progress(a) > Progress(b);
  });
  std::vector<ClassExercise> merged;
  for (std::size_t first = 0, last = 0; first < all.size(); first = last) {
    std::set<std::string> classes;
    for (last = first; last < all.size() && KeyOf(all[last]) == KeyOf(all[first]); ++last)
      if (!all[last].Class.empty())
        classes.insert(all[last].Class);
    if (classes.empty())
      classes.insert(std::string());
    for (const std::string &name : classes) {
      // The furthest copy of this class or without one: the first, as sorted.
      for (std::size_t k = first; k < last; ++k) {
        if (all[k].Class == name || all[k].Class.empty()) {
          merged.push_back(all[k]);
          merged.back().Class = name;
          break;
        }
      }
    }
  }
  std::sort(merged.begin(), merged.end(),
            [](const ClassExercise &a, const ClassExercise &b) { return Order(a) < Order(b); });
  all = std::move(merged);
  return read;
}

ClassFilter PeriodFilter(ClassPeriod period, std::int64_t now, std::int64_t utcOffset) {
  ClassFilter filter;
  if (period == ClassPeriod::All)
    return filter;
  const std::int64_t offset = std::clamp<std::int64_t>(utcOffset, -86400, 86400);
  const std::int64_t local = std::clamp(now, kEarliestTime, kLatestTime) + offset;
  std::int64_t day = local / 86400 - (local % 86400 < 0 ? 1 : 0);
  std::int64_t days = 1;
  if (period == ClassPeriod::Week) {
    // 1970-01-01 was a Thursday: three days after a Monday.
    day -= ((day + 3) % 7 + 7) % 7;
    days = 7;
  }
  filter.From = day * 86400 - offset;
  filter.To = filter.From + days * 86400 - 1;
  return filter;
}

std::string_view ClassColumnTitle(int column) {
  if (column >= int(ClassColumn::FirstFamily) && column < kClassColumns)
    return FamilyName(SlipFamily(column - int(ClassColumn::FirstFamily)));
  switch (ClassColumn(column)) {
  case ClassColumn::Sittings:
    return "Séances";
  case ClassColumn::Started:
    return "Commencés";
  case ClassColumn::Solved:
    return "Réussis";
  case ClassColumn::FirstTry:
    return "Du premier coup";
  case ClassColumn::AfterTries:
    return "Après des essais";
  case ClassColumn::WithCorrection:
    return "Avec la correction";
  case ClassColumn::Unfinished:
    return "Non terminés";
  case ClassColumn::FirstFamily:
    break;
  }
  return {};
}

int ClassColumnValue(const PupilLine &line, int column) {
  if (column >= int(ClassColumn::FirstFamily) && column < kClassColumns)
    return line.Slips[std::size_t(column - int(ClassColumn::FirstFamily))];
  switch (ClassColumn(column)) {
  case ClassColumn::Sittings:
    return line.Sittings;
  case ClassColumn::Started:
    return line.Exercises.Started;
  case ClassColumn::Solved:
    return line.Exercises.Solved;
  case ClassColumn::FirstTry:
    return line.Exercises.FirstTry;
  case ClassColumn::AfterTries:
    return line.Exercises.AfterTries;
  case ClassColumn::WithCorrection:
    return line.Exercises.WithCorrection;
  case ClassColumn::Unfinished:
    return line.Exercises.Unfinished;
  case ClassColumn::FirstFamily:
    break;
  }
  return 0;
}

namespace {

void Count(PupilLine &line, const ClassExercise &exercise) {
  Counts &c = line.Exercises;
  ++c.Started;
  c.Solved += exercise.Result != Outcome::Unfinished ? 1 : 0;
  c.FirstTry += exercise.Result == Outcome::FirstTry ? 1 : 0;
  c.AfterTries += exercise.Result == Outcome::AfterTries ? 1 : 0;
  c.WithCorrection += exercise.Result == Outcome::WithCorrection ? 1 : 0;
  c.Unfinished += exercise.Result == Outcome::Unfinished ? 1 : 0;
  for (std::size_t f = 0; f < line.Slips.size(); ++f)
    line.Slips[f] += exercise.Slips[f];
}

// A row as typed, its fields joined by « + », an empty one shown «…».
std::string TypedRow(const std::vector<std::string> &fields) {
  std::string text;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f > 0)
      text += " + ";
    text += fields[f].empty() ? std::string("…") : fields[f];
  }
  return text;
}

// The series for a group: the levels and forms of the exercises on which its
// pupils made the family's slips; signs at level 2, the identities at level 3.
SeriesRequest SeriesFor(SlipFamily family, const std::vector<const ClassExercise *> &slipped) {
  // Copied from one made once: GCC 12 at -O3 takes the default forms, an
  // initializer list built in place, for memory read uninitialized.
  static const SeriesRequest kDefault;
  SeriesRequest series = kDefault;
  std::set<int> levels;
  std::set<Identity> forms;
  for (const ClassExercise *exercise : slipped) {
    levels.insert(exercise->Level);
    if (exercise->Form != Identity::None)
      forms.insert(exercise->Form);
  }
  if (family == SlipFamily::Signs)
    levels = {2};
  else if (family == SlipFamily::Identities)
    levels = {3};
  if (levels.empty())
    levels = {2};
  series.Levels.assign(levels.begin(), levels.end());
  if (levels.count(3) && !forms.empty())
    series.Forms.assign(forms.begin(), forms.end());
  return series;
}

} // namespace

bool Keeps(const ClassFilter &filter, const ClassExercise &exercise) {
  return exercise.Started >= filter.From && exercise.Started <= filter.To && exercise.Level >= 1 &&
         exercise.Level <= 3 && filter.Levels[std::size_t(exercise.Level - 1)];
}

std::vector<ClassExercise> Kept(const std::vector<ClassExercise> &exercises,
                                const ClassFilter &filter) {
  std::vector<ClassExercise> kept;
  for (const ClassExercise &exercise : exercises)
    if (Keeps(filter, exercise))
      kept.push_back(exercise);
  return kept;
}

ClassSummary SummarizeClass(const std::vector<ClassExercise> &exercises,
                            const ClassFilter &filter) {
  ClassSummary summary;
  // The pupils in order of class, then name, with their exercises.
  std::map<std::pair<std::string, std::string>, std::vector<const ClassExercise *>> pupils;
  for (const ClassExercise &exercise : exercises) {
    if (!Keeps(filter, exercise))
      continue;
    pupils[{exercise.Class, exercise.Pupil}].push_back(&exercise);
  }

  struct SlipSeen {
    int Count = 0;
    std::set<int> Pupils;
    int Row = 0;
    std::string Example;
  };
  std::map<HintKind, SlipSeen> seen;
  for (const auto &[key, own] : pupils) {
    const int index = int(summary.Pupils.size());
    PupilLine line;
    line.Class = key.first;
    line.Pupil = key.second;
    std::set<std::int64_t> sittings;
    for (const ClassExercise *exercise : own) {
      sittings.insert(exercise->SittingStarted);
      Count(line, *exercise);
      Count(summary.Total, *exercise);
      for (std::size_t r = 0; r < 3; ++r) {
        summary.RowReached[r] += exercise->Tries[r] > 0 ? 1 : 0;
        summary.RowFirstTry[r] += exercise->Tries[r] > 0 && exercise->RowFirstTry[r] ? 1 : 0;
      }
      for (const ClassExercise::Slip &slip : exercise->Details) {
        if (!slip.Kind)
          continue;
        SlipSeen &kind = seen[*slip.Kind];
        ++kind.Count;
        kind.Pupils.insert(index);
        if (kind.Row == 0) {
          kind.Row = slip.Row;
          kind.Example = TypedRow(slip.Fields);
        }
      }
    }
    line.Sittings = int(sittings.size());
    summary.Total.Sittings += line.Sittings;
    summary.Pupils.push_back(std::move(line));
  }

  // Each column's mean and spread over the pupils.
  const double count = double(summary.Pupils.size());
  for (int column = 0; column < kClassColumns && count > 0; ++column) {
    double sum = 0, squares = 0;
    for (const PupilLine &line : summary.Pupils) {
      const double value = ClassColumnValue(line, column);
      sum += value;
      squares += value * value;
    }
    const double mean = sum / count;
    summary.Means[std::size_t(column)] = mean;
    summary.Spreads[std::size_t(column)] = std::sqrt(std::max(0.0, squares / count - mean * mean));
  }

  for (const auto &[kind, slip] : seen)
    summary.Slips.push_back({kind, FamilyOf(kind), int(slip.Pupils.size()), slip.Count, slip.Row,
                             slip.Example, SlipText(kind)});
  std::stable_sort(summary.Slips.begin(), summary.Slips.end(),
                   [](const FrequentSlip &a, const FrequentSlip &b) {
                     return std::tie(b.Pupils, b.Count) < std::tie(a.Pupils, a.Count);
                   });

  // The groups: each pupil in the family of their most slips.
  std::array<SlipGroup, kSlipFamilies> groups;
  std::array<std::vector<const ClassExercise *>, kSlipFamilies> slipped;
  int index = 0;
  for (const auto &[key, own] : pupils) {
    const PupilLine &line = summary.Pupils[std::size_t(index)];
    const auto most = std::max_element(line.Slips.begin(), line.Slips.end());
    if (*most > 0) {
      const std::size_t family = std::size_t(most - line.Slips.begin());
      groups[family].Pupils.push_back(index);
      for (const ClassExercise *exercise : own)
        if (exercise->Slips[family] > 0)
          slipped[family].push_back(exercise);
    }
    ++index;
  }
  for (std::size_t f = 0; f < groups.size(); ++f) {
    if (groups[f].Pupils.empty())
      continue;
    groups[f].Family = SlipFamily(f);
    groups[f].Series = SeriesFor(SlipFamily(f), slipped[f]);
    summary.Groups.push_back(std::move(groups[f]));
  }
  return summary;
}

int ClassShade(const ClassSummary &summary, const PupilLine &line, int column) {
  if (column < 0 || column >= kClassColumns)
    return 0;
  const double spread = summary.Spreads[std::size_t(column)];
  if (spread <= 0)
    return 0;
  const double steps =
      (ClassColumnValue(line, column) - summary.Means[std::size_t(column)]) / spread;
  return int(std::clamp(std::trunc(steps), -2.0, 2.0));
}

std::string_view SlipText(HintKind kind) {
  // No default: a new kind makes -Wswitch name it here.
  switch (kind) {
  case HintKind::MissingProducts:
    return "produits oubliés";
  case HintKind::EmptyField:
    return "case laissée vide";
  case HintKind::CrossProductsMissing:
    return "(a±b)² développé en a² + b²";
  case HintKind::DoubleProductMissing:
    return "double produit 2ab oublié";
  case HintKind::DifferenceOfSquares:
    return "(a-b)² écrit a² - b²";
  case HintKind::ConjugatesSign:
    return "(a+b)(a-b) écrit a² + b²";
  case HintKind::MiddleTermOnce:
    return "ab au lieu de 2ab";
  case HintKind::DoubleProductSign:
    return "signe du double produit";
  case HintKind::OppositeXTerms:
    return "termes en x gardés dans (a+b)(a-b)";
  case HintKind::ZeroXTerm:
    return "0 écrit pour les termes en x de (a+b)(a-b)";
  case HintKind::SquareSign:
    return "carré écrit avec un signe moins";
  case HintKind::Sign:
    return "signe d'un produit";
  case HintKind::SquareAsX:
    return "x × x écrit x";
  case HintKind::SquareAsTwoX:
    return "x × x écrit 2x";
  case HintKind::SquareNotSquared:
    return "nombre d'un carré non élevé au carré";
  case HintKind::NumbersAdded:
    return "nombres additionnés au lieu de multipliés";
  case HintKind::SquareAsDouble:
    return "carré calculé comme un double";
  case HintKind::Power:
    return "mauvaise puissance de x";
  case HintKind::RowOneXTerms:
    return "un seul des deux termes en x gardé";
  case HintKind::XTermsSideBySide:
    return "termes en x non additionnés";
  case HintKind::SumSign:
    return "signe de la somme des termes en x";
  case HintKind::SumSizesAdded:
    return "signes contraires : nombres additionnés";
  case HintKind::SumSizesSubtracted:
    return "mêmes signes : nombres soustraits";
  case HintKind::SumAsProduct:
    return "termes en x multipliés au lieu d'additionnés";
  case HintKind::SumSquare:
    return "termes en x additionnés en un terme en x²";
  case HintKind::SumToZero:
    return "0 pour des termes en x qui ne s'annulent pas";
  case HintKind::CopySign:
    return "signe changé en recopiant un terme";
  case HintKind::UnlikeTerms:
    return "termes de degrés différents additionnés";
  case HintKind::MissingTerm:
    return "terme de la ligne 2 oublié";
  case HintKind::SignChanged:
    return "signe d'un terme changé en recopiant la ligne 2";
  case HintKind::DigitsSwapped:
    return "chiffres inversés en recopiant";
  case HintKind::Space:
    return "espace dans un terme";
  case HintKind::SpaceInExpression:
    return "espace dans l'expression";
  case HintKind::CapitalX:
    return "X majuscule";
  case HintKind::DigitTwo:
    return "x2 au lieu de x²";
  case HintKind::PlusSign:
    return "signe + devant un terme";
  case HintKind::MissingParentheses:
    return "parenthèses oubliées autour d'un terme négatif";
  case HintKind::PositiveParentheses:
    return "parenthèses autour d'un terme positif";
  case HintKind::WrittenOne:
    return "coefficient 1 écrit";
  case HintKind::SquareWritten:
    return "x × x laissé écrit";
  case HintKind::UncomputedSquare:
    return "carré non calculé";
  case HintKind::TimesSign:
    return "signe de multiplication dans un terme";
  case HintKind::NumberAfterX:
    return "nombre écrit après x";
  case HintKind::OtherWriting:
    return "terme écrit autrement";
  case HintKind::RepeatedProduct:
    return "produit écrit deux fois";
  case HintKind::RepeatedTerm:
    return "terme écrit deux fois";
  case HintKind::Equation:
    return "signe = dans l'expression";
  case HintKind::ReturnToProduct:
    return "retour au produit de départ";
  case HintKind::LeadingPlus:
    return "signe + devant le premier terme";
  case HintKind::Parentheses:
    return "parenthèses dans l'expression réduite";
  case HintKind::DoubleSign:
    return "deux signes à la suite";
  case HintKind::SignLost:
    return "signe d'un terme oublié";
  case HintKind::ZeroTermKept:
    return "terme nul écrit";
  case HintKind::Order:
    return "termes dans un autre ordre";
  case HintKind::NotReduced:
    return "expression non réduite";
  case HintKind::WrongValue:
    return "expression fausse";
  case HintKind::NotAnIdentityTerm:
    return "terme qui n'est pas un de ceux de l'identité";
  case HintKind::NotAProduct:
    return "produit non reconnu";
  case HintKind::NotAReducedTerm:
    return "terme non reconnu";
  case HintKind::CopyRowTwo:
    return "ligne 2 mal recopiée";
  }
  return {};
}

std::string ClassCsv(const std::vector<ClassExercise> &exercises, std::int64_t utcOffset) {
  std::string csv = "\xEF\xBB\xBF";
  for (int c = 0; c < kColumns; ++c) {
    if (c > 0)
      csv += ';';
    PutCsvField(csv, ColumnName(c));
  }
  csv += "\r\n";
  // Written in place, field after field: a long history makes a file of
  // megabytes.
  std::string details;
  for (const ClassExercise &exercise : exercises) {
    csv += DateText(exercise.Started, utcOffset);
    for (const std::string *text : {&exercise.Pupil, &exercise.Class}) {
      csv += ';';
      PutCsvField(csv, *text);
    }
    csv += ';';
    PutNumber(csv, exercise.Level);
    csv += ';';
    PutCsvField(csv, exercise.Product);
    for (int tries : exercise.Tries) {
      csv += ';';
      PutNumber(csv, tries);
    }
    for (int count : exercise.Slips) {
      csv += ';';
      PutNumber(csv, count);
    }
    csv += ';';
    PutCsvField(csv, OutcomeText(exercise.Result));
    csv += ';';
    PutNumber(csv, exercise.Duration);
    // An exercise read from a file without its exact start gives none.
    csv += ';';
    if (exercise.Exact)
      csv += UtcText(exercise.Started);
    csv += ';';
    if (exercise.Exact)
      csv += UtcText(exercise.SittingStarted);
    csv += ';';
    details.clear();
    PutDetails(details, exercise.Details);
    PutCsvField(csv, details);
    csv += "\r\n";
  }
  return csv;
}
