// A series as a teacher asks for it: levels in order, identities, the
// largest number, two versions; never the same expansion twice in a sheet;
// the reader of the request's texts that the command line and the page share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "answers.h"
#include "exercise.h"
#include "random.h"
#include "scripted_random.h"
#include "sheet.h"

namespace {

constexpr Identity kSum = Identity::SquareOfSum;
constexpr Identity kDifference = Identity::SquareOfDifference;
constexpr Identity kConjugates = Identity::Conjugates;
// The order matters as well as the contents: the reader's defaults are compared with this vector
// element by element, so a request that names no form has to list sum, difference, conjugates in
// this order.
const std::vector<Identity> kAll = {kSum, kDifference, kConjugates};

// Builds a request in one expression for the tables below. Seed matters only where a request that
// was read is compared with an expected one; the drawing tests leave it at 0 and give their seed
// to SeededRandom instead. WithAnswers keeps its default.
SeriesRequest Series(std::vector<int> levels, std::vector<Identity> forms, int max, int count,
                     int versions, std::uint32_t seed = 0) {
  SeriesRequest request;
  request.Levels = std::move(levels);
  request.Forms = std::move(forms);
  request.Max = max;
  request.Count = count;
  request.Versions = versions;
  request.Seed = seed;
  return request;
}

// The reduced expression as the independent solver writes it: two exercises
// with the same one ask the same of the pupil.
std::string Expansion(const Exercise &e) {
  // The key that makes two differently written products count as one. (7-x)² and (x-7)² both
  // reduce to x²-14x+49; (5+4x)(7x+10) and (10+7x)(4x+5) both reduce to 28x²+75x+50.
  return answers::Solve(e).final;
}

// The products as written, in sheet order. Comparing two such lists is stricter than comparing
// expansions: (7-x)² and (x-7)² differ here, and so do the same exercises in another order.
std::vector<std::string> Products(const std::vector<Exercise> &sheet) {
  std::vector<std::string> products;
  for (const Exercise &e : sheet)
    products.push_back(e.Product);
  return products;
}

TEST(SeriesShares, FirstLevelsTakeTheRemainder) {
  struct Case {
    const char *name;
    std::vector<int> levels;
    int count;
    // One share per requested level, in the request's order and not by level number. 11 over {3,
    // 1, 2} is 3 each with 2 left over, so levels 3 and 1 get 4 and level 2 gets 3. A level that
    // gets nothing keeps its 0, so that shares and levels stay aligned by index.
    std::vector<int> shares;
  } const cases[] = {
      {"12 over three levels", {1, 2, 3}, 12, {4, 4, 4}},
      {"10 over three levels", {1, 2, 3}, 10, {4, 3, 3}},
      {"11 over three levels", {3, 1, 2}, 11, {4, 4, 3}},
      {"fewer exercises than levels", {1, 2, 3}, 2, {1, 1, 0}},
      {"one level", {2}, 40, {40}},
      {"7 over two levels", {2, 1}, 7, {4, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SeriesShares(Series(c.levels, kAll, 10, c.count, 1)), c.shares);
  }
}

// Every series of the table, drawn from several seeds, against what it asks
// for: the levels in order and in their shares, the forms, every number
// within max, the x-term rule, no expansion twice, B of A's kinds and not A,
// and the same seed giving the same series.
TEST(DrawSeries, GivesWhatTheRequestAsks) {
  struct Case {
    const char *name;
    // Counts go up to what the numbers allow: (a-b)² at max 3 has 3 × 3 = 9 expansions, so its row
    // of 9 needs every pair of a and b. Version B then has the same 9 expansions to work with and
    // can differ from A only in order or in writing.
    SeriesRequest request;
  } const cases[] = {
      {"level 2 alone, as the drill", Series({2}, kAll, 10, 12, 1)},
      {"graded sheet, two versions", Series({1, 2, 3}, kAll, 10, 10, 2)},
      {"identities in the teacher's order", Series({3, 1}, {kDifference}, 10, 9, 2)},
      {"small numbers at level 1", Series({1}, kAll, 2, 6, 2)},
      {"small numbers at level 2", Series({2}, kAll, 3, 40, 2)},
      {"(a-b)² only, every one of max 3", Series({3}, {kDifference}, 3, 9, 2)},
      {"sum and conjugates, max 5", Series({3}, {kConjugates, kSum}, 5, 40, 2)},
      {"all levels, max 2, as many as can differ", Series({2, 3, 1}, kAll, 2, 16, 2)},
      {"one exercise", Series({3}, {kSum}, 2, 1, 2)},
  };
  for (const Case &c : cases) {
    // Includes both ends of the 32-bit seed range, 0 and 4294967295.
    for (std::uint32_t seed : {0u, 1u, 10u, 4294967295u}) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      const SeriesRequest &r = c.request;
      // A refused request draws nothing, so the table's own rows are checked first. ASSERT leaves
      // the whole test, not just this row.
      ASSERT_TRUE(SeriesRequestProblems(r).empty());
      SeededRandom random(seed);
      const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(r, random);
      // Must stop here on a mismatch, because versions[0] and versions[1] are indexed below.
      ASSERT_EQ(versions.size(), std::size_t(r.Versions));
      const std::vector<int> shares = SeriesShares(r);
      for (const std::vector<Exercise> &sheet : versions) {
        ASSERT_EQ(sheet.size(), std::size_t(r.Count));
        // Runs on across the levels instead of restarting for each. With shares {4, 3, 3}, places
        // 0 to 3 must hold the first level, 4 to 6 the second and 7 to 9 the third.
        std::size_t place = 0;
        for (std::size_t k = 0; k < shares.size(); ++k) {
          for (int n = 0; n < shares[k]; ++n, ++place)
            EXPECT_EQ(sheet[place].Level, r.Levels[k]) << "exercise " << place + 1;
        }
        std::set<std::string> expansions;
        for (const Exercise &e : sheet) {
          SCOPED_TRACE(e.Product);
          // The text shown to the pupil is rebuilt independently from the numbers, so that the
          // checks on A, B, C and D below also speak for what is printed.
          EXPECT_EQ(e.Product, answers::Product(e));
          EXPECT_TRUE(expansions.insert(Expansion(e)).second) << "expansion twice";
          // The size is what max limits, so signs are dropped here. The lower bound of 1 rules out
          // a zero, which would make a term vanish.
          for (int n : {e.A, e.B, e.C, e.D}) {
            EXPECT_GE(std::abs(n), 1);
            EXPECT_LE(std::abs(n), r.Max);
          }
          // The x-term rule applies to levels 1 and 2 only: at level 3 the conjugates cancel their
          // x-terms by design, as in (3x+2)(3x-2) = 9x²-4.
          if (e.Level == 3) {
            EXPECT_NE(std::find(r.Forms.begin(), r.Forms.end(), e.Form), r.Forms.end());
          } else {
            EXPECT_EQ(e.Form, Identity::None);
            // A to D follow the written order, so the x-term depends on the orientations.
            // (-3x+2)(5-x) has -3, 2, 5, -1 and the x-term A·C + B·D = -15 - 2 = -17; if both
            // factors began with x it would be A·D + B·C = 3 + 10 = 13. Both sums must be nonzero,
            // whichever orientation was drawn.
            EXPECT_NE(e.A * e.C + e.B * e.D, 0);
            EXPECT_NE(e.A * e.D + e.B * e.C, 0);
            EXPECT_NE(answers::Solve(e).x, 0);
          }
          if (e.Level == 1) {
            EXPECT_TRUE(e.A > 0 && e.B > 0 && e.C > 0 && e.D > 0);
          }
        }
      }
      if (r.Versions == 2) {
        // Place by place, B must ask for the same level and the same identity as A, so that
        // neighbours with different sheets do the same kind of work.
        for (std::size_t k = 0; k < versions[0].size(); ++k) {
          EXPECT_EQ(versions[1][k].Level, versions[0][k].Level) << "exercise " << k + 1;
          EXPECT_EQ(versions[1][k].Form, versions[0][k].Form) << "exercise " << k + 1;
        }
        // Only the lists as a whole must differ; a single exercise may appear in both. For the row
        // of one exercise, that exercise itself has to change.
        EXPECT_NE(Products(versions[1]), Products(versions[0]));
      }

      // The same seed, the same series; each version on its own too.
      SeededRandom again(seed);
      const std::vector<std::vector<Exercise>> twice = DrawSeriesVersions(r, again);
      for (std::size_t v = 0; v < versions.size(); ++v)
        EXPECT_EQ(Products(twice[v]), Products(versions[v]));
      // One generator per version, both at the starting seed. B must come out the same when asked
      // for alone, without the caller drawing A first.
      SeededRandom a(seed), b(seed);
      EXPECT_EQ(Products(DrawSeries(r, 'A', a)), Products(versions[0]));
      if (r.Versions == 2) {
        EXPECT_EQ(Products(DrawSeries(r, 'B', b)), Products(versions[1]));
      }
    }
  }
}

// Over many seeds, at every level and with every choice of forms, a sheet
// of 40 never asks the same expansion twice. Before, 59.5 % of level-3
// sheets did, 14.9 % at level 1 and 2.3 % at level 2.
TEST(DrawSeries, NeverTheSameExpansionTwice) {
  struct Case {
    const char *name;
    SeriesRequest request;
  } const cases[] = {
      {"level 1", Series({1}, kAll, 10, 40, 2)},
      {"level 2", Series({2}, kAll, 10, 40, 2)},
      {"level 3", Series({3}, kAll, 10, 40, 2)},
      {"level 3, (a+b)² only", Series({3}, {kSum}, 10, 40, 2)},
      {"levels 1 to 3, max 4", Series({1, 2, 3}, kAll, 4, 40, 2)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // 400 seeds, two versions and five rows make 4000 sheets. The ASSERTs below end the test at
    // the first repeat, and the seed in the message is enough to draw that sheet again.
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
      SeededRandom random(seed);
      for (const std::vector<Exercise> &sheet : DrawSeriesVersions(c.request, random)) {
        // Needed beside the uniqueness check, which an empty or short sheet would pass.
        ASSERT_EQ(sheet.size(), 40u) << "seed " << seed;
        std::set<std::string> expansions;
        for (const Exercise &e : sheet)
          ASSERT_TRUE(expansions.insert(Expansion(e)).second)
              << "seed " << seed << ", " << e.Product;
      }
    }
  }
}

// The sheets that asked the same twice: «(7-x)²» and «(x-7)²» (level 3,
// seed 10), «(5+4x)(7x+10)» and «(10+7x)(4x+5)» (level 1, seed 0).
TEST(DrawSeries, TheSheetsThatRepeatedNoLonger) {
  struct Case {
    const char *name;
    int level, count;
    std::uint32_t seed;
    std::vector<std::string> once; // products of one expansion: at most one on the sheet
  } const cases[] = {
      {"(7-x)² and (x-7)²", 3, 12, 10, {"(7-x)²", "(x-7)²"}},
      {"(5+4x)(7x+10) and (10+7x)(4x+5)", 1, 40, 0, {"(5+4x)(7x+10)", "(10+7x)(4x+5)"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SeededRandom random(c.seed);
    int found = 0;
    for (const Exercise &e : DrawSheet(c.level, c.count, random))
      found += std::count(c.once.begin(), c.once.end(), e.Product);
    // Exactly one: 2 would be the repeat, and 0 would mean that this seed no longer draws the
    // expansion, so the row would prove nothing.
    EXPECT_EQ(found, 1);
  }
}

// One level, the three forms and max 10 draw as the drill draws: the sheet
// is the drill's exercises in turn, less those whose expansion came before.
TEST(DrawSeries, OneLevelAtMaxTenIsTheDrillsDraw) {
  for (int level = kSheetLowestLevel; level <= kSheetHighestLevel; ++level) {
    for (std::uint32_t seed : {0u, 10u, 12u, 2718281828u}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", seed " << seed);
      // Plays the drill by hand on its own generator, so that the sheet drawn below starts from
      // the same seed untouched.
      SeededRandom drill(seed);
      std::vector<std::string> expected;
      std::set<std::string> expansions;
      // A repeated exercise is dropped but has still used up its draws. The sheet has to discard
      // in the same way, or its later exercises would fall out of step with this list.
      while (expected.size() < std::size_t(kSheetMaxCount)) {
        Exercise e;
        // Must be set before the draw, since the level decides which values are asked for: signs
        // at level 2, a form at level 3.
        e.Level = static_cast<std::int8_t>(level);
        DrawCoefficients(e, drill);
        if (expansions.insert(Expansion(e)).second)
          expected.push_back(e.Product);
      }
      SeededRandom random(seed);
      EXPECT_EQ(Products(DrawSeries(Series({level}, kAll, 10, kSheetMaxCount, 1), 'A', random)),
                expected);
    }
  }
}

// Small numbers leave few different products: the request says how many a
// sheet can hold, and a sheet that size is still drawn whole.
TEST(SeriesLargestCount, CountsTheProductsThatDiffer) {
  struct Case {
    const char *name;
    SeriesRequest request;
    int largest;
  } const cases[] = {
      {"level 2 at max 10", Series({2}, kAll, 10, 1, 1), kSheetMaxCount},
      {"(a+b)² at max 2", Series({3}, {kSum}, 2, 1, 1), 4},
      {"two identities at max 2", Series({3}, {kSum, kConjugates}, 2, 1, 2), 8},
      {"(a+b)² at max 6", Series({3}, {kSum}, 6, 1, 1), 36},
      // Levels 1 and 3 share (a+b)², the conjugates are theirs alone.
      {"conjugates beside level 1, max 2", Series({1, 3}, {kConjugates}, 2, 1, 1), 9},
      {"out of range", Series({4}, kAll, 10, 1, 1), 0},
      {"no level", Series({}, kAll, 10, 1, 1), 0},
      {"a form twice", Series({3}, {kSum, kSum}, 10, 1, 1), 0},
      {"max 11", Series({3}, kAll, 11, 1, 1), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int largest = SeriesLargestCount(c.request);
    EXPECT_EQ(largest, c.largest);
    if (largest == 0)
      continue;
    SeriesRequest full = c.request;
    full.Count = largest;
    EXPECT_TRUE(SeriesRequestProblems(full).empty());
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
      SeededRandom random(seed);
      for (const std::vector<Exercise> &sheet : DrawSeriesVersions(full, random))
        EXPECT_EQ(sheet.size(), std::size_t(largest)) << "seed " << seed;
    }
    if (largest < kSheetMaxCount) {
      SeriesRequest over = c.request;
      over.Count = largest + 1;
      EXPECT_EQ(SeriesRequestProblems(over).size(), 1u);
      SeededRandom random(0);
      EXPECT_TRUE(DrawSeries(over, 'A', random).empty());
    }
  }
}

// A sheet's exercises against its request: the levels in order and shares,
// numbers from 1 to max (never 0), the forms asked for, no x-term that
// cancels at levels 1 and 2, never the same expansion twice.
void ExpectSheetOf(const SeriesRequest &r, const std::vector<Exercise> &sheet) {
  ASSERT_EQ(sheet.size(), std::size_t(r.Count));
  const std::vector<int> shares = SeriesShares(r);
  std::size_t place = 0;
  for (std::size_t k = 0; k < shares.size(); ++k) {
    for (int n = 0; n < shares[k]; ++n, ++place)
      EXPECT_EQ(sheet[place].Level, r.Levels[k]) << "exercise " << place + 1;
  }
  std::set<std::string> expansions;
  for (const Exercise &e : sheet) {
    SCOPED_TRACE(e.Product);
    EXPECT_EQ(e.Product, answers::Product(e));
    EXPECT_TRUE(expansions.insert(Expansion(e)).second) << "expansion twice";
    for (int n : {e.A, e.B, e.C, e.D}) {
      EXPECT_NE(n, 0);
      EXPECT_LE(std::abs(n), r.Max);
    }
    if (e.Level == 3) {
      EXPECT_NE(std::find(r.Forms.begin(), r.Forms.end(), e.Form), r.Forms.end());
    } else {
      EXPECT_NE(e.A * e.C + e.B * e.D, 0);
      EXPECT_NE(e.A * e.D + e.B * e.C, 0);
    }
    if (e.Level == 1) {
      EXPECT_TRUE(e.A > 0 && e.B > 0 && e.C > 0 && e.D > 0);
    }
  }
}

// A source that repeats itself sends the draw to its fall-back: the sheets
// are still whole and as asked, each number from 1 to max, the x-term of
// levels 1 and 2 never cancelling.
TEST(DrawSeries, TheFallBackDrawsAsTheDrawDoes) {
  class Constant final : public RandomSource {
  public:
    explicit Constant(bool largest) : largest_(largest) {}
    int Below(int n) override { return largest_ ? n - 1 : 0; }

  private:
    bool largest_;
  };
  struct Case {
    const char *name;
    SeriesRequest request;
  } const cases[] = {
      {"level 2, max 2, one version", Series({2}, kAll, 2, 40, 1)},
      {"level 2, max 4", Series({2}, kAll, 4, 16, 2)},
      {"level 1, max 2", Series({1}, kAll, 2, 10, 2)},
      {"level 3, every form, max 2", Series({3}, kAll, 2, 12, 2)},
      {"levels 3, 2 and 1, max 3", Series({3, 2, 1}, kAll, 3, 15, 2)},
      {"levels 1 and 3, conjugates, max 2", Series({1, 3}, {kConjugates}, 2, 9, 2)},
  };
  for (const Case &c : cases) {
    for (bool largest : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (largest ? ", largest values" : ", zeros"));
      ASSERT_TRUE(SeriesRequestProblems(c.request).empty());
      Constant random(largest);
      const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(c.request, random);
      ASSERT_EQ(versions.size(), std::size_t(c.request.Versions));
      for (const std::vector<Exercise> &sheet : versions)
        ExpectSheetOf(c.request, sheet);
    }
  }
}

// Version A took a conjugate written number first, (1+x)(1-x), whose
// expansion no x-first product has; B, held to A's forms, must find it
// too once its source keeps repeating (1, 1, x first), and be whole.
TEST(DrawSeries, VersionBIsWholeWhenATookANumberFirstProduct) {
  const SeriesRequest r = Series({3}, {kSum, kConjugates}, 2, 8, 2);
  ASSERT_EQ(SeriesLargestCount(r), 8);
  // Version A: the form (0 sum, 1 conjugates), a - 1, b - 1, 0 for x first.
  ScriptedRandom random({1, 0, 0, 1,                                     // (1+x)(1-x)
                         1, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, // (x±1)… (2x±2)
                         0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}); // (x+1)², (x+2)², (2x+1)²
  random.Append(std::vector<int>(400000, 0));
  const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(r, random);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0][0].Product, "(1+x)(1-x)");
  for (const std::vector<Exercise> &sheet : versions)
    ExpectSheetOf(r, sheet);
  ASSERT_EQ(versions[1].size(), 8u);
  for (std::size_t k = 0; k < 8; ++k)
    EXPECT_EQ(versions[1][k].Form, versions[0][k].Form) << "exercise " << k + 1;
  EXPECT_NE(Products(versions[1]), Products(versions[0]));
}

