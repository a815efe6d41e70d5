// SPDX-License-Identifier: MIT
#include "mon/writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mon/format.h"
#include "number/extended_real.h"
#include "number/ieee.h"
#include "number/normal_real.h"
#include "number/uint128.h"

namespace vorelta {
namespace {

enum class LineEnd { kFlushing, kPlain };

void endLine(OutputStream& out, LineEnd kind) {
  out.writeLineEnd();
  if (kind == LineEnd::kFlushing) out.flush();
}

// The label, an int64_t's up to 20 characters and CR LF.
constexpr size_t kLongestCountLine = kCountLabelSize + 20 + 2;

size_t composeCountLine(char* at, const MonitorKeyRow& key, int64_t count) {
  std::memcpy(at, key.label.data(), kCountLabelSize);
  char* end =
      std::to_chars(at + kCountLabelSize, at + kLongestCountLine, count).ptr;
  end[0] = '\r';
  end[1] = '\n';
  return static_cast<size_t>(end + 2 - at);
}

// Held text gets the whole line in one step, in place; written through, the
// label, the count and the line end go out as pieces of their own.
void writeCountLine(OutputStream& out, const ModeRecord& mode, MonitorKey key,
                    LineEnd kind) {
  const MonitorKeyRow& row = kMonitorKeys[key];
  const int64_t count = mode.*row.count;
  if (char* room = out.roomFor(kLongestCountLine)) {
    out.keep(composeCountLine(room, row, count));
  } else {
    char line[kLongestCountLine];
    const size_t size = composeCountLine(line, row, count);
    const std::string_view text(line, size);
    out.write(text.substr(0, kCountLabelSize));
    out.write(text.substr(kCountLabelSize, size - kCountLabelSize - 2));
    out.writeLineEnd();
  }
  if (kind == LineEnd::kFlushing) out.flush();
}

// The polarity line without its line end: "0", "1" or "?".
void writePolarityLine(OutputStream& out, const ModeRecord& mode,
                       MonitorKey key) {
  const MonitorKeyRow& row = kMonitorKeys[key];
  out.write(row.label);
  out.write({&polarityRowOf(mode.*row.polarity).monitorText, 1});
}

// The double nearest to 5 * 10^-(a+1), half a unit of the sixth decimal,
// for a = 0 to 20.
constexpr double kHalfUnits[] = {
    5e-1,  5e-2,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7,  5e-8,  5e-9,  5e-10, 5e-11,
    5e-12, 5e-13, 5e-14, 5e-15, 5e-16, 5e-17, 5e-18, 5e-19, 5e-20, 5e-21,
};
constexpr int kHalfUnitCount = 21;

// The extended steps, which define the text: every step an operation of
// ExtendedReal.

// Scales `m` into [1, 10) by a power of ten estimated from the binary
// exponent; `k` becomes the decimal exponent of the leading digit.
void scaleToLeadingDigit(ExtendedReal& m, int& k) {
  // log10(2) is about 2466 / 8192; the quotient truncates toward zero. The
  // binary exponent is the float's own: m holds it exactly, and normal.
  k = (m.normal().exponent + 63) * 2466 / 8192;
  ExtendedReal power = powerOfTen(static_cast<uint64_t>(std::abs(k)));
  if (k > 0) m = m / power;
  if (k < 0) m = m * power;
  if (m < ExtendedReal::fromUint64(1)) {
    m = m * ExtendedReal::fromUint64(10);
    k = k - 1;
  }
}

// Adds half a unit of the sixth decimal, then keeps m below 10.
void roundToSixDecimals(ExtendedReal& m, int& k) {
  int a = k + 6;
  if (a >= 0 && a < kHalfUnitCount) {
    m = m + ExtendedReal::fromDouble(kHalfUnits[a]);
  }
  if (m >= ExtendedReal::fromUint64(10)) {
    m = m / ExtendedReal::fromUint64(10);
    k = k + 1;
  }
}

// The digits of m, each the integer part, the rest then times ten: the
// product and the difference each rounded to the 64-bit significand.
class ExtendedDigits {
 public:
  explicit ExtendedDigits(const ExtendedReal& m) : m_(m) {}
  char next() {
    const uint64_t digit = m_.truncatedToUint64();
    m_ = m_ - ExtendedReal::fromUint64(digit);
    m_ = m_ * ExtendedReal::fromUint64(10);
    return static_cast<char>('0' + digit);
  }

