// SPDX-License-Identifier: MIT
#include "number/extended_real.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <vector>

namespace vorelta {
namespace {

constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
constexpr uint64_t kAllOnes = ~uint64_t{0};

// The x87 encoding of a value, compared whole so that a failure shows both
// fields.
struct Bits {
  uint16_t signExponent = 0;
  uint64_t significand = 0;
  bool operator==(const Bits&) const = default;
};

Bits bitsOf(const ExtendedReal& x) {
  return {x.x87SignExponent(), x.x87Significand()};
}

// As %La prints a long double: the leading hex digit holds the integer bit
// and three fraction bits.
void PrintTo(const Bits& bits, std::ostream* out) {
  const int biased = bits.signExponent & 0x7FFF;
  const int exponent = (biased == 0 ? 1 : biased) - 16383 - 3;
  char text[80];
  std::snprintf(text, sizeof text,
                "%04X:%016" PRIX64 " (%s0x%X.%015" PRIX64 "p%+d)",
                bits.signExponent, bits.significand,
                (bits.signExponent & 0x8000) != 0 ? "-" : "",
                static_cast<unsigned>(bits.significand >> 60),
                bits.significand & (kAllOnes >> 4), exponent);
  *out << text;
}

struct SingleBits {
  uint32_t value = 0;
  bool operator==(const SingleBits&) const = default;
};

void PrintTo(const SingleBits& bits, std::ostream* out) {
  char text[48];
  std::snprintf(text, sizeof text, "%a (%08" PRIX32 ")",
                static_cast<double>(std::bit_cast<float>(bits.value)),
                bits.value);
  *out << text;
}

ExtendedReal x87(uint16_t signExponent, uint64_t significand) {
  return ExtendedReal::fromX87Bits(signExponent, significand);
}
ExtendedReal integer(uint64_t value) { return ExtendedReal::fromUint64(value); }
ExtendedReal real(double value) { return ExtendedReal::fromDouble(value); }

// Boundaries of the range.
const ExtendedReal kSmallestSubnormal = x87(0x0000, 1);  // 2^-16445
const ExtendedReal kLargestSubnormal = x87(0x0000, kIntegerBit - 1);
const ExtendedReal kSmallestNormal = x87(0x0001, kIntegerBit);  // 2^-16382
const ExtendedReal kLargestFinite = x87(0x7FFE, kAllOnes);
const ExtendedReal kInfinity = ExtendedReal::infinity();
const ExtendedReal kZero;
const ExtendedReal kMinusZero = kZero.negated();
constexpr Bits kInfinityBits{0x7FFF, kIntegerBit};
constexpr Bits kMinusInfinityBits{0xFFFF, kIntegerBit};

struct Case {
  const char* name;
  ExtendedReal actual;
  Bits expected;
};

void expectBits(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bitsOf(c.actual), c.expected);
  }
}

TEST(ExtendedRealTest, ConversionsAreExact) {
  expectBits({
      {"0", integer(0), {0x0000, 0}},
      {"1", integer(1), {0x3FFF, kIntegerBit}},
      {"10", integer(10), {0x4002, 0xA000000000000000}},
      {"2^63 + 1", integer(kIntegerBit + 1), {0x403E, kIntegerBit + 1}},
      {"2^64 - 1", integer(kAllOnes), {0x403E, kAllOnes}},
      {"-0.0", real(-0.0), {0x8000, 0}},
      {"-0.75", real(-0.75), {0xBFFE, 0xC000000000000000}},
      {"largest double",
       real(0x1.fffffffffffffp+1023),
       {0x43FE, 0xFFFFFFFFFFFFF800}},
      {"smallest normal double", real(0x1p-1022), {0x3C01, kIntegerBit}},
      {"largest subnormal double",
       real(0x0.fffffffffffffp-1022),
       {0x3C00, 0xFFFFFFFFFFFFF000}},
      {"smallest subnormal double", real(0x1p-1074), {0x3BCD, kIntegerBit}},
      {"-infinity double", real(-HUGE_VAL), kMinusInfinityBits},
      {"-1.5f", ExtendedReal::fromFloat(-1.5f), {0xBFFF, 0xC000000000000000}},
      {"largest float",
       ExtendedReal::fromFloat(0x1.fffffep+127f),
       {0x407E, 0xFFFFFF0000000000}},
      {"smallest subnormal float",
       ExtendedReal::fromFloat(0x1p-149f),
       {0x3F6A, kIntegerBit}},
      {"infinity float", ExtendedReal::fromFloat(HUGE_VALF), kInfinityBits},
  });
}

