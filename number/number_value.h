// SPDX-License-Identifier: MIT
#ifndef VORELTA_NUMBER_NUMBER_VALUE_H_
#define VORELTA_NUMBER_NUMBER_VALUE_H_

#include <bit>
#include <cfloat>
#include <cstdint>

#include "number/extended_real.h"
#include "number/ieee.h"

namespace vorelta {

/// What C tells through errno's ERANGE: a value beyond the largest finite
/// single, limited to it, or a non-zero number that became zero.
enum class Range : uint8_t { kWithin, kLimited, kBecameZero };

/// A number's value as a single, and its range.
struct SingleValue {
  float value = 0;
  Range range = Range::kWithin;
};

/// A number as scanned: its sign, the integer of all its digits, and the
/// decimal exponent (the exponent part less the digits after the point).
struct ScannedDecimal {
  bool negative = false;
  uint64_t digits = 0;      // while the integer fits 64 bits
  bool wide = false;        // it does not: `wideDigits` holds it
  ExtendedReal wideDigits;  // formed as value * 10 + digit, each step
                            // rounded to the 64-bit significand
  int64_t exponent = 0;
};

/// The tiers of the valuation, from the quickest to the one that defines
/// the value: each returns whether it decided, and then gives the same bits
/// as the last. The digits' integer times 10^exponent, or divided by
/// 10^-exponent (the power formed by powerOfTen, one rounding to the 64-bit
/// significand), then the sign; a magnitude above the largest finite single
/// is limited to it.

/// The last tier, for every number: the steps above in the 64-bit
/// significand, then one rounding to a single.
SingleValue singleByExtendedSteps(bool negative, const ExtendedReal& digits,
                                  int64_t exponent);

/// For digits that fit 64 bits and an exponent within
/// +-kLargestExactPowerOfTen: both factors are exact, and the value is one
/// 128-bit product or quotient rounded to 64 bits and then to 24.
bool singleByExactProduct(bool negative, uint64_t digits, int64_t exponent,
                          SingleValue& value);

namespace detail {

// The doubles 10^0 to 10^22 are exact (5^22 < 2^53).
inline constexpr double kExactDoublePowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int64_t kLargestExactDoublePowerOfTen = 22;
// The doubles nearest to 10^0 to 10^-22: each within 2^-53 of the power,
// relatively (only 10^0 is exact).
inline constexpr double kNearestDoublePowersOfOneTenth[] = {
    1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
    1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
    1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
// Digits below 2^64 times 10^19 stay below 1.9 * 10^38, under the largest
// single.
inline constexpr int64_t kLargestDoubleMultiplyExponent = 19;
// The fraction bits of a double that a single drops, their value at a
// midpoint between two singles, and how near to one a double may not come.
inline constexpr int kDoubleBitsDropped =
    ieee::kDoubleFractionBits - ieee::kSingleFractionBits;
inline constexpr uint64_t kDoubleBitsBelowSingle =
    (uint64_t{1} << kDoubleBitsDropped) - 1;
inline constexpr uint64_t kDoubleMidpointOfSingles =
    uint64_t{1} << (kDoubleBitsDropped - 1);
inline constexpr uint64_t kDoubleUnitsOffMidpoint = 8;

}  // namespace detail

// The double tier counts each operation as one rounding to double: no
// excess precision (the x87 stack) may stand in for it. It has one product
// and no sum, so no contraction into a fused operation can change it.
static_assert(FLT_EVAL_METHOD == 0,
              "floating-point operations must be evaluated in their type");

/// For digits that fit 64 bits and exponents from -22 to 19: the digits as
/// a double (exact below 2^53, else rounded once), times the exact power of
/// ten or the nearest double to the power of one tenth (a multiply where a
/// divide would keep every number waiting for it), give a double less than
/// four units of its last place from the exact value: three roundings,
/// each within 2^-53 of the value. Where it lies more than eight units from
/// every midpoint between two singles, the exact value lies on the same
/// side of each, more than 2^-51 of itself away; so does the value rounded
/// to 64 bits, which moves by at most 2^-64 of itself and never past a
/// midpoint (a 64-bit value): rounded on to a single, all three give the
/// same. The values lie between 10^-22 and 2^64 * 10^19, normal singles,
/// so the range is always kWithin. Stores the magnitude; inline, as it is
/// on the path of every number read.
inline bool singleByDoubleMultiply(uint64_t digits, int64_t exponent,
                                   float& magnitude) {
  using namespace detail;
  if (exponent < -kLargestExactDoublePowerOfTen ||
      exponent > kLargestDoubleMultiplyExponent) {
    return false;
  }
  const auto integer = static_cast<double>(digits);
  const double power = exponent < 0 ? kNearestDoublePowersOfOneTenth[-exponent]
                                    : kExactDoublePowersOfTen[exponent];
  const double value = integer * power;
  const uint64_t dropped =
      std::bit_cast<uint64_t>(value) & kDoubleBitsBelowSingle;
  const uint64_t offMidpoint = dropped > kDoubleMidpointOfSingles
                                   ? dropped - kDoubleMidpointOfSingles
                                   : kDoubleMidpointOfSingles - dropped;
  if (offMidpoint <= kDoubleUnitsOffMidpoint) return false;
  magnitude = static_cast<float>(value);
  return true;
}

/// The value of a scanned number: the tiers in order, the first that
/// decides giving it.
inline SingleValue singleOf(const ScannedDecimal& number) {
  if (number.wide) {
    return singleByExtendedSteps(number.negative, number.wideDigits,
                                 number.exponent);
  }
  if (float magnitude;
      singleByDoubleMultiply(number.digits, number.exponent, magnitude)) {
    return {number.negative ? -magnitude : magnitude, Range::kWithin};
  }
  if (SingleValue value; singleByExactProduct(number.negative, number.digits,
                                              number.exponent, value)) {
    return value;
  }
  return singleByExtendedSteps(number.negative,
                               ExtendedReal::fromUint64(number.digits),
                               number.exponent);
}

}  // namespace vorelta

#endif  // VORELTA_NUMBER_NUMBER_VALUE_H_
