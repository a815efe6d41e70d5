// SPDX-License-Identifier: MIT
#include "number/number_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "number/uint128.h"

namespace vorelta {
namespace {

struct Outcome {
  uint32_t bits = 0;
  bool rangeError = false;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << std::hex << "0x" << o.bits << (o.rangeError ? " ERANGE" : "");
}

Outcome general(bool negative, uint64_t digits, int64_t exponent) {
  errno = 0;
  const float single =
      singleOfDecimal(negative, ExtendedReal::fromUint64(digits), exponent);
  return {std::bit_cast<uint32_t>(single), errno == ERANGE};
}

std::optional<Outcome> shortRoad(bool negative, uint64_t digits,
                                 int64_t exponent) {
  errno = 0;
  float single;
  if (!singleOfShortDecimal(negative, digits, exponent, single)) {
    return std::nullopt;
  }
  return Outcome{std::bit_cast<uint32_t>(single), errno == ERANGE};
}

void expectSameOnBothRoads(bool negative, uint64_t digits, int64_t exponent) {
  std::string text = negative ? "-" : "";
  text.append(std::to_string(digits))
      .append("e")
      .append(std::to_string(exponent));
  SCOPED_TRACE(text);
  const std::optional<Outcome> fast = shortRoad(negative, digits, exponent);
  ASSERT_TRUE(fast.has_value());
  EXPECT_EQ(*fast, general(negative, digits, exponent));
}

constexpr uint64_t kMax = UINT64_MAX;
constexpr uint64_t kTop = uint64_t{1} << 63;

TEST(NumberValueTest, ShortRoadAgreesAtTheEdgesOfItsRange) {
  const uint64_t digits[] = {
      0,
      1,
      5,
      9,
      10,
      16777215,
      16777216,
      16777217,  // 2^24 + 1: a tie
      16777219,
      (uint64_t{1} << 53) + 1,
      (uint64_t{1} << 62) + 1,
      (uint64_t{1} << 62) + 3,  // times 10: ties of the 64-bit rounding
      kTop - 1,
      kTop,
      kTop + 1,
      9999999999999999999u,
      10000000000000000000u,
      kMax - 1,
      kMax,
      (uint64_t{1} << 53) - 1,  // the last integers of the double road
      uint64_t{1} << 53,
      33554431,  // 2^25 - 1: midpoints once divided by 2 or 4
      8388609,
      3402823466385288598u,  // * 10^20 just below the largest single,
      3402823466385288599u,  // and just above it
      3402823669209384634u,  // * 10^20 just below 2^128
  };
  for (uint64_t d : digits) {
    for (int64_t e :
         {-27, -26, -23, -22, -20, -1, 0, 1, 19, 20, 22, 23, 26, 27}) {
      for (bool negative : {false, true}) {
        expectSameOnBothRoads(negative, d, e);
      }
    }
  }
}

TEST(NumberValueTest, ShortRoadHandsOverBeyondTheExactPowers) {
  for (int64_t e : {-28, 28, -4000, 4000}) {
    float untouched = 7;
    EXPECT_FALSE(singleOfShortDecimal(false, 1, e, untouched)) << e;
    EXPECT_EQ(untouched, 7);
  }
  EXPECT_EQ(*shortRoad(true, 0, 27), (Outcome{0x80000000, false}));
  EXPECT_EQ(*shortRoad(false, 1, 27), (Outcome{0x6C4ECB8F, false}));
  EXPECT_EQ(*shortRoad(false, kMax, 27), (Outcome{0x7F7FFFFF, true}));
  EXPECT_EQ(*shortRoad(true, 1, -27), (Outcome{0x929E74D2, false}));
}

// Digits of every length (a random bit width, then random bits), all the
// exact exponents, both signs.
TEST(NumberValueTest, ShortRoadAgreesOnARandomSample) {
  std::mt19937_64 random(0x5107'7ED0);
  for (int i = 0; i < 1'000'000; ++i) {
    const uint64_t bits = random();
    const int width = static_cast<int>(bits % 64) + 1;
    const uint64_t digits = random() >> (64 - width);
    const auto exponent = static_cast<int64_t>((bits >> 8) % 55) - 27;
    const bool negative = ((bits >> 16) & 1) != 0;
    const std::optional<Outcome> fast = shortRoad(negative, digits, exponent);
    ASSERT_TRUE(fast.has_value());
    const Outcome expected = general(negative, digits, exponent);
    ASSERT_EQ(*fast, expected)
        << (negative ? "-" : "") << digits << "e" << exponent;
  }
}

// Digits whose quotient by 10^k lies on or within 2^-60 of a midpoint
// between two singles: an odd 25-bit M times 5^k, shifted to a width of 54
// to 64 bits, is M * 2^j * 10^k; the integers beside it come near M * 2^j.
TEST(NumberValueTest, ShortRoadAgreesBesideMidpointsOfSingles) {
  std::mt19937_64 random(0x3D1D'7017);
  for (int i = 0; i < 100'000; ++i) {
    const uint64_t bits = random();
    const uint64_t midpoint = (uint64_t{1} << 24) | (bits >> 40) | 1;
    const int k = static_cast<int>(bits % 23);
    uint64_t five = 1;
    for (int n = 0; n < k; ++n) five *= 5;
    const wide::UInt128 product = wide::multiply(midpoint, five);
    const int width = 54 + static_cast<int>((bits >> 8) % 11);
    const int shift = width - wide::bitWidth(product);
    const uint64_t digits = shift >= 0 ? wide::shiftLeft(product, shift).low
                                       : wide::shiftRight(product, -shift).low;
    for (uint64_t beside : {digits - 1, digits, digits + 1}) {
      const std::optional<Outcome> fast = shortRoad(false, beside, -k);
      ASSERT_TRUE(fast.has_value());
      ASSERT_EQ(*fast, general(false, beside, -k)) << beside << "e-" << k;
    }
  }
}

}  // namespace
}  // namespace vorelta
