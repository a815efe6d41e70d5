// SPDX-License-Identifier: MIT
// Compares ExtendedReal bit for bit with the native long double of x86-64,
// which is the x87 extended format rounding to nearest at 64-bit precision.
// Elsewhere long double is another format and every test is skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "number/extended_real.h"
#include "tests/reference/native_power_of_ten.h"

namespace vorelta {
namespace {

constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
constexpr uint32_t kMaxFiniteBiased = 0x7FFE;
constexpr uint32_t kBiasOfOne = 16383;

// In memory the x87 encoding is the significand followed by the sign and
// exponent; a long double may be padded beyond those ten bytes.
constexpr size_t kX87Bytes = 10;
constexpr size_t kNativeBytes = std::max(sizeof(long double), kX87Bytes);

long double toNative(const ExtendedReal& x) {
  const uint64_t significand = x.x87Significand();
  const uint16_t signExponent = x.x87SignExponent();
  unsigned char bytes[kNativeBytes] = {};
  std::memcpy(bytes, &significand, sizeof significand);
  std::memcpy(bytes + sizeof significand, &signExponent, sizeof signExponent);
  long double native;
  std::memcpy(&native, bytes, sizeof native);
  return native;
}

ExtendedReal fromNative(long double native) {
  unsigned char bytes[kNativeBytes] = {};
  std::memcpy(bytes, &native, sizeof native);
  uint64_t significand;
  uint16_t signExponent;
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&signExponent, bytes + sizeof significand, sizeof signExponent);
  return ExtendedReal::fromX87Bits(signExponent, significand);
}

std::string describe(const ExtendedReal& x) {
  char text[80];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64 " (%La)",
                x.x87SignExponent(), x.x87Significand(), toNative(x));
  return text;
}

