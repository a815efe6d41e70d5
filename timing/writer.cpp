#include "timing/writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "timing/extended_real.h"
#include "timing/normal_real.h"
#include "timing/uint128.h"

namespace vorelta {
namespace {

enum class LineEnd { kFlushing, kPlain };

void endLine(OutputStream& out, LineEnd kind) {
  out.writeLineEnd();
  if (kind == LineEnd::kFlushing) out.flush();
}

std::string_view integerText(int64_t value, char (&buffer)[24]) {
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
}

void writeCountLine(OutputStream& out, std::string_view label, int64_t count,
                    LineEnd kind) {
  char buffer[24];
  out.write(label);
  out.write(integerText(count, buffer));
  endLine(out, kind);
}

// "0", "1" or "?": the codes are compared exactly.
std::string_view polarityText(PolarityCode code) {
  if (code == 0.0f) return "0";
  if (code == 1.0f) return "1";
  return "?";
}

// The double nearest to 5 * 10^-(a+1), half a unit of the sixth decimal,
// for a = 0 to 20.
constexpr double kHalfUnits[] = {
    5e-1,  5e-2,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7,  5e-8,  5e-9,  5e-10, 5e-11,
    5e-12, 5e-13, 5e-14, 5e-15, 5e-16, 5e-17, 5e-18, 5e-19, 5e-20, 5e-21,
};

// Scales `m` into [1, 10) by a power of ten estimated from the binary
// exponent; `k` becomes the decimal exponent of the leading digit.
void scaleToLeadingDigit(ExtendedReal& m, int& k, float magnitude) {
  // log10(2) is about 2466 / 8192; the quotient truncates toward zero.
  k = std::ilogb(magnitude) * 2466 / 8192;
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
  if (a >= 0 && a <= 20) m = m + ExtendedReal::fromDouble(kHalfUnits[a]);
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

// The same digits in integer steps, for 1 <= m < 16: m = fraction_ *
// 2^-shift_ with shift_ from 60 to 63. Taking the integer part away is exact
// and leaves fraction_ below 2^63, so ten times it has at most 67 bits, and
// rounding it to the 64-bit significand drops at most three of them.
class IntegerDigits {
 public:
  static bool holds(const ExtendedReal& m) {
    return m.isNormal() && m.normal().exponent >= -63 &&
           m.normal().exponent <= -60;
  }
  explicit IntegerDigits(const ExtendedReal& m)
      : fraction_(m.normal().significand), shift_(-m.normal().exponent) {}

  char next() {
    const uint64_t digit = fraction_ >> shift_;
    fraction_ &= (uint64_t{1} << shift_) - 1;
    const wide::UInt128 tenfold = wide::multiply(fraction_, 10);
    if (tenfold.high == 0) {
      fraction_ = tenfold.low;
    } else {
      const int dropped = std::bit_width(tenfold.high);
      const uint64_t half = uint64_t{1} << (dropped - 1);
      const uint64_t rest = tenfold.low & ((half << 1) - 1);
      const NormalReal rounded = roundedUp(
          {(tenfold.high << (64 - dropped)) | (tenfold.low >> dropped),
           -shift_ + dropped},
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

enum class Road { kShortest, kExtendedSteps };

std::string_view fixedRealText(float value, Road road,
                               FixedRealBuffer& buffer) {
  if (value == 0) return "0";
  const float magnitude = std::fabs(value);
  ExtendedReal m = ExtendedReal::fromFloat(magnitude);
  int k = 0;
  scaleToLeadingDigit(m, k, magnitude);
  roundToSixDecimals(m, k);
  if (road == Road::kShortest && IntegerDigits::holds(m)) {
    return fixedDigits(IntegerDigits(m), k, value < 0, buffer);
  }
  return fixedDigits(ExtendedDigits(m), k, value < 0, buffer);
}

}  // namespace

std::string formatFixedReal(float value) {
  FixedRealBuffer buffer;
  return std::string(fixedRealText(value, Road::kShortest, buffer));
}

std::string formatFixedRealInExtendedSteps(float value) {
  FixedRealBuffer buffer;
  return std::string(fixedRealText(value, Road::kExtendedSteps, buffer));
}

void writeHorizontalLines(const ModeRecord& mode, OutputStream& out) {
  out.write(mode.header.data());
  endLine(out, LineEnd::kFlushing);
  writeCountLine(out, "PIXEL_CLK  = ", mode.pixelClockKHz, LineEnd::kPlain);
  writeCountLine(out, "H_DISP     = ", mode.hDisp, LineEnd::kFlushing);
  writeCountLine(out, "H_FPORCH   = ", mode.hFrontPorch, LineEnd::kFlushing);
  writeCountLine(out, "H_SYNC     = ", mode.hSync, LineEnd::kFlushing);
  writeCountLine(out, "H_BPORCH   = ", mode.hBackPorch, LineEnd::kFlushing);
  out.write("H_SYNC_POL = ");
  out.write(polarityText(mode.hSyncPolarity));
}

void writeVerticalLines(const ModeRecord& mode, OutputStream& out) {
  endLine(out, LineEnd::kFlushing);  // of the H_SYNC_POL line
  writeCountLine(out, "V_DISP     = ", mode.vDisp, LineEnd::kFlushing);
  writeCountLine(out, "V_FPORCH   = ", mode.vFrontPorch, LineEnd::kFlushing);
  writeCountLine(out, "V_SYNC     = ", mode.vSync, LineEnd::kFlushing);
  writeCountLine(out, "V_BPORCH   = ", mode.vBackPorch, LineEnd::kFlushing);
  out.write("V_SYNC_POL = ");
  out.write(polarityText(mode.vSyncPolarity));
  endLine(out, LineEnd::kFlushing);
  out.write("INTERLACE_ENABLE = ");
  FixedRealBuffer buffer;
  out.write(fixedRealText(mode.interlace, Road::kShortest, buffer));
  endLine(out, LineEnd::kPlain);
  endLine(out, LineEnd::kPlain);  // the empty line that ends the record
}

void writeModeRecord(const ModeRecord& mode, OutputStream& out) {
  writeHorizontalLines(mode, out);
  writeVerticalLines(mode, out);
}

}  // namespace vorelta
