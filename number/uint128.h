// SPDX-License-Identifier: MIT
#ifndef VORELTA_NUMBER_UINT128_H_
#define VORELTA_NUMBER_UINT128_H_

// Unsigned 128-bit integers in two 64-bit halves, and the few operations on
// them that exact products and quotients of 64-bit significands need. Plain
// C++ with 32-bit digits, so that every platform computes the same bits.

#include <bit>
#include <cassert>
#include <cstdint>

namespace vorelta::wide {

constexpr uint64_t kTopBit = uint64_t{1} << 63;
constexpr uint64_t kLow32 = 0xFFFFFFFF;

struct UInt128 {
  uint64_t high = 0;
  uint64_t low = 0;
};

constexpr bool isZeroBits(UInt128 x) { return x.high == 0 && x.low == 0; }

constexpr int bitWidth(UInt128 x) {
  return x.high != 0 ? 128 - std::countl_zero(x.high)
                     : 64 - std::countl_zero(x.low);
}

constexpr UInt128 shiftLeft(UInt128 x, int count) {
  // Preconditions: 0 <= count < 128.
  assert(0 <= count && count < 128);
  if (count == 0) return x;
  if (count >= 64) return {x.low << (count - 64), 0};
  return {(x.high << count) | (x.low >> (64 - count)), x.low << count};
}

constexpr UInt128 shiftRight(UInt128 x, int count) {
  // Preconditions: 0 <= count < 128.
  assert(0 <= count && count < 128);
  if (count == 0) return x;
  if (count >= 64) return {0, x.high >> (count - 64)};
  return {x.high >> count, (x.high << (64 - count)) | (x.low >> count)};
}

// Whether any of the lowest `count` bits is set; count may exceed 128.
constexpr bool lowBitsNonZero(UInt128 x, int count) {
  // Preconditions: count >= 0.
  assert(count >= 0);
  if (count >= 128) return !isZeroBits(x);
  return count > 0 && !isZeroBits(shiftLeft(x, 128 - count));
}

constexpr UInt128 add(UInt128 a, UInt128 b) {
  const uint64_t low = a.low + b.low;
  const uint64_t carry = low < a.low ? 1 : 0;
  return {a.high + b.high + carry, low};
}

constexpr UInt128 subtract(UInt128 a, UInt128 b) {
  // Preconditions: a >= b.
  assert(a.high > b.high || (a.high == b.high && a.low >= b.low));
  const uint64_t borrow = a.low < b.low ? 1 : 0;
  return {a.high - b.high - borrow, a.low - b.low};
}

// Schoolbook multiplication in 32-bit digits.
constexpr UInt128 multiply(uint64_t a, uint64_t b) {
  const uint64_t aHigh = a >> 32;
  const uint64_t aLow = a & kLow32;
  const uint64_t bHigh = b >> 32;
  const uint64_t bLow = b & kLow32;
  const uint64_t lowLow = aLow * bLow;
  const uint64_t lowHigh = aLow * bHigh;
  const uint64_t highLow = aHigh * bLow;
  const uint64_t highHigh = aHigh * bHigh;
  // Three 32-bit pieces meet in the middle digit; their carry goes up.
  const uint64_t middle =
      (lowLow >> 32) + (lowHigh & kLow32) + (highLow & kLow32);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & kLow32)};
}

struct Division {
  uint64_t quotient = 0;
  uint64_t remainder = 0;
};

// One step of Knuth's Algorithm D in 32-bit digits:
// (top * 2^32 + digit) / divisor, a quotient of one digit.
constexpr Division divideStep(uint64_t top, uint64_t digit, uint64_t divisor) {
  // Preconditions: divisor >= 2^63, top < divisor, digit < 2^32.
  assert(divisor >= kTopBit && top < divisor && digit <= kLow32);
  const uint64_t divisorHigh = divisor >> 32;
  const uint64_t divisorLow = divisor & kLow32;
  // The estimate from the leading digits is at most two too large; the
  // test against the next digit finds out while partial has one digit.
  uint64_t quotient = top / divisorHigh;
  uint64_t partial = top - quotient * divisorHigh;
  while (quotient > kLow32 ||
         quotient * divisorLow > ((partial << 32) | digit)) {
    --quotient;
    partial += divisorHigh;
    if (partial > kLow32) break;
  }
  // The true remainder is below the divisor, so arithmetic modulo 2^64 gives
  // it even though the terms overflow.
  const uint64_t remainder = ((top << 32) | digit) - quotient * divisor;
  assert(remainder < divisor);
  return {quotient, remainder};
}

constexpr Division divide(UInt128 numerator, uint64_t divisor) {
  // Preconditions: divisor >= 2^63 and numerator.high < divisor, so the
  // quotient fits 64 bits.
  assert(divisor >= kTopBit && numerator.high < divisor);
  const Division high =
      divideStep(numerator.high, numerator.low >> 32, divisor);
  const Division low =
      divideStep(high.remainder, numerator.low & kLow32, divisor);
  return {(high.quotient << 32) | low.quotient, low.remainder};
}

// For dividing many times by one divisor: floor((2^128 - 1) / divisor) less
// 2^64, after Moller and Granlund, "Improved division by invariant integers"
// (2011).
constexpr uint64_t reciprocalOf(uint64_t divisor) {
  // Preconditions: divisor >= 2^63. Then 2^128 - 1 - divisor * 2^64 is
  // (~divisor, ~0), and its quotient is the reciprocal.
  return divide({~divisor, ~uint64_t{0}}, divisor).quotient;
}

// divide(numerator, divisor) by two multiplications with the reciprocal in
// place of two division steps (Algorithm 4 of the same paper).
constexpr Division divideByReciprocal(UInt128 numerator, uint64_t divisor,
                                      uint64_t reciprocal) {
  // Preconditions: divisor >= 2^63, numerator.high < divisor, and
  // reciprocal == reciprocalOf(divisor).
  assert(divisor >= kTopBit && numerator.high < divisor);
  UInt128 estimate = add(multiply(reciprocal, numerator.high), numerator);
  uint64_t quotient = estimate.high + 1;
  uint64_t remainder = numerator.low - quotient * divisor;  // modulo 2^64
  if (remainder > estimate.low) {
    --quotient;
    remainder += divisor;
  }
  if (remainder >= divisor) {
    ++quotient;
    remainder -= divisor;
  }
  return {quotient, remainder};
}

}  // namespace vorelta::wide

#endif  // VORELTA_NUMBER_UINT128_H_
