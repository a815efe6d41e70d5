// SPDX-License-Identifier: MIT
#ifndef VORELTA_TESTS_REFERENCE_NATIVE_POWER_OF_TEN_H_
#define VORELTA_TESTS_REFERENCE_NATIVE_POWER_OF_TEN_H_

// For the reference tests only: powerOfTen's loop in the native long double,
// which is the 80-bit extended format on x86-64.

#include <cstdint>

namespace vorelta {

inline long double nativePowerOfTen(uint64_t magnitude) {
  long double result = 1;
  long double power = 10;
  uint64_t count = magnitude;
  while (count != 0) {
    if (count % 2 == 1) {
      result = result * power;
      count -= 1;
    } else {
      power = power * power;
      count /= 2;
    }
  }
  return result;
}

}  // namespace vorelta

#endif  // VORELTA_TESTS_REFERENCE_NATIVE_POWER_OF_TEN_H_
