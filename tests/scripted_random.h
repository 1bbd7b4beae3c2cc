#pragma once

#include <stdexcept>
#include <vector>

#include "random.h"

// A random source that plays back a fixed list of values and records the bound
// of every request, so that a test can check the order of the draws.
class ScriptedRandom final : public RandomSource {
public:
  explicit ScriptedRandom(std::vector<int> values = {}) : values_(std::move(values)) {}

  void Append(const std::vector<int> &values) {
    values_.insert(values_.end(), values.begin(), values.end());
  }

  int Below(int n) override {
    if (next_ >= values_.size())
      throw std::logic_error("scripted random source ran out of values");
    const int value = values_[next_++];
    if (value < 0 || value >= n)
      throw std::logic_error("scripted value out of the requested range");
    bounds.push_back(n);
    return value;
  }

  bool Exhausted() const { return next_ == values_.size(); }

  std::vector<int> bounds; // every n asked for, in order

private:
  std::vector<int> values_;
  std::size_t next_ = 0;
};

// The scripted values that draw the given numbers and orientations: each
// number's magnitude, then (level 2 only) its sign, then the two orientations.
inline std::vector<int> DrawScript(int level, int a, int b, int c, int d, bool firstXFirst,
                                   bool secondXFirst) {
  std::vector<int> script;
  for (int n : {a, b, c, d})
    script.push_back((n < 0 ? -n : n) - 1);
  if (level == 2) {
    for (int n : {a, b, c, d})
      script.push_back(n < 0 ? 1 : 0);
  }
  script.push_back(firstXFirst ? 0 : 1);
  script.push_back(secondXFirst ? 0 : 1);
  return script;
}

// The scripted values that draw a level-3 identity: the form (0 the square of a
// sum, 1 of a difference, 2 the conjugates), a and b (1..10), the orientation.
inline std::vector<int> IdentityScript(int form, int a, int b, bool xFirst) {
  return {form, a - 1, b - 1, xFirst ? 0 : 1};
}