 private:
  ExtendedReal m_;
};

// The normal steps: the same steps on positive normal values, where the power
// of ten is exact (|k| <= 27) and m ends in [1, 16), so that nothing leaves
// the normal range and a digit is an integer step.

constexpr NormalReal kOne{wide::kTopBit, -63};
constexpr NormalReal kTen{uint64_t{10} << 60, -60};

constexpr bool isBelow(NormalReal a, NormalReal b) {
  return a.exponent != b.exponent ? a.exponent < b.exponent
                                  : a.significand < b.significand;
}

constexpr NormalReal normalOfDouble(double value) {
  // Preconditions: value is positive and normal.
  const auto bits = std::bit_cast<uint64_t>(value);
  const auto biased = static_cast<int32_t>(bits >> ieee::kDoubleFractionBits);
  return normalized(
      (bits & ieee::kDoubleFractionMask) | ieee::kDoubleHiddenBit,
      biased - ieee::kDoubleExponentBias - ieee::kDoubleFractionBits);
}

constexpr auto kNormalHalfUnits = [] {
  std::array<NormalReal, kHalfUnitCount> units{};
  for (int a = 0; a < kHalfUnitCount; ++a) {
    units[static_cast<size_t>(a)] = normalOfDouble(kHalfUnits[a]);
  }
  return units;
}();

// scaleToLeadingDigit and roundToSixDecimals in NormalReal; false where the
// normal steps do not hold.
bool scaleAndRoundInNormalSteps(NormalReal& m, int& k) {
  k = (m.exponent + 63) * 2466 / 8192;
  if (k > kLargestExactPowerOfTen || k < -kLargestExactPowerOfTen) return false;
  if (k > 0) m = quotientOf(m, kExactPowersOfTen[static_cast<size_t>(k)]);
  if (k < 0) m = productOf(m, kExactPowersOfTen[static_cast<size_t>(-k)].value);
  if (isBelow(m, kOne)) {
    m = productOf(m, kExactPowersOfTen[1].value);
    k = k - 1;
  }
  const int a = k + 6;
  if (a >= 0 && a < kHalfUnitCount) {
    m = sumOf(m, kNormalHalfUnits[static_cast<size_t>(a)]);
  }
  if (!isBelow(m, kTen)) {
    m = quotientOf(m, kExactPowersOfTen[1]);
    k = k + 1;
  }
  return m.exponent >= -63 && m.exponent <= -60;  // 1 <= m < 16
}

// The digits of m in integer steps, for 1 <= m < 16: m = fraction_ *
// 2^-shift_ with shift_ from 60 to 63. Taking the integer part away is exact
// and leaves fraction_ below 2^63, so ten times it has at most 67 bits, and
// rounding it to the 64-bit significand drops at most three of them.
class IntegerDigits {
 public:
  explicit IntegerDigits(const NormalReal& m)
      : fraction_(m.significand), shift_(-m.exponent) {}

  char next() {
    const uint64_t digit = fraction_ >> shift_;
    fraction_ &= (uint64_t{1} << shift_) - 1;
    // 10 * fraction_ as 8 * fraction_ + 2 * fraction_, in two words.
    const uint64_t eightfold = fraction_ << 3;
    const uint64_t low = eightfold + (fraction_ << 1);
    const uint64_t high =
        (fraction_ >> 61) + (fraction_ >> 63) + (low < eightfold ? 1 : 0);
    if (high == 0) {
      fraction_ = low;
    } else {
      const int dropped = std::bit_width(high);
      const uint64_t half = uint64_t{1} << (dropped - 1);
      const uint64_t rest = low & ((half << 1) - 1);
      const NormalReal rounded = roundedUp(
          {(high << (64 - dropped)) | (low >> dropped), -shift_ + dropped},
          rest > half, rest == half);
      fraction_ = rounded.significand;
      shift_ = -rounded.exponent;
    }
    return static_cast<char>('0' + digit);
  }