// Levels 1 and 3 listed in that order, at the largest count: (a+b)² is a
// product of level 1 too, so level 3 must be drawn first, yet the sheet
// lists level 1 first. Whole with every source, the repeating ones too.
TEST(DrawSeries, LevelsOneThenThreeAtTheLargestCount) {
  class Constant final : public RandomSource {
  public:
    int Below(int) override { return 0; }
  };
  for (const std::vector<Identity> &forms :
       std::vector<std::vector<Identity>>{{kSum}, {kSum, kDifference}, kAll}) {
    SeriesRequest r = Series({1, 3}, forms, 2, 1, 2);
    r.Count = SeriesLargestCount(r);
    SCOPED_TRACE(testing::Message() << forms.size() << " forms, count " << r.Count);
    ASSERT_GT(r.Count, 1);
    for (std::uint32_t seed = 0; seed < 30; ++seed) {
      SCOPED_TRACE(seed);
      SeededRandom random(seed);
      const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(r, random);
      ASSERT_EQ(versions.size(), 2u);
      for (const std::vector<Exercise> &sheet : versions)
        ExpectSheetOf(r, sheet);
    }
    Constant constant;
    const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(r, constant);
    ASSERT_EQ(versions.size(), 2u);
    for (const std::vector<Exercise> &sheet : versions)
      ExpectSheetOf(r, sheet);
  }
}

