#include "timing/reader.h"

#include <algorithm>
#include <cstdint>

#include "timing/extended_real.h"
#include "timing/number_value.h"

namespace vorelta {
namespace {

constexpr int kEnd = InputStream::kEnd;

// Counts of digits and exponent values stop growing here. A number would
// need 10^17 characters before the limit could change its value, and every
// power of ten beyond 10^4932 is already infinite.
constexpr int64_t kCountLimit = 100'000'000'000'000'000;

bool isWhiteSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Consumes white space. When the input ends first, sets the end-of-input and
// read-failed flags and returns false.
bool skipWhiteSpace(InputStream& in) {
  int c;
  while (isWhiteSpace(c = in.peek())) in.advance();
  if (c != kEnd) return true;
  in.setEndOfInput();
  in.setReadFailed();
  return false;
}

// The integer of all digits of a number, formed as value = value * 10 +
// digit, the product and the sum each rounded to the 64-bit significand.
class DigitAccumulator {
 public:
  void add(int digit) {
    // While the integer fits in 64 bits every step is exact in the 64-bit
    // significand, so plain integer arithmetic gives the same value.
    if (!extended_) {
      if (small_ < kLargestTenth ||
          (small_ == kLargestTenth && digit <= kLargestLastDigit)) {
        small_ = small_ * 10 + digit;
        return;
      }
      value_ = ExtendedReal::fromUint64(small_);
      extended_ = true;
    }
    value_ = value_ * ExtendedReal::fromUint64(10);
    value_ = value_ + ExtendedReal::fromUint64(digit);
  }

  ExtendedReal value() const {
    return extended_ ? value_ : ExtendedReal::fromUint64(small_);
  }

  // The integer, while it fits 64 bits; null after that.
  const uint64_t* exactInteger() const { return extended_ ? nullptr : &small_; }

 private:
  // small_ * 10 + digit fits 64 bits up to UINT64_MAX, 1844...1615.
  static constexpr uint64_t kLargestTenth = UINT64_MAX / 10;
  static constexpr int kLargestLastDigit = UINT64_MAX % 10;

