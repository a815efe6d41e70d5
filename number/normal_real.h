// SPDX-License-Identifier: MIT
#ifndef VORELTA_NUMBER_NORMAL_REAL_H_
#define VORELTA_NUMBER_NORMAL_REAL_H_

// The common case of the 64-bit-significand arithmetic: positive normal
// operands whose exact product or quotient is rounded once, to nearest with
// ties to even. What it does not hold: signs, zeros, subnormals, infinities,
// NaNs, and the limits of the exponent range; the callers see to those.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "number/uint128.h"

namespace vorelta {

/// significand * 2^exponent, with significand >= 2^63.
struct NormalReal {
  uint64_t significand = 0;
  int32_t exponent = 0;
};

/// `value` * 2^`exponent` with the significand shifted up to bit 63.
/// Preconditions: value != 0.
constexpr NormalReal normalized(uint64_t value, int32_t exponent) {
  const int shift = std::countl_zero(value);
  return {value << shift, exponent - shift};
}

/// The rounding of a significand whose dropped bits were above half a unit of
/// its last bit, or exactly half: up, or to even. A carry out of all 64 bits
/// renormalizes.
constexpr NormalReal roundedUp(NormalReal value, bool aboveHalf, bool half) {
  if (aboveHalf || (half && (value.significand & 1) != 0)) {
    if (++value.significand == 0) value = {wide::kTopBit, value.exponent + 1};
  }
  return value;
}

/// The product, rounded.
constexpr NormalReal productOf(NormalReal a, NormalReal b) {
  wide::UInt128 product = wide::multiply(a.significand, b.significand);
  int32_t exponent = a.exponent + b.exponent + 64;
  if ((product.high & wide::kTopBit) == 0) {  // in [2^126, 2^127)
    product = wide::shiftLeft(product, 1);
    exponent -= 1;
  }
  return roundedUp({product.high, exponent}, product.low > wide::kTopBit,
                   product.low == wide::kTopBit);
}

/// A dividend's significand set over 2^64, halved where needed so that the
/// 64-bit quotient has its leading bit at bit 63.
struct Dividend {
  wide::UInt128 numerator;
  int32_t exponent = 0;  // of the quotient's last bit
};

constexpr Dividend dividendFor(NormalReal a, NormalReal b) {
  if (a.significand >= b.significand) {
    return {wide::shiftRight({a.significand, 0}, 1),
            a.exponent - b.exponent - 63};
  }
  return {{a.significand, 0}, a.exponent - b.exponent - 64};
}

/// The quotient rounded: the remainder r against the divisor d decides, as
/// 2r against d, written r against d - r so that nothing overflows.
constexpr NormalReal roundedQuotient(wide::Division division, uint64_t divisor,
                                     int32_t exponent) {
  const uint64_t rest = divisor - division.remainder;
  return roundedUp({division.quotient, exponent}, division.remainder > rest,
                   division.remainder == rest);
}

/// The quotient, rounded.
constexpr NormalReal quotientOf(NormalReal a, NormalReal b) {
  const Dividend dividend = dividendFor(a, b);
  return roundedQuotient(wide::divide(dividend.numerator, b.significand),
                         b.significand, dividend.exponent);
}

/// The sum, rounded. The exact sum is formed in 128 bits with bit 127 free
/// for the carry; what the smaller operand loses below them is sticky.
constexpr NormalReal sumOf(NormalReal a, NormalReal b) {
  if (a.exponent < b.exponent) std::swap(a, b);
  const int64_t shift = int64_t{a.exponent} - b.exponent;
  const wide::UInt128 top = wide::shiftRight({a.significand, 0}, 1);
  wide::UInt128 bottom = wide::shiftRight({b.significand, 0}, 1);
  const bool sticky = wide::lowBitsNonZero(
      bottom, static_cast<int>(std::min<int64_t>(shift, 128)));
  bottom = shift < 128 ? wide::shiftRight(bottom, static_cast<int>(shift))
                       : wide::UInt128{};
  const wide::UInt128 sum = wide::add(top, bottom);
  if ((sum.high & wide::kTopBit) != 0) {  // a carry into bit 127
    return roundedUp(
        {sum.high, a.exponent + 1},
        sum.low > wide::kTopBit || (sum.low == wide::kTopBit && sticky),
        sum.low == wide::kTopBit && !sticky);
  }
  constexpr uint64_t kHalf = wide::kTopBit >> 1;
  const uint64_t rest = sum.low & (wide::kTopBit - 1);
  return roundedUp({(sum.high << 1) | (sum.low >> 63), a.exponent},
                   rest > kHalf || (rest == kHalf && sticky),
                   rest == kHalf && !sticky);
}

/// The powers of ten that are exact with a 64-bit significand: 10^k =
/// 5^k * 2^k, and 5^27 is the last power of five below 2^64.
inline constexpr int32_t kLargestExactPowerOfTen = 27;

// 10^k, exact, and the reciprocal of its significand.
struct PowerOfTen {
  NormalReal value;
  uint64_t reciprocal = 0;
};

// For k = 0 to 27.
inline constexpr auto kExactPowersOfTen = [] {
  std::array<PowerOfTen, kLargestExactPowerOfTen + 1> powers{};
  uint64_t five = 1;
  for (int32_t k = 0; k <= kLargestExactPowerOfTen; ++k) {
    const int shift = std::countl_zero(five);
    const uint64_t significand = five << shift;
    powers[static_cast<std::size_t>(k)] = {{significand, k - shift},
                                           wide::reciprocalOf(significand)};
    five *= 5;
  }
  return powers;
}();

// The quotient by an exact power of ten, rounded.
constexpr NormalReal quotientOf(NormalReal a, const PowerOfTen& power) {
  const Dividend dividend = dividendFor(a, power.value);
  return roundedQuotient(
      wide::divideByReciprocal(dividend.numerator, power.value.significand,
                               power.reciprocal),
      power.value.significand, dividend.exponent);
}

}  // namespace vorelta

#endif  // VORELTA_NUMBER_NORMAL_REAL_H_
