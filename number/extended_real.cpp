// SPDX-License-Identifier: MIT
#include "number/extended_real.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <compare>
#include <cstdint>

#include "number/ieee.h"
#include "number/normal_real.h"
#include "number/uint128.h"

namespace vorelta {
namespace {

using namespace wide;

// The x87 extended format. A normal value is significand * 2^exponent with
// the integer bit kHiddenBit set and a biased exponent of exponent plus
// kExponentBias (the bias 16383 of the leading bit, plus 63 for the bits
// after it).
constexpr uint64_t kHiddenBit = uint64_t{1} << 63;
constexpr uint64_t kQuietBit = uint64_t{1} << 62;
constexpr int32_t kExponentBias = 16383 + 63;
constexpr int32_t kMaxExponent = 0x7FFE - kExponentBias;
constexpr uint16_t kX87SignBit = 0x8000;
constexpr uint16_t kX87ExponentMask = 0x7FFF;
// The one NaN, held with the significand of the x87 "real indefinite".
constexpr uint64_t kNaNSignificand = kHiddenBit | kQuietBit;

// IEEE double precision: a normal value is (kDoubleHiddenBit + fraction) *
// 2^(biased exponent - kDoubleExponentBias), the bias taking in the
// fraction's bits.
using ieee::kDoubleExponentMask;
using ieee::kDoubleFractionBits;
using ieee::kDoubleHiddenBit;
using ieee::kDoubleSignBit;
constexpr int32_t kDoubleExponentBias =
    ieee::kDoubleExponentBias + kDoubleFractionBits;

// IEEE single precision, with the same reading of significand and exponent.
using ieee::kSingleHiddenBit;
using ieee::kSingleInfinityBits;
using ieee::kSingleQuietNaNBits;
using ieee::kSingleSignBit;
constexpr int32_t kSingleExponentBias =
    ieee::kSingleExponentBias + ieee::kSingleFractionBits;
constexpr int32_t kSingleMaxExponent =
    ieee::kSingleLargestBiasedExponent - kSingleExponentBias;

// An exact result, or its leading bits with `sticky` standing for nonzero
// bits below them: (significand + sticky * epsilon) * 2^exponent, where
// 0 < epsilon < 1.
struct Unrounded {
  UInt128 significand;
  int32_t exponent = 0;
  bool sticky = false;
};

// The grid a result is rounded onto.
struct Format {
  int precision = 0;
  int32_t denormalExponent = 0;  // of the smallest subnormal
};
constexpr Format kExtendedFormat{64, 1 - kExponentBias};
constexpr Format kSingleFormat{24, 1 - kSingleExponentBias};

// significand * 2^exponent; a carry can take the exponent above the range.
struct Rounded {
  uint64_t significand = 0;
  int32_t exponent = 0;
};

// Rounds to `format.precision` bits, or to fewer where the result is below
// the normal range, so that a subnormal result is rounded only once.
Rounded roundToNearestEven(const Unrounded& value, const Format& format) {
  // Preconditions: a sticky value has more bits than the format keeps.
  const int width = bitWidth(value.significand);
  if (width == 0) {
    assert(!value.sticky);
    return {0, format.denormalExponent};
  }
  int32_t exponent = std::max(value.exponent + width - format.precision,
                              format.denormalExponent);
  const int shift = exponent - value.exponent;
  if (shift <= 0) {
    assert(!value.sticky);
    return {shiftLeft(value.significand, -shift).low, exponent};
  }
  uint64_t kept = shift < 128 ? shiftRight(value.significand, shift).low : 0;
  const bool roundBit =
      shift <= 128 && (shiftRight(value.significand, shift - 1).low & 1) != 0;
  const bool bitsBelow =
      lowBitsNonZero(value.significand, shift - 1) || value.sticky;
  const uint64_t largest = ~uint64_t{0} >> (64 - format.precision);
  assert(kept <= largest);
  if (roundBit && (bitsBelow || (kept & 1) != 0)) {
    if (kept == largest) {
      kept = uint64_t{1} << (format.precision - 1);
      ++exponent;
    } else {
      ++kept;
    }
  }
  return {kept, exponent};
}

// The same value at a larger exponent, the bits shifted out folded into the
// sticky bit.
Unrounded alignedTo(const Unrounded& value, int32_t exponent) {
  // Preconditions: exponent >= value.exponent, and value is exact.
  assert(exponent >= value.exponent && !value.sticky);
  const int shift = exponent - value.exponent;
  const UInt128 shifted =
      shift < 128 ? shiftRight(value.significand, shift) : UInt128{};
  return {shifted, exponent, lowBitsNonZero(value.significand, shift)};
}

uint32_t singleMagnitudeBits(const Rounded& rounded) {
  if (rounded.exponent > kSingleMaxExponent) return kSingleInfinityBits;
  const auto significand = static_cast<uint32_t>(rounded.significand);
  if (significand < kSingleHiddenBit) return significand;  // subnormal or 0
  const auto biased =
      static_cast<uint32_t>(rounded.exponent + kSingleExponentBias);
  return (biased << ieee::kSingleFractionBits) |
         (significand - kSingleHiddenBit);
}

}  // namespace

// Every integer below 2^64 and every double is exact with a 64-bit
// significand and this exponent range: no rounding.
ExtendedReal ExtendedReal::fromUint64(uint64_t value) {
  if (value == 0) return zero(false);
  return fromNormal(false, normalized(value, 0));
}

// Every float is a double, so one conversion serves both.
ExtendedReal ExtendedReal::fromFloat(float value) {
  return fromDouble(static_cast<double>(value));
}

ExtendedReal ExtendedReal::fromDouble(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits & kDoubleSignBit) != 0;
  const auto biased =
      static_cast<int32_t>((bits >> kDoubleFractionBits) & kDoubleExponentMask);
  const uint64_t fraction = bits & (kDoubleHiddenBit - 1);
  if (biased == kDoubleExponentMask) {
    return fraction == 0 ? infinity(negative) : nan();
  }
  // A subnormal double lacks the leading bit and shares the exponent of the
  // smallest normal one.
  const uint64_t significand =
      biased == 0 ? fraction : fraction | kDoubleHiddenBit;
  if (significand == 0) return zero(negative);
  const int32_t exponent = std::max(biased, int32_t{1}) - kDoubleExponentBias;
  return fromNormal(negative, normalized(significand, exponent));
}

