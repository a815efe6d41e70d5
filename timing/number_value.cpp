#include "timing/number_value.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "timing/normal_real.h"
#include "timing/uint128.h"

namespace vorelta {
namespace {

using namespace wide;

using Normal = NormalReal;

constexpr int32_t kSingleFractionBits = 23;
constexpr int32_t kSingleExponentBias = 127;
constexpr int kDroppedBits = 64 - 24;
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
         (static_cast<uint32_t>(significand) &
          ((uint32_t{1} << kSingleFractionBits) - 1));
}

// The doubles 10^0 to 10^22 are exact (5^22 < 2^53).
constexpr double kExactDoublePowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int64_t kLargestExactDoublePowerOfTen = 22;
constexpr uint64_t kExactDoubleIntegers = uint64_t{1} << 53;
// The 29 fraction bits of a double that a single drops, and their value at
// a midpoint between two singles.
constexpr uint64_t kDoubleBitsBelowSingle = (uint64_t{1} << 29) - 1;
constexpr uint64_t kDoubleMidpointOfSingles = uint64_t{1} << 28;

// Where the digits and the power are exact doubles, their double quotient or
// product is the exact value rounded once to 53 bits. Unless that lands on a
// midpoint between two singles, it lies on the same side of every midpoint
// as the exact value, and so does the value rounded to 64 bits (a 64-bit
// rounding that lands on a midpoint lies within 2^-64 of it, and so rounds
// to it in 53 bits too): rounded on to a single, all three give the same.
// The values lie between 10^-22 and 2^53 * 10^22, normal singles.
bool singleByDouble(uint64_t digits, int64_t decimalExponent, float& single) {
  if (digits >= kExactDoubleIntegers ||
      decimalExponent < -kLargestExactDoublePowerOfTen ||
      decimalExponent > kLargestExactDoublePowerOfTen) {
    return false;
  }
  const auto integer = static_cast<double>(digits);
  const double value = decimalExponent < 0
                           ? integer / kExactDoublePowersOfTen[-decimalExponent]
                           : integer * kExactDoublePowersOfTen[decimalExponent];
  if ((std::bit_cast<uint64_t>(value) & kDoubleBitsBelowSingle) ==
      kDoubleMidpointOfSingles) {
    return false;
  }
  single = static_cast<float>(value);
  return true;
}

}  // namespace

float singleOfDecimal(bool negative, const ExtendedReal& digits,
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
    errno = ERANGE;
    return negative ? -FLT_MAX : FLT_MAX;
  }
  const float single = value.toFloat();
  if (single == 0 && !digits.isZero()) errno = ERANGE;
  return single;
}

bool singleOfShortDecimal(bool negative, uint64_t digits,
                          int64_t decimalExponent, float& single) {
  if (decimalExponent < -kLargestExactPowerOfTen ||
      decimalExponent > kLargestExactPowerOfTen) {
    return false;
  }
  if (digits == 0) {
    single = negative ? -0.0f : 0.0f;
    return true;
  }
  if (singleByDouble(digits, decimalExponent, single)) {
    if (negative) single = -single;
    return true;
  }
  const Normal integer = normalized(digits, 0);
  const PowerOfTen& power = kExactPowersOfTen[static_cast<size_t>(
      decimalExponent < 0 ? -decimalExponent : decimalExponent)];
  const Normal value = decimalExponent > 0   ? productOf(integer, power.value)
                       : decimalExponent < 0 ? quotientOf(integer, power)
                                             : integer;
  if (exceeds(value, kLargestSingle)) {
    errno = ERANGE;
    single = negative ? -FLT_MAX : FLT_MAX;
    return true;
  }
  const uint32_t sign = negative ? uint32_t{1} << 31 : 0;
  single = std::bit_cast<float>(sign | singleBits(value));
  return true;
}

}  // namespace vorelta