  uint64_t small_ = 0;
  bool extended_ = false;
  ExtendedReal value_;
};

// What scanNumber took from the stream.
struct ScannedNumber {
  bool valid = false;
  bool negative = false;
  DigitAccumulator digits;
  int64_t fractionDigits = 0;  // digits after the point
  int64_t exponent = 0;        // the exponent part, with its sign
};

void countUp(int64_t& count) { count = std::min(count + 1, kCountLimit); }

// Consumes the digits that follow, adding each to `number`; returns whether
// there was one at least.
bool scanDigits(InputStream& in, ScannedNumber& number, bool fraction) {
  bool any = false;
  for (int c; isDigit(c = in.peek()); in.advance()) {
    number.digits.add(c - '0');
    if (fraction) countUp(number.fractionDigits);
    any = true;
  }
  return any;
}

// Consumes "e" or "E", an optional sign and the exponent's digits. Returns
// false, with what it accepted consumed, when no digit follows.
bool scanExponent(InputStream& in, ScannedNumber& number) {
  in.advance();  // the "e" or "E"
  int c = in.peek();
  bool negative = c == '-';
  if (c == '+' || c == '-') in.advance();
  if (!isDigit(in.peek())) return false;
  for (; isDigit(c = in.peek()); in.advance()) {
    number.exponent = std::min(number.exponent * 10 + (c - '0'), kCountLimit);
  }
  if (negative) number.exponent = -number.exponent;
  return true;
}

// Consumes a number: [sign] digits [. digits] [(e|E) [sign] digits], with
// one digit at least before or after the point.
ScannedNumber scanNumber(InputStream& in) {
  ScannedNumber number;
  int c = in.peek();
  if (c == '+' || c == '-') {
    number.negative = c == '-';
    in.advance();
  }
  bool anyDigit = scanDigits(in, number, false);
  if (in.peek() == '.') {
    in.advance();
    anyDigit |= scanDigits(in, number, true);
  }
  if (!anyDigit) return number;
  c = in.peek();
  if ((c == 'e' || c == 'E') && !scanExponent(in, number)) return number;
  number.valid = true;
  return number;
}

// The number's value, by the short road where it applies.
float singleOf(const ScannedNumber& number) {
  const int64_t decimalExponent = number.exponent - number.fractionDigits;
  if (const uint64_t* digits = number.digits.exactInteger()) {
    float single;
    if (singleOfShortDecimal(number.negative, *digits, decimalExponent,
                             single)) {
      return single;
    }
  }
  return singleOfDecimal(number.negative, number.digits.value(),
                         decimalExponent);
}

enum class After { kRealNumber, kPolarity, kNothing };

struct EqualsSign {
  After what;
  float TimingRecord::*field;  // the value, or the polarity code
};

// What follows each of the eighteen "=" of a record, in order.
constexpr EqualsSign kEqualsSigns[] = {
    {After::kRealNumber, &TimingRecord::pixelClockMHz},  // 1
    {After::kNothing, nullptr},                          // 2
    {After::kNothing, nullptr},                          // 3
    {After::kRealNumber, &TimingRecord::linePeriodUs},   // 4
    {After::kRealNumber, &TimingRecord::hDisplayUs},     // 5
    {After::kNothing, nullptr},                          // 6
    {After::kRealNumber, &TimingRecord::hFrontPorchUs},  // 7
    {After::kRealNumber, &TimingRecord::hSyncUs},        // 8
    {After::kRealNumber, &TimingRecord::hBackPorchUs},   // 9
    {After::kPolarity, &TimingRecord::hSyncPolarity},    // 10
    {After::kNothing, nullptr},                          // 11
    {After::kRealNumber, &TimingRecord::vDisplayUs},     // 12
    {After::kNothing, nullptr},                          // 13
    {After::kRealNumber, &TimingRecord::vFrontPorchUs},  // 14
    {After::kRealNumber, &TimingRecord::vSyncUs},        // 15
    {After::kRealNumber, &TimingRecord::vBackPorchUs},   // 16
    {After::kPolarity, &TimingRecord::vSyncPolarity},    // 17
    {After::kRealNumber, &TimingRecord::interlace},      // 18
};

}  // namespace

void readText(InputStream& in, HeaderText& text) {
  size_t stored = 0;
  while (in.good() && stored < text.size() - 1) {
    int c = in.peek();
    if (c == kEnd) {
      in.setEndOfInput();
      if (stored == 0) in.setReadFailed();
      break;
    }
    if (c == '\n') break;
    text[stored++] = static_cast<char>(c);
    in.advance();
  }
  text[stored] = '\0';
}

void takeChar(InputStream& in) {
  if (in.good() && in.get() == kEnd) in.setEndOfInput();
}

void skipThrough(InputStream& in, char delimiter) {
  if (!in.good()) return;
  for (int taken = 0; taken < kSkipLimit; ++taken) {
    int c = in.get();
    if (c == kEnd) {
      in.setEndOfInput();
      return;
    }
    if (c == static_cast<unsigned char>(delimiter)) return;
  }
}

void readReal(InputStream& in, float& field) {
  if (!in.good() || !skipWhiteSpace(in)) return;
  ScannedNumber number = scanNumber(in);
  if (!number.valid) {
    in.setReadFailed();
    if (in.peek() == kEnd) in.setEndOfInput();
    return;
  }
  field = singleOf(number);
}

void readNonBlankChar(InputStream& in, char& field) {
  if (!in.good() || !skipWhiteSpace(in)) return;
  field = static_cast<char>(in.get());
}

void readTimingRecord(InputStream& in, TimingRecord& record) {
  readText(in, record.header);
  takeChar(in);  // the header's line feed, or its 80th character
  for (const EqualsSign& sign : kEqualsSigns) {
    skipThrough(in, '=');
    switch (sign.what) {
      case After::kRealNumber:
        readReal(in, record.*sign.field);
        break;
      case After::kPolarity:
        // The code is set anew even when no character was read.
        readNonBlankChar(in, record.polarityChar);
        record.*sign.field = polarityFromChar(record.polarityChar);
        break;
      case After::kNothing:
        break;
    }
  }
  skipThrough(in, '\n');  // the rest of the last value's line
}

}  // namespace vorelta
