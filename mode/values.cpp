// SPDX-License-Identifier: MIT
#include "mode/values.h"

#include <algorithm>
#include <cstring>

namespace vorelta {
namespace {

// numerator / denominator, halves up. Preconditions: denominator > 0, and
// 2 * |numerator| + denominator fits.
int64_t dividedHalfUp(int64_t numerator, int64_t denominator) {
  const int64_t twice = 2 * numerator + denominator;
  const int64_t doubled = 2 * denominator;
  int64_t quotient = twice / doubled;
  if (twice % doubled != 0 && twice < 0) --quotient;  // floor, not toward 0
  return quotient;
}

// Counts beyond this are not made into rates: the products would not fit.
constexpr int64_t kLargestRateCount = int64_t{1} << 30;

bool fitsRate(int64_t a, int64_t b) {
  return a > 0 && b > 0 && a <= kLargestRateCount && b <= kLargestRateCount;
}

bool clockFitsRate(const ModeRecord& mode) {
  return mode.pixelClockKHz >= 0 && mode.pixelClockKHz <= kLargestRateCount;
}

}  // namespace

int64_t horizontalTotal(const ModeRecord& mode) {
  return mode.hDisp + horizontalBlanking(mode);
}

int64_t horizontalBlanking(const ModeRecord& mode) {
  return mode.hFrontPorch + mode.hSync + mode.hBackPorch;
}

int64_t verticalTotal(const ModeRecord& mode) {
  return mode.vDisp + verticalBlanking(mode);
}

int64_t verticalBlanking(const ModeRecord& mode) {
  return mode.vFrontPorch + mode.vSync + mode.vBackPorch;
}

int64_t frameLines(const ModeRecord& mode) {
  const int64_t total = verticalTotal(mode);
  const bool fields = mode.interlace != 0 && !mode.frameCounts;
  const int64_t lines = fields ? 2 * total - 1 : total;
  return mode.doublescan ? 2 * lines : lines;
}

int64_t pixelClockHertz(const ModeRecord& mode) {
  return mode.pixelClockKHz * kHertzPerKilohertz + mode.pixelClockHz;
}

FrameCounts frameCountsOf(const ModeRecord& mode) {
  if (mode.interlace == 0 || mode.frameCounts) {
    return {mode.vDisp, mode.vFrontPorch, mode.vSync, mode.vBackPorch};
  }
  return {2 * mode.vDisp, 2 * mode.vFrontPorch, 2 * mode.vSync,
          2 * mode.vBackPorch - 1};
}

FieldForm fieldFormOf(const ModeRecord& mode) {
  FieldForm form{mode, {}, {}};
  ModeRecord& field = form.mode;
  if (mode.pixelClockHz != 0) {
    field.pixelClockKHz += 2 * mode.pixelClockHz >= kHertzPerKilohertz ? 1 : 0;
    field.pixelClockHz = 0;
    form.warning = "the pixel clock " + clockMegahertzText(mode) +
                   " MHz is rounded to " + std::to_string(field.pixelClockKHz) +
                   " kHz, the most that PIXEL_CLK holds";
  }
  if (mode.doublescan) {
    for (int64_t* count :
         {&field.vDisp, &field.vFrontPorch, &field.vSync, &field.vBackPorch}) {
      *count *= 2;
    }
    field.doublescan = false;
    form.note =
        "a doublescan mode shows each line twice: its vertical counts are "
        "doubled";
  }
  if (mode.interlace != 0 && mode.frameCounts) {
    // A frame of two fields, each with half its lines: the field's total is
    // (vtotal + 1) / 2, its half line counted whole.
    const int64_t total =
        field.vDisp + field.vFrontPorch + field.vSync + field.vBackPorch;
    const bool halves = field.vDisp % 2 == 0 && field.vFrontPorch % 2 == 0 &&
                        field.vSync % 2 == 0 && total % 2 != 0;
    field.vDisp /= 2;
    field.vFrontPorch /= 2;
    field.vSync /= 2;
    field.vBackPorch =
        (total + 1) / 2 - field.vDisp - field.vFrontPorch - field.vSync;
    field.frameCounts = false;
    if (!halves || field.vBackPorch < 0) {
      if (!form.warning.empty()) form.warning += "; ";
      form.warning +=
          "the interlaced frame does not halve into two fields "
          "(its display, front porch and sync even, its total odd); "
          "the field's counts are rounded down";
    }
  }
  return form;
}

int64_t refreshMilliHertz(const ModeRecord& mode) {
  const int64_t pixels = horizontalTotal(mode);
  const int64_t lines = frameLines(mode);
  if (!fitsRate(pixels, lines) || !clockFitsRate(mode)) return 0;
  // Hz * 10^3 over pixels per frame is millihertz; a field is half a frame.
  const int64_t perFrame = mode.interlace != 0 ? 2 : 1;
  return dividedHalfUp(pixelClockHertz(mode) * 1000 * perFrame, pixels * lines);
}

int64_t lineRateHertz(const ModeRecord& mode) {
  const int64_t pixels = horizontalTotal(mode);
  if (!fitsRate(pixels, 1) || !clockFitsRate(mode)) return 0;
  return dividedHalfUp(pixelClockHertz(mode), pixels);
}

std::string thousandthsText(int64_t thousandths) {
  const bool negative = thousandths < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(thousandths)
                                      : static_cast<uint64_t>(thousandths);
  std::string decimals = std::to_string(magnitude % 1000);
  decimals.insert(0, 3 - decimals.size(), '0');
  return std::string(negative ? "-" : "") + std::to_string(magnitude / 1000) +
         "." + decimals;
}

std::string clockMegahertzText(const ModeRecord& mode) {
  std::string text = thousandthsText(mode.pixelClockKHz);
  if (mode.pixelClockHz == 0) return text;
  std::string hertz = std::to_string(mode.pixelClockHz);
  text += std::string(3 - hertz.size(), '0') + hertz;
  while (text.back() == '0') text.pop_back();
  return text;
}

std::string modeSize(const ModeRecord& mode) {
  if (mode.interlace != 0) {
    return std::to_string(mode.hDisp) + "x" +
           std::to_string(frameCountsOf(mode).display) + "i";
  }
  return std::to_string(mode.hDisp) + "x" + std::to_string(mode.vDisp);
}

std::string_view headerName(const ModeRecord& mode) {
  std::string_view header(mode.header.data());
  if (header.starts_with('[')) header.remove_prefix(1);
  if (header.ends_with(']')) header.remove_suffix(1);
  return header;
}

std::string quotedHeader(const ModeRecord& mode) {
  std::string text(1, '"');
  text += mode.header.data();
  text += '"';
  return text;
}

void setHeaderName(ModeRecord& mode, std::string_view name) {
  // "[", the name, "]" and the terminating NUL.
  const size_t room = mode.header.size() - 3;
  name = name.substr(0, std::min(name.size(), room));
  mode.header.fill('\0');
  mode.header[0] = '[';
  std::memcpy(mode.header.data() + 1, name.data(), name.size());
  mode.header[name.size() + 1] = ']';
}

PolarityCode polarityCode(char sign) {
  return polarityFromChar(static_cast<unsigned char>(sign));
}

}  // namespace vorelta
