// SPDX-License-Identifier: MIT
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

#include "mon/writer.h"
#include "tests/reference/native_fixed_real.h"

namespace vorelta {
namespace {

class WriterReferenceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::numeric_limits<long double>::digits != 64) {
      GTEST_SKIP() << "long double is not the 80-bit extended format here";
    }
  }
};

void expectSameText(float value) {
  ASSERT_EQ(formatFixedReal(value), nativeFixedReal(value))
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
    expectSameText(
        static_cast<float>(static_cast<int>(random() % 2000001) - 1000000) /
        128.0f);
    expectSameText(std::ldexp(static_cast<float>(random() % 16777216),
                              static_cast<int>(random() % 80) - 60));
  }
}

}  // namespace
}  // namespace vorelta
