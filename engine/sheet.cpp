#include "sheet.h"

#include <algorithm>
#include <set>
#include <utility>

#include "solution.h"

namespace {

constexpr int kMaxRepeats = 1000;
constexpr std::uint64_t kMaxSeed = 4294967295;
// A bad value is quoted in its message; a longer one is cut there.
constexpr std::size_t kQuotedLength = 40;

std::string Joined(const std::array<PartialProduct, 4> &products) {
  std::string text;
  for (const PartialProduct &p : products) {
    text += text.empty() ? "= " : " + ";
    text += p.Product;
  }
  return text;
}

// "1 ou 2", "1, 2 ou 3".
std::string LevelChoices() {
  std::string text;
  for (int level = kSheetLowestLevel; level <= kSheetHighestLevel; ++level) {
    if (level > kSheetLowestLevel)
      text += level == kSheetHighestLevel ? " ou " : ", ";
    text += std::to_string(level);
  }
  return text;
}

// « text », cut after kQuotedLength bytes at a character's start.
std::string Quoted(std::string_view text) {
  std::string quoted = "« ";
  if (text.size() <= kQuotedLength) {
    quoted += text;
  } else {
    std::size_t end = kQuotedLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    quoted += text.substr(0, end);
    quoted += "…";
  }
  return quoted + " »";
}

// Decimal digits only, at most `max`; otherwise nothing.
std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t max) {
  if (text.empty() || text.size() > 20)
    return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > max)
      return std::nullopt;
  }
  return value;
}

} // namespace

bool IsSheetLevel(int level) {
  return level >= kSheetLowestLevel && level <= kSheetHighestLevel;
}

std::vector<Exercise> DrawSheet(int level, int count, RandomSource &random) {
  std::vector<Exercise> sheet;
  if (!IsSheetLevel(level))
    return sheet;
  std::set<std::string> products;
  const int wanted = std::clamp(count, 0, kSheetMaxCount);
  int repeats = 0;
  while (static_cast<int>(sheet.size()) < wanted && repeats < kMaxRepeats) {
    Exercise exercise;
    exercise.Level = static_cast<std::int8_t>(level);
    DrawCoefficients(exercise, random);
    if (products.insert(exercise.Product).second) {
      sheet.push_back(std::move(exercise));
      repeats = 0;
    } else {
      ++repeats;
    }
  }
  return sheet;
}

std::array<std::string, 3> SheetKeyLines(const Exercise &exercise) {
  const Solution s = SolutionOf(exercise);
  return {Joined(PartialProducts(exercise)),
          "= " + s.Reduction[0] + " + " + s.Reduction[1] + " + " + s.Reduction[2], "= " + s.Final};
}

SheetRequestCheck ReadSheetRequest(std::optional<std::string_view> level,
                                   std::optional<std::string_view> count,
                                   std::optional<std::string_view> seed,
                                   std::optional<std::string_view> answers) {
  SheetRequestCheck check;
  std::vector<std::string> &messages = check.Messages;
  // An empty value is as good as none.
  for (std::optional<std::string_view> *value : {&level, &count, &seed, &answers}) {
    if (*value && (*value)->empty())
      value->reset();
  }
  if (!level && !count && !seed && !answers) {
    messages.push_back("Cette adresse ne demande aucune fiche. Créez-en une avec le bouton "
                       "« Fiche… » de Torvelle.");
    return check;
  }
  SheetRequest &request = check.Request;

  const std::string levels = LevelChoices();
  if (!level) {
    messages.push_back("Il manque le niveau (level) dans l'adresse de la fiche : " + levels + ".");
  } else if (const auto value = Number(*level, kSheetHighestLevel);
             value && IsSheetLevel(static_cast<int>(*value))) {
    request.Level = static_cast<int>(*value);
  } else {
    messages.push_back("Le niveau doit être " + levels + ", pas " + Quoted(*level) + ".");
  }

  const std::string counts = "de 1 à " + std::to_string(kSheetMaxCount);
  if (!count) {
    messages.push_back(
        "Il manque le nombre d'exercices (count) dans l'adresse de la fiche : " + counts + ".");
  } else if (const auto value = Number(*count, kSheetMaxCount); value && *value >= 1) {
    request.Count = static_cast<int>(*value);
  } else {
    messages.push_back("Le nombre d'exercices doit être un entier " + counts + ", pas " +
                       Quoted(*count) + ".");
  }

  const std::string seeds = "un entier de 0 à " + std::to_string(kMaxSeed);
  if (!seed) {
    messages.push_back(
        "Il manque la graine du tirage (seed) dans l'adresse de la fiche : " + seeds + ".");
  } else if (const auto value = Number(*seed, kMaxSeed)) {
    request.Seed = static_cast<std::uint32_t>(*value);
  } else {
    messages.push_back("La graine doit être " + seeds + ", pas " + Quoted(*seed) + ".");
  }

  if (!answers) {
    messages.push_back("Il manque le choix du corrigé (answers) dans l'adresse de la fiche : "
                       "1 avec le corrigé, 0 sans.");
  } else if (*answers == "1" || *answers == "0") {
    request.WithAnswers = *answers == "1";
  } else {
    messages.push_back("Le corrigé se choisit avec 1 (avec) ou 0 (sans), pas " + Quoted(*answers) +
                       ".");
  }

  check.Passed = messages.empty();
  return check;
}
