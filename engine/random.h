#pragma once

#include <cstdint>
#include <random>

// Where the draw takes its randomness from. The program uses ClockRandom;
// tests pass a scripted source so that every draw is known in advance.
class RandomSource {
public:
  virtual ~RandomSource() = default;
  // A uniform integer in 0..n-1, for n >= 1.
  virtual int Below(int n) = 0;
};

// A standard generator from a given seed: the same seed gives the same
// draws (a worksheet's --seed, tests, benchmarks), with every compiler and
// standard library, WebAssembly included.
class SeededRandom : public RandomSource {
public:
  explicit SeededRandom(std::uint32_t seed) : generator_(seed) {}
  int Below(int n) override;

private:
  std::mt19937 generator_;
};

// The same generator seeded once from the clock.
class ClockRandom final : public SeededRandom {
public:
  ClockRandom();
};
