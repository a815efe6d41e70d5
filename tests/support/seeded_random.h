// SPDX-License-Identifier: MIT
#ifndef VORELTA_TESTS_SUPPORT_SEEDED_RANDOM_H_
#define VORELTA_TESTS_SUPPORT_SEEDED_RANDOM_H_

#include <cstdint>

namespace vorelta_test {

/// splitmix64, seeded: small, and the same numbers on every platform, so a
/// sample of generated records is the same on every run.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}

  /// A number from `low` to `high`, both included.
  uint64_t between(uint64_t low, uint64_t high) {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return low + (z ^ (z >> 31)) % (high - low + 1);
  }

 private:
  uint64_t state_;
};

}  // namespace vorelta_test

#endif  // VORELTA_TESTS_SUPPORT_SEEDED_RANDOM_H_