ExtendedReal ExtendedReal::infinity(bool negative) {
  return {Kind::kInfinite, negative, kHiddenBit, 0};
}

ExtendedReal ExtendedReal::fromX87Bits(uint16_t signExponent,
                                       uint64_t significand) {
  static_assert(kDenormalExponent == 1 - kExponentBias);
  const bool negative = (signExponent & kX87SignBit) != 0;
  const int32_t biased = signExponent & kX87ExponentMask;
  if (biased == kX87ExponentMask) {
    assert((significand & kHiddenBit) != 0);  // no pseudo-infinity or -NaN
    if (significand == kHiddenBit) return infinity(negative);
    return nan();
  }
  if (biased == 0) {
    assert(significand < kHiddenBit);  // no pseudo-denormal
    return {Kind::kFinite, negative, significand, kDenormalExponent};
  }
  assert(significand >= kHiddenBit);  // no unnormal
  return {Kind::kFinite, negative, significand, biased - kExponentBias};
}

uint16_t ExtendedReal::x87SignExponent() const {
  const uint16_t sign = negative_ ? kX87SignBit : 0;
  if (kind_ != Kind::kFinite) return sign | kX87ExponentMask;
  if (significand_ < kHiddenBit) return sign;  // subnormal or zero
  return sign | static_cast<uint16_t>(exponent_ + kExponentBias);
}

uint64_t ExtendedReal::x87Significand() const { return significand_; }

bool ExtendedReal::isZero() const {
  return kind_ == Kind::kFinite && significand_ == 0;
}

bool ExtendedReal::isInfinite() const { return kind_ == Kind::kInfinite; }

bool ExtendedReal::isNaN() const { return kind_ == Kind::kNaN; }

bool ExtendedReal::isNegative() const { return negative_; }

ExtendedReal ExtendedReal::negated() const {
  if (isNaN()) return *this;
  ExtendedReal result = *this;
  result.negative_ = !negative_;
  return result;
}

ExtendedReal ExtendedReal::zero(bool negative) {
  return {Kind::kFinite, negative, 0, kDenormalExponent};
}

ExtendedReal ExtendedReal::nan() {
  return {Kind::kNaN, false, kNaNSignificand, 0};
}

ExtendedReal ExtendedReal::fromRounded(bool negative, uint64_t significand,
                                       int32_t exponent) {
  // Preconditions: significand * 2^exponent lies on the grid.
  assert(significand >= kHiddenBit || exponent == kDenormalExponent);
  if (exponent > kMaxExponent) return infinity(negative);
  return {Kind::kFinite, negative, significand, exponent};
}