// Forms {difference, conjugates} at max 2: level 1 has 10 expansions, level
// 3 has 8 (the conjugates counted x first), level 2 many more, which (a-b)²
// and the products of level 1 share. The first levels take the remainder,
// so the order of the levels changes the largest count; a sheet that size is
// whole in every order.
TEST(SeriesLargestCount, EveryOrderOfTheLevels) {
  struct Case {
    std::vector<int> levels;
    int largest;
  } const cases[] = {
      {{1}, 10},       {{2}, 40},       {{3}, 8},        {{1, 2}, 20},    {{2, 1}, 21},
      {{1, 3}, 17},    {{3, 1}, 16},    {{2, 3}, 17},    {{3, 2}, 16},    {{1, 2, 3}, 26},
      {{1, 3, 2}, 25}, {{2, 1, 3}, 26}, {{2, 3, 1}, 25}, {{3, 1, 2}, 24}, {{3, 2, 1}, 24},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "levels " << testing::PrintToString(c.levels));
    SeriesRequest r = Series(c.levels, {kDifference, kConjugates}, 2, 1, 2);
    EXPECT_EQ(SeriesLargestCount(r), c.largest);
    r.Count = c.largest;
    EXPECT_TRUE(SeriesRequestProblems(r).empty());
    for (std::uint32_t seed = 0; seed < 5; ++seed) {
      SeededRandom random(seed);
      const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(r, random);
      ASSERT_EQ(versions.size(), 2u);
      for (const std::vector<Exercise> &sheet : versions)
        ExpectSheetOf(r, sheet);
    }
    r.Count = c.largest + 1;
    EXPECT_EQ(SeriesRequestProblems(r).size(), 1u) << "one more is refused";
  }
}