TEST(ExtendedRealTest, X87EncodingRoundTripsAndClassifies) {
  struct Encoding {
    Bits bits;
    bool zero;
    bool infinite;
  };
  const Encoding encodings[] = {
      {{0x0000, 0}, true, false},
      {{0x8000, 0}, true, false},
      {{0x0000, 1}, false, false},                // smallest subnormal
      {{0x8000, kIntegerBit - 1}, false, false},  // largest subnormal
      {{0x0001, kIntegerBit}, false, false},      // smallest normal
      {{0x3FFF, kIntegerBit}, false, false},      // 1
      {{0xFFFE, kAllOnes}, false, false},         // -largest finite
      {kInfinityBits, false, true},
      {kMinusInfinityBits, false, true},
  };
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(::testing::PrintToString(e.bits));
    const ExtendedReal x = x87(e.bits.signExponent, e.bits.significand);
    EXPECT_EQ(bitsOf(x), e.bits);
    EXPECT_EQ(x.isZero(), e.zero);
    EXPECT_EQ(x.isInfinite(), e.infinite);
    EXPECT_FALSE(x.isNaN());
    EXPECT_EQ(x.isNegative(), (e.bits.signExponent & 0x8000) != 0);
  }
  // Every NaN encoding is the one NaN, without sign or payload.
  for (const Bits nanBits :
       {Bits{0x7FFF, 0xC000000000000001}, Bits{0xFFFF, 0x8000000000000001}}) {
    const ExtendedReal nan = x87(nanBits.signExponent, nanBits.significand);
    EXPECT_TRUE(nan.isNaN());
    EXPECT_EQ(bitsOf(nan), (Bits{0x7FFF, 0xC000000000000000}));
  }
}

