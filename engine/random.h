#pragma once

#include <random>

// Where the draw takes its randomness from. The program uses ClockRandom;
// tests pass a scripted source so that every draw is known in advance.
class RandomSource {
public:
  virtual ~RandomSource() = default;
  // A uniform integer in 0..n-1, for n >= 1.
  virtual int Below(int n) = 0;
};

// A standard generator seeded once from the clock.
class ClockRandom final : public RandomSource {
public:
  ClockRandom();
  int Below(int n) override;

private:
  std::mt19937 generator_;
};
