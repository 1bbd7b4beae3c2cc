// The class worksheet's engine: the draw, the key's texts, the parameters an
// address gives, and the seeded generator the program and the page share.
#include <gtest/gtest.h>

#include <set>

#include "answers.h"
#include "correction.h"
#include "drawn.h"
#include "random.h"
#include "scripted_random.h"
#include "sheet.h"

namespace {

using Lines = std::array<std::string, 3>;

// Sets four fields and leaves the others at their defaults. ReadsGoodAddresses counts on this when
// it checks Forms, Max and Versions apart from the values given here.
SeriesRequest Request(std::vector<int> levels, int count, std::uint32_t seed, bool withAnswers) {
  SeriesRequest request;
  request.Levels = std::move(levels);
  request.Count = count;
  request.Seed = seed;
  request.WithAnswers = withAnswers;
  return request;
}

// The value is put between the quotation marks unchanged, so a case must pass the very text the
// message is to quote, for example "+1" with its sign.
std::string LevelWrong(const std::string &value) {
  return "Le niveau doit être 1, 2 ou 3, pas « " + value +
         " » ; plusieurs niveaux se séparent par des virgules, chacun une fois : « 1,2,3 ».";
}

// The generator's numbers are fixed by the seed alone, whatever the standard
// library: these were worked out by hand from mt19937's definition.
TEST(SeededRandom, GivesTheSameNumbersEverywhere) {
  // The rows with seed 1 read one raw sequence, which begins 1791095845, 4282876139. Below 10 the
  // remainders are 5 and 9. Below 1431655766 the first gives 1791095845 - 1431655766 = 359440079,
  // and the second is above the limit and is redrawn.
  struct Case {
    const char *name;
    std::uint32_t seed;
    // Exclusive: the numbers run from 0 to bound - 1.
    int bound;
    // Its length also sets how many numbers are drawn, so a longer list checks further into the
    // sequence.
    std::vector<int> numbers;
  } const cases[] = {
      {"seed 1, below 10", 1, 10, {5, 9, 4, 8, 3, 3, 1, 1, 9, 2, 8, 9}},
      {"largest seed, below 2", 4294967295u, 2, {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1}},
      {"seed 0, below 7", 0, 7, {4, 3, 0, 2, 1, 2, 6, 3, 4, 5, 2, 0}},
      // Above 2863311532 (2 × 1431655766) a value is redrawn, as the 2nd, 3rd,
      // 4th and 8th of this seed are: a third of all values.
      {"seed 1, below 1431655766: biased values redrawn",
       1,
       1431655766,
       {359440079, 491263, 550290313, 1298508491, 630311759, 1013994432, 396591248, 271645483,
        799981516, 234408177}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new generator for each case, since every list starts at the first output of its seed.
    SeededRandom random(c.seed);
    std::vector<int> numbers;
    for (std::size_t k = 0; k < c.numbers.size(); ++k)
      numbers.push_back(random.Below(c.bound));
    // The whole list is compared, in order: one value redrawn too often or too seldom would shift
    // all the numbers after it.
    EXPECT_EQ(numbers, c.numbers);
  }
}

TEST(SeededRandom, StaysWithinTheBound) {
  SeededRandom random(3);
  // The ends matter most here: bound 1 leaves 0 as the only result, and 2147483647, the largest
  // 32-bit int, allows at most 2147483646. The one generator runs on through all six bounds, 1200
  // numbers in all.
  for (int bound : {1, 2, 3, 10, 1000, 2147483647}) {
    for (int k = 0; k < 200; ++k) {
      const int n = random.Below(bound);
      // ASSERT rather than EXPECT, so that the test ends at the first number out of range instead
      // of reporting hundreds.
      ASSERT_GE(n, 0);
      ASSERT_LT(n, bound);
    }
  }
}

// Asks for the largest sheet, where a repeated product is most likely, at each level and with both
// the smallest and the largest 32-bit seed.
TEST(DrawSheet, DrawsDistinctProductsAtTheLevel) {
  for (int level = kSheetLowestLevel; level <= kSheetHighestLevel; ++level) {
    for (std::uint32_t seed : {0u, 12u, 4294967295u}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", seed " << seed);
      SeededRandom random(seed);
      const std::vector<Exercise> sheet = DrawSheet(level, kSheetMaxCount, random);
      ASSERT_EQ(sheet.size(), std::size_t(kSheetMaxCount));
      std::set<std::string> products;
      for (const Exercise &e : sheet) {
        EXPECT_EQ(e.Level, level);
        // The text stored by the draw must be the one the answers helper builds from the same
        // exercise, so the text and the coefficients cannot drift apart unnoticed.
        EXPECT_EQ(e.Product, answers::Product(e));
        // Only level 1 promises positive coefficients. Zero fails as well, since a zero would make
        // a term vanish from the product.
        if (level == 1) {
          EXPECT_TRUE(e.A > 0 && e.B > 0 && e.C > 0 && e.D > 0) << e.Product;
        }
        products.insert(e.Product);
      }
      // The set drops repeated texts, so equal sizes mean that no two products on the sheet read
      // the same.
      EXPECT_EQ(products.size(), sheet.size());
    }
  }
}

// The first products of a seed, pinned (worked out apart from the engine from
// mt19937's definition): the web page's sheet gives these very products for
// the same address.
TEST(DrawSheet, ASeedGivesItsSheet) {
  SeededRandom random(12);
  const std::vector<Exercise> sheet = DrawSheet(2, 4, random);
  std::vector<std::string> products;
  for (const Exercise &e : sheet)
    products.push_back(e.Product);
  // Order counts as much as content: the same four products in another order fail.
  EXPECT_EQ(products, (std::vector<std::string>{"(-4x+4)(-3x-8)", "(-5x-4)(3x-6)",
                                                "(-3x+10)(-3x-5)", "(-10x+6)(3x+10)"}));
  // The first generator has moved on by four exercises, so the repeat needs a new one with the
  // same seed. The last product is compared because it depends on every draw before it.
  SeededRandom again(12);
  EXPECT_EQ(DrawSheet(2, 4, again)[3].Product, products[3]);
}

// A level outside the range, or a count of 0 or less, gives an empty sheet. A count that is too
// large is not refused but lowered to kSheetMaxCount.
TEST(DrawSheet, BadLevelsAndCounts) {
  struct Case {
    const char *name;
    int level, count;
    // The number of exercises expected, which differs from count where the count is negative,
    // capped, or asked at a bad level.
    std::size_t size;
  } const cases[] = {
      {"level 0", 0, 5, 0},
      {"level above the highest", kSheetHighestLevel + 1, 5, 0},
      {"negative level", -1, 5, 0},
      {"count 0", 1, 0, 0},
      {"count 1", 3, 1, 1},
      {"negative count", 2, -3, 0},
      {"count above the largest", 2, kSheetMaxCount + 1, std::size_t(kSheetMaxCount)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SeededRandom random(1);
    EXPECT_EQ(DrawSheet(c.level, c.count, random).size(), c.size);
  }
}

// A source that repeats one product still fills the sheet, each exercise
// with an expansion of its own, and ends.
TEST(DrawSheet, FillsTheSheetWithARepeatingSource) {
  class Constant final : public RandomSource {
  public:
    // Zero is within every positive bound, so this is a valid source, but one that never offers a
    // different draw. Redrawing until something new comes would not end.
    int Below(int) override { return 0; }
  } random;
  for (int level = kSheetLowestLevel; level <= kSheetHighestLevel; ++level) {
    SCOPED_TRACE(level);
    // The source keeps no state, so the same object can serve each level in turn.
    const std::vector<Exercise> sheet = DrawSheet(level, kSheetMaxCount, random);
    ASSERT_EQ(sheet.size(), std::size_t(kSheetMaxCount));
    // Draws of zero give the coefficients 1, 1, 1, 1: written as two factors at levels 1 and 2,
    // and as a square at level 3.
    EXPECT_EQ(sheet[0].Product, level == 3 ? "(x+1)²" : "(x+1)(x+1)");
    // Stricter than comparing products: (x+1)(x+2) and (x+2)(x+1) are different texts with one
    // expansion, and would count as a repeat here.
    std::set<std::string> expansions;
    for (const Exercise &e : sheet)
      expansions.insert(answers::Solve(e).final);
    EXPECT_EQ(expansions.size(), sheet.size());
  }
}

TEST(SheetKeyLines, WorkedExercise) {
  // The exercise is (-3x+2)(5-x), the last flag putting the constant first in the second factor.
  // Row 1 keeps the order of multiplication, with -3x × 5 first; row 2 adds -15x and -2x into -17x
  // and puts x² first; row 3 drops the parentheses.
  EXPECT_EQ(SheetKeyLines(Drawn(-3, 2, 5, -1, true, false)),
            (Lines{"= (-15x) + 3x² + 10 + (-2x)", "= 3x² + (-17x) + 10", "= 3x²-17x+10"}));
  // Coefficients of 1 are not written: "x²" and "x", never "1x²" or "1x".
  EXPECT_EQ(SheetKeyLines(Drawn(1, 1, 1, 1, true, true)),
            (Lines{"= x² + x + x + 1", "= x² + 2x + 1", "= x²+2x+1"}));
  // Level 3: a square, and conjugates whose x-terms cancel.
  Exercise square = Drawn(3, 2, 3, 2, true, true);
  // Level and form are set by hand because the arguments of Drawn carry neither.
  square.Level = 3;
  square.Form = Identity::SquareOfSum;
  EXPECT_EQ(SheetKeyLines(square),
            (Lines{"= 9x² + 6x + 6x + 4", "= 9x² + 12x + 4", "= 9x²+12x+4"}));
  // This is (2+3x)(2-3x), whose x-terms -6x and 6x cancel. Row 2 still shows the sum as 0, keeping
  // its three terms, and row 3 leaves it out.
  Exercise conjugates = Drawn(2, 3, 2, -3, false, false);
  conjugates.Level = 3;
  conjugates.Form = Identity::Conjugates;
  EXPECT_EQ(SheetKeyLines(conjugates),
            (Lines{"= 4 + (-6x) + 6x + (-9x²)", "= (-9x²) + 0 + 4", "= -9x²+4"}));
}

// Row 1 of the key in the order of the distributive law, as the correction
// lists it; every answer as the independent solver finds it.
TEST(SheetKeyLines, AgreeWithTheSolverAndTheCorrection) {
  // One generator serves all the levels, so each sheet goes on from where the last one stopped;
  // changing the order of the levels changes the exercises tested.
  SeededRandom random(77);
  for (int level = kSheetLowestLevel; level <= kSheetHighestLevel; ++level) {
    for (const Exercise &e : DrawSheet(level, kSheetMaxCount, random)) {
      SCOPED_TRACE(e.Product);
      const answers::Answers a = answers::Solve(e);
      const Lines key = SheetKeyLines(e);
      // The separator is " + " even before a negative term, which brings its own parentheses.
      EXPECT_EQ(key[0], "= " + a.expansion[0] + " + " + a.expansion[1] + " + " + a.expansion[2] +
                            " + " + a.expansion[3]);
      EXPECT_EQ(key[1], "= " + a.reduction[0] + " + " + a.reduction[1] + " + " + a.reduction[2]);
      EXPECT_EQ(key[2], "= " + a.final);
      // The correction's second line is row 1 with the label's indent.
      EXPECT_EQ(CorrectionLines(e)[2].substr(10), key[0].substr(2));
    }
  }
}

// Each parameter arrives as text, and a good address gives a request together with an empty list
// of messages.
TEST(ReadSeriesRequest, ReadsGoodAddresses) {
  struct Case {
    const char *name;
    const char *level, *count, *seed, *answers;
    SeriesRequest request;
  } const cases[] = {
      {"level 1 with the key", "1", "12", "7", "1", Request({1}, 12, 7, true)},
      {"level 3, the identities", "3", "30", "3", "1", Request({3}, 30, 3, true)},
      {"level 2 without", "2", "40", "0", "0", Request({2}, 40, 0, false)},
      {"largest seed, one exercise", "2", "1", "4294967295", "1",
       Request({2}, 1, 4294967295u, true)},
      {"leading zeros", "02", "007", "0012", "1", Request({2}, 7, 12, true)},
      {"a seed of 21 digits, leading zeros", "1", "12", "000000000000000000007", "1",
       Request({1}, 12, 7, true)},
      {"a seed of 22 characters, leading zeros", "1", "12", "0000000000000000000007", "01",
       Request({1}, 12, 7, true)},
      {"levels in the teacher's order", "3,1", "5", "9", "1", Request({3, 1}, 5, 9, true)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The fields are filled by position, so the empty ones must stay in place. They stand for
    // parameters the address does not give, whose defaults are checked below.
    const SeriesRequestCheck check =
        ReadSeriesRequest({c.level, {}, {}, c.count, c.seed, {}, c.answers});
    EXPECT_TRUE(check.Passed);
    EXPECT_TRUE(check.Messages.empty());
    // The order of the levels is kept, not sorted: "3,1" gives 3 then 1.
    EXPECT_EQ(check.Request.Levels, c.request.Levels);
    EXPECT_EQ(check.Request.Forms, SeriesRequest().Forms);
    EXPECT_EQ(check.Request.Max, 10);
    EXPECT_EQ(check.Request.Versions, 1);
    EXPECT_EQ(check.Request.Count, c.request.Count);
    // Leading zeros are plain decimal: "0012" is 12, where reading it as octal would give 10. Nor
    // does length alone refuse a seed, as the 22-character one shows.
    EXPECT_EQ(check.Request.Seed, c.request.Seed);
    EXPECT_EQ(check.Request.WithAnswers, c.request.WithAnswers);
  }
}

TEST(ReadSeriesRequest, SaysWhatIsMissingOrWrong) {
  using Text = std::optional<std::string_view>;
  // An absent parameter, as opposed to one present but empty. When all four are absent or all four
  // empty, the answer is the same single message.
  const Text none;
  struct Case {
    const char *name;
    Text level, count, seed, answers;
    // A quoted value is cut past 40 bytes, counted in bytes and not in characters. With 39 letters
    // before a two-byte «é», a cut at 40 would fall inside it, so 39 bytes are kept.
    std::vector<std::string> messages;
  } const cases[] = {
      {"nothing asked",
       none,
       none,
       none,
       none,
       {"Cette adresse ne demande aucune fiche. Créez-en une avec le bouton « Fiche… » de "
        "Torvelle."}},
      {"all empty",
       "",
       "",
       "",
       "",
       {"Cette adresse ne demande aucune fiche. Créez-en une avec le bouton « Fiche… » de "
        "Torvelle."}},
      {"level missing",
       none,
       "12",
       "7",
       "1",
       {"Il manque le niveau (level) dans l'adresse de la fiche : 1, 2 ou 3."}},
      {"level 0", "0", "12", "7", "1", {LevelWrong("0")}},
      {"level too high", "4", "12", "7", "1", {LevelWrong("4")}},
      {"level with a sign", "+1", "12", "7", "1", {LevelWrong("+1")}},
      {"count missing",
       "1",
       none,
       "7",
       "1",
       {"Il manque le nombre d'exercices (count) dans l'adresse de la fiche : de 1 à 40."}},
      {"count 0",
       "1",
       "0",
       "7",
       "1",
       {"Le nombre d'exercices doit être un entier de 1 à 40, pas « 0 »."}},
      {"count 41",
       "1",
       "41",
       "7",
       "1",
       {"Le nombre d'exercices doit être un entier de 1 à 40, pas « 41 »."}},
      {"count with a space",
       "1",
       " 12",
       "7",
       "1",
       {"Le nombre d'exercices doit être un entier de 1 à 40, pas «  12 »."}},
      {"seed missing",
       "2",
       "12",
       none,
       "1",
       {"Il manque la graine du tirage (seed) dans l'adresse de la fiche : un entier de 0 à "
        "4294967295."}},
      {"seed too large",
       "2",
       "12",
       "4294967296",
       "1",
       {"La graine doit être un entier de 0 à 4294967295, pas « 4294967296 »."}},
      {"negative seed",
       "2",
       "12",
       "-1",
       "1",
       {"La graine doit être un entier de 0 à 4294967295, pas « -1 »."}},
      {"answers missing",
       "2",
       "12",
       "7",
       none,
       {"Il manque le choix du corrigé (answers) dans l'adresse de la fiche : 1 avec le "
        "corrigé, 0 sans."}},
      {"answers yes",
       "2",
       "12",
       "7",
       "oui",
       {"Le corrigé se choisit avec 1 (avec) ou 0 (sans), pas « oui »."}},
      {"all wrong, in order",
       "x",
       "99",
       "1e3",
       "2",
       {LevelWrong("x"), "Le nombre d'exercices doit être un entier de 1 à 40, pas « 99 ».",
        "La graine doit être un entier de 0 à 4294967295, pas « 1e3 ».",
        "Le corrigé se choisit avec 1 (avec) ou 0 (sans), pas « 2 »."}},
      {"a long value is cut",
       "1",
       "12",
       std::string_view("99999999999999999999999999999999999999999"),
       "1",
       {"La graine doit être un entier de 0 à 4294967295, pas « "
        "9999999999999999999999999999999999999999… »."}},
      {"a value of the longest length is quoted whole",
       "1",
       "12",
       std::string_view("9999999999999999999999999999999999999999"),
       "1",
       {"La graine doit être un entier de 0 à 4294967295, pas « "
        "9999999999999999999999999999999999999999 »."}},
      // 39 ASCII bytes then «é» (two bytes): the cut keeps whole characters.
      {"a cut never splits a character",
       "1",
       "12",
       std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaé!"),
       "1",
       {"La graine doit être un entier de 0 à 4294967295, pas « "
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa… »."}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SeriesRequestCheck check =
        ReadSeriesRequest({c.level, {}, {}, c.count, c.seed, {}, c.answers});
    // Seed 4294967296 shows why the range is checked before storing: kept in 32 bits it would
    // become 0, a good seed, and the address would pass.
    EXPECT_FALSE(check.Passed);
    // Compares number and order as well as wording: with four bad values, four messages come, for
    // level, count, seed and answers in turn, so reading does not stop at the first.
    EXPECT_EQ(check.Messages, c.messages);
  }
}

} // namespace
