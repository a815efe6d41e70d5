// formatFixedReal against the same steps carried out in the native 80-bit
// long double of x86-64, on a large seeded sample of single-precision values.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "timing/native_power_of_ten.h"
#include "timing/writer.h"

namespace vorelta {
namespace {

// Entry a is a double that is widened only when added, so its rounding to 53 bits is part of the
// steps compared.
constexpr double kHalfUnits[] = {
    5e-1,  5e-2,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7,  5e-8,  5e-9,  5e-10, 5e-11,
    5e-12, 5e-13, 5e-14, 5e-15, 5e-16, 5e-17, 5e-18, 5e-19, 5e-20, 5e-21,
};

// The fixed-point steps, written out once more in long double.
std::string nativeFixed(float value) {
  if (value == 0) return "0";
  std::string text = value < 0 ? "-" : "";
  float magnitude = std::fabs(value);
  // The estimate can be one too low: 1000 has binary exponent 9, so k = 22194 / 8192 = 2 and m =
  // 10, which the division by ten below turns into about 1 with k = 3.
  int k = std::ilogb(magnitude) * 2466 / 8192;
  long double m = magnitude;
  long double power = nativePowerOfTen(static_cast<uint64_t>(std::abs(k)));
  if (k > 0) m = m / power;
  if (k < 0) m = m * power;
  if (m < 1) {
    m = m * 10;
    k -= 1;
  }
  // Below 0 the leading digit lies past the sixth decimal and only zeros print; above 20 the half
  // unit is too small to change m.
  int a = k + 6;
  if (a >= 0 && a <= 20) m = m + static_cast<long double>(kHalfUnits[a]);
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
  // A negative n counts the zeros due after the point: k = -3 gives n = -2, so "0.00" comes before
  // the first digit of m.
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

class WriterReferenceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::numeric_limits<long double>::digits != 64) {
      GTEST_SKIP() << "long double is not the 80-bit extended format here";
    }
  }
};

void expectSameText(float value) {
  // A failed ASSERT_EQ leaves only this helper, so the caller's loop goes on to the next value.
  ASSERT_EQ(formatFixedReal(value), nativeFixed(value))
      << std::hexfloat << value;
}

TEST_F(WriterReferenceTest, RandomBitPatterns) {
  std::mt19937 random(1996);
  for (int i = 0; i < 300000; ++i) {
    float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    expectSameText(value);
  }
}

TEST_F(WriterReferenceTest, ValuesOfInterlaceSize) {
  // Small values and odd multiples of 1/128, where halfway cases live.
  std::mt19937 random(910);
  for (int i = 0; i < 200000; ++i) {
    // The integers stay below 2^24, so dividing by 128 is exact. 1/128 = 0.0078125 ends in a 5 at
    // the seventh decimal, which puts its odd multiples exactly between two six-decimal texts.
    expectSameText(
        static_cast<float>(static_cast<int>(random() % 2000001) - 1000000) /
        128.0f);
    expectSameText(std::ldexp(static_cast<float>(random() % 16777216),
                              static_cast<int>(random() % 80) - 60));
  }
}

}  // namespace
}  // namespace vorelta
