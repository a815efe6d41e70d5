// SPDX-License-Identifier: MIT
#include "number/number_value.h"

#include <gtest/gtest.h>

#include <bit>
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
  Range range = Range::kWithin;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << std::hex << "0x" << o.bits << " range " << static_cast<int>(o.range);
}

Outcome outcomeOf(SingleValue value) {
  return {std::bit_cast<uint32_t>(value.value), value.range};
}

Outcome general(bool negative, uint64_t digits, int64_t exponent) {
  return outcomeOf(singleByExtendedSteps(
      negative, ExtendedReal::fromUint64(digits), exponent));
}

std::optional<Outcome> exactProduct(bool negative, uint64_t digits,
                                    int64_t exponent) {
  SingleValue value;
  if (!singleByExactProduct(negative, digits, exponent, value)) {
    return std::nullopt;
  }
  return outcomeOf(value);
}

std::optional<Outcome> doubleMultiply(bool negative, uint64_t digits,
                                      int64_t exponent) {
  float magnitude;
  if (!singleByDoubleMultiply(digits, exponent, magnitude)) {
    return std::nullopt;
  }
  return outcomeOf({negative ? -magnitude : magnitude, Range::kWithin});
}

// The exact product decides every number within its powers; the double
// multiply, where it decides, gives the same too; and so does the whole
// pipeline.
void expectSameOnEveryTier(bool negative, uint64_t digits, int64_t exponent) {
  const Outcome expected = general(negative, digits, exponent);
  const std::optional<Outcome> exact = exactProduct(negative, digits, exponent);
  ASSERT_TRUE(exact.has_value());
  ASSERT_EQ(*exact, expected);
  if (std::optional<Outcome> quick =
          doubleMultiply(negative, digits, exponent)) {
    ASSERT_EQ(*quick, expected);
  }
  ASSERT_EQ(outcomeOf(singleOf({negative, digits, false, {}, exponent})),
            expected);
}

constexpr uint64_t kMax = UINT64_MAX;
constexpr uint64_t kTop = uint64_t{1} << 63;

TEST(NumberValueTest, FastTiersAgreeAtTheEdgesOfTheirRanges) {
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
      (uint64_t{1} << 53) - 1,  // the last integers exact in a double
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
        SCOPED_TRACE(std::to_string(d) + "e" + std::to_string(e));
        expectSameOnEveryTier(negative, d, e);
      }
    }
  }
}

TEST(NumberValueTest, FastTiersHandOverBeyondTheirPowers) {
  for (int64_t e : {-28, 28, -4000, 4000}) {
    EXPECT_FALSE(exactProduct(false, 1, e)) << e;
  }
  for (int64_t e : {-23, 20, -4000, 4000}) {
    EXPECT_FALSE(doubleMultiply(false, 1, e)) << e;
  }
  EXPECT_EQ(*exactProduct(true, 0, 27), (Outcome{0x80000000, Range::kWithin}));
  EXPECT_EQ(*exactProduct(false, 1, 27), (Outcome{0x6C4ECB8F, Range::kWithin}));
  EXPECT_EQ(*exactProduct(false, kMax, 27),
            (Outcome{0x7F7FFFFF, Range::kLimited}));
  EXPECT_EQ(*exactProduct(true, 1, -27), (Outcome{0x929E74D2, Range::kWithin}));
  EXPECT_EQ(general(false, 1, -50), (Outcome{0, Range::kBecameZero}));
  EXPECT_EQ(general(false, 0, -50), (Outcome{0, Range::kWithin}));
}

// Digits of every length (a random bit width, then random bits), all the
// exact exponents, both signs.
TEST(NumberValueTest, FastTiersAgreeOnARandomSample) {
  std::mt19937_64 random(0x5107'7ED0);
  for (int i = 0; i < 1'000'000; ++i) {
    const uint64_t bits = random();
    const int width = static_cast<int>(bits % 64) + 1;
    const uint64_t digits = random() >> (64 - width);
    const auto exponent = static_cast<int64_t>((bits >> 8) % 55) - 27;
    const bool negative = ((bits >> 16) & 1) != 0;
    std::string text = negative ? "-" : "";
    text.append(std::to_string(digits))
        .append("e")
        .append(std::to_string(exponent));
    SCOPED_TRACE(text);
    expectSameOnEveryTier(negative, digits, exponent);
  }
}

// Digits whose quotient by 10^k lies on or within 2^-60 of a midpoint
// between two singles: an odd 25-bit M times 5^k, shifted to a width of 54
// to 64 bits, is M * 2^j * 10^k; the integers beside it come near M * 2^j.
TEST(NumberValueTest, FastTiersAgreeBesideMidpointsOfSingles) {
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
      SCOPED_TRACE(std::to_string(beside) + "e-" + std::to_string(k));
      expectSameOnEveryTier(false, beside, -k);
    }
  }
}

}  // namespace
}  // namespace vorelta
