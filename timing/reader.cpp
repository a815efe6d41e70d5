// SPDX-License-Identifier: MIT
#include "timing/reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "number/extended_real.h"
#include "number/number_value.h"

namespace vorelta {
namespace {

constexpr int kEnd = InputStream::kEnd;

// Counts of digits and exponent values stop growing here. A number would
// need 10^17 characters before the limit could change its value, and every
// power of ten beyond 10^4932 is already infinite.
constexpr int64_t kCountLimit = 100'000'000'000'000'000;

bool isWhiteSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// small * 10 + digit fits 64 bits up to UINT64_MAX, 1844...1615.
constexpr uint64_t kLargestTenth = UINT64_MAX / 10;
constexpr int kLargestLastDigit = UINT64_MAX % 10;

// addDigit once the integer has outgrown 64 bits, or is about to.
[[gnu::noinline]] void addWideDigit(ScannedDecimal& number, int digit) {
  if (!number.wide) {
    number.wideDigits = ExtendedReal::fromUint64(number.digits);
    number.wide = true;
  }
  number.wideDigits = number.wideDigits * ExtendedReal::fromUint64(10);
  number.wideDigits = number.wideDigits +
                      ExtendedReal::fromUint64(static_cast<uint64_t>(digit));
}

// Adds a digit to the integer of all digits of a number, formed as
// value = value * 10 + digit, the product and the sum each rounded to the
// 64-bit significand. While the integer fits in 64 bits every step is exact
// in the 64-bit significand, so plain integer arithmetic gives the same.
inline void addDigit(ScannedDecimal& number, int digit) {
  if (!number.wide &&
      (number.digits < kLargestTenth ||
       (number.digits == kLargestTenth && digit <= kLargestLastDigit))) {
    number.digits = number.digits * 10 + static_cast<uint64_t>(digit);
    return;
  }
  addWideDigit(number, digit);
}

// What scanNumber took from the stream.
struct ScannedNumber {
  bool valid = false;
  ScannedDecimal decimal;      // its exponent still the exponent part
  int64_t fractionDigits = 0;  // digits after the point
};

void countUp(int64_t& count) { count = std::min(count + 1, kCountLimit); }

// Consumes the digits that follow, adding each to `number`; returns whether
// there was one at least.
template <typename Source>
bool scanDigits(Source& in, ScannedNumber& number, bool fraction) {
  bool any = false;
  for (int c; isDigit(c = in.peek()); in.advance()) {
    addDigit(number.decimal, c - '0');
    if (fraction) countUp(number.fractionDigits);
    any = true;
  }
  return any;
}

// Consumes "e" or "E", an optional sign and the exponent's digits. Returns
// false, with what it accepted consumed, when no digit follows.
template <typename Source>
bool scanExponent(Source& in, ScannedNumber& number) {
  in.advance();  // the "e" or "E"
  int c = in.peek();
  bool negative = c == '-';
  if (c == '+' || c == '-') in.advance();
  if (!isDigit(in.peek())) return false;
  int64_t& exponent = number.decimal.exponent;
  for (; isDigit(c = in.peek()); in.advance()) {
    exponent = std::min(exponent * 10 + (c - '0'), kCountLimit);
  }
  if (negative) exponent = -exponent;
  return true;
}

// Consumes a number: [sign] digits [. digits] [(e|E) [sign] digits], with
// one digit at least before or after the point.
template <typename Source>
ScannedNumber scanNumber(Source& in) {
  ScannedNumber number;
  int c = in.peek();
  if (c == '+' || c == '-') {
    number.decimal.negative = c == '-';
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

// Consumes the digits from `next` on into `digits`; returns where they
// end. Past 19 digits the integer wraps, and nobody uses it.
const char* scanDigitsInto(const char* next, const char* end,
                           uint64_t& digits) {
  for (; next != end && isDigit(static_cast<unsigned char>(*next)); ++next) {
    digits = digits * 10 + static_cast<unsigned>(*next - '0');
  }
  return next;
}

// Leading zeros leave the integer of the digits as it is.
const char* skipZeros(const char* next, const char* end) {
  while (next != end && *next == '0') ++next;
  return next;
}

// The common number, scanned in memory with its state in registers: no
// exponent part, at most 19 significant digits (which 64 bits hold exactly),
// and the character after it in the same plain stretch. Returns false,
// having consumed nothing, for any other text.
bool readCommonNumber(InputStream& in, float& field, NumberRead& read) {
  constexpr int64_t kExactDigits = 19;
  const std::string_view plain = in.plainText();
  const char* next = plain.data();
  const char* const end = next + plain.size();
  bool negative = false;
  if (next != end && (*next == '+' || *next == '-')) {
    negative = *next == '-';
    ++next;
  }
  uint64_t digits = 0;
  const char* const integerStart = next;
  const char* significantStart = skipZeros(next, end);
  next = scanDigitsInto(significantStart, end, digits);
  int64_t significant = next - significantStart;
  bool anyDigit = next != integerStart;
  int64_t fractionDigits = 0;
  if (next != end && *next == '.') {
    const char* const fractionStart = next + 1;
    significantStart =
        digits == 0 ? skipZeros(fractionStart, end) : fractionStart;
    next = scanDigitsInto(significantStart, end, digits);
    significant += next - significantStart;
    fractionDigits = next - fractionStart;
    anyDigit |= fractionDigits > 0;
  }
  if (next == end || !anyDigit || significant > kExactDigits ||
      fractionDigits > kCountLimit || *next == 'e' || *next == 'E') {
    return false;
  }
  in.advanceBy(static_cast<size_t>(next - plain.data()));
  const SingleValue value =
      singleOf({negative, digits, false, {}, -fractionDigits});
  field = value.value;
  // The exponent is below kCountLimit in magnitude; the checks weigh only
  // those of a few dozen, so a larger one is told as the limit of int32.
  read = {.digits = digits,
          .exponent = -static_cast<int32_t>(
              std::min<int64_t>(fractionDigits, INT32_MAX)),
          .range = value.range,
          .plain = *next != ',',
          .common = true,
          .negative = negative};
  return true;
}

// The characters of a plain stretch in memory, read as the stream would
// deliver them; kEnd stands for whatever follows the stretch.
class PlainCursor {
 public:
  explicit PlainCursor(std::string_view text)
      : begin_(text.data()), next_(begin_), end_(begin_ + text.size()) {}
  int peek() const {
    return next_ == end_ ? kEnd : static_cast<unsigned char>(*next_);
  }
  void advance() { ++next_; }
  bool atEnd() const { return next_ == end_; }
  size_t consumed() const { return static_cast<size_t>(next_ - begin_); }

 private:
  const char* begin_;
  const char* next_;
  const char* end_;
};

}  // namespace

// The number is scanned in memory when the character after it stands in
// the same plain stretch, and from the stream otherwise.
NumberRead readNumber(InputStream& in, float& field) {
  NumberRead read;
  if (readCommonNumber(in, field, read)) return read;
  PlainCursor cursor(in.plainText());
  ScannedNumber number = scanNumber(cursor);
  if (cursor.atEnd()) {
    number = scanNumber(in);
  } else {
    in.advanceBy(cursor.consumed());
  }
  if (!number.valid) {
    in.setReadFailed();
    if (in.peek() == kEnd) in.setEndOfInput();
    return read;
  }
  number.decimal.exponent -= number.fractionDigits;
  const SingleValue value = singleOf(number.decimal);
  field = value.value;
  read.range = value.range;
  return read;
}

// skipWhiteSpace on from the end of a plain stretch: past a carriage
// return, or into the next block. Rare, so kept out of the callers.
[[gnu::noinline]] bool skipWhiteSpaceAcrossStretches(InputStream& in) {
  for (int c; (c = in.peek()) != kEnd;) {
    if (!isWhiteSpace(c) || skipWhiteSpaceInStretch(in)) return true;
  }
  in.setEndOfInput();
  in.setReadFailed();
  return false;
}

namespace {
bool isLineFeed(char c) { return c == '\n'; }
}  // namespace

std::optional<LookAlike> lookAlikeAt(InputStream& in, bool polarity) {
  if (!mayBeLookAlike(in.peek())) return std::nullopt;
  // Within the line: a look-alike is never cut by a line end, and a
  // terminal's line is there in full.
  const std::string ahead = in.lookAhead(3, isLineFeed);
  for (size_t i = 0; i < kLookAlikes.size(); ++i) {
    const LookAlikeRow& row = kLookAlikes[i];
    if ((polarity || !row.isDash) && ahead.starts_with(row.bytes)) {
      return static_cast<LookAlike>(i);
    }
  }
  return std::nullopt;
}

// A plain stretch in memory at a time, as in skipWhiteSpace.
void readText(InputStream& in, HeaderText& text) {
  const size_t capacity = text.size() - 1;
  size_t stored = 0;
  while (in.good() && stored < capacity) {
    const std::string_view plain = in.plainText();
    const size_t length = std::min(plain.size(), capacity - stored);
    size_t taken = 0;
    while (taken < length && plain[taken] != '\n') ++taken;
    std::copy_n(plain.data(), taken, text.data() + stored);
    stored += taken;
    in.advanceBy(taken);
    if (taken < plain.size() || stored == capacity) break;
    if (in.peek() == kEnd) {  // else past a carriage return, or a new block
      in.setEndOfInput();
      if (stored == 0) in.setReadFailed();
    }
  }
  text[stored] = '\0';
}

void readReal(InputStream& in, float& field) {
  if (!in.good() || !skipWhiteSpace(in)) return;
  if (readNumber(in, field).range != Range::kWithin) errno = ERANGE;
}

void readTimingRecord(InputStream& in, TimingRecord& record) {
  QuietWatch quiet;
  readTimingRecord(in, record, quiet);
}

float readBack(std::string_view text) {
  InputStream in = InputStream::fromText(text);
  float value = 0;
  readReal(in, value);
  return value;
}

}  // namespace vorelta