ExtendedReal operator+(const ExtendedReal& a, const ExtendedReal& b) {
  // A sum of normal values of one sign is normal, or too large: infinity.
  if (a.isNormal() && b.isNormal() && a.negative_ == b.negative_) {
    return ExtendedReal::fromNormal(a.negative_, sumOf(a.normal(), b.normal()));
  }
  if (a.isNaN() || b.isNaN()) return ExtendedReal::nan();
  if (a.isInfinite() && b.isInfinite() && a.negative_ != b.negative_) {
    return ExtendedReal::nan();
  }
  if (a.isInfinite()) return a;
  if (b.isInfinite()) return b;
  // In rounding to nearest only -0 + -0 is -0.
  if (a.isZero() && b.isZero()) {
    return ExtendedReal::zero(a.negative_ && b.negative_);
  }
  if (a.isZero()) return b;
  if (b.isZero()) return a;
  return ExtendedReal::sumOfFinite(a, b);
}

ExtendedReal ExtendedReal::sumOfFinite(const ExtendedReal& a,
                                       const ExtendedReal& b) {
  // Preconditions: a and b are finite and nonzero.
  assert(a.kind_ == Kind::kFinite && b.kind_ == Kind::kFinite);
  assert(!a.isZero() && !b.isZero());
  const bool aIsLarger = compareMagnitudes(a, b) >= 0;
  const ExtendedReal& larger = aIsLarger ? a : b;
  const ExtendedReal& smaller = aIsLarger ? b : a;
  // Bit 127 stays free for the carry of a sum. The larger magnitude has the
  // larger or equal exponent, so only the smaller one loses bits.
  const Unrounded top{shiftLeft({0, larger.significand_}, 63),
                      larger.exponent_ - 63, false};
  const Unrounded bottom = alignedTo(
      {shiftLeft({0, smaller.significand_}, 63), smaller.exponent_ - 63, false},
      top.exponent);
  Unrounded exact{{}, top.exponent, bottom.sticky};
  if (a.negative_ == b.negative_) {
    exact.significand = add(top.significand, bottom.significand);
  } else {
    // The lost bits of the smaller operand borrow one from the kept ones.
    const UInt128 borrow{0, bottom.sticky ? uint64_t{1} : uint64_t{0}};
    exact.significand =
        subtract(subtract(top.significand, bottom.significand), borrow);
    // Equal magnitudes cancel to +0.
    if (isZeroBits(exact.significand) && !exact.sticky) return zero(false);
  }
  const Rounded rounded = roundToNearestEven(exact, kExtendedFormat);
  return fromRounded(larger.negative_, rounded.significand, rounded.exponent);
}

ExtendedReal operator-(const ExtendedReal& a, const ExtendedReal& b) {
  return a + b.negated();
}

// The common case of a product or quotient: normal operands and a result
// above the subnormal range (after a carry of the rounding too).
ExtendedReal ExtendedReal::fromNormal(bool negative, const NormalReal& value) {
  return fromRounded(negative, value.significand, value.exponent);
}

ExtendedReal operator*(const ExtendedReal& a, const ExtendedReal& b) {
  if (a.isNormal() && b.isNormal()) {
    const NormalReal product = productOf(a.normal(), b.normal());
    if (product.exponent > ExtendedReal::kDenormalExponent) {
      return ExtendedReal::fromNormal(a.negative_ != b.negative_, product);
    }
  }
  if (a.isNaN() || b.isNaN()) return ExtendedReal::nan();
  const bool negative = a.negative_ != b.negative_;
  if (a.isInfinite() || b.isInfinite()) {
    if (a.isZero() || b.isZero()) return ExtendedReal::nan();
    return ExtendedReal::infinity(negative);
  }
  if (a.isZero() || b.isZero()) return ExtendedReal::zero(negative);
  const Unrounded exact{multiply(a.significand_, b.significand_),
                        a.exponent_ + b.exponent_, false};
  const Rounded rounded = roundToNearestEven(exact, kExtendedFormat);
  return ExtendedReal::fromRounded(negative, rounded.significand,
                                   rounded.exponent);
}

