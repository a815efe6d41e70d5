// SPDX-License-Identifier: MIT
#ifndef VORELTA_TESTS_SUPPORT_SEEDED_RANDOM_H_
#define VORELTA_TESTS_SUPPORT_SEEDED_RANDOM_H_

#include <cstddef>
#include <cstdint>

namespace vorelta_test {

/// splitmix64, seeded: small, and the same numbers on every platform, so a
/// sample of generated records, or a generated file, is the same on every
/// run.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  /// A number from `low` to `high`, both included.
  uint64_t between(uint64_t low, uint64_t high) {
    return low + next() % (high - low + 1);
  }
  /// A number below `count`, which is not 0.
  size_t below(size_t count) { return static_cast<size_t>(next() % count); }
  /// True `percent` times in a hundred.
  bool chance(unsigned percent) { return next() % 100 < percent; }

 private:
  uint64_t state_;
};

}  // namespace vorelta_test

#endif  // VORELTA_TESTS_SUPPORT_SEEDED_RANDOM_H_
