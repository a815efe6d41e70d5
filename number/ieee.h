// SPDX-License-Identifier: MIT
#ifndef VORELTA_NUMBER_IEEE_H_
#define VORELTA_NUMBER_IEEE_H_

#include <cstdint>
#include <limits>

namespace vorelta::ieee {

// The layouts of IEEE 754 binary32 (single) and binary64 (double): a sign
// bit, a biased exponent, and a fraction that a normal number extends by a
// hidden leading 1. A normal value is (hidden bit + fraction) * 2^(biased
// exponent - bias - fraction bits).

inline constexpr int kSingleFractionBits = 23;
inline constexpr int kSinglePrecision = kSingleFractionBits + 1;
inline constexpr int32_t kSingleExponentBias = 127;
inline constexpr int32_t kSingleLargestBiasedExponent = 254;  // finite
inline constexpr uint32_t kSingleSignBit = uint32_t{1} << 31;
inline constexpr uint32_t kSingleHiddenBit = uint32_t{1} << kSingleFractionBits;
inline constexpr uint32_t kSingleFractionMask = kSingleHiddenBit - 1;
inline constexpr uint32_t kSingleInfinityBits = 0x7F800000;
inline constexpr uint32_t kSingleQuietNaNBits = 0x7FC00000;

inline constexpr int kDoubleFractionBits = 52;
inline constexpr int kDoublePrecision = kDoubleFractionBits + 1;
inline constexpr int32_t kDoubleExponentBias = 1023;
inline constexpr int32_t kDoubleExponentMask = 0x7FF;  // all ones: inf, NaN
inline constexpr uint64_t kDoubleSignBit = uint64_t{1} << 63;
inline constexpr uint64_t kDoubleHiddenBit = uint64_t{1} << kDoubleFractionBits;
inline constexpr uint64_t kDoubleFractionMask = kDoubleHiddenBit - 1;

static_assert(std::numeric_limits<float>::is_iec559 &&
                  std::numeric_limits<float>::digits == kSinglePrecision,
              "float must be IEEE 754 single precision");
static_assert(std::numeric_limits<double>::is_iec559 &&
                  std::numeric_limits<double>::digits == kDoublePrecision,
              "double must be IEEE 754 double precision");

}  // namespace vorelta::ieee

#endif  // VORELTA_NUMBER_IEEE_H_
