// SPDX-License-Identifier: MIT
#ifndef VORELTA_TIMING_DECODER_H_
#define VORELTA_TIMING_DECODER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "mon/format.h"
#include "timing/decimal_search.h"
#include "timing/writer.h"

namespace vorelta {

/// Why a record was not decoded, and the key whose value it concerns.
struct Refusal {
  MonitorKey key = kPixelClockKey;
  std::string message;
};

/// The fewest decimals that each value of a timing record is written with,
/// by TimingField; decodeMode takes them for the clock, the line period and
/// the eight times.
using FieldDecimals = std::array<int, kTimingFieldCount>;

/// Three decimals for every value, as a manual prints them.
inline constexpr FieldDecimals kManualDecimals = [] {
  FieldDecimals decimals{};
  decimals.fill(kFewestDecimals);
  return decimals;
}();

/// The timing record that the converter turns back into `record`: the
/// header unchanged; the pixel clock in MHz, each horizontal time and the
/// line period (the horizontal total over the clock) rounded to three
/// decimals, or more where three do not give the count back through the
/// reader and the arithmetic (decimalTextFor); each vertical time as a
/// manual prints it, the count times that exact line at three decimals,
/// where that gives the count back over the line period written, else the
/// count times the line period written, as decimalTextFor rounds it; polarities
/// "-", "+" or "?"; the interlace value as the converter writes it. The values
/// the reader passes over say the horizontal frequency (kHz), the vertical
/// frequency (Hz), the horizontal blanking (us), the vertical total (lines) and
/// the vertical blanking (us), at three decimals. An interlaced record's counts
/// are those of a field, with its half line counted whole: the frame has
/// twice the lines less one, and each field half a line less than it says.
///
/// Refused when no decimal text gives a count back: a count beyond
/// 16777216 in magnitude (where single precision no longer holds every whole
/// number), a pixel clock of 0 with a horizontal count that is not, a
/// horizontal total of 0 (the record has no line period), or no single near
/// the exact value that gives the count.
///
/// `fewest` raises the decimals of a value above three, where its digits
/// must say more than its count (each from kFewestDecimals to
/// kMostDecimals): "three decimals" above is then that many.
/// Preconditions: `mode` is in field form (inFieldForm, mode/values.h).
std::variant<TimingText, Refusal> decodeMode(
    const ModeRecord& mode, const FieldDecimals& fewest = kManualDecimals);

/// The interlace text that gives `written` back through the reader and the
/// converter's fixed-point text: `written` itself where it does, else
/// `written` nudged away from zero in its eighth decimal, which takes a
/// single below 0.000001 in magnitude (the converter writes it 0 or -0)
/// above it: "-0" -> "-0.00000001", "0.000001" -> "0.00000101".
/// Preconditions: `written` is a fixed-point number.
std::string interlaceTimingText(std::string_view written);

/// Single precision holds every whole number up to 2^24 in magnitude; no
/// count beyond is decoded.
inline constexpr int64_t kLargestExactCount = int64_t{1} << 24;

}  // namespace vorelta

#endif  // VORELTA_TIMING_DECODER_H_
