/*
 * Draws sheets of distinct exercises in one version or two, and reads a request for them from
 * address parameters or from a short code, which it can also write. Whatever the entry, a request
 * passes the same tests: GoodLevels, GoodForms and GoodMax, then Fills, which needs the first
 * three to hold. DrawSeriesVersions draws nothing for a request with problems; otherwise it draws
 * A, then B place by place on A's forms. The functions share no changing state: randomness comes
 * from the caller's RandomSource, so the number and order of the Below calls decide which sheet a
 * given source yields.
 */
#include "sheet.h"

#include <algorithm>
#include <set>
#include <type_traits>
#include <utility>

#include "random.h"
#include "solution.h"

namespace {

// One place of a sheet gets up to 1000 draws: the first and 999 repeats. If the last is taken too,
// DrawVersion picks from a list instead, so the loop ends even when few expansions are left.
constexpr int kMaxRepeats = 1000;
// After so many repeats, the choice is among this many of the expansions
// left, the first in a fixed order.
constexpr std::size_t kChoiceLeft = 64;
// A version B that came out the same as A is drawn again, at most so often.
constexpr int kMaxSameVersions = 100;
// The largest value of a std::uint32_t, so the cast of the seed read in ReadSeriesRequest loses
// nothing.
constexpr std::uint64_t kMaxSeed = 4294967295;
// A bad value is quoted in its message; a longer one is cut there.
constexpr std::size_t kQuotedLength = 40;

// The order counts twice: SortedForms hands the forms to the draw in it, and FormBits gives entry
// k the bit k of a series code. Reordering would change both the sheets drawn and what existing
// codes mean.
constexpr Identity kAllForms[3] = {Identity::SquareOfSum, Identity::SquareOfDifference,
                                   Identity::Conjugates};

// The reduced expression x²-, x- and number coefficients: two products with
// the same one are the same exercise for a pupil.
using Expansion = std::array<std::int64_t, 3>;

// With A=3, B=5 and x first, then C=2, D=-7 and the number first, p1=3, q1=5, p2=-7, q2=2 and the
// result is {-21, -29, 10}. Swapping the two factors gives the same three numbers, so both
// writings count as one exercise. The 64-bit operands keep the products clear of 32-bit overflow.
Expansion ExpansionOf(const Exercise &e) {
  // Each factor as (p·x + q).
  const std::int64_t p1 = e.FirstXFirst ? e.A : e.B, q1 = e.FirstXFirst ? e.B : e.A;
  const std::int64_t p2 = e.SecondXFirst ? e.C : e.D, q2 = e.SecondXFirst ? e.D : e.C;
  return {p1 * p2, p1 * q2 + q1 * p2, q1 * q2};
}

// The x-term would cancel in some orientation: redrawn at levels 1 and 2.
bool Cancels(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  // Both x-terms are tested whatever orientation was drawn: a·d + b·c when the two factors are
  // written the same way round, a·c + b·d when they differ. So 1, 2, 2, -1 is refused (2 - 2 = 0)
  // even where the drawn orientation would give -1 + 4 = 3. Positive numbers cannot cancel, so
  // level 1 passes at its first try.
  return a * c + b * d == 0 || a * d + b * c == 0;
}

// One exercise at `level` with numbers from 1 to `max`: DrawCoefficients'
// draw with Below(max) for Below(10). At level 3 the form is `fixed`, or
// drawn among `forms` (in the order of kAllForms) when `fixed` is None.
Exercise DrawOne(int level, const std::vector<Identity> &forms, Identity fixed, int max,
                 RandomSource &random) {
  Exercise e;
  e.Level = static_cast<std::int8_t>(level);
  if (level == 3) {
    Identity form = fixed;
    // A fixed form, or a single one to choose from, takes no number from the source. The draws
    // after it then start one number earlier than when the form is drawn.
    if (form == Identity::None)
      form = forms.size() == 1 ? forms[0] : forms[random.Below(static_cast<int>(forms.size()))];
    const std::int32_t a = random.Below(max) + 1; // the coefficient of x
    const std::int32_t b = random.Below(max) + 1; // the number
    const bool xFirst = random.Below(2) == 0;
    SetIdentity(e, form, a, b, xFirst);
    return e;
  }
  // A refused set is thrown away whole, orientations included, and all its random numbers are
  // spent. The test must stay after the orientation draws to keep the same sequence of numbers.
  do {
    e.A = random.Below(max) + 1;
    e.B = random.Below(max) + 1;
    e.C = random.Below(max) + 1;
    e.D = random.Below(max) + 1;
    if (level == 2) {
      // One draw per number decides its sign, in the order A to D, so each pass takes four more
      // random numbers at level 2 than at level 1. Numbers may all stay positive, which is why
      // level 2 can give any product of level 1.
      for (std::int32_t *n : {&e.A, &e.B, &e.C, &e.D}) {
        if (random.Below(2) == 1)
          *n = -*n;
      }
    }
    e.FirstXFirst = random.Below(2) == 0;
    e.SecondXFirst = random.Below(2) == 0;
  } while (Cancels(e.A, e.B, e.C, e.D));
  e.Product = ProductText(e);
  return e;
}

// Exercises the draw can give at `level` (forms as in DrawOne), one per
// expansion not in `used`, in a fixed order: the first `enough` of them. At
// level 3 the x-first products only, unless `bothOrientations`: the
// conjugates written number first, (b+ax)(b-ax), have expansions of their
// own, which a draw may have taken.
std::vector<Exercise> Unused(int level, const std::vector<Identity> &forms, Identity fixed, int max,
                             const std::set<Expansion> &used, std::size_t enough,
                             bool bothOrientations = false) {
  std::vector<Exercise> found;
  std::set<Expansion> seen;
  // True once per expansion: the insertion into `seen` is part of the test, so a second call for
  // the same exercise says false. Expansions in `used` stop at the first condition and never reach
  // `seen`.
  const auto fresh = [&](const Exercise &e) {
    const Expansion x = ExpansionOf(e);
    return used.count(x) == 0 && seen.insert(x).second;
  };
  if (level == 3) {
    const std::vector<Identity> chosen = fixed == Identity::None ? forms : std::vector{fixed};
    for (Identity form : chosen) {
      // The squares written number first have the expansion of their x-first form, so `fresh`
      // drops them. Conjugates do not: (3x+2)(3x-2) is 9x²-4 while (2+3x)(2-3x) is 4-9x².
      for (const bool xFirst : {true, false}) {
        if (!xFirst && !bothOrientations)
          break;
        for (int a = 1; a <= max; ++a) {
          for (int b = 1; b <= max; ++b) {
            Exercise e;
            e.Level = 3;
            SetIdentity(e, form, a, b, xFirst);
            if (fresh(e))
              found.push_back(std::move(e));
            // Tested after a candidate was handled, so `enough` must be at least 1: with 0 the
            // list would still come back with one exercise. Fills skips the call when it needs
            // none.
            if (found.size() >= enough)
              return found;
          }
        }
      }
    }
    return found;
  }
  std::vector<std::int32_t> numbers;
  // Level 2 runs over the negative numbers too, without 0: with a max of 10 that makes 20 numbers,
  // against 10 at level 1. The `enough` limit is what keeps the four nested loops below short.
  for (int n = level == 2 ? -max : 1; n <= max; ++n) {
    if (n != 0)
      numbers.push_back(n);
  }
  Exercise e;
  e.Level = static_cast<std::int8_t>(level);
  for (std::int32_t a : numbers) {
    for (std::int32_t b : numbers) {
      for (std::int32_t c : numbers) {
        for (std::int32_t d : numbers) {
          if (Cancels(a, b, c, d))
            continue;
          // 0 writes x first in both factors, 1 in the first only, 2 in the second only, 3 in
          // neither. Those that give an expansion already seen are dropped by `fresh`.
          for (int orientation = 0; orientation < 4; ++orientation) {
            e.A = a, e.B = b, e.C = c, e.D = d;
            e.FirstXFirst = orientation < 2;
            e.SecondXFirst = orientation % 2 == 0;
            if (!fresh(e))
              continue;
            e.Product = ProductText(e);
            // Copied, not moved, since `e` serves again for the next candidate. Its numbers and
            // orientations are set anew each time, and its text only once it is kept.
            found.push_back(e);
            if (found.size() >= enough)
              return found;
          }
        }
      }
    }
  }
  return found;
}

// Level 3 first, then 1, then 2: the levels with the fewest expansions are
// drawn before the others can take theirs.
int DrawRank(int level) {
  // Gives 0, 1 and 2 for levels 3, 1 and 2. Fills and DrawVersion both sort by it and must agree:
  // Fills counts what the earlier levels may have taken in this very order.
  return level == 3 ? 0 : level;
}

// Whether an exercise at level `earlier` may take an expansion that `level`
// could draw: (a+b)² is a product of level 1 and 2 too, (a-b)² of level 2;
// the conjugates, whose x-term cancels, are never drawn at levels 1 and 2.
bool Overlap(int earlier, int level, const std::vector<Identity> &forms) {
  // Level 3 with only (a-b)² does not touch level 1, whose x-term is positive, but it does touch
  // level 2. With only the conjugates it touches neither. Levels 1 and 2 fall through to true.
  if (earlier == 3 || level == 3) {
    const int other = earlier == 3 ? level : earlier;
    const auto has = [&](Identity form) {
      return std::find(forms.begin(), forms.end(), form) != forms.end();
    };
    return has(Identity::SquareOfSum) || (other == 2 && has(Identity::SquareOfDifference));
  }
  return true;
}

// Splits the count evenly and gives the remainder to the first levels listed: 10 over three levels
// gives 4, 3, 3, and 2 gives 1, 1, 0. The shares add up to the count. With no level the loop does
// not run, so nothing is divided by zero.
std::vector<int> Shares(const std::vector<int> &levels, int count) {
  std::vector<int> shares;
  const int k = static_cast<int>(levels.size());
  for (int i = 0; i < k; ++i)
    shares.push_back(count / k + (i < count % k ? 1 : 0));
  return shares;
}

// Keeps each known form once, in the order of kAllForms; repeats and Identity::None disappear.
// DrawVersion relies on it so that the same set of forms listed in another order draws the same
// sheet.
std::vector<Identity> SortedForms(const std::vector<Identity> &forms) {
  std::vector<Identity> sorted;
  for (Identity form : kAllForms) {
    if (std::find(forms.begin(), forms.end(), form) != forms.end())
      sorted.push_back(form);
  }
  return sorted;
}

bool GoodLevels(const std::vector<int> &levels) {
  if (levels.empty())
    return false;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Looks for the same level among those before position i; finding it means a repeat. Distinct
    // levels are what SeriesCode needs to find the list in LevelOrders.
    if (!IsSheetLevel(levels[i]) ||
        std::find(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(i), levels[i]) !=
            levels.begin() + static_cast<std::ptrdiff_t>(i))
      return false;
  }
  return true;
}