ExtendedReal operator/(const ExtendedReal& a, const ExtendedReal& b) {
  if (a.isNormal() && b.isNormal()) {
    const NormalReal quotient = quotientOf(a.normal(), b.normal());
    if (quotient.exponent > ExtendedReal::kDenormalExponent) {
      return ExtendedReal::fromNormal(a.negative_ != b.negative_, quotient);
    }
  }
  if (a.isNaN() || b.isNaN()) return ExtendedReal::nan();
  const bool negative = a.negative_ != b.negative_;
  if ((a.isInfinite() && b.isInfinite()) || (a.isZero() && b.isZero())) {
    return ExtendedReal::nan();
  }
  if (a.isInfinite() || b.isZero()) return ExtendedReal::infinity(negative);
  if (b.isInfinite() || a.isZero()) return ExtendedReal::zero(negative);
  // With both leading bits at bit 63 the first 64 quotient bits are one
  // 128-by-64 division, and the remainder gives 64 more and the sticky bit.
  const int aShift = std::countl_zero(a.significand_);
  const int bShift = std::countl_zero(b.significand_);
  const uint64_t dividend = a.significand_ << aShift;
  const uint64_t divisor = b.significand_ << bShift;
  int32_t exponent = (a.exponent_ - aShift) - (b.exponent_ - bShift) - 128;
  UInt128 numerator{dividend, 0};
  if (dividend >= divisor) {  // halved, so the quotient fits 64 bits
    numerator = shiftRight(numerator, 1);
    ++exponent;
  }
  const Division high = divide(numerator, divisor);
  const Division low = divide({high.remainder, 0}, divisor);
  const Unrounded exact{
      {high.quotient, low.quotient}, exponent, low.remainder != 0};
  const Rounded rounded = roundToNearestEven(exact, kExtendedFormat);
  return ExtendedReal::fromRounded(negative, rounded.significand,
                                   rounded.exponent);
}

// Zero shares the exponent of the subnormals and infinity is handled apart,
// so for finite values (exponent, significand) orders the magnitudes.
std::strong_ordering ExtendedReal::compareMagnitudes(const ExtendedReal& a,
                                                     const ExtendedReal& b) {
  // Preconditions: neither is a NaN.
  assert(!a.isNaN() && !b.isNaN());
  if (a.isInfinite() || b.isInfinite()) {
    return a.isInfinite() <=> b.isInfinite();
  }
  if (a.exponent_ != b.exponent_) return a.exponent_ <=> b.exponent_;
  return a.significand_ <=> b.significand_;
}

std::partial_ordering operator<=>(const ExtendedReal& a,
                                  const ExtendedReal& b) {
  if (a.isNormal() && b.isNormal() && a.negative_ == b.negative_) {
    const std::strong_ordering magnitudes =
        a.exponent_ != b.exponent_ ? a.exponent_ <=> b.exponent_
                                   : a.significand_ <=> b.significand_;
    return a.negative_ ? 0 <=> magnitudes : magnitudes;
  }
  if (a.isNaN() || b.isNaN()) return std::partial_ordering::unordered;
  if (a.isZero() && b.isZero()) return std::partial_ordering::equivalent;
  if (a.negative_ != b.negative_) {
    return a.negative_ ? std::partial_ordering::less
                       : std::partial_ordering::greater;
  }
  const std::strong_ordering magnitudes = ExtendedReal::compareMagnitudes(a, b);
  return a.negative_ ? 0 <=> magnitudes : magnitudes;  // negatives reversed
}

bool operator==(const ExtendedReal& a, const ExtendedReal& b) {
  return (a <=> b) == 0;
}

float ExtendedReal::toFloat() const {
  const uint32_t sign = negative_ ? kSingleSignBit : 0;
  if (isNaN()) return std::bit_cast<float>(kSingleQuietNaNBits);
  if (isInfinite()) return std::bit_cast<float>(sign | kSingleInfinityBits);
  const Rounded rounded =
      roundToNearestEven({{0, significand_}, exponent_, false}, kSingleFormat);
  return std::bit_cast<float>(sign | singleMagnitudeBits(rounded));
}

uint64_t ExtendedReal::truncatedToUint64() const {
  // Preconditions: finite and 0 <= value < 2^64, so exponent_ <= 0.
  assert(kind_ == Kind::kFinite && (!negative_ || isZero()));
  assert(exponent_ <= 0);
  if (exponent_ <= -64) return 0;
  return significand_ >> -exponent_;
}

namespace {

ExtendedReal squareAndMultiplyPowerOfTen(uint64_t magnitude) {
  ExtendedReal result = ExtendedReal::fromUint64(1);
  ExtendedReal power = ExtendedReal::fromUint64(10);
  uint64_t count = magnitude;
  while (count != 0) {
    if (count % 2 == 1) {
      result = result * power;
      count -= 1;
    } else {
      power = power * power;
      count /= 2;
    }
  }
  return result;
}

// The powers that ordinary numbers need, formed once by the same loop.
constexpr uint64_t kCachedPowers = 32;

}  // namespace

ExtendedReal powerOfTen(uint64_t magnitude) {
  static const auto cached = [] {
    std::array<ExtendedReal, kCachedPowers> powers;
    for (uint64_t k = 0; k < kCachedPowers; ++k) {
      powers[k] = squareAndMultiplyPowerOfTen(k);
    }
    return powers;
  }();
  if (magnitude < kCachedPowers) return cached[magnitude];
  return squareAndMultiplyPowerOfTen(magnitude);
}

}  // namespace vorelta
