// The engine's hot paths: a whole exercise played right (level 2 and level
// 3), failed checks and the hints for them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "answers.h"
#include "checks.h"
#include "diagnosis.h"
#include "exercise.h"
#include "random.h"
#include "scripted_random.h"

// Counts heap allocations, to show what the hot paths allocate.
static std::atomic<long> allocations{0};

void *operator new(std::size_t size) {
  ++allocations;
  if (void *p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Level-2 draws prepared in advance with their right answers, so that only
// the engine's own work is timed.
struct Prepared {
  std::vector<int> script;
  answers::Answers right;
};

const std::vector<Prepared> &Pool() {
  static const std::vector<Prepared> pool = [] {
    std::vector<Prepared> pool;
    SeededRandom random(42);
    for (int k = 0; k < 1024; ++k) {
      Exercise e;
      e.Level = 2;
      DrawCoefficients(e, random);
      pool.push_back(
          {DrawScript(2, e.A, e.B, e.C, e.D, e.FirstXFirst, e.SecondXFirst), answers::Solve(e)});
    }
    return pool;
  }();
  return pool;
}

// The first prepared exercise, drawn.
Exercise FirstExercise() {
  Exercise e;
  e.Level = 2;
  ScriptedRandom random(Pool()[0].script);
  DrawCoefficients(e, random);
  return e;
}

void ReportAllocations(benchmark::State &state, long before) {
  state.counters["allocs"] =
      benchmark::Counter(double(allocations - before), benchmark::Counter::kAvgIterations);
}

// Draws each prepared exercise in turn at `level` and plays its three rows
// right.
void PlayRight(benchmark::State &state, const std::vector<Prepared> &pool, int level) {
  std::size_t k = 0;
  const long before = allocations;
  for (auto _ : state) {
    const Prepared &p = pool[k++ % pool.size()];
    ScriptedRandom random(p.script);
    Exercise e;
    e.Level = static_cast<std::int8_t>(level);
    DrawCoefficients(e, random);
    const auto &x = p.right.expansion;
    const auto &r = p.right.reduction;
    bool passed = CheckExpansion(e, x[0], x[1], x[2], x[3]).Passed;
    passed &= CheckReduction(e, r[0], r[1], r[2]).Passed;
    passed &= CheckFinalExpression(e, p.right.final).Passed;
    if (!passed)
      state.SkipWithError("a right answer failed");
    benchmark::DoNotOptimize(e);
  }
  ReportAllocations(state, before);
}

void WholeExercise(benchmark::State &state) {
  PlayRight(state, Pool(), 2);
}
BENCHMARK(WholeExercise);

// Level-3 draws prepared in advance in the same way.
const std::vector<Prepared> &IdentityPool() {
  static const std::vector<Prepared> pool = [] {
    std::vector<Prepared> pool;
    SeededRandom random(42);
    for (int k = 0; k < 1024; ++k) {
      Exercise e;
      e.Level = 3;
      DrawCoefficients(e, random);
      const int form = static_cast<int>(e.Form) - 1;
      const int number = e.B < 0 ? -e.B : e.B;
      const int a = e.FirstXFirst ? e.A : number, b = e.FirstXFirst ? number : e.A;
      pool.push_back({IdentityScript(form, a, b, e.FirstXFirst), answers::Solve(e)});
    }
    return pool;
  }();
  return pool;
}

// A whole level-3 exercise played right: (a+b)², (a-b)² or (a+b)(a-b).
void WholeLevelThreeExercise(benchmark::State &state) {
  PlayRight(state, IdentityPool(), 3);
}
BENCHMARK(WholeLevelThreeExercise);

void WrongExpansion(benchmark::State &state) {
  Exercise e = FirstExercise();
  const auto &x = Pool()[0].right.expansion;
  const long before = allocations;
  for (auto _ : state) {
    // Right until the last field, which repeats the first: all four fields are
    // examined and the flag test reports the missing term.
    const CheckResult result = CheckExpansion(e, x[0], x[1], x[2], x[0]);
    benchmark::DoNotOptimize(result);
  }
  ReportAllocations(state, before);
}
BENCHMARK(WrongExpansion);

void WrongReduction(benchmark::State &state) {
  Exercise e = FirstExercise();
  const auto &x = Pool()[0].right.expansion;
  CheckExpansion(e, x[0], x[1], x[2], x[3]);
  const long before = allocations;
  for (auto _ : state) {
    const CheckResult result = CheckReduction(e, "3x2", "", "(-17x)");
    benchmark::DoNotOptimize(result);
  }
  ReportAllocations(state, before);
}
BENCHMARK(WrongReduction);

// The hint for a row-1 repetition and for a wrong row 3, the two that do the
// most work: the row replayed, and an expression read and compared with the
// product.
void DiagnoseFailedRows(benchmark::State &state) {
  Exercise e = FirstExercise();
  const auto &right = Pool()[0].right;
  const auto &x = right.expansion;
  const auto &r = right.reduction;
  CheckExpansion(e, x[0], x[1], x[2], x[3]);
  CheckReduction(e, r[0], r[1], r[2]);
  const std::vector<std::string_view> rowOne = {x[0], x[1], x[2], x[0]};
  const std::string wrong = "3x²-15x-2x+10";
  const std::vector<std::string_view> rowThree = {wrong};
  const long before = allocations;
  for (auto _ : state) {
    const std::optional<Hint> one = Diagnose(e, 1, rowOne);
    const std::optional<Hint> three = Diagnose(e, 3, rowThree);
    if (!one || !three)
      state.SkipWithError("a failed row without a hint");
    benchmark::DoNotOptimize(one);
    benchmark::DoNotOptimize(three);
  }
  ReportAllocations(state, before);
}
BENCHMARK(DiagnoseFailedRows);

} // namespace

BENCHMARK_MAIN();