 private:
  uint64_t fraction_;
  int32_t shift_;
};

// "-", up to 39 digits before the point, the point and six decimals.
using FixedRealBuffer = std::array<char, 48>;

template <typename Digits>
std::string_view fixedDigits(Digits digits, int k, bool negative,
                             FixedRealBuffer& buffer) {
  size_t size = 0;
  if (negative) buffer[size++] = '-';
  int n = k + 1;  // digits before the point
  if (n >= 1) {
    for (; n > 0; --n) buffer[size++] = digits.next();
  } else {
    buffer[size++] = '0';
  }
  buffer[size++] = '.';
  for (int decimal = 0; decimal < 6; ++decimal) {
    if (n < 0) {
      buffer[size++] = '0';
      ++n;
    } else {
      buffer[size++] = digits.next();
    }
  }
  while (buffer[size - 1] == '0') --size;  // the point stops it
  if (buffer[size - 1] == '.') --size;
  return std::string_view(buffer.data(), size);
}

// The tiers of the text: the normal steps where they hold, else the
// extended steps; or the extended steps alone.
enum class Tiers { kNormalStepsFirst, kExtendedStepsOnly };

std::string_view fixedRealText(float value, Tiers tiers,
                               FixedRealBuffer& buffer) {
  if (value == 0) return "0";
  const ExtendedReal magnitude = ExtendedReal::fromFloat(std::fabs(value));
  int k = 0;
  if (tiers == Tiers::kNormalStepsFirst) {
    NormalReal m = magnitude.normal();
    if (scaleAndRoundInNormalSteps(m, k)) {
      return fixedDigits(IntegerDigits(m), k, value < 0, buffer);
    }
  }
  ExtendedReal m = magnitude;
  scaleToLeadingDigit(m, k);
  roundToSixDecimals(m, k);
  return fixedDigits(ExtendedDigits(m), k, value < 0, buffer);
}

}  // namespace

std::string formatFixedReal(float value) {
  FixedRealBuffer buffer;
  return std::string(fixedRealText(value, Tiers::kNormalStepsFirst, buffer));
}

std::string formatFixedRealInExtendedSteps(float value) {
  FixedRealBuffer buffer;
  return std::string(fixedRealText(value, Tiers::kExtendedStepsOnly, buffer));
}

void writeHorizontalLines(const ModeRecord& mode, OutputStream& out) {
  out.write(mode.header.data());
  endLine(out, LineEnd::kFlushing);
  writeCountLine(out, mode, kPixelClockKey, LineEnd::kPlain);
  for (MonitorKey key :
       {kHDispKey, kHFrontPorchKey, kHSyncKey, kHBackPorchKey}) {
    writeCountLine(out, mode, key, LineEnd::kFlushing);
  }
  writePolarityLine(out, mode, kHSyncPolarityKey);
}

void writeVerticalLines(const ModeRecord& mode, OutputStream& out) {
  endLine(out, LineEnd::kFlushing);  // of the H_SYNC_POL line
  for (MonitorKey key :
       {kVDispKey, kVFrontPorchKey, kVSyncKey, kVBackPorchKey}) {
    writeCountLine(out, mode, key, LineEnd::kFlushing);
  }
  writePolarityLine(out, mode, kVSyncPolarityKey);
  endLine(out, LineEnd::kFlushing);
  out.write(kMonitorKeys[kInterlaceKey].label);
  FixedRealBuffer buffer;
  out.write(fixedRealText(mode.interlace, Tiers::kNormalStepsFirst, buffer));
  endLine(out, LineEnd::kPlain);
  endLine(out, LineEnd::kPlain);  // the empty line that ends the record
}

void writeModeRecord(const ModeRecord& mode, OutputStream& out) {
  writeHorizontalLines(mode, out);
  writeVerticalLines(mode, out);
}

}  // namespace vorelta
