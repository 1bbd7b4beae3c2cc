#include "random.h"

#include <chrono>

ClockRandom::ClockRandom()
    : generator_(static_cast<std::mt19937::result_type>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

int ClockRandom::Below(int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(generator_);
}
