#include "timing/writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "timing/extended_real.h"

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

// Appends the integer part of m as a digit and leaves the rest times ten.
void produceDigit(ExtendedReal& m, std::string& text) {
  uint64_t digit = m.truncatedToUint64();
  text += static_cast<char>('0' + digit);
  m = m - ExtendedReal::fromUint64(digit);
  m = m * ExtendedReal::fromUint64(10);
}

}  // namespace

std::string formatFixedReal(float value) {
  if (value == 0) return "0";
  std::string text;
  if (value < 0) text = "-";
  const float magnitude = std::fabs(value);

  ExtendedReal m = ExtendedReal::fromFloat(magnitude);
  int k = 0;
  scaleToLeadingDigit(m, k, magnitude);
  roundToSixDecimals(m, k);

  int n = k + 1;  // digits before the point
  if (n >= 1) {
    for (; n > 0; --n) produceDigit(m, text);
  } else {
    text += '0';
  }
  text += '.';
  for (int decimal = 0; decimal < 6; ++decimal) {
    if (n < 0) {
      text += '0';
      ++n;
    } else {
      produceDigit(m, text);
    }
  }

  text.erase(text.find_last_not_of('0') + 1);  // the point stops it
  if (text.back() == '.') text.pop_back();
  return text;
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
  out.write(formatFixedReal(mode.interlace));
  endLine(out, LineEnd::kPlain);
  endLine(out, LineEnd::kPlain);  // the empty line that ends the record
}

void writeModeRecord(const ModeRecord& mode, OutputStream& out) {
  writeHorizontalLines(mode, out);
  writeVerticalLines(mode, out);
}

}  // namespace vorelta