// NaNs match whatever their sign and payload.
::testing::AssertionResult sameBits(const ExtendedReal& actual,
                                    long double native) {
  const ExtendedReal expected = fromNative(native);
  if ((actual.isNaN() && expected.isNaN()) ||
      (actual.x87SignExponent() == expected.x87SignExponent() &&
       actual.x87Significand() == expected.x87Significand())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got " << describe(actual) << ", long double gives "
         << describe(expected);
}

::testing::AssertionResult sameFloat(float actual, float native) {
  if ((std::isnan(actual) && std::isnan(native)) ||
      std::bit_cast<uint32_t>(actual) == std::bit_cast<uint32_t>(native)) {
    return ::testing::AssertionSuccess();
  }
  char text[120];
  std::snprintf(text, sizeof text,
                "got %a (%08" PRIX32 "), long double gives %a (%08" PRIX32 ")",
                static_cast<double>(actual), std::bit_cast<uint32_t>(actual),
                static_cast<double>(native), std::bit_cast<uint32_t>(native));
  return ::testing::AssertionFailure() << text;
}

// The value with this sign and biased exponent; the integer bit follows the
// exponent, as a valid encoding requires.
ExtendedReal encoded(bool negative, uint32_t biased, uint64_t significand) {
  if (biased > kMaxFiniteBiased) return ExtendedReal::infinity(negative);
  const uint64_t withIntegerBit =
      biased == 0 ? significand & ~kIntegerBit : significand | kIntegerBit;
  const auto signExponent =
      static_cast<uint16_t>((negative ? 0x8000u : 0u) | biased);
  return ExtendedReal::fromX87Bits(signExponent, withIntegerBit);
}

ExtendedReal withSign(const ExtendedReal& x, bool negative) {
  return negative ? x.negated() : x;
}

// Many significands end in a run of zeros, so that exact results and ties
// come up often; some have only their two leading and two trailing bits,
// near a power of two, where a difference loses its leading bit.
uint64_t randomSignificand(std::mt19937_64& random) {
  const uint64_t bits = random();
  switch (random() % 4) {
    case 0:
      return bits;
    case 1:
    case 2:
      return bits & (~uint64_t{0} << (random() % 64));
    default:
      return bits & 0xC000000000000003;
  }
}

ExtendedReal specialValue(uint64_t pick) {
  const ExtendedReal values[] = {
      ExtendedReal(),                                   // 0
      ExtendedReal::infinity(),                         //
      ExtendedReal::fromX87Bits(0, 1),                  // smallest subnormal
      ExtendedReal::fromX87Bits(0, kIntegerBit - 1),    // largest subnormal
      ExtendedReal::fromX87Bits(1, kIntegerBit),        // smallest normal
      ExtendedReal::fromX87Bits(0x7FFE, ~uint64_t{0}),  // largest finite
      ExtendedReal::fromUint64(1),                      //
      ExtendedReal::fromX87Bits(0xFFFF, 0xC000000000000000),  // NaN
  };
  return values[pick % std::size(values)];
}

ExtendedReal randomOperand(std::mt19937_64& random) {
  const bool negative = random() % 2 == 0;
  const uint64_t significand = randomSignificand(random);
  const uint64_t pick = random();
  const uint64_t spread = pick >> 8;
  switch (pick % 8) {
    case 0:  // anywhere in the finite range, subnormals included
    case 1:
      return encoded(negative, spread % (kMaxFiniteBiased + 1), significand);
    case 2:  // near overflow
      return encoded(negative, kMaxFiniteBiased - spread % 80, significand);
    case 3:  // subnormal or near the smallest normal
      return encoded(negative, spread % 80, significand);
    case 4:  // around 1
      return encoded(negative, kBiasOfOne - 70 + spread % 140, significand);
    case 5:
      return withSign(ExtendedReal::fromUint64(spread % 1000), negative);
    case 6:
      return withSign(specialValue(spread), negative);
    default:  // any bit pattern but the NaNs
      return encoded(negative, spread % 0x8000, random());
  }
}

// A second operand for `a`: of nearly the same magnitude, for cancellation,
// or placed just past the 64 bits of `a`, where alignment loses bits.
ExtendedReal partnerOf(const ExtendedReal& a, std::mt19937_64& random) {
  if (a.isNaN() || a.isInfinite()) return a;
  const int biased = a.x87SignExponent() & 0x7FFF;
  const int gap = random() % 2 == 0 ? static_cast<int>(random() % 3) - 1
                                    : -60 - static_cast<int>(random() % 8);
  const uint64_t changedBits = random() & (~uint64_t{0} >> (random() % 64));
  const uint64_t significand = random() % 2 == 0
                                   ? a.x87Significand() ^ changedBits
                                   : randomSignificand(random);
  return encoded(random() % 2 == 0,
                 static_cast<uint32_t>(std::clamp(biased + gap, 0, 0x7FFE)),
                 significand);
}

// Magnitudes from below the smallest subnormal float to above the largest.
ExtendedReal randomNearFloatRange(std::mt19937_64& random) {
  const auto biased = static_cast<uint32_t>(kBiasOfOne - 160 + random() % 290);
  return encoded(random() % 2 == 0, biased, randomSignificand(random));
}

// The number reader's decimal conversion, written once for each type.
struct DecimalText {
  std::string digits;
  int64_t fractionDigits = 0;
  int64_t exponent = 0;  // the written exponent part
  bool negative = false;
};

ExtendedReal decimalToExtended(const DecimalText& text) {
  const ExtendedReal ten = ExtendedReal::fromUint64(10);
  ExtendedReal value;
  for (char digit : text.digits) {
    value = value * ten;
    value =
        value + ExtendedReal::fromUint64(static_cast<uint64_t>(digit - '0'));
  }
  const int64_t scale = text.exponent - text.fractionDigits;
  if (scale > 0) value = value * powerOfTen(static_cast<uint64_t>(scale));
  if (scale < 0) value = value / powerOfTen(static_cast<uint64_t>(-scale));
  return text.negative ? value.negated() : value;
}

long double decimalToNative(const DecimalText& text) {
  long double value = 0;
  for (char digit : text.digits) {
    value = value * 10;
    value = value + static_cast<long double>(digit - '0');
  }
  const int64_t scale = text.exponent - text.fractionDigits;
  if (scale > 0) value = value * nativePowerOfTen(static_cast<uint64_t>(scale));
  if (scale < 0)
    value = value / nativePowerOfTen(static_cast<uint64_t>(-scale));
  return text.negative ? -value : value;
}

DecimalText randomDecimal(std::mt19937_64& random) {
  DecimalText text;
  const auto length = static_cast<int64_t>(1 + random() % 25);
  for (int64_t i = 0; i < length; ++i) {
    text.digits += static_cast<char>('0' + random() % 10);
  }
  text.fractionDigits = static_cast<int64_t>(random() % (length + 1));
  // Half of the exponents keep the value near the range of floats.
  text.exponent = random() % 2 == 0
                      ? static_cast<int64_t>(random() % 10001) - 5000
                      : static_cast<int64_t>(random() % 121) - 60;
  text.negative = random() % 2 == 0;
  return text;
}

std::string describe(const DecimalText& text) {
  return (text.negative ? "-" : "") + text.digits + " with " +
         std::to_string(text.fractionDigits) + " fraction digits, e" +
         std::to_string(text.exponent);
}

class ExtendedRealReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::numeric_limits<long double>::digits != 64) {
      GTEST_SKIP() << "long double is not the x87 extended format here";
    }
  }

  std::mt19937_64 random_{0x5EED'F00D'2024};
};

