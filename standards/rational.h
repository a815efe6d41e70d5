// SPDX-License-Identifier: MIT
#ifndef VORELTA_STANDARDS_RATIONAL_H_
#define VORELTA_STANDARDS_RATIONAL_H_

#include <cstdint>
#include <numeric>

namespace vorelta {

/// An exact fraction of 64-bit integers, for the standards' formulas: every
/// step is exact, and only the rounding steps the standards name round.
/// An operation whose result does not fit sets `overflowed`, which every
/// later result keeps, so that a formula can tell at its end whether its
/// numbers are exact.
class Rational {
 public:
  constexpr Rational(int64_t whole = 0) : numerator_(whole) {}  // NOLINT
  static constexpr Rational of(int64_t numerator, int64_t denominator) {
    Rational r;
    r.numerator_ = numerator;
    r.denominator_ = denominator;
    r.overflowed_ = denominator == 0;
    r.reduce();
    return r;
  }

  bool overflowed() const { return overflowed_; }
  int64_t numerator() const { return numerator_; }
  int64_t denominator() const { return denominator_; }

  friend Rational operator+(Rational a, Rational b) {
    return combine(a, b, [](int64_t x, int64_t y, int64_t& r) {
      return __builtin_add_overflow(x, y, &r);
    });
  }
  friend Rational operator-(Rational a, Rational b) {
    return combine(a, b, [](int64_t x, int64_t y, int64_t& r) {
      return __builtin_sub_overflow(x, y, &r);
    });
  }
  friend Rational operator*(Rational a, Rational b) {
    Rational r;
    // Crossed first, so that the products stay small.
    const int64_t g1 = gcd(a.numerator_, b.denominator_);
    const int64_t g2 = gcd(b.numerator_, a.denominator_);
    r.overflowed_ =
        a.overflowed_ || b.overflowed_ ||
        __builtin_mul_overflow(a.numerator_ / g1, b.numerator_ / g2,
                               &r.numerator_) ||
        __builtin_mul_overflow(a.denominator_ / g2, b.denominator_ / g1,
                               &r.denominator_);
    r.reduce();
    return r;
  }
  friend Rational operator/(Rational a, Rational b) {
    if (b.numerator_ == 0) {
      Rational r;
      r.overflowed_ = true;
      return r;
    }
    Rational inverse;
    inverse.numerator_ = b.numerator_ < 0 ? -b.denominator_ : b.denominator_;
    inverse.denominator_ = b.numerator_ < 0 ? -b.numerator_ : b.numerator_;
    inverse.overflowed_ = b.overflowed_;
    return a * inverse;
  }
  friend bool operator<(Rational a, Rational b) {
    return (a - b).numerator_ < 0;
  }
  friend bool operator==(Rational a, Rational b) {
    return a.numerator_ == b.numerator_ && a.denominator_ == b.denominator_;
  }

  /// The greatest whole number not above it.
  int64_t floor() const {
    int64_t q = numerator_ / denominator_;
    if (numerator_ % denominator_ != 0 && numerator_ < 0) --q;
    return q;
  }
  /// The least whole number not below it.
  int64_t ceil() const {
    int64_t q = numerator_ / denominator_;
    if (numerator_ % denominator_ != 0 && numerator_ > 0) ++q;
    return q;
  }
  /// The nearest whole number, halves up (the spreadsheets' ROUND, for the
  /// positive values the formulas round).
  int64_t roundHalfUp() const { return (*this + Rational::of(1, 2)).floor(); }

 private:
  static constexpr int64_t gcd(int64_t a, int64_t b) {
    const int64_t g = std::gcd(a, b);
    return g == 0 ? 1 : g;
  }

  template <typename Operation>
  static Rational combine(Rational a, Rational b, Operation operation) {
    Rational r;
    int64_t left = 0;
    int64_t right = 0;
    r.overflowed_ =
        a.overflowed_ || b.overflowed_ ||
        __builtin_mul_overflow(a.numerator_, b.denominator_, &left) ||
        __builtin_mul_overflow(b.numerator_, a.denominator_, &right) ||
        operation(left, right, r.numerator_) ||
        __builtin_mul_overflow(a.denominator_, b.denominator_, &r.denominator_);
    r.reduce();
    return r;
  }

  constexpr void reduce() {
    if (overflowed_ || denominator_ == 0) {
      numerator_ = 0;
      denominator_ = 1;
      overflowed_ = true;
      return;
    }
    if (denominator_ < 0) {
      numerator_ = -numerator_;
      denominator_ = -denominator_;
    }
    const int64_t g = gcd(numerator_, denominator_);
    numerator_ /= g;
    denominator_ /= g;
  }

  int64_t numerator_ = 0;
  int64_t denominator_ = 1;
  bool overflowed_ = false;
};

}  // namespace vorelta

#endif  // VORELTA_STANDARDS_RATIONAL_H_