TEST(ExtendedRealTest, ArithmeticRoundsOnceToNearestEven) {
  const ExtendedReal twoTo63 = integer(kIntegerBit);
  expectBits({
      // Sums: below 2^64 the last place is 1.
      {"2^63 + 0.5 ties down", twoTo63 + real(0.5), {0x403E, kIntegerBit}},
      {"(2^63 + 1) + 0.5 ties up",
       integer(kIntegerBit + 1) + real(0.5),
       {0x403E, kIntegerBit + 2}},
      {"(2^64 - 1) + 0.5 carries into the next binade",
       integer(kAllOnes) + real(0.5),
       {0x403F, kIntegerBit}},
      {"2^63 + (0.5 + 2^-62) is above half",
       twoTo63 + x87(0x3FFE, kIntegerBit + 4),
       {0x403E, kIntegerBit + 1}},
      {"2^63 + (0.5 + 2^-64): a bit lost in alignment breaks the tie",
       twoTo63 + x87(0x3FFE, kIntegerBit + 1),
       {0x403E, kIntegerBit + 1}},
      // Differences: below 2^63 the last place is 0.5.
      {"2^64 - 0.5 ties up", real(0x1p64) - real(0.5), {0x403F, kIntegerBit}},
      {"2^64 - 1.5 ties down",
       real(0x1p64) - real(1.5),
       {0x403E, kAllOnes - 1}},
      {"2^63 - (0.25 + 2^-65): the bit lost in alignment makes it below half",
       twoTo63 - x87(0x3FFD, kIntegerBit + 1),
       {0x403D, kAllOnes}},
      {"2^63 - (0.75 + 2^-64): the bit lost in alignment makes it below half",
       twoTo63 - x87(0x3FFE, 0xC000000000000001),
       {0x403D, kAllOnes - 1}},
      // Products of 65 bits.
      {"(2^32 + 1)(2^31 + 0.5) ties down",
       integer(0x100000001) * real(0x1p31 + 0.5),
       {0x403E, kIntegerBit + 0x100000000}},
      {"(2^32 + 1)(2^31 + 1.5) ties up",
       integer(0x100000001) * real(0x1p31 + 1.5),
       {0x403E, kIntegerBit + 0x200000002}},
      {"(2^64 - 1)^2, where every 32-bit column carries",
       integer(kAllOnes) * integer(kAllOnes),
       {0x407E, kAllOnes - 1}},
      // Quotients are never ties above the subnormals.
      {"1 / 3 rounds up",
       integer(1) / integer(3),
       {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
      {"1 / 7 rounds down",
       integer(1) / integer(7),
       {0x3FFC, 0x9249249249249249}},
      {"7 / 3 rounds down",
       integer(7) / integer(3),
       {0x4000, 0x9555555555555555}},
      {"1 / 10 rounds up",
       integer(1) / integer(10),
       {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
      // Knuth's estimate of the leading quotient digit is two too large.
      {"a quotient digit corrected twice",
       x87(0x3FFF, 0xC400000000000000) / x87(0x3FFF, 0x81F98B57FFFFFFFF),
       {0x3FFF, 0xC105A597D9345154}},
      // The first 128 quotient bits stop at a tie; the remainder breaks it.
      {"a quotient decided by its remainder",
       x87(0x3FFF, 0xD155D07720F14BE0) / x87(0x3FFF, 0xF8E510617311D8A3),
       {0x3FFE, 0xD74FA59DFA22327B}},
  });
}

TEST(ExtendedRealTest, ResultsAboveTheRangeAreInfinite) {
  const ExtendedReal halfLastPlace = x87(0x7FBE, kIntegerBit);  // 2^16319
  const ExtendedReal belowHalfLastPlace = x87(0x7FBD, kAllOnes);
  expectBits({
      {"largest + largest", kLargestFinite + kLargestFinite, kInfinityBits},
      {"largest * 2", kLargestFinite * integer(2), kInfinityBits},
      {"-largest * 2", kLargestFinite.negated() * integer(2),
       kMinusInfinityBits},
      {"largest / 0.5", kLargestFinite / real(0.5), kInfinityBits},
      {"largest + half its last place ties up", kLargestFinite + halfLastPlace,
       kInfinityBits},
      {"largest + less than half its last place",
       kLargestFinite + belowHalfLastPlace,
       {0x7FFE, kAllOnes}},
      {"-largest - half its last place",
       kLargestFinite.negated() - halfLastPlace, kMinusInfinityBits},
  });
}

TEST(ExtendedRealTest, ResultsBelowTheNormalRangeAreRoundedOnceToSubnormals) {
  const ExtendedReal threeSmallest = x87(0x0000, 3);
  expectBits({
      {"smallest normal / 2",
       kSmallestNormal / integer(2),
       {0x0000, 1ull << 62}},
      {"smallest normal - smallest subnormal",
       kSmallestNormal - kSmallestSubnormal,
       {0x0000, kIntegerBit - 1}},
      {"largest subnormal + smallest subnormal",
       kLargestSubnormal + kSmallestSubnormal,
       {0x0001, kIntegerBit}},
      {"2^-8000 * 2^-8445",
       x87(0x20BF, kIntegerBit) * x87(0x1F02, kIntegerBit),
       {0x0000, 1}},
      {"2^-8000 * 2^-8400",
       x87(0x20BF, kIntegerBit) * x87(0x1F2F, kIntegerBit),
       {0x0000, uint64_t{1} << 45}},
      {"smallest * 0.5 ties to zero",
       kSmallestSubnormal * real(0.5),
       {0x0000, 0}},
      {"smallest * 0.75 rounds up",
       kSmallestSubnormal * real(0.75),
       {0x0000, 1}},
      {"3 * smallest * 0.5 ties up", threeSmallest * real(0.5), {0x0000, 2}},
      {"-smallest * 0.25 underflows to -0",
       kSmallestSubnormal.negated() * real(0.25),
       {0x8000, 0}},
      {"smallest / 2 ties to zero",
       kSmallestSubnormal / integer(2),
       {0x0000, 0}},
      {"3 * smallest / 2 ties up", threeSmallest / integer(2), {0x0000, 2}},
      {"32 * smallest / 3", x87(0x0000, 32) / integer(3), {0x0000, 11}},
      {"smallest * smallest",
       kSmallestSubnormal * kSmallestSubnormal,
       {0x0000, 0}},
      // The exact product is 131.4999... times the smallest subnormal.
      // Rounded first to 64 bits it would be 131.5, and then tie to 132.
      {"3 * 2^-8000 * 0xAF55555555555555 * 2^-8503",
       x87(0x20C0, 0xC000000000000000) * x87(0x1F07, 0xAF55555555555555),
       {0x0000, 131}},
  });
}

TEST(ExtendedRealTest, ZerosCarryIeeeSigns) {
  const ExtendedReal x = real(1.5);
  expectBits({
      {"0 + -0", kZero + kMinusZero, {0x0000, 0}},
      {"-0 + 0", kMinusZero + kZero, {0x0000, 0}},
      {"-0 + -0", kMinusZero + kMinusZero, {0x8000, 0}},
      {"-0 - 0", kMinusZero - kZero, {0x8000, 0}},
      {"0 - 0", kZero - kZero, {0x0000, 0}},
      {"x - x", x - x, {0x0000, 0}},
      {"-x - -x", x.negated() - x.negated(), {0x0000, 0}},
      {"-x + x", x.negated() + x, {0x0000, 0}},
      {"x + -0", x + kMinusZero, bitsOf(x)},
      {"-0 + -x", kMinusZero + x.negated(), bitsOf(x.negated())},
      {"-0 * x", kMinusZero * x, {0x8000, 0}},
      {"-0 * -x", kMinusZero * x.negated(), {0x0000, 0}},
      {"x * -0", x * kMinusZero, {0x8000, 0}},
      {"0 / -x", kZero / x.negated(), {0x8000, 0}},
      {"-0 / -x", kMinusZero / x.negated(), {0x0000, 0}},
      {"x / -infinity", x / kInfinity.negated(), {0x8000, 0}},
  });
}

TEST(ExtendedRealTest, InfinitiesAndDivisionByZero) {
  const ExtendedReal x = real(1.5);
  expectBits({
      {"infinity + infinity", kInfinity + kInfinity, kInfinityBits},
      {"-infinity - largest", kInfinity.negated() - kLargestFinite,
       kMinusInfinityBits},
      {"largest - infinity", kLargestFinite - kInfinity, kMinusInfinityBits},
      {"infinity * -x", kInfinity * x.negated(), kMinusInfinityBits},
      {"-infinity * -smallest",
       kInfinity.negated() * kSmallestSubnormal.negated(), kInfinityBits},
      {"infinity / x", kInfinity / x, kInfinityBits},
      {"x / 0", x / kZero, kInfinityBits},
      {"x / -0", x / kMinusZero, kMinusInfinityBits},
      {"-smallest / 0", kSmallestSubnormal.negated() / kZero,
       kMinusInfinityBits},
  });
}

TEST(ExtendedRealTest, InvalidOperationsAndNaNOperandsGiveNaN) {
  const ExtendedReal nan = kZero / kZero;
  const ExtendedReal x = real(1.5);
  struct NaNCase {
    const char* name;
    ExtendedReal actual;
  };
  const NaNCase cases[] = {
      {"0 * infinity", kZero * kInfinity},
      {"-infinity * -0", kInfinity.negated() * kMinusZero},
      {"infinity - infinity", kInfinity - kInfinity},
      {"-infinity + infinity", kInfinity.negated() + kInfinity},
      {"0 / 0", kZero / kZero},
      {"-0 / 0", kMinusZero / kZero},
      {"infinity / -infinity", kInfinity / kInfinity.negated()},
      {"NaN + x", nan + x},
      {"x - NaN", x - nan},
      {"infinity * NaN", kInfinity * nan},
      {"NaN / 0", nan / kZero},
      {"-NaN", nan.negated()},
      {"NaN double", real(std::numeric_limits<double>::quiet_NaN())},
      {"NaN float",
       ExtendedReal::fromFloat(std::numeric_limits<float>::quiet_NaN())},
  };
  for (const NaNCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.actual.isNaN()) << ::testing::PrintToString(bitsOf(c.actual));
    EXPECT_FALSE(c.actual.isZero() || c.actual.isInfinite());
    EXPECT_TRUE(std::isnan(c.actual.toFloat()));
  }
}

TEST(ExtendedRealTest, ComparisonFollowsIeee) {
  // Strictly increasing.
  const ExtendedReal ordered[] = {
      kInfinity.negated(),
      kLargestFinite.negated(),
      integer(1).negated(),
      kSmallestSubnormal.negated(),
      kZero,
      kSmallestSubnormal,
      kLargestSubnormal,
      kSmallestNormal,
      integer(1),
      integer(kIntegerBit),
      integer(kIntegerBit + 1),
      kLargestFinite,
      kInfinity,
  };
  for (size_t i = 0; i < std::size(ordered); ++i) {
    for (size_t j = 0; j < std::size(ordered); ++j) {
      SCOPED_TRACE(::testing::Message() << i << " vs " << j);
      EXPECT_EQ(ordered[i] <=> ordered[j], i <=> j);
      EXPECT_EQ(ordered[i] == ordered[j], i == j);
    }
  }
  EXPECT_TRUE(kMinusZero == kZero);
  EXPECT_EQ(kMinusZero <=> kZero, std::partial_ordering::equivalent);
  const ExtendedReal nan = kZero / kZero;
  for (const ExtendedReal& x : {nan, kZero, kInfinity, integer(1)}) {
    EXPECT_EQ(nan <=> x, std::partial_ordering::unordered);
    EXPECT_EQ(x <=> nan, std::partial_ordering::unordered);
    EXPECT_FALSE(nan == x);
  }
}

TEST(ExtendedRealTest, ToFloatRoundsOnceToNearestEven) {
  struct FloatCase {
    const char* name;
    ExtendedReal value;
    uint32_t expected;
  };
  const FloatCase cases[] = {
      {"1 + 2^-24 ties down", real(0x1.000001p+0), 0x3F800000},
      {"1 + 3 * 2^-24 ties up", real(0x1.000003p+0), 0x3F800002},
      {"1 + 2^-24 + 2^-63 is above half", x87(0x3FFF, 0x8000008000000001),
       0x3F800001},
      {"1 + 2^-24 - 2^-63 is below half", x87(0x3FFF, 0x8000007FFFFFFFFF),
       0x3F800000},
      // Subnormal floats.
      {"2^-149, the smallest subnormal", real(0x1p-149), 0x00000001},
      {"2^-150 ties to zero", real(0x1p-150), 0x00000000},
      {"3 * 2^-150 ties up", real(0x1.8p-149), 0x00000002},
      {"2^-150 + 2^-200 is above half", real(0x1.0000000000004p-150),
       0x00000001},
      {"-2^-151 underflows to -0", real(-0x1p-151), 0x80000000},
      {"2^-126 - 2^-149, the largest subnormal", real(0x1.fffffcp-127),
       0x007FFFFF},
      {"2^-126 - 2^-150 ties up to the smallest normal", real(0x1.fffffep-127),
       0x00800000},
      {"smallest extended subnormal", kSmallestSubnormal, 0x00000000},
      {"-smallest extended subnormal", kSmallestSubnormal.negated(),
       0x80000000},
      // The top of the range.
      {"largest float", real(0x1.fffffep+127), 0x7F7FFFFF},
      {"largest float + 2^103 ties up to infinity", real(0x1.ffffffp+127),
       0x7F800000},
      {"largest float + 2^103 - 2^64", x87(0x407E, 0xFFFFFF7FFFFFFFFF),
       0x7F7FFFFF},
      {"-2^128", real(-0x1p128), 0xFF800000},
      {"largest extended", kLargestFinite, 0x7F800000},
      {"-infinity", kInfinity.negated(), 0xFF800000},
      {"-0", kMinusZero, 0x80000000},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SingleBits{std::bit_cast<uint32_t>(c.value.toFloat())},
              SingleBits{c.expected});
  }
}

TEST(ExtendedRealTest, TruncatedToUint64) {
  struct TruncationCase {
    ExtendedReal value;
    uint64_t expected;
  };
  const TruncationCase cases[] = {
      {kZero, 0},
      {kMinusZero, 0},
      {kSmallestSubnormal, 0},
      {real(0.75), 0},
      {integer(1), 1},
      {real(12345.75), 12345},
      {integer(kAllOnes) / integer(2), kIntegerBit - 1},  // 2^63 - 0.5
      {integer(kAllOnes), kAllOnes},
  };
  for (const TruncationCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(bitsOf(c.value)));
    EXPECT_EQ(c.value.truncatedToUint64(), c.expected);
  }
}

TEST(ExtendedRealTest, PowersOfTenUpTo27AreExact) {
  // 10^k = 5^k * 2^k, and 5^27 still fits 64 bits.
  uint64_t powerOfFive = 1;
  for (uint64_t k = 0; k <= 27; ++k, powerOfFive *= 5) {
    SCOPED_TRACE(::testing::Message() << "10^" << k);
    const int shift = std::countl_zero(powerOfFive);
    const auto biased = static_cast<uint16_t>(16383 + k + 63 - shift);
    EXPECT_EQ(bitsOf(powerOfTen(k)), (Bits{biased, powerOfFive << shift}));
  }
}

TEST(ExtendedRealTest, PowersOfTenBeyondTheRangeAreInfinite) {
  EXPECT_FALSE(powerOfTen(4932).isInfinite());  // about 0.84 of the largest
  for (const uint64_t k :
       {uint64_t{4933}, uint64_t{5000}, uint64_t{1} << 40, kAllOnes}) {
    SCOPED_TRACE(::testing::Message() << "10^" << k);
    EXPECT_EQ(bitsOf(powerOfTen(k)), kInfinityBits);
  }
  EXPECT_EQ(bitsOf(integer(1) / powerOfTen(5000)), (Bits{0x0000, 0}));
}

}  // namespace
}  // namespace vorelta
