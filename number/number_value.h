// SPDX-License-Identifier: MIT
#ifndef VORELTA_NUMBER_NUMBER_VALUE_H_
#define VORELTA_NUMBER_NUMBER_VALUE_H_

#include <bit>
#include <cstdint>

#include "number/extended_real.h"

namespace vorelta {

/// The value of a number that the reader scanned, stored as a single: the
/// integer of all its digits, multiplied by 10^decimalExponent or divided by
/// 10^-decimalExponent (the power formed by powerOfTen, one rounding to the
/// 64-bit significand), then the sign; a magnitude above the largest finite
/// single is limited to it. Limiting, and a non-zero number that becomes
/// zero, set errno to ERANGE.
float singleOfDecimal(bool negative, const ExtendedReal& digits,
                      int64_t decimalExponent);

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
inline constexpr int64_t kLargestDoubleRoadExponent = 19;
// The 29 fraction bits of a double that a single drops, their value at a
// midpoint between two singles, and how near to one a double may not come.
inline constexpr uint64_t kDoubleBitsBelowSingle = (uint64_t{1} << 29) - 1;
inline constexpr uint64_t kDoubleMidpointOfSingles = uint64_t{1} << 28;
inline constexpr uint64_t kDoubleUnitsOffMidpoint = 8;

// The digits as a double (exact below 2^53, else rounded once), times the
// exact power of ten or the nearest double to the power of one tenth (a
// multiply where a divide would keep every number waiting for it), give a
// double less than four units of its last place from the exact value:
// three roundings, each within 2^-53 of the value. Where it lies more than
// eight units from every midpoint between two singles, the exact value lies
// on the same side of each, more than 2^-51 of itself away; so does the value
// rounded to 64 bits, which moves by at most 2^-64 of itself and never past
// a midpoint (a 64-bit value): rounded on to a single, all three give the
// same. The values lie between 10^-22 and 2^64 * 10^19, normal singles.
inline bool singleByDouble(uint64_t digits, int64_t decimalExponent,
                           float& single) {
  if (decimalExponent < -kLargestExactDoublePowerOfTen ||
      decimalExponent > kLargestDoubleRoadExponent) {
    return false;
  }
  const auto integer = static_cast<double>(digits);
  const double power = decimalExponent < 0
                           ? kNearestDoublePowersOfOneTenth[-decimalExponent]
                           : kExactDoublePowersOfTen[decimalExponent];
  const double value = integer * power;
  const uint64_t dropped =
      std::bit_cast<uint64_t>(value) & kDoubleBitsBelowSingle;
  const uint64_t offMidpoint = dropped > kDoubleMidpointOfSingles
                                   ? dropped - kDoubleMidpointOfSingles
                                   : kDoubleMidpointOfSingles - dropped;
  if (offMidpoint <= kDoubleUnitsOffMidpoint) return false;
  single = static_cast<float>(value);
  return true;
}

}  // namespace detail

/// The 128-bit road of singleOfShortDecimal alone.
bool singleOfShortDecimalExactly(bool negative, uint64_t digits,
                                 int64_t decimalExponent, float& single);

/// The same value, bit for bit, for the numbers of ordinary files: digits
/// whose integer fits 64 bits and a decimal exponent within
/// +-kLargestExactPowerOfTen. Then both factors are exact, and the value is
/// one 128-bit product or quotient rounded to 64 bits and then to 24; or,
/// for powers from 10^-22 to 10^19, one double quotient or product rounded
/// to 24 bits where that is far enough from a midpoint to give the same.
/// Returns false, storing nothing, for any other number.
/// Inline, as it is on the path of every number read.
inline bool singleOfShortDecimal(bool negative, uint64_t digits,
                                 int64_t decimalExponent, float& single) {
  if (detail::singleByDouble(digits, decimalExponent, single)) {
    if (negative) single = -single;
    return true;
  }
  return singleOfShortDecimalExactly(negative, digits, decimalExponent, single);
}

}  // namespace vorelta

#endif  // VORELTA_NUMBER_NUMBER_VALUE_H_