constexpr int kOperandPairs = 300'000;

TEST_F(ExtendedRealReferenceTest, ArithmeticMatchesLongDouble) {
  struct Operation {
    const char* name;
    ExtendedReal (*extended)(const ExtendedReal&, const ExtendedReal&);
    long double (*native)(long double, long double);
  };
  const Operation operations[] = {
      {"+", [](const ExtendedReal& a, const ExtendedReal& b) { return a + b; },
       [](long double x, long double y) { return x + y; }},
      {"-", [](const ExtendedReal& a, const ExtendedReal& b) { return a - b; },
       [](long double x, long double y) { return x - y; }},
      {"*", [](const ExtendedReal& a, const ExtendedReal& b) { return a * b; },
       [](long double x, long double y) { return x * y; }},
      {"/", [](const ExtendedReal& a, const ExtendedReal& b) { return a / b; },
       [](long double x, long double y) { return x / y; }},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    for (int i = 0; i < kOperandPairs; ++i) {
      const ExtendedReal a = randomOperand(random_);
      const ExtendedReal b =
          random_() % 4 == 0 ? partnerOf(a, random_) : randomOperand(random_);
      ASSERT_TRUE(sameBits(operation.extended(a, b),
                           operation.native(toNative(a), toNative(b))))
          << describe(a) << " " << operation.name << " " << describe(b);
    }
  }
}

TEST_F(ExtendedRealReferenceTest, ToFloatMatchesLongDouble) {
  for (int i = 0; i < kOperandPairs; ++i) {
    const ExtendedReal x = random_() % 2 == 0 ? randomNearFloatRange(random_)
                                              : randomOperand(random_);
    ASSERT_TRUE(sameFloat(x.toFloat(), static_cast<float>(toNative(x))))
        << describe(x);
  }
}

TEST_F(ExtendedRealReferenceTest, DecimalConversionMatchesLongDouble) {
  const std::string manyNines(4940, '9');  // overflows while accumulating
  const DecimalText limits[] = {
      {"1", 0, 4932},                     // below the largest finite value
      {"12", 1, 4932},                    // above it
      {"1189731495357231765", 18, 4932},  // the largest finite value
      {"118973149535723176505", 20, 4932},
      {"9999999999999999999999999", 0, 4908},
      {"36451995318824746", 16, -4951},  // the smallest subnormal
      {"18225997659412373", 16, -4951},  // half of it
      {"1", 0, -4951},
      {"1", 0, -4952},
      {"1", 0, -5000},
      {"1", 0, 5000},
      {"0", 0, 5000},  // 0 * infinity
      {"0", 0, -5000},
      {"1", 0, 100'000},
      {"1", 0, -100'000},
      {"1", 0, int64_t{1} << 40},
      {"34028235", 7, 38},  // the largest float
      {"340282357", 8, 38},
      {"340282367", 8, 38},   // above the largest float
      {"140129846", 8, -45},  // the smallest subnormal float
      {"700649232", 8, -46},  // half of it
      {"117549435", 8, -38},  // the smallest normal float
      {"1", 0, 39},
      {"1", 0, -50},
      {manyNines, 0, 0},
      {manyNines, 4940, 0},
  };
  for (const DecimalText& text : limits) {
    SCOPED_TRACE(describe(text));
    const ExtendedReal extended = decimalToExtended(text);
    const long double native = decimalToNative(text);
    EXPECT_TRUE(sameBits(extended, native));
    EXPECT_TRUE(sameFloat(extended.toFloat(), static_cast<float>(native)));
  }
  constexpr int kTexts = 200'000;
  for (int i = 0; i < kTexts; ++i) {
    const DecimalText text = randomDecimal(random_);
    const ExtendedReal extended = decimalToExtended(text);
    const long double native = decimalToNative(text);
    ASSERT_TRUE(sameBits(extended, native)) << describe(text);
    ASSERT_TRUE(sameFloat(extended.toFloat(), static_cast<float>(native)))
        << describe(text);
  }
}

TEST_F(ExtendedRealReferenceTest, PowerOfTenMatchesLongDouble) {
  for (uint64_t k = 0; k <= 6000; ++k) {
    ASSERT_TRUE(sameBits(powerOfTen(k), nativePowerOfTen(k))) << "10^" << k;
  }
}

}  // namespace
}  // namespace vorelta