bool GoodForms(const std::vector<Identity> &forms) {
  // SortedForms drops repeats and unknown forms, so a shorter result betrays either: {sum, sum}
  // gives 1 form against 2.
  return !forms.empty() && SortedForms(forms).size() == forms.size();
}

bool GoodMax(int max) {
  return max >= kSeriesLowestMax && max <= kSeriesHighestMax;
}

// Whether `count` exercises of these levels, forms and max can all differ
// whatever the earlier levels of the draw took.
bool Fills(const std::vector<int> &levels, const std::vector<Identity> &forms, int max, int count) {
  // Counts the worst case, level by level in drawing order: a level needs its own share plus the
  // shares of the earlier levels that overlap it, as if each of those had taken one of its
  // expansions. For levels {1, 3}, the form sum and a count of 10, level 3 needs 5 expansions,
  // then level 1 needs 5 + 5 = 10. Levels, forms and max must be good already.
  const std::vector<int> shares = Shares(levels, count);
  // Holds indices into `levels`, not the levels themselves, so that each level keeps its share
  // after the sort.
  std::vector<std::size_t> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return DrawRank(levels[x]) < DrawRank(levels[y]);
  });
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int level = levels[order[k]];
    std::size_t needed = static_cast<std::size_t>(shares[order[k]]);
    for (std::size_t j = 0; j < k; ++j) {
      if (Overlap(levels[order[j]], level, forms))
        needed += static_cast<std::size_t>(shares[order[j]]);
    }
    // Asks for no more than `needed` expansions, so the search stops as soon as the answer is
    // known. A share of 0, which a count below the number of levels gives, is skipped.
    if (needed > 0 && Unused(level, forms, Identity::None, max, {}, needed).size() < needed)
      return false;
  }
  return true;
}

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

