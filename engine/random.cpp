#include "random.h"

#include <chrono>

int SeededRandom::Below(int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(generator_);
}

ClockRandom::ClockRandom()
    : SeededRandom(static_cast<std::uint32_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}
