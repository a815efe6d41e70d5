// SPDX-License-Identifier: MIT
#ifndef VORELTA_NUMBER_EXTENDED_REAL_H_
#define VORELTA_NUMBER_EXTENDED_REAL_H_

#include <compare>
#include <cstdint>

#include "number/normal_real.h"

namespace vorelta {

/// A binary floating-point number with a 64-bit significand (explicit
/// integer bit) and the exponent range of the x87 80-bit extended format:
/// normal numbers from 2^-16382 up to (2 - 2^-63) * 2^16383, gradual
/// underflow down to 2^-16445, overflow to infinity.
///
/// Every arithmetic operation rounds its exact result once, to nearest with
/// ties to even, as an x87 does at 64-bit precision control. Results agree bit
/// for bit with `long double` on x86-64 Linux, on every platform.
/// Invalid operations (0 * inf, inf - inf, 0 / 0, inf / inf) give a NaN, and
/// a NaN operand gives a NaN. There is one NaN, without sign or payload: the
/// program never forms one, and nothing compares NaNs but by isNaN().
class ExtendedReal {
 public:
  /// +0.
  constexpr ExtendedReal() = default;

  /// Exact conversions.
  static ExtendedReal fromUint64(uint64_t value);
  static ExtendedReal fromFloat(float value);    // finite, inf or NaN
  static ExtendedReal fromDouble(double value);  // finite, inf or NaN
  static ExtendedReal infinity(bool negative = false);

  /// The value whose x87 80-bit encoding is `signExponent` (sign bit and
  /// 15-bit biased exponent) and `significand`; every NaN encoding gives the
  /// one NaN. Unnormal and pseudo-denormal encodings are not accepted. Used
  /// to compare with native `long double`.
  static ExtendedReal fromX87Bits(uint16_t signExponent, uint64_t significand);
  uint16_t x87SignExponent() const;
  uint64_t x87Significand() const;

  bool isZero() const;
  bool isInfinite() const;
  bool isNaN() const;
  bool isNegative() const;  // the sign bit; true for -0
  /// Finite, neither zero nor subnormal.
  bool isNormal() const {
    return kind_ == Kind::kFinite && (significand_ >> 63) != 0;
  }
  /// The magnitude as significand and exponent. Preconditions: isNormal().
  NormalReal normal() const { return {significand_, exponent_}; }

  ExtendedReal negated() const;

  friend ExtendedReal operator+(const ExtendedReal& a, const ExtendedReal& b);
  friend ExtendedReal operator-(const ExtendedReal& a, const ExtendedReal& b);
  friend ExtendedReal operator*(const ExtendedReal& a, const ExtendedReal& b);
  friend ExtendedReal operator/(const ExtendedReal& a, const ExtendedReal& b);

  /// IEEE comparison: -0 == +0; a NaN is unordered with everything.
  friend std::partial_ordering operator<=>(const ExtendedReal& a,
                                           const ExtendedReal& b);
  friend bool operator==(const ExtendedReal& a, const ExtendedReal& b);

  /// Rounded once to single precision, to nearest with ties to even;
  /// gradual underflow to subnormals and zero; overflow gives an infinity.
  float toFloat() const;

  /// The integer part, truncated toward zero.
  /// Preconditions: finite and 0 <= value < 2^64.
  uint64_t truncatedToUint64() const;

 private:
  enum class Kind : uint8_t { kFinite, kInfinite, kNaN };

  // The exponent of the smallest subnormal, shared by all subnormals and by
  // zero, as the biased exponent 0 is in the x87 encoding.
  static constexpr int32_t kDenormalExponent = -16445;

  constexpr ExtendedReal(Kind kind, bool negative, uint64_t significand,
                         int32_t exponent)
      : significand_(significand),
        exponent_(exponent),
        kind_(kind),
        negative_(negative) {}

  static ExtendedReal fromNormal(bool negative, const NormalReal& value);

  static ExtendedReal zero(bool negative);
  static ExtendedReal nan();
  // `significand` * 2^`exponent`, already rounded onto the grid of this type;
  // exponents above the range give infinity.
  static ExtendedReal fromRounded(bool negative, uint64_t significand,
                                  int32_t exponent);
  static ExtendedReal sumOfFinite(const ExtendedReal& a, const ExtendedReal& b);
  static std::strong_ordering compareMagnitudes(const ExtendedReal& a,
                                                const ExtendedReal& b);

  // A finite value is significand_ * 2^exponent_, held as the x87 encoding
  // holds it: a normal value has significand_ >= 2^63; a subnormal value or
  // zero has significand_ < 2^63 and exponent_ == kDenormalExponent.
  // An infinity has significand_ 2^63; the NaN that of the x87 default NaN.
  uint64_t significand_ = 0;
  int32_t exponent_ = kDenormalExponent;
  Kind kind_ = Kind::kFinite;
  bool negative_ = false;
};

/// 10^magnitude, formed from 10 by square-and-multiply over the bits of
/// `magnitude`, lowest bit first: r = 1, d = 10; while the count is not zero,
/// an odd count multiplies r by d and lowers the count by one, an even count
/// squares d and halves the count. Every product is rounded once. Large
/// magnitudes give infinity.
ExtendedReal powerOfTen(uint64_t magnitude);

}  // namespace vorelta

#endif  // VORELTA_NUMBER_EXTENDED_REAL_H_