// The items of a list separated by commas: "1,2" -> {"1", "2"}, "" -> {""}.
std::vector<std::string_view> Items(std::string_view text) {
  // The pieces are views into `text` and last no longer than it does. A trailing or doubled comma
  // gives an empty item, "1," -> {"1", ""}, which the callers then refuse as a bad value.
  std::vector<std::string_view> items;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos)
      return items;
    start = comma + 1;
  }
}

template <typename T> std::string JoinedValues(const std::vector<T> &values) {
  std::string text;
  for (const T &value : values) {
    if (!text.empty())
      text += ',';
    // A compile-time choice: SeriesFormName takes no int, so an ordinary `if` would not compile
    // for the list of levels.
    if constexpr (std::is_same_v<T, Identity>)
      text += SeriesFormName(value);
    else
      text += std::to_string(value);
  }
  return text;
}

// The message of each parameter, given the text to quote.
std::string LevelMessage(std::string_view text) {
  return "Le niveau doit être " + LevelChoices() + ", pas " + QuotedValue(text) +
         " ; plusieurs niveaux se séparent par des virgules, chacun une fois : « 1,2,3 ».";
}

std::string FormsMessage(std::string_view text) {
  return "Les identités (forms) se choisissent parmi sum ((a+b)²), difference ((a-b)²) et "
         "conjugates ((a+b)(a-b)), séparées par des virgules, chacune une fois, pas " +
         QuotedValue(text) + ".";
}

std::string MaxMessage(std::string_view text) {
  return "Le plus grand nombre (max) doit être un entier de " + std::to_string(kSeriesLowestMax) +
         " à " + std::to_string(kSeriesHighestMax) + ", pas " + QuotedValue(text) + ".";
}

const std::string kCounts = "de 1 à " + std::to_string(kSheetMaxCount);

std::string CountMessage(std::string_view text) {
  return "Le nombre d'exercices doit être un entier " + kCounts + ", pas " + QuotedValue(text) +
         ".";
}

std::string CountUnfilledMessage(int largest, std::string_view text) {
  return "Avec ces niveaux, ces identités et ce plus grand nombre, une fiche a au plus " +
         std::to_string(largest) +
         " exercices tous différents : le nombre d'exercices doit être un entier de 1 à " +
         std::to_string(largest) + ", pas " + QuotedValue(text) + ".";
}

std::string VersionsMessage(std::string_view text) {
  return "Le nombre de versions (versions) doit être 1 ou 2 (une fiche A et une fiche B), pas " +
         QuotedValue(text) + ".";
}

// The version drawn after `earlier` (A when there is none): the levels of
// the request, and the forms of `earlier` exercise by exercise.
std::vector<Exercise> DrawVersion(const SeriesRequest &request, const std::vector<int> &shares,
                                  const std::vector<Exercise> *earlier, RandomSource &random) {
  const std::vector<Identity> forms = SortedForms(request.Forms);
  // The first place of each level on the sheet: shares 4, 3, 3 give 0, 4, 7. They let the levels
  // be drawn in another order than the one they are printed in.
  std::vector<int> starts;
  int total = 0;
  for (int share : shares) {
    starts.push_back(total);
    total += share;
  }
  std::vector<std::size_t> order(shares.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return DrawRank(request.Levels[x]) < DrawRank(request.Levels[y]);
  });

  // Sized at once because places are filled out of order: with levels 1, 2, 3, the level 3
  // exercises at the end are drawn first.
  std::vector<Exercise> sheet(static_cast<std::size_t>(total));
  // Shared by all levels of this version, so no two exercises of a sheet have the same expansion.
  // It starts empty for each version, so B may take expansions that A has.
  std::set<Expansion> used;
  for (std::size_t segment : order) {
    const int level = request.Levels[segment];
    for (int k = 0; k < shares[segment]; ++k) {
      const auto place = static_cast<std::size_t>(starts[segment] + k);
      // Holds B to A's form at the same place. DrawOne and Unused read it at level 3 only, so it
      // has no effect on the places of the other levels.
      const Identity fixed =
          earlier && place < earlier->size() ? (*earlier)[place].Form : Identity::None;
      Exercise e = DrawOne(level, forms, fixed, request.Max, random);
      // The insertion is both the test and the record: it fails while the expansion is taken, and
      // the exercise that ends the loop is already noted in `used`.
      for (int repeats = 0; !used.insert(ExpansionOf(e)).second;) {
        if (++repeats < kMaxRepeats) {
          e = DrawOne(level, forms, fixed, request.Max, random);
          continue;
        }
        // Drawn so often already: one of those left, which the request's
        // check makes sure there are. Every expansion the draw could give is
        // offered, so that a sheet B held to A's forms finds them too.
        std::vector<Exercise> left =
            Unused(level, forms, fixed, request.Max, used, kChoiceLeft, true);
        // An empty sheet stands for a draw that could not be completed; DrawSeriesVersions tests
        // for it after drawing A.
        if (left.empty())
          return {};
        // Unused offers nothing that is in `used`, so the loop's condition now succeeds and the
        // loop ends here.
        e = std::move(left[static_cast<std::size_t>(random.Below(static_cast<int>(left.size())))]);
      }
      sheet[place] = std::move(e);
    }
  }
  return sheet;
}

