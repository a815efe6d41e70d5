// SPDX-License-Identifier: MIT
#ifndef VORELTA_TESTS_REFERENCE_NATIVE_FIXED_REAL_H_
#define VORELTA_TESTS_REFERENCE_NATIVE_FIXED_REAL_H_

// For the reference tests and fuzz targets only: formatFixedReal in the
// native long double, which is the 80-bit extended format on x86-64.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/reference/native_power_of_ten.h"

namespace vorelta {

inline constexpr double kNativeHalfUnits[] = {
    5e-1,  5e-2,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7,  5e-8,  5e-9,  5e-10, 5e-11,
    5e-12, 5e-13, 5e-14, 5e-15, 5e-16, 5e-17, 5e-18, 5e-19, 5e-20, 5e-21,
};

/// formatFixedReal's steps, written out once more in long double.
inline std::string nativeFixedReal(float value) {
  if (value == 0) return "0";
  std::string text = value < 0 ? "-" : "";
  float magnitude = std::fabs(value);
  int k = std::ilogb(magnitude) * 2466 / 8192;
  long double m = magnitude;
  long double power = nativePowerOfTen(static_cast<uint64_t>(std::abs(k)));
  if (k > 0) m = m / power;
  if (k < 0) m = m * power;
  if (m < 1) {
    m = m * 10;
    k -= 1;
  }
  int a = k + 6;
  if (a >= 0 && a <= 20) m = m + static_cast<long double>(kNativeHalfUnits[a]);
  if (m >= 10) {
    m = m / 10;
    k += 1;
  }
  auto digit = [&] {
    auto d = static_cast<uint64_t>(m);
    text += static_cast<char>('0' + d);
    m = m - static_cast<long double>(d);
    m = m * 10;
  };
  int n = k + 1;
  if (n >= 1) {
    for (; n > 0; --n) digit();
  } else {
    text += '0';
  }
  text += '.';
  for (int i = 0; i < 6; ++i) {
    if (n < 0) {
      text += '0';
      ++n;
    } else {
      digit();
    }
  }
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace vorelta

#endif  // VORELTA_TESTS_REFERENCE_NATIVE_FIXED_REAL_H_
