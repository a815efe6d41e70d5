#ifndef VORELTA_TIMING_NUMBER_VALUE_H_
#define VORELTA_TIMING_NUMBER_VALUE_H_

#include <cstdint>

#include "timing/extended_real.h"

namespace vorelta {

/// The value of a number that the reader scanned, stored as a single: the
/// integer of all its digits, multiplied by 10^decimalExponent or divided by
/// 10^-decimalExponent (the power formed by powerOfTen, one rounding to the
/// 64-bit significand), then the sign; a magnitude above the largest finite
/// single is limited to it. Limiting, and a non-zero number that becomes
/// zero, set errno to ERANGE.
float singleOfDecimal(bool negative, const ExtendedReal& digits,
                      int64_t decimalExponent);

/// The same value, bit for bit, for the numbers of ordinary files: digits
/// whose integer fits 64 bits and a decimal exponent within
/// +-kLargestExactPowerOfTen. Then both factors are exact, and the value is
/// one 128-bit product or quotient rounded to 64 bits and then to 24; or,
/// for powers from 10^-22 to 10^19, one double quotient or product rounded
/// to 24 bits where that is far enough from a midpoint to give the same.
/// Returns false, storing nothing, for any other number.
bool singleOfShortDecimal(bool negative, uint64_t digits,
                          int64_t decimalExponent, float& single);

}  // namespace vorelta

#endif  // VORELTA_TIMING_NUMBER_VALUE_H_