// Adds to both lists together, so that the message and the parameter at one index belong to each
// other.
void Say(SeriesRequestCheck &check, std::string_view parameter, std::string message) {
  check.Messages.push_back(std::move(message));
  check.Parameters.push_back(parameter);
}

// Compares place by place, lengths included, on the written product and not the expansion: the
// same exercises in another order, or with a factor turned round, make a different sheet.
bool SameProducts(const std::vector<Exercise> &a, const std::vector<Exercise> &b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Exercise &x, const Exercise &y) { return x.Product == y.Product; });
}

} // namespace

bool IsSheetLevel(int level) {
  return level >= kSheetLowestLevel && level <= kSheetHighestLevel;
}

// These words are also what ReadSeriesRequest accepts in the forms parameter and what FormsMessage
// lists, so the three must change together. Identity::None gives an empty view.
std::string_view SeriesFormName(Identity form) {
  switch (form) {
  case Identity::SquareOfSum:
    return "sum";
  case Identity::SquareOfDifference:
    return "difference";
  case Identity::Conjugates:
    return "conjugates";
  case Identity::None:
    break;
  }
  return {};
}

// Clamps the count first, so a request not yet checked still gets shares, none of them negative.
std::vector<int> SeriesShares(const SeriesRequest &request) {
  if (request.Levels.empty())
    return {};
  return Shares(request.Levels, std::clamp(request.Count, 0, kSheetMaxCount));
}

int SeriesLargestCount(const SeriesRequest &request) {
  if (!GoodLevels(request.Levels) || !GoodForms(request.Forms) || !GoodMax(request.Max))
    return 0;
  // Fills() only gets harder as the count grows.
  int low = 0, high = kSheetMaxCount;
  // A search by halves in which `low` is a count that fills, 0 needing nothing, and no count above
  // `high` does. The middle is rounded up so that `low = middle` moves on: from 0 and 1 it tries
  // 1, where rounding down would try 0 for ever.
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (Fills(request.Levels, request.Forms, request.Max, middle))
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

// Collects one message per bad setting, in the order levels, forms, max, count, versions; an empty
// list means the request can be drawn. The seed is not looked at.
std::vector<std::string> SeriesRequestProblems(const SeriesRequest &request) {
  std::vector<std::string> messages;
  const bool levels = GoodLevels(request.Levels);
  const bool forms = GoodForms(request.Forms);
  const bool max = GoodMax(request.Max);
  if (!levels)
    messages.push_back(LevelMessage(JoinedValues(request.Levels)));
  if (!forms)
    messages.push_back(FormsMessage(JoinedValues(request.Forms)));
  if (!max)
    messages.push_back(MaxMessage(std::to_string(request.Max)));
  const std::string count = std::to_string(request.Count);
  if (request.Count < 1 || request.Count > kSheetMaxCount) {
    messages.push_back(CountMessage(count));
  } else if (levels && forms && max) {
    // Run only when the count is in range and the other three settings are good, as Fills expects.
    // The largest count is worked out just for the message, since it takes several calls of Fills.
    if (!Fills(request.Levels, request.Forms, request.Max, request.Count))
      messages.push_back(CountUnfilledMessage(SeriesLargestCount(request), count));
  }
  if (request.Versions < 1 || request.Versions > kSeriesMaxVersions)
    messages.push_back(VersionsMessage(std::to_string(request.Versions)));
  return messages;
}

std::vector<std::vector<Exercise>> DrawSeriesVersions(const SeriesRequest &request,
                                                      RandomSource &random) {
  if (!SeriesRequestProblems(request).empty())
    return {};
  const std::vector<int> shares = SeriesShares(request);
  std::vector<std::vector<Exercise>> versions;
  // A is drawn first and from the same place in the source whether or not B follows, so a request
  // for one version or for two gives the same A.
  versions.push_back(DrawVersion(request, shares, nullptr, random));
  if (versions[0].empty())
    return {};
  if (request.Versions == 2) {
    std::vector<Exercise> b = DrawVersion(request, shares, &versions[0], random);
    // B has had one draw already, so counting from 1 gives 100 draws in all. The last is kept even
    // if it equals A, so that the loop ends when the request leaves little choice.
    for (int k = 1; k < kMaxSameVersions && SameProducts(b, versions[0]); ++k)
      b = DrawVersion(request, shares, &versions[0], random);
    versions.push_back(std::move(b));
  }
  return versions;
}

std::vector<Exercise> DrawSeries(const SeriesRequest &request, char version, RandomSource &random) {
  if ((version != 'A' && version != 'B') || !SeriesRequestProblems(request).empty())
    return {};
  // The version asked for replaces the request's own number of versions. B is asked for as two
  // versions because it depends on A twice over: on its forms, and on the random numbers A takes
  // before it.
  SeriesRequest asked = request;
  asked.Versions = version == 'A' ? 1 : 2;
  std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(asked, random);
  if (versions.empty())
    return {};
  // The last version drawn is the one asked for. An element of a vector is not moved by a plain
  // return, hence the std::move.
  return std::move(versions.back());
}

// A request for a single level with the defaults for the rest. A count of 0 or less gives an empty
// sheet, one above kSheetMaxCount is lowered to it, and a level outside the range gives an empty
// sheet through the check in DrawSeries.
std::vector<Exercise> DrawSheet(int level, int count, RandomSource &random) {
  SeriesRequest request;
  request.Levels = {level};
  request.Count = std::clamp(count, 0, kSheetMaxCount);
  if (request.Count == 0)
    return {};
  return DrawSeries(request, 'A', random);
}

// Gives "Niveau 2" for one level and "Niveaux 1, 2 et 3" for several, in the order listed.
std::string SeriesLevelsText(const std::vector<int> &levels) {
  std::string text = levels.size() == 1 ? "Niveau " : "Niveaux ";
  for (std::size_t k = 0; k < levels.size(); ++k) {
    if (k > 0)
      text += k + 1 == levels.size() ? " et " : ", ";
    text += std::to_string(levels[k]);
  }
  return text;
}

// The three steps of the answer: the four partial products, the three terms being reduced, then
// the final form, each led by an equals sign.
std::array<std::string, 3> SheetKeyLines(const Exercise &exercise) {
  const Solution s = SolutionOf(exercise);
  return {Joined(PartialProducts(exercise)),
          "= " + s.Reduction[0] + " + " + s.Reduction[1] + " + " + s.Reduction[2], "= " + s.Final};
}

// Takes digits alone, so a sign, a space or an empty text gives nothing, while leading zeros pass:
// "007" is 7.
std::optional<std::uint64_t> ReadWholeNumber(std::string_view text, std::uint64_t max) {
  if (text.empty())
    return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    // Never past max, so never past 2^64 - 1: no value wraps round.
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Two tests, one before each step. With a max of 255, "256" reaches 25, which passes since 255
    // / 10 is 25, becomes 250, and then 6 is more than the 5 left. "260" stops at the first test,
    // 26 being above 25.
    if (value > max / 10)
      return std::nullopt;
    value *= 10;
    if (digit > max - value)
      return std::nullopt;
    value += digit;
  }
  return value;
}

