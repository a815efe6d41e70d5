// SPDX-License-Identifier: MIT
#include "number/number_value.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "number/normal_real.h"
#include "number/uint128.h"

namespace vorelta {
namespace {

using namespace wide;

using Normal = NormalReal;

constexpr int32_t kSingleFractionBits = ieee::kSingleFractionBits;
constexpr int32_t kSingleExponentBias = ieee::kSingleExponentBias;
constexpr int kDroppedBits = 64 - ieee::kSinglePrecision;
constexpr uint64_t kDroppedMask = (uint64_t{1} << kDroppedBits) - 1;
constexpr uint64_t kDroppedHalf = uint64_t{1} << (kDroppedBits - 1);

// The largest finite single, 0xFFFFFF * 2^104, with a 64-bit significand.
constexpr Normal kLargestSingle{uint64_t{0xFFFFFF} << kDroppedBits,
                                104 - kDroppedBits};

bool exceeds(Normal a, Normal b) {
  return a.exponent != b.exponent ? a.exponent > b.exponent
                                  : a.significand > b.significand;
}

// Rounded to 24 bits, ties to even. The values of short decimals lie between
// 10^-27 and 2^64 * 10^27, so above the subnormal range.
uint32_t singleBits(Normal value) {
  const Normal rounded = roundedUp(
      {value.significand >> kDroppedBits, value.exponent + kDroppedBits},
      (value.significand & kDroppedMask) > kDroppedHalf,
      (value.significand & kDroppedMask) == kDroppedHalf);
  // A carry out of the 24 bits left the significand 2^64 >> 40 = 2^24.
  uint64_t significand = rounded.significand;
  int32_t exponent = rounded.exponent;
  if (significand >> (kSingleFractionBits + 1) != 0) {
    significand >>= 1;
    exponent += 1;
  }
  const auto biased = static_cast<uint32_t>(exponent + kSingleFractionBits +
                                            kSingleExponentBias);
  return (biased << kSingleFractionBits) |
         (static_cast<uint32_t>(significand) & ieee::kSingleFractionMask);
}

}  // namespace

SingleValue singleByExtendedSteps(bool negative, const ExtendedReal& digits,
                                  int64_t decimalExponent) {
  ExtendedReal value = digits;
  // A zero stays zero whatever its exponent, and digits that overflowed
  // stay infinite (to be limited like any value too large).
  if (!value.isZero() && !value.isInfinite()) {
    if (decimalExponent > 0) {
      value = value * powerOfTen(static_cast<uint64_t>(decimalExponent));
    } else if (decimalExponent < 0) {
      value = value / powerOfTen(static_cast<uint64_t>(-decimalExponent));
    }
  }
  if (negative) value = value.negated();
  const ExtendedReal largest = ExtendedReal::fromFloat(FLT_MAX);
  if (value > largest || value < largest.negated()) {
    return {negative ? -FLT_MAX : FLT_MAX, Range::kLimited};
  }
  const float single = value.toFloat();
  if (single == 0 && !digits.isZero()) return {single, Range::kBecameZero};
  return {single, Range::kWithin};
}

bool singleByExactProduct(bool negative, uint64_t digits,
                          int64_t decimalExponent, SingleValue& single) {
  if (decimalExponent < -kLargestExactPowerOfTen ||
      decimalExponent > kLargestExactPowerOfTen) {
    return false;
  }
  if (digits == 0) {
    single = {negative ? -0.0f : 0.0f, Range::kWithin};
    return true;
  }
  const Normal integer = normalized(digits, 0);
  const PowerOfTen& power = kExactPowersOfTen[static_cast<size_t>(
      decimalExponent < 0 ? -decimalExponent : decimalExponent)];
  const Normal value = decimalExponent > 0   ? productOf(integer, power.value)
                       : decimalExponent < 0 ? quotientOf(integer, power)
                                             : integer;
  if (exceeds(value, kLargestSingle)) {
    single = {negative ? -FLT_MAX : FLT_MAX, Range::kLimited};
    return true;
  }
  const uint32_t sign = negative ? ieee::kSingleSignBit : 0;
  single = {std::bit_cast<float>(sign | singleBits(value)), Range::kWithin};
  return true;
}

}  // namespace vorelta
