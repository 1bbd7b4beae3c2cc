#include "random.h"

#include <chrono>

int SeededRandom::Below(int n) {
  // Not std::uniform_int_distribution, whose algorithm each standard library
  // chooses: the same seed must give the same sheet in the program and in the
  // page (built with another library). mt19937's numbers are the same
  // everywhere; values from the incomplete last span of n are redrawn, so
  // that every result is equally likely.
  const std::uint64_t span = std::uint64_t{1} << 32;
  const auto bound = static_cast<std::uint64_t>(n);
  const std::uint64_t limit = span - span % bound;
  std::uint64_t value = generator_();
  while (value >= limit)
    value = generator_();
  return static_cast<int>(value % bound);
}

ClockRandom::ClockRandom()
    : SeededRandom(static_cast<std::uint32_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}