std::string QuotedValue(std::string_view text) {
  std::string quoted = "« ";
  if (text.size() <= kQuotedLength) {
    quoted += text;
  } else {
    std::size_t end = kQuotedLength;
    // The length is in bytes, and text[end] is the first byte left out. If it continues a UTF-8
    // character, the cut moves back to that character's start: an «é» on bytes 39 and 40 is
    // dropped whole. The text is longer than kQuotedLength here, so the first byte read exists.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    quoted += text.substr(0, end);
    quoted += "…";
  }
  return quoted + " »";
}

SeriesRequestCheck ReadSeriesRequest(const SeriesRequestTexts &texts) {
  return ReadSeriesRequest(texts, SeriesTextsSource::SheetAddress);
}

SeriesRequestCheck ReadSeriesRequest(const SeriesRequestTexts &texts, SeriesTextsSource source) {
  const std::string where = source == SeriesTextsSource::SeriesLink ? "dans le lien de la série"
                                                                    : "dans l'adresse de la fiche";
  SeriesRequestCheck check;
  // Nothing else is read when a parameter is given twice, since either value could be the one
  // meant. The answer then holds one message per repeated name.
  if (!texts.Repeated.empty()) {
    for (std::string_view name : texts.Repeated)
      Say(check, name, "Le paramètre " + QuotedValue(name) + " est donné deux fois " + where + ".");
    return check;
  }
  SeriesRequestTexts t = texts;
  // An empty value is as good as none.
  for (std::optional<std::string_view> *value :
       {&t.Level, &t.Forms, &t.Max, &t.Count, &t.Seed, &t.Versions, &t.Answers}) {
    if (*value && (*value)->empty())
      value->reset();
  }
  // One message in place of four when none of the required parameters is there. Forms, max or
  // versions alone do not count as a request, as they have defaults.
  if (!t.Level && !t.Count && !t.Seed && !t.Answers) {
    Say(check, "",
        source == SeriesTextsSource::SeriesLink
            ? "Ce lien ne demande aucune série. Créez-en une avec le bouton « Fiche… » de Torvelle."
            : "Cette adresse ne demande aucune fiche. Créez-en une avec le bouton "
              "« Fiche… » de Torvelle.");
    return check;
  }
  // Filled in place as the parameters are read; one left out keeps the default it has in
  // SeriesRequest. After a failed check it may hold part of the values, or bad ones.
  SeriesRequest &request = check.Request;

  bool levelsRead = false;
  if (!t.Level) {
    Say(check, "level", "Il manque le niveau (level) " + where + " : " + LevelChoices() + ".");
  } else {
    request.Levels.clear();
    for (std::string_view item : Items(*t.Level)) {
      // An item that is no number, or one above the highest level, becomes 0, which GoodLevels
      // refuses: "1,x" gives {1, 0} and a single message quoting the whole text.
      const auto value = ReadWholeNumber(item, kSheetHighestLevel);
      request.Levels.push_back(value ? static_cast<int>(*value) : 0);
    }
    levelsRead = GoodLevels(request.Levels);
    if (!levelsRead)
      Say(check, "level", LevelMessage(*t.Level));
  }

  bool formsRead = true;
  if (t.Forms) {
    request.Forms.clear();
    for (std::string_view item : Items(*t.Forms)) {
      // An unknown word stays Identity::None. SortedForms drops it, so GoodForms sees one form too
      // few and refuses the list.
      Identity form = Identity::None;
      for (Identity candidate : kAllForms) {
        if (item == SeriesFormName(candidate))
          form = candidate;
      }
      request.Forms.push_back(form);
    }
    formsRead = GoodForms(request.Forms);
    if (!formsRead)
      Say(check, "forms", FormsMessage(*t.Forms));
  }

  bool maxRead = true;
  if (t.Max) {
    const auto value = ReadWholeNumber(*t.Max, kSeriesHighestMax);
    // ReadWholeNumber has bounded the value from above; GoodMax adds the lower bound. The test of
    // `value` must come first, as it may hold nothing.
    maxRead = value && GoodMax(static_cast<int>(*value));
    if (maxRead)
      request.Max = static_cast<int>(*value);
    else
      Say(check, "max", MaxMessage(*t.Max));
  }

  if (!t.Count) {
    Say(check, "count", "Il manque le nombre d'exercices (count) " + where + " : " + kCounts + ".");
  } else if (const auto value = ReadWholeNumber(*t.Count, kSheetMaxCount); value && *value >= 1) {
    request.Count = static_cast<int>(*value);
    // Asked only when the three other settings were read well: Fills relies on them, and a bad one
    // already has its own message.
    if (levelsRead && formsRead && maxRead &&
        !Fills(request.Levels, request.Forms, request.Max, request.Count))
      Say(check, "count", CountUnfilledMessage(SeriesLargestCount(request), *t.Count));
  } else {
    Say(check, "count", CountMessage(*t.Count));
  }

  const std::string seeds = "un entier de 0 à " + std::to_string(kMaxSeed);
  if (!t.Seed) {
    Say(check, "seed", "Il manque la graine du tirage (seed) " + where + " : " + seeds + ".");
  } else if (const auto value = ReadWholeNumber(*t.Seed, kMaxSeed)) {
    request.Seed = static_cast<std::uint32_t>(*value);
  } else {
    Say(check, "seed", "La graine doit être " + seeds + ", pas " + QuotedValue(*t.Seed) + ".");
  }

  if (t.Versions) {
    const auto value = ReadWholeNumber(*t.Versions, kSeriesMaxVersions);
    if (value && *value >= 1)
      request.Versions = static_cast<int>(*value);
    else
      Say(check, "versions", VersionsMessage(*t.Versions));
  }

  if (!t.Answers) {
    Say(check, "answers",
        "Il manque le choix du corrigé (answers) " + where + " : 1 avec le corrigé, 0 sans.");
  } else if (const auto value = ReadWholeNumber(*t.Answers, 1)) {
    request.WithAnswers = *value == 1;
  } else {
    Say(check, "answers",
        "Le corrigé se choisit avec 1 (avec) ou 0 (sans), pas " + QuotedValue(*t.Answers) + ".");
  }

  // Reached after all the parameters were looked at, so one check can report several mistakes at
  // once.
  check.Passed = check.Messages.empty();
  return check;
}