TEST(DrawSeries, NothingForABadRequestOrVersion) {
  struct Case {
    const char *name;
    SeriesRequest request;
    char version;
  } const cases[] = {
      {"no level", Series({}, kAll, 10, 5, 1), 'A'},
      {"a level twice", Series({1, 1}, kAll, 10, 5, 1), 'A'},
      {"no form", Series({3}, {}, 10, 5, 1), 'A'},
      {"a form twice", Series({3}, {kSum, kSum}, 10, 5, 1), 'A'},
      {"max 1", Series({1}, kAll, 1, 5, 1), 'A'},
      {"max 11", Series({1}, kAll, 11, 5, 1), 'A'},
      {"count 0", Series({1}, kAll, 10, 0, 1), 'A'},
      {"count 41", Series({1}, kAll, 10, 41, 1), 'A'},
      {"versions 3", Series({1}, kAll, 10, 5, 3), 'A'},
      {"version C", Series({1}, kAll, 10, 5, 2), 'C'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SeededRandom random(1);
    EXPECT_TRUE(DrawSeries(c.request, c.version, random).empty());
    EXPECT_EQ(SeriesRequestProblems(c.request).empty(), c.version == 'C')
        << "only the version is wrong";
  }
}

// The singular is for one level only; otherwise commas separate the levels and "et" comes before
// the last. {3, 1} stays 3 then 1: the text follows the request and does not sort.
TEST(SeriesLevelsText, NamesTheLevelsInOrder) {
  EXPECT_EQ(SeriesLevelsText({2}), "Niveau 2");
  EXPECT_EQ(SeriesLevelsText({1, 2, 3}), "Niveaux 1, 2 et 3");
  EXPECT_EQ(SeriesLevelsText({3, 1}), "Niveaux 3 et 1");
}

TEST(ReadWholeNumber, ReadsTheNumberNotItsLength) {
  struct Case {
    const char *name;
    std::string_view text;
    // Inclusive: "4294967295" is read against a max of the same value. With UINT64_MAX as max,
    // comparing afterwards is not enough, since 2^64 + 1 would already have wrapped to 1; the
    // overflow has to be caught while the digits are read.
    std::uint64_t max;
    // No value means refused, which is distinct from a 0 that was read: "0" gives 0, the empty
    // text gives nothing.
    std::optional<std::uint64_t> value;
  } const cases[] = {
      {"a number", "7", 10, 7},
      {"the largest", "4294967295", 4294967295u, 4294967295u},
      {"leading zeros, 22 characters", "0000000000000000000007", 4294967295u, 7},
      {"zero", "0", 1, 0},
      {"many zeros", std::string_view("00000000000000000000000000000000000000000000"), 1, 0},
      {"one above", "4294967296", 4294967295u, std::nullopt},
      {"2^64 + 1 does not wrap to 1", "18446744073709551617", 4294967295u, std::nullopt},
      {"2^64 + 1 against the largest max", "18446744073709551617", UINT64_MAX, std::nullopt},
      {"2^64 - 1 against the largest max", "18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"a space before", " 5", 10, std::nullopt},
      {"a space after", "5 ", 10, std::nullopt},
      {"a plus", "+5", 10, std::nullopt},
      {"a minus", "-5", 10, std::nullopt},
      {"empty", "", 10, std::nullopt},
      {"a digit above max", "5", 1, std::nullopt},
      {"an exponent", "1e3", 10000, std::nullopt},
      {"arabic-indic digits", "\xd9\xa3", 10, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadWholeNumber(c.text, c.max), c.value);
  }
}

// The new parameters, and the numbers read the same in every one of them.
TEST(ReadSeriesRequest, ReadsLevelsFormsMaxAndVersions) {
  struct Case {
    const char *name;
    // The texts come in the order levels, forms, max, count, seed, versions, answers. Series()
    // takes versions before seed, so "7", {} here corresponds to 1, 7 there.
    SeriesRequestTexts texts;
    SeriesRequest request;
  } const cases[] = {
      {"defaults", {"2", {}, {}, "12", "7", {}, "1"}, Series({2}, kAll, 10, 12, 1, 7)},
      {"a graded series, two versions",
       {"1,2,3", "sum,conjugates", "5", "10", "7", "2", "1"},
       Series({1, 2, 3}, {kSum, kConjugates}, 5, 10, 2, 7)},
      {"forms in any order",
       {"3", "conjugates,difference", "10", "3", "0", "1", "0"},
       Series({3}, {kConjugates, kDifference}, 10, 3, 1, 0)},
      {"leading zeros everywhere",
       {"03,01", "sum", "05", "009", "00", "02", "01"},
       Series({3, 1}, {kSum}, 5, 9, 2, 0)},
      {"empty forms, max and versions are none",
       {"1", "", "", "4", "1", "", "1"},
       Series({1}, kAll, 10, 4, 1, 1)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SeriesRequestCheck check = ReadSeriesRequest(c.texts);
    // The first message is shown on failure because it names the refused parameter; the list is
    // tested for empty before it is indexed.
    ASSERT_TRUE(check.Passed) << (check.Messages.empty() ? "" : check.Messages[0]);
    EXPECT_EQ(check.Request.Levels, c.request.Levels);
    EXPECT_EQ(check.Request.Forms, c.request.Forms);
    EXPECT_EQ(check.Request.Max, c.request.Max);
    EXPECT_EQ(check.Request.Count, c.request.Count);
    EXPECT_EQ(check.Request.Seed, c.request.Seed);
    EXPECT_EQ(check.Request.Versions, c.request.Versions);
    // Series() has no argument for the answers, so the expected value comes from the text: "1" and
    // "01" ask for them, "0" does not.
    EXPECT_EQ(check.Request.WithAnswers, c.texts.Answers == std::string_view("1") ||
                                             c.texts.Answers == std::string_view("01"));
  }
}

TEST(ReadSeriesRequest, NamesTheBadParameterAndWhatItTakes) {
  const std::string levels = " ; plusieurs niveaux se séparent par des virgules, chacun une fois : "
                             "« 1,2,3 ».";
  const std::string forms = "Les identités (forms) se choisissent parmi sum ((a+b)²), difference "
                            "((a-b)²) et conjugates ((a+b)(a-b)), séparées par des virgules, "
                            "chacune une fois, pas ";
  struct Case {
    const char *name;
    SeriesRequestTexts texts;
    std::vector<std::string> messages;
  } const cases[] = {
      {"a level twice",
       {"1,1", {}, {}, "4", "1", {}, "1"},
       {"Le niveau doit être 1, 2 ou 3, pas « 1,1 »" + levels}},
      {"an empty item",
       {"1,,2", {}, {}, "4", "1", {}, "1"},
       {"Le niveau doit être 1, 2 ou 3, pas « 1,,2 »" + levels}},
      {"a level with spaces",
       {"1, 2", {}, {}, "4", "1", {}, "1"},
       {"Le niveau doit être 1, 2 ou 3, pas « 1, 2 »" + levels}},
      {"an unknown form", {"3", "square", {}, "4", "1", {}, "1"}, {forms + "« square »."}},
      {"a form in French",
       {"3", "somme,difference", {}, "4", "1", {}, "1"},
       {forms + "« somme,difference »."}},
      {"a form twice", {"3", "sum,sum", {}, "4", "1", {}, "1"}, {forms + "« sum,sum »."}},
      {"max 1",
       {"1", {}, "1", "4", "1", {}, "1"},
       {"Le plus grand nombre (max) doit être un entier de 2 à 10, pas « 1 »."}},
      {"max 11",
       {"1", {}, "11", "4", "1", {}, "1"},
       {"Le plus grand nombre (max) doit être un entier de 2 à 10, pas « 11 »."}},
      {"max with a plus",
       {"1", {}, "+5", "4", "1", {}, "1"},
       {"Le plus grand nombre (max) doit être un entier de 2 à 10, pas « +5 »."}},
      {"versions 3",
       {"1", {}, {}, "4", "1", "3", "1"},
       {"Le nombre de versions (versions) doit être 1 ou 2 (une fiche A et une fiche B), pas "
        "« 3 »."}},
      {"versions 0",
       {"1", {}, {}, "4", "1", "0", "1"},
       {"Le nombre de versions (versions) doit être 1 ou 2 (une fiche A et une fiche B), pas "
        "« 0 »."}},
      {"more exercises than different products",
       {"3", "sum", "2", "5", "1", {}, "1"},
       {"Avec ces niveaux, ces identités et ce plus grand nombre, une fiche a au plus 4 "
        "exercices tous différents : le nombre d'exercices doit être un entier de 1 à 4, pas "
        "« 5 »."}},
      {"more exercises than the forms left out give",
       {"3", {}, "2", "13", "1", {}, "1"},
       {"Avec ces niveaux, ces identités et ce plus grand nombre, une fiche a au plus 12 "
        "exercices tous différents : le nombre d'exercices doit être un entier de 1 à 12, pas "
        "« 13 »."}},
      {"a seed of 2^64 + 1",
       {"1", {}, {}, "4", "18446744073709551617", {}, "1"},
       {"La graine doit être un entier de 0 à 4294967295, pas « 18446744073709551617 »."}},
      {"a seed with a space",
       {"1", {}, {}, "4", " 5", {}, "1"},
       {"La graine doit être un entier de 0 à 4294967295, pas «  5 »."}},
      {"a seed with a plus",
       {"1", {}, {}, "4", "+5", {}, "1"},
       {"La graine doit être un entier de 0 à 4294967295, pas « +5 »."}},
      {"a count with a space after",
       {"1", {}, {}, "4 ", "1", {}, "1"},
       {"Le nombre d'exercices doit être un entier de 1 à 40, pas « 4  »."}},
      {"every new one wrong, in order",
       {"1", "x", "0", "4", "1", "9", "1"},
       {forms + "« x ».", "Le plus grand nombre (max) doit être un entier de 2 à 10, pas « 0 ».",
        "Le nombre de versions (versions) doit être 1 ou 2 (une fiche A et une fiche B), pas "
        "« 9 »."}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SeriesRequestCheck check = ReadSeriesRequest(c.texts);
    EXPECT_FALSE(check.Passed);
    EXPECT_EQ(check.Messages, c.messages);
  }
}

// Only a seed: every required parameter that is missing gets its own
// message naming it, in the order of the parameters.
TEST(ReadSeriesRequest, OnlyASeedNamesEveryMissingParameter) {
  const SeriesRequestCheck check = ReadSeriesRequest({{}, {}, {}, {}, "7", {}, {}});
  EXPECT_FALSE(check.Passed);
  EXPECT_EQ(check.Parameters, (std::vector<std::string_view>{"level", "count", "answers"}));
  ASSERT_EQ(check.Messages.size(), 3u);
  const char *named[] = {"le niveau (level)", "le nombre d'exercices (count)",
                         "le choix du corrigé (answers)"};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(named[k]);
    EXPECT_EQ(check.Messages[k].rfind(std::string("Il manque ") + named[k], 0), 0u)
        << check.Messages[k];
  }
  // The same with empty texts, which count as absent.
  EXPECT_EQ(ReadSeriesRequest({"", "", "", "", "7", "", ""}).Messages, check.Messages);
}

// The parameter each message marks, as the sheet's form and the page need
// it to put the message beside its field.
TEST(ReadSeriesRequest, EachMessageMarksItsParameter) {
  struct Case {
    const char *name;
    SeriesRequestTexts texts;
    std::vector<std::string_view> parameters;
  } const cases[] = {
      {"a bad level", {"4", {}, {}, "4", "1", {}, "1"}, {"level"}},
      {"a missing level", {{}, {}, {}, "4", "1", {}, "1"}, {"level"}},
      {"a bad form", {"3", "cube", {}, "4", "1", {}, "1"}, {"forms"}},
      {"a bad max", {"1", {}, "1", "4", "1", {}, "1"}, {"max"}},
      {"a bad count", {"1", {}, {}, "0", "1", {}, "1"}, {"count"}},
      {"a count the choices cannot fill", {"3", "sum", "2", "5", "1", {}, "1"}, {"count"}},
      {"a missing count", {"1", {}, {}, {}, "1", {}, "1"}, {"count"}},
      {"a bad seed", {"1", {}, {}, "4", "-1", {}, "1"}, {"seed"}},
      {"a missing seed", {"1", {}, {}, "4", {}, {}, "1"}, {"seed"}},
      {"bad versions", {"1", {}, {}, "4", "1", "3", "1"}, {"versions"}},
      {"a bad answers", {"1", {}, {}, "4", "1", {}, "2"}, {"answers"}},
      {"a missing answers", {"1", {}, {}, "4", "1", {}, {}}, {"answers"}},
      {"everything wrong, in order",
       {"0", "x", "99", "x", "x", "x", "x"},
       {"level", "forms", "max", "count", "seed", "versions", "answers"}},
      {"nothing asked", {{}, "sum", "5", {}, {}, "2", {}}, {""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SeriesRequestCheck check = ReadSeriesRequest(c.texts);
    EXPECT_FALSE(check.Passed);
    EXPECT_EQ(check.Parameters, c.parameters);
    EXPECT_EQ(check.Messages.size(), c.parameters.size());
  }
}

// A request built in code gets the reader's messages for the same values.
TEST(SeriesRequestProblems, TheReadersMessages) {
  struct Case {
    const char *name;
    // The same values twice, as numbers and as text. Since messages quote what was asked, the
    // levels {2, 2} have to be written back as "2,2" to match. The seeds differ, 0 and "1", but
    // both are valid and give no message.
    SeriesRequest request;
    SeriesRequestTexts texts;
  } const cases[] = {
      {"level 4", Series({4}, kAll, 10, 4, 1), {"4", {}, {}, "4", "1", {}, "1"}},
      {"levels twice", Series({2, 2}, kAll, 10, 4, 1), {"2,2", {}, {}, "4", "1", {}, "1"}},
      {"max 11", Series({1}, kAll, 11, 4, 1), {"1", {}, "11", "4", "1", {}, "1"}},
      {"count 41", Series({1}, kAll, 10, 41, 1), {"1", {}, {}, "41", "1", {}, "1"}},
      {"count too large for the choices",
       Series({3}, {kDifference}, 3, 12, 1),
       {"3", "difference", "3", "12", "1", {}, "1"}},
      {"versions 3", Series({1}, kAll, 10, 4, 3), {"1", {}, {}, "4", "1", "3", "1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The lists are compared whole, so wording, number and order of the messages must agree
    // between the two ways in.
    EXPECT_EQ(SeriesRequestProblems(c.request), ReadSeriesRequest(c.texts).Messages);
  }
}

// The drill's page words the messages for the link of a series.
TEST(ReadSeriesRequest, WordsTheMessagesForTheirSource) {
  const SeriesRequestTexts texts{{}, {}, {}, "4", "1", {}, "1"};
  EXPECT_EQ(ReadSeriesRequest(texts).Messages,
            std::vector<std::string>{
                "Il manque le niveau (level) dans l'adresse de la fiche : 1, 2 ou 3."});
  EXPECT_EQ(ReadSeriesRequest(texts, SeriesTextsSource::SeriesLink).Messages,
            std::vector<std::string>{
                "Il manque le niveau (level) dans le lien de la série : 1, 2 ou 3."});
  SeriesRequestTexts twice = texts;
  twice.Level = "1";
  twice.Repeated = {"level", "count"};
  const SeriesRequestCheck repeated = ReadSeriesRequest(twice, SeriesTextsSource::SeriesLink);
  EXPECT_FALSE(repeated.Passed);
  EXPECT_EQ(repeated.Messages,
            (std::vector<std::string>{
                "Le paramètre « level » est donné deux fois dans le lien de la série.",
                "Le paramètre « count » est donné deux fois dans le lien de la série."}));
  EXPECT_EQ(repeated.Parameters, (std::vector<std::string_view>{"level", "count"}));
  EXPECT_EQ(ReadSeriesRequest({}, SeriesTextsSource::SeriesLink).Messages,
            std::vector<std::string>{"Ce lien ne demande aucune série. Créez-en une avec le "
                                     "bouton « Fiche… » de Torvelle."});
}

std::vector<Identity> SortedForms(std::vector<Identity> forms) {
  std::vector<Identity> sorted;
  for (Identity form : kAll) {
    if (std::find(forms.begin(), forms.end(), form) != forms.end())
      sorted.push_back(form);
  }
  return sorted;
}

// Every kind of series a code can carry comes back from it as it went in.
TEST(SeriesCode, EveryKindOfSeriesRoundTrips) {
  struct Case {
    const char *name;
    SeriesRequest request;
    char version;
    bool ownDraws;
  } const cases[] = {
      {"the form's default", Series({2}, kAll, 10, 12, 1, 7), 'A', false},
      {"seed 0", Series({1}, kAll, 10, 1, 1, 0), 'A', false},
      {"the largest seed", Series({1}, kAll, 10, 40, 1, kSeriesCodeMaxSeed), 'A', false},
      {"three levels backwards, two forms, max 2",
       Series({3, 2, 1}, {kConjugates, kSum}, 2, 9, 1, 123456), 'A', false},
      {"level 3 alone, one form, the largest count it fills", Series({3}, {kSum}, 2, 4, 1, 99), 'A',
       false},
      {"version B", Series({1, 3}, {kDifference}, 6, 10, 2, 12), 'B', false},
      {"the pupils choose A or B", Series({2, 3}, kAll, 10, 40, 2, 1048000), '?', false},
      {"each pupil's own draw", Series({2, 1}, kAll, 5, 20, 1, 0), 'A', true},
      {"own draws and a choice of versions", Series({3}, {kSum, kDifference}, 9, 8, 2), '?', true},
  };
  std::set<std::string> codes;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string code = SeriesCode(c.request, c.version, c.ownDraws);
    ASSERT_EQ(code.size(), static_cast<std::size_t>(kSeriesCodeLength));
    EXPECT_EQ(code.find_first_not_of(kSeriesCodeSymbols), std::string::npos) << code;
    EXPECT_TRUE(codes.insert(code).second) << code << " given twice";
    const SeriesCodeCheck read = ReadSeriesCode(code);
    ASSERT_TRUE(read.Passed) << read.Message;
    EXPECT_EQ(read.Code, code);
    const SeriesRequest &back = read.Content.Request;
    EXPECT_EQ(back.Levels, c.request.Levels);
    EXPECT_EQ(back.Forms, SortedForms(c.request.Forms));
    EXPECT_EQ(back.Max, c.request.Max);
    EXPECT_EQ(back.Count, c.request.Count);
    EXPECT_EQ(back.Seed, c.ownDraws ? 0u : c.request.Seed);
    EXPECT_EQ(back.Versions, c.version == 'A' ? 1 : 2);
    EXPECT_EQ(read.Content.Version, c.version);
    EXPECT_EQ(read.Content.OwnDraws, c.ownDraws);
    // The same exercises as the request's own.
    SeededRandom a(c.request.Seed), b(back.Seed);
    if (!c.ownDraws && c.version != '?') {
      EXPECT_EQ(Products(DrawSeries(back, c.version, b)),
                Products(DrawSeries(c.request, c.version, a)));
    }
  }
}

// Codes written on a board or in a link last: a code of today reads the same
// series in every later version of the program.
TEST(SeriesCode, KeepsItsFormat) {
  EXPECT_EQ(SeriesCode(Series({2}, kAll, 10, 12, 1, 12), 'A'), "05WGGVS1B");
  const SeriesCodeCheck read = ReadSeriesCode("05WGGVS1B");
  ASSERT_TRUE(read.Passed);
  EXPECT_EQ(read.Content.Request.Levels, std::vector<int>{2});
  EXPECT_EQ(read.Content.Request.Count, 12);
  EXPECT_EQ(read.Content.Request.Seed, 12u);
}

// Every order of levels, every set of forms, every max and count that the
// choices fill, each version: one code each, all different.
TEST(SeriesCode, EverySettingHasItsOwnCode) {
  const std::vector<std::vector<int>> orders = {
      {1},    {2},       {3},       {1, 2},    {1, 3},    {2, 1},    {2, 3},   {3, 1},
      {3, 2}, {1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
  const std::vector<std::vector<Identity>> formSets = {{kSum},
                                                       {kDifference},
                                                       {kConjugates},
                                                       {kSum, kDifference},
                                                       {kSum, kConjugates},
                                                       {kDifference, kConjugates},
                                                       kAll};
  std::set<std::string> codes;
  int made = 0;
  for (const std::vector<int> &levels : orders) {
    for (const std::vector<Identity> &forms : formSets) {
      for (int max = kSeriesLowestMax; max <= kSeriesHighestMax; ++max) {
        for (int count : {1, 7, 40}) {
          for (char version : {'A', 'B', '?'}) {
            SeriesRequest request = Series(levels, forms, max, count, version == 'A' ? 1 : 2, 5);
            if (!SeriesRequestProblems(request).empty())
              continue;
            const std::string code = SeriesCode(request, version);
            const SeriesCodeCheck read = ReadSeriesCode(code);
            ASSERT_TRUE(read.Passed) << code << ": " << read.Message;
            EXPECT_EQ(read.Content.Request.Levels, levels);
            EXPECT_EQ(read.Content.Request.Forms, forms);
            EXPECT_EQ(read.Content.Request.Max, max);
            EXPECT_EQ(read.Content.Request.Count, count);
            codes.insert(code);
            ++made;
          }
        }
      }
    }
  }
  EXPECT_GT(made, 2000);
  EXPECT_EQ(codes.size(), static_cast<std::size_t>(made));
}

TEST(SeriesCode, NoCodeForWhatItCannotCarry) {
  struct Case {
    const char *name;
    SeriesRequest request;
    char version;
  } const cases[] = {
      {"a seed above the codes'", Series({2}, kAll, 10, 12, 1, kSeriesCodeMaxSeed + 1), 'A'},
      {"level 4", Series({4}, kAll, 10, 12, 1), 'A'},
      {"count 41", Series({1}, kAll, 10, 41, 1), 'A'},
      {"more than the choices fill", Series({3}, {kSum}, 2, 5, 1), 'A'},
      {"version C", Series({1}, kAll, 10, 4, 1), 'C'},
      {"a choice of versions with one version", Series({1}, kAll, 10, 4, 1), '?'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SeriesCode(c.request, c.version), "");
  }
  // Without a seed, the request's own is not read.
  EXPECT_NE(SeriesCode(Series({2}, kAll, 10, 12, 1, kSeriesCodeMaxSeed + 1), 'A', true), "");
}

// The codes of a few series, one symbol changed to each other symbol at each
// place, and each two neighbours swapped: never a code.
TEST(SeriesCode, EveryMistypedSymbolAndSwapIsRefused) {
  const std::vector<std::string> codes = {
      SeriesCode(Series({2}, kAll, 10, 12, 1, 7), 'A'),
      SeriesCode(Series({3, 1}, {kSum, kConjugates}, 4, 6, 2, 654321), 'B'),
      SeriesCode(Series({1, 2, 3}, kAll, 10, 40, 2, kSeriesCodeMaxSeed), '?'),
      SeriesCode(Series({1}, kAll, 2, 1, 1, 0), 'A'),
      SeriesCode(Series({2, 3}, kAll, 8, 15, 1), 'A', true),
  };
  const std::string badCheck = "Ce code n'est pas celui d'une séance : un caractère est mal "
                               "recopié ou deux sont inversés. Vérifiez-le au tableau.";
  int tried = 0;
  for (const std::string &code : codes) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(ReadSeriesCode(code).Passed);
    for (std::size_t at = 0; at < code.size(); ++at) {
      for (char symbol : kSeriesCodeSymbols) {
        if (symbol == code[at])
          continue;
        std::string changed = code;
        changed[at] = symbol;
        const SeriesCodeCheck read = ReadSeriesCode(changed);
        EXPECT_FALSE(read.Passed) << changed;
        EXPECT_EQ(read.Message, badCheck) << changed;
        ++tried;
      }
      if (at + 1 < code.size() && code[at] != code[at + 1]) {
        std::string swapped = code;
        std::swap(swapped[at], swapped[at + 1]);
        const SeriesCodeCheck read = ReadSeriesCode(swapped);
        EXPECT_FALSE(read.Passed) << swapped;
        EXPECT_EQ(read.Message, badCheck) << swapped;
        ++tried;
      }
    }
  }
  EXPECT_GT(tried, 5 * kSeriesCodeLength * 30);
}

// A code as a pupil types it: in small letters, O for 0, I or L for 1,
// with spaces or hyphens between groups.
TEST(ReadSeriesCode, ReadsWhatLooksTheSame) {
  // Found by search: a code with a 0 and a 1 in it.
  std::string code;
  for (std::uint32_t seed = 0;
       code.find('0') == std::string::npos || code.find('1') == std::string::npos; ++seed)
    code = SeriesCode(Series({2}, kAll, 10, 12, 1, seed), 'A');
  std::string lower, letters = code;
  for (char c : code)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::replace(letters.begin(), letters.end(), '0', 'o');
  std::replace(letters.begin(), letters.end(), '1', 'L');
  const std::string grouped = code.substr(0, 3) + " " + code.substr(3, 3) + "-" + code.substr(6);
  for (const std::string &typed : {lower, letters, grouped, " " + code + " "}) {
    SCOPED_TRACE(typed);
    const SeriesCodeCheck read = ReadSeriesCode(typed);
    ASSERT_TRUE(read.Passed) << read.Message;
    EXPECT_EQ(read.Code, code);
  }
  std::replace(letters.begin(), letters.end(), 'L', 'i');
  EXPECT_EQ(ReadSeriesCode(letters).Code, code);
}

TEST(ReadSeriesCode, SaysWhatIsWrong) {
  const std::string code = SeriesCode(Series({2}, kAll, 10, 12, 1, 7), 'A');
  struct Case {
    const char *name;
    std::string typed;
    std::string message;
  } const cases[] = {
      {"nothing", "", "Tapez le code de la séance : 9 lettres ou chiffres, comme au tableau."},
      {"spaces only", "   ",
       "Tapez le code de la séance : 9 lettres ou chiffres, comme au tableau."},
      {"one symbol left out", code.substr(1),
       "Ce code est trop court : un code de séance a 9 lettres ou chiffres, celui-ci 8. "
       "Vérifiez-le au tableau."},
      {"one symbol more", code + "7",
       "Ce code est trop long : un code de séance a 9 lettres ou chiffres, celui-ci 10. "
       "Vérifiez-le au tableau."},
      {"a whole paragraph", std::string(10000, 'A'),
       "Ce code est trop long : un code de séance a 9 lettres ou chiffres, celui-ci 10000. "
       "Vérifiez-le au tableau."},
      {"a U", "U" + code.substr(1),
       "Un code de séance n'a que des chiffres et des lettres (sans U ni Z) : « U » n'en fait "
       "pas partie."},
      {"a Z", code.substr(0, 4) + "z" + code.substr(5),
       "Un code de séance n'a que des chiffres et des lettres (sans U ni Z) : « z » n'en fait "
       "pas partie."},
      {"an accented letter", "é" + code,
       "Un code de séance n'a que des chiffres et des lettres (sans U ni Z) : « é » n'en fait "
       "pas partie."},
      {"a link pasted", "https://example.org/?code=" + code,
       "Un code de séance n'a que des chiffres et des lettres (sans U ni Z) : « : » n'en fait "
       "pas partie."},
      {"a lone byte", std::string("\xff") + code,
       "Un code de séance n'a que des chiffres et des lettres (sans U ni Z) : « \uFFFD » "
       "n'en fait pas partie."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SeriesCodeCheck read = ReadSeriesCode(c.typed);
    EXPECT_FALSE(read.Passed);
    EXPECT_EQ(read.Message, c.message);
  }
}

// Codes that pass their check but that this program does not make: a later
// format, or settings no series has. The code's value is its first eight
// symbols in base 31; the seed is the first field (2^20 values), the count
// (less one) the next.
std::uint64_t CodeValue(const std::string &code) {
  std::uint64_t value = 0;
  for (std::size_t k = 0; k + 1 < code.size(); ++k)
    value = value * 31 + kSeriesCodeSymbols.find(code[k]);
  return value;
}

std::string CodeOfValue(std::uint64_t value) {
  std::string code(kSeriesCodeLength - 1, '0');
  for (std::size_t k = code.size(); k-- > 0; value /= 31)
    code[k] = kSeriesCodeSymbols[value % 31];
  std::size_t sum = 0;
  for (std::size_t k = 0; k < code.size(); ++k)
    sum += (k + 1) * kSeriesCodeSymbols.find(code[k]);
  for (char symbol : kSeriesCodeSymbols) {
    if ((sum + kSeriesCodeLength * kSeriesCodeSymbols.find(symbol)) % 31 == 0)
      return code + symbol;
  }
  return code;
}

TEST(ReadSeriesCode, RefusesSeriesItCannotDraw) {
  const std::uint64_t seeds = std::uint64_t{kSeriesCodeMaxSeed} + 1;
  const std::string small = SeriesCode(Series({3}, {kSum}, 2, 4, 1, 3), 'A');
  const std::string own = SeriesCode(Series({3}, {kSum}, 2, 4, 1), 'A', true);
  ASSERT_EQ(CodeOfValue(CodeValue(small)), small);
  struct Case {
    const char *name;
    std::string code;
    std::string message;
  } const cases[] = {
      {"a later format", CodeOfValue(CodeValue("YYYYYYYY0")),
       "Ce code vient d'une version plus récente de Torvelle : mettez-la à jour."},
      {"more exercises than the choices fill", CodeOfValue(CodeValue(small) + 36 * seeds),
       "Ce code demande une série impossible : Avec ces niveaux, ces identités et ce plus grand "
       "nombre, une fiche a au plus 4 exercices tous différents : le nombre d'exercices doit "
       "être un entier de 1 à 4, pas « 40 »."},
      {"a seed with each pupil's own draw", CodeOfValue(CodeValue(own) + 5),
       "Ce code ne demande aucune série que Torvelle connaisse. Vérifiez-le au tableau."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SeriesCodeCheck read = ReadSeriesCode(c.code);
    EXPECT_FALSE(read.Passed);
    EXPECT_EQ(read.Message, c.message);
  }
}

} // namespace
