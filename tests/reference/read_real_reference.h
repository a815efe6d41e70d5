// SPDX-License-Identifier: MIT
#ifndef VORELTA_TESTS_REFERENCE_READ_REAL_REFERENCE_H_
#define VORELTA_TESTS_REFERENCE_READ_REAL_REFERENCE_H_

// For the reference tests and fuzz targets only: what readReal does with a
// text, and readReal's steps written out once more, slowly and plainly, in
// the native long double, which is the 80-bit extended format on x86-64.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "tests/reference/native_power_of_ten.h"
#include "text/input_stream.h"
#include "timing/reader.h"

namespace vorelta {

/// The bytes an input stream delivers for `bytes`: a byte-order mark at the
/// start skipped, CRs dropped, cut at the first Ctrl-Z.
inline std::string nativeDeliveredText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::string text;
  for (char c : bytes.substr(0, bytes.find('\x1A'))) {
    if (c != '\r') text += c;
  }
  return text;
}

/// What a read of a real number does: whether it stores a value, its bits,
/// whether it sets ERANGE, which flags it sets and how much it consumes.
struct RealReading {
  bool stored = false;
  uint32_t bits = 0;
  bool outOfRange = false;
  bool endOfInput = false;
  bool readFailed = false;
  size_t consumed = 0;  // of the text the input stream delivers
  bool operator==(const RealReading&) const = default;
};

/// readReal itself, on an input stream over `bytes`.
inline RealReading actualReading(std::string_view bytes) {
  // A NaN: readReal never stores one, so the field shows whether it stored.
  constexpr uint32_t kUntouched = 0x7FC01234;
  float field = std::bit_cast<float>(kUntouched);
  InputStream in = InputStream::fromText(bytes);
  errno = 0;
  readReal(in, field);
  RealReading reading;
  reading.outOfRange = errno == ERANGE;
  reading.bits = std::bit_cast<uint32_t>(field);
  reading.stored = reading.bits != kUntouched;
  if (!reading.stored) reading.bits = 0;
  reading.endOfInput = in.endOfInput();
  reading.readFailed = in.readFailed();
  size_t left = 0;
  while (in.get() != InputStream::kEnd) ++left;
  reading.consumed = nativeDeliveredText(bytes).size() - left;
  return reading;
}

/// readReal's steps in long double, on the bytes an input stream delivers
/// for `bytes`.
inline RealReading referenceReading(std::string_view bytes) {
  const std::string text = nativeDeliveredText(bytes);
  constexpr int64_t kCountLimit = 100'000'000'000'000'000;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  RealReading reading;
  size_t at = 0;
  auto next = [&] { return at < text.size() ? text[at] : '\0'; };
  auto atEnd = [&] { return at == text.size(); };
  while (!atEnd() &&
         (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
    ++at;
  }
  reading.consumed = at;
  if (atEnd()) {
    reading.endOfInput = reading.readFailed = true;
    return reading;
  }
  const bool negative = next() == '-';
  if (next() == '+' || next() == '-') ++at;
  long double digits = 0;
  int64_t fractionDigits = 0;
  bool anyDigit = false;
  for (; !atEnd() && isDigit(text[at]); ++at, anyDigit = true) {
    digits = digits * 10 + static_cast<long double>(text[at] - '0');
  }
  if (next() == '.' && !atEnd()) {
    ++at;
    for (; !atEnd() && isDigit(text[at]); ++at, anyDigit = true) {
      digits = digits * 10 + static_cast<long double>(text[at] - '0');
      fractionDigits = std::min(fractionDigits + 1, kCountLimit);
    }
  }
  int64_t exponent = 0;
  bool valid = anyDigit;
  if (valid && !atEnd() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    const bool negativeExponent = next() == '-';
    if (!atEnd() && (text[at] == '+' || text[at] == '-')) ++at;
    valid = !atEnd() && isDigit(text[at]);
    for (; !atEnd() && isDigit(text[at]); ++at) {
      exponent = std::min(exponent * 10 + (text[at] - '0'), kCountLimit);
    }
    if (negativeExponent) exponent = -exponent;
  }
  reading.consumed = at;
  if (!valid) {
    reading.readFailed = true;
    reading.endOfInput = atEnd();
    return reading;
  }
  long double value = digits;
  // A zero stays zero whatever its exponent, and digits that overflowed
  // stay infinite.
  if (value != 0 && value != std::numeric_limits<long double>::infinity()) {
    const int64_t scale = exponent - fractionDigits;
    if (scale > 0)
      value = value * nativePowerOfTen(static_cast<uint64_t>(scale));
    if (scale < 0)
      value = value / nativePowerOfTen(static_cast<uint64_t>(-scale));
  }
  if (negative) value = -value;
  reading.stored = true;
  float single;
  if (value > FLT_MAX || value < -FLT_MAX) {
    reading.outOfRange = true;
    single = negative ? -FLT_MAX : FLT_MAX;
  } else {
    single = static_cast<float>(value);
    reading.outOfRange = single == 0 && digits != 0;
  }
  reading.bits = std::bit_cast<uint32_t>(single);
  return reading;
}

}  // namespace vorelta

#endif  // VORELTA_TESTS_REFERENCE_READ_REAL_REFERENCE_H_