namespace {

constexpr std::uint64_t kCodeSymbolCount = kSeriesCodeSymbols.size(); // 31, a prime
constexpr int kCodeDataLength = kSeriesCodeLength - 1;
// A version's position here is its digit in a code, so the order is part of the code's format.
constexpr char kCodeVersions[3] = {'A', 'B', kPupilChoosesVersion};
// Seeds run from 0 to kSeriesCodeMaxSeed, both included, hence one more value than the maximum. It
// is widened before the addition, so the sum is made in 64 bits.
constexpr std::uint64_t kCodeSeeds = std::uint64_t{kSeriesCodeMaxSeed} + 1;
constexpr std::uint64_t kCodeCounts = kSheetMaxCount;
constexpr std::uint64_t kCodeMaxes = kSeriesHighestMax - kSeriesLowestMax + 1;
constexpr std::uint64_t kCodeForms = 7; // the non-empty sets of the three forms

// Every order of distinct levels, shortest first: {1}, {2}, {3}, {1, 2}, …
const std::vector<std::vector<int>> &LevelOrders() {
  // Built once, at the first call. The position in this list is the Levels digit of a code, so its
  // order must stay as it is for codes already given out.
  static const std::vector<std::vector<int>> orders = [] {
    std::vector<std::vector<int>> all;
    std::vector<int> levels;
    for (int level = kSheetLowestLevel; level <= kSheetHighestLevel; ++level)
      levels.push_back(level);
    for (std::size_t size = 1; size <= levels.size(); ++size) {
      std::vector<std::vector<int>> ofSize;
      std::vector<int> sorted = levels;
      do {
        // Takes the first `size` levels of each permutation. Several permutations share a start,
        // hence the search before adding: the six of {1, 2, 3} give 3 lists of one level, 6 of two
        // and 6 of three, the 15 in kCodeRadices.
        std::vector<int> order(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(size));
        if (std::find(ofSize.begin(), ofSize.end(), order) == ofSize.end())
          ofSize.push_back(order);
      } while (std::next_permutation(sorted.begin(), sorted.end()));
      std::sort(ofSize.begin(), ofSize.end());
      all.insert(all.end(), ofSize.begin(), ofSize.end());
    }
    return all;
  }();
  return orders;
}

// The settings that a code's value holds, least significant first: seed,
// count, max, forms, levels, version, own draws; what is left above is the
// code's format, 0 for this one.
struct CodeFields {
  // Each of the first seven must be below its entry in kCodeRadices, so values that start at 1 are
  // stored less one.
  std::uint64_t Seed, Count, Max, Forms, Levels, Version, OwnDraws, Format;
};

// The number of values of each field, in the order of the digits in CodeValue and FieldsOf.
// Changing one shifts the fields above it and so the meaning of existing codes.
constexpr std::uint64_t kCodeRadices[7] = {kCodeSeeds, kCodeCounts, kCodeMaxes, kCodeForms,
                                           15,         3,           2};

// Packs the fields as digits of a number whose base changes from place to place, starting with the
// highest. Format 0, OwnDraws 1, Version 1, Levels 6 and Forms 6 go through 1, then 1·3+1 = 4,
// 4·15+6 = 66 and 66·7+6 = 468, before max, count and seed. A digit not below its radix would
// spill into the next field.
std::uint64_t CodeValue(const CodeFields &f) {
  const std::uint64_t digits[8] = {f.Seed,   f.Count,   f.Max,      f.Forms,
                                   f.Levels, f.Version, f.OwnDraws, f.Format};
  std::uint64_t value = digits[7];
  for (int k = 6; k >= 0; --k)
    value = value * kCodeRadices[k] + digits[k];
  return value;
}

// Undoes CodeValue from the lowest digit up: the remainder is the field, the quotient holds the
// rest, as 468 gives 6 and 66, then 66 gives 6 and 4. Remainders are below their radix, so Levels
// and Version can serve as indices. What is left after seven digits is the format.
CodeFields FieldsOf(std::uint64_t value) {
  std::uint64_t digits[7];
  for (int k = 0; k < 7; ++k) {
    digits[k] = value % kCodeRadices[k];
    value /= kCodeRadices[k];
  }
  return {digits[0], digits[1], digits[2], digits[3], digits[4], digits[5], digits[6], value};
}

// Gives -1 for a character outside the alphabet. The match is exact, so ReadSeriesCode turns
// letters to upper case before asking.
int SymbolValue(char symbol) {
  const std::size_t at = kSeriesCodeSymbols.find(symbol);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The symbol that makes the weighted sum of `data` and itself a multiple of
// 31: the check weighs kSeriesCodeLength, which has an inverse mod 31.
char CheckSymbol(std::string_view data) {
  // Weights 1, 2, 3… make the order count: values 3 and 7 give 3 + 14 = 17, swapped 7 + 6 = 13, so
  // exchanging two different neighbours changes the sum mod 31. `data` must hold symbols of the
  // alphabet only, as the -1 of any other would be cast to a huge number.
  std::uint64_t sum = 0;
  for (std::size_t k = 0; k < data.size(); ++k)
    sum += (k + 1) * static_cast<std::uint64_t>(SymbolValue(data[k]));
  const std::uint64_t weight = kSeriesCodeLength;
  for (std::uint64_t value = 0; value < kCodeSymbolCount; ++value) {
    if ((sum + weight * value) % kCodeSymbolCount == 0)
      return kSeriesCodeSymbols[value];
  }
  return '?';
}

// Sum weighs 1, difference 2, conjugates 4, whatever the order of the list: {sum, conjugates}
// gives 5. A non-empty list gives 1 to 7.
std::uint8_t FormBits(const std::vector<Identity> &forms) {
  std::uint8_t bits = 0;
  for (std::size_t k = 0; k < std::size(kAllForms); ++k) {
    if (std::find(forms.begin(), forms.end(), kAllForms[k]) != forms.end())
      bits |= static_cast<std::uint8_t>(1u << k);
  }
  return bits;
}

const std::string kCodeSize = std::to_string(kSeriesCodeLength) + " lettres ou chiffres";

// The character of `text` that starts at `at`, whole (a UTF-8 sequence).
std::string_view CharacterAt(std::string_view text, std::size_t at) {
  // `at` must be inside the text. At least one byte is returned, even for text that is not UTF-8,
  // so a loop stepping by the result moves on.
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    ++end;
  return text.substr(at, end - at);
}

} // namespace

std::string SeriesCode(const SeriesRequest &request, char version, bool ownDraws) {
  const char *found = std::find(std::begin(kCodeVersions), std::end(kCodeVersions), version);
  if (found == std::end(kCodeVersions) || !SeriesRequestProblems(request).empty())
    return {};
  // A code that leaves the choice to the pupil makes sense only for a request with two versions.
  if (version == kPupilChoosesVersion && request.Versions != 2)
    return {};
  // A larger seed would not fit its digit and would spill into the count. With own draws no seed
  // is written, so its size does not matter.
  if (!ownDraws && request.Seed > kSeriesCodeMaxSeed)
    return {};
  const std::vector<std::vector<int>> &orders = LevelOrders();
  // Found for certain: the check above let through only distinct levels in range, and the list has
  // each order of those.
  const auto levels = std::find(orders.begin(), orders.end(), request.Levels);
  CodeFields fields{};
  // Stored as 0 for own draws, so that two requests differing in their seed alone share one code;
  // ReadSeriesCode refuses any other seed there.
  fields.Seed = ownDraws ? 0 : request.Seed;
  fields.Count = static_cast<std::uint64_t>(request.Count - 1);
  fields.Max = static_cast<std::uint64_t>(request.Max - kSeriesLowestMax);
  // The empty set cannot occur here, so the bits 1 to 7 become 0 to 6 and fit the radix of 7:
  // {sum, conjugates} is 5, stored as 4.
  fields.Forms = FormBits(request.Forms) - 1u;
  fields.Levels = static_cast<std::uint64_t>(levels - orders.begin());
  fields.Version = static_cast<std::uint64_t>(found - std::begin(kCodeVersions));
  fields.OwnDraws = ownDraws ? 1 : 0;
  std::uint64_t value = CodeValue(fields);
  std::string code(kCodeDataLength, '0');
  // Filled from the end, as the remainder gives the lowest digit first; the zeros put there at the
  // start only set the length. The check symbol is added afterwards, since it is worked out from
  // the data symbols alone.
  for (int k = kCodeDataLength - 1; k >= 0; --k) {
    code[static_cast<std::size_t>(k)] = kSeriesCodeSymbols[value % kCodeSymbolCount];
    value /= kCodeSymbolCount;
  }
  code += CheckSymbol(code);
  return code;
}

SeriesCodeCheck ReadSeriesCode(std::string_view text) {
  SeriesCodeCheck check;
  // Returns a copy of the check with the message set, so each refusal below is a single return.
  const auto refuse = [&check](std::string message) {
    check.Message = std::move(message);
    return check;
  };
  std::string code;
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view character = CharacterAt(text, at);
    at += character.size();
    // A character of several bytes becomes '\0', which is no symbol, and is then refused and
    // quoted whole rather than byte by byte.
    char c = character.size() == 1 ? character[0] : '\0';
    if (c == ' ' || c == '-' || c == '\t')
      continue;
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    // Letters easily taken for digits are read as those digits. This must follow the change to
    // upper case, so that «o», «i» and «l» are covered too.
    if (c == 'O')
      c = '0';
    else if (c == 'I' || c == 'L')
      c = '1';
    if (SymbolValue(c) < 0) {
      // A byte that starts no character (text that is not UTF-8) is quoted
      // as the replacement character, so that the message stays UTF-8.
      const bool lone = character.size() == 1 && static_cast<unsigned char>(c) >= 0x80;
      return refuse("Un code de séance n'a que des chiffres et des lettres (sans U ni Z) : " +
                    QuotedValue(lone ? std::string_view("\uFFFD") : character) +
                    " n'en fait pas partie.");
    }
    code += c;
    if (code.size() > static_cast<std::size_t>(kSeriesCodeLength)) {
      // Counted to the end, so that the message gives the length typed.
      std::size_t length = code.size();
      for (; at < text.size(); ++length)
        at += CharacterAt(text, at).size();
      return refuse("Ce code est trop long : un code de séance a " + kCodeSize + ", celui-ci " +
                    std::to_string(length) + ". Vérifiez-le au tableau.");
    }
  }
  if (code.empty())
    return refuse("Tapez le code de la séance : " + kCodeSize + ", comme au tableau.");
  if (code.size() < static_cast<std::size_t>(kSeriesCodeLength)) {
    return refuse("Ce code est trop court : un code de séance a " + kCodeSize + ", celui-ci " +
                  std::to_string(code.size()) + ". Vérifiez-le au tableau.");
  }
  // Tested before any decoding, so that a slip in copying is reported as such and not as an odd
  // request.
  if (CheckSymbol(std::string_view(code).substr(0, kCodeDataLength)) != code.back()) {
    return refuse("Ce code n'est pas celui d'une séance : un caractère est mal recopié ou deux "
                  "sont inversés. Vérifiez-le au tableau.");
  }
  // Reads the first symbol as the most significant, the reverse of the loop in SeriesCode.
  std::uint64_t value = 0;
  for (int k = 0; k < kCodeDataLength; ++k)
    value = value * kCodeSymbolCount +
            static_cast<std::uint64_t>(SymbolValue(code[static_cast<std::size_t>(k)]));
  const CodeFields fields = FieldsOf(value);
  // Comes before the other fields are used, as they have the meaning given here in format 0 only.
  if (fields.Format != 0)
    return refuse("Ce code vient d'une version plus récente de Torvelle : mettez-la à jour.");
  const std::vector<std::vector<int>> &orders = LevelOrders();
  if (fields.OwnDraws == 1 && fields.Seed != 0)
    return refuse(
        "Ce code ne demande aucune série que Torvelle connaisse. Vérifiez-le au tableau.");
  SeriesCodeContent &content = check.Content;
  SeriesRequest &request = content.Request;
  request.Levels = orders[fields.Levels];
  request.Forms.clear();
  for (std::size_t k = 0; k < std::size(kAllForms); ++k) {
    // Adding 1 gives back the bits of FormBits: 4 becomes 5, so sum and conjugates. The forms come
    // out in the order of kAllForms, whatever order the request was written with.
    if ((fields.Forms + 1) & (1u << k))
      request.Forms.push_back(kAllForms[k]);
  }
  request.Max = static_cast<int>(fields.Max) + kSeriesLowestMax;
  request.Count = static_cast<int>(fields.Count) + 1;
  request.Seed = static_cast<std::uint32_t>(fields.Seed);
  content.Version = kCodeVersions[fields.Version];
  // B and the pupil's choice both need two versions, since B is drawn after A and on its forms.
  request.Versions = content.Version == 'A' ? 1 : 2;
  content.OwnDraws = fields.OwnDraws == 1;
  // A right check symbol proves the copying, not the request: the count may still be more than
  // these levels, forms and max can fill with different exercises. Only the first problem is
  // quoted.
  const std::vector<std::string> problems = SeriesRequestProblems(request);
  if (!problems.empty())
    return refuse("Ce code demande une série impossible : " + problems.front());
  // The tidied form: upper case, no spaces or hyphens, look-alike letters replaced, so different
  // ways of typing one code give the same text.
  check.Code = code;
  check.Passed = true;
  return check;
}
