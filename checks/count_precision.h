// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_COUNT_PRECISION_H_
#define VORELTA_CHECKS_COUNT_PRECISION_H_

// What the digits of a record fix. A time written "0.13" stands for any time
// from 0.125 to 0.135 us; at 241.5 MHz that is 30.19 to 32.60 pixels, so the
// count may be 31 or 32 and the text cannot say which. The clock is taken
// as written: it is the clock of the mode written out (PIXEL_CLK), and the
// counts are those of that mode. The bounds are rational and the decisions
// exact: each is whether an integer lies between two bounds.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "timing/arithmetic.h"
#include "timing/reader.h"
#include "timing/records.h"

namespace vorelta {

/// A number as written: the integer of its digits and the decimal exponent
/// of the last one, so that "0.130" is 130 x 10^-3 and stands for any value
/// within half a unit of that place, 0.1295 to 0.1305.
struct WrittenNumber {
  uint64_t digits = 0;
  int exponent = 0;
  bool negative = false;
};

/// The written number of `text`, a number as the reader takes it
/// ("[sign] digits [. digits] [(e|E) [sign] digits]") with anything after
/// it ignored: "0.130" -> {130, -3}, "1e3" -> {1, 3}, "+025." -> {25, 0}.
/// Nothing when `text` does not begin with such a number, or when it holds
/// more significant digits (kMostWeighedDigits) or a larger exponent than
/// the checks weigh.
std::optional<WrittenNumber> writtenNumberOf(std::string_view text);

/// Beyond this many significant digits a value is not weighed.
inline constexpr int kMostWeighedDigits = 18;
/// Nor beyond this exponent (of its last digit).
inline constexpr int kLargestWeighedExponent = 40;

/// The same from the digits a reader scanned: the integer of the
/// significant digits and the decimal exponent of the last; nothing where
/// they are beyond what the checks weigh. Inline, as it is asked for every
/// value of every record.
inline std::optional<WrittenNumber> writtenNumberOf(bool negative,
                                                    uint64_t digits,
                                                    int64_t exponent) {
  constexpr uint64_t kMostDigits = 999'999'999'999'999'999;  // 18 of them
  if (digits > kMostDigits || exponent > kLargestWeighedExponent ||
      exponent < -kLargestWeighedExponent) {
    return std::nullopt;
  }
  return WrittenNumber{digits, static_cast<int>(exponent), negative};
}

/// How many decimals `number` was written with: 3 for "0.130", 0 for "25"
/// and "1e3".
int decimalsOf(const WrittenNumber& number);

/// The values of a record that its counts come from.
enum class ModeValue {
  kPixelClock,
  kLinePeriod,
  kHDisplay,
  kHFrontPorch,
  kHSync,
  kHBackPorch,
  kVDisplay,
  kVFrontPorch,
  kVSync,
  kVBackPorch,
};
inline constexpr int kModeValueCount = 10;

/// The horizontal and the vertical times, in the order of the record.
inline constexpr ModeValue kHorizontalTimes[] = {
    ModeValue::kHDisplay, ModeValue::kHFrontPorch, ModeValue::kHSync,
    ModeValue::kHBackPorch};
inline constexpr ModeValue kVerticalTimes[] = {
    ModeValue::kVDisplay, ModeValue::kVFrontPorch, ModeValue::kVSync,
    ModeValue::kVBackPorch};

/// The written values of one record; a value that was not read (or not
/// weighed) is empty.
struct WrittenTiming {
  std::array<std::optional<WrittenNumber>, kModeValueCount> values;
  bool interlaced = false;  // a vertical porch may then be half a line

  std::optional<WrittenNumber>& operator[](ModeValue value) {
    return values[static_cast<int>(value)];
  }
  const std::optional<WrittenNumber>& operator[](ModeValue value) const {
    return values[static_cast<int>(value)];
  }
};

/// The whole numbers from `lowest` to `highest` that fit the digits (none
/// when lowest > highest), and the bounds they lie between, near enough
/// for a message.
struct CountRange {
  int64_t lowest = 0;
  int64_t highest = -1;
  double from = 0;
  double to = 0;

  bool empty() const { return lowest > highest; }
  bool fixed() const { return lowest == highest; }
};

/// The pixel counts that a horizontal time may stand for at the clock:
/// every integer from (time - half a unit) x clock to (time + half a unit)
/// x clock. Nothing for a negative time, a clock that is not positive, or
/// counts beyond 2^40.
std::optional<CountRange> horizontalCountRange(const WrittenNumber& time,
                                               const WrittenNumber& clock);

/// The pixels of one line that the line period stands for at the clock. A
/// line period is taken within a whole unit of its last digit, as it is
/// often worked out from a rounded line frequency and rounded again.
std::optional<CountRange> lineCountRange(const WrittenNumber& linePeriod,
                                         const WrittenNumber& clock);

/// A line period known from the horizontal counts: `pixels` at the clock.
struct ImpliedLine {
  int64_t pixels = 0;
  WrittenNumber clock;
};

/// The line counts that a vertical time may stand for: the time (within
/// half a unit of its last digit) over the line period that the horizontal
/// counts make at the clock (`implied`, when given; it must lie within the
/// written one), or, where no count fits that or none is given, over the
/// written line period (within a whole unit of its last digit).
std::optional<CountRange> verticalCountRange(const WrittenNumber& time,
                                             const WrittenNumber& linePeriod,
                                             const ImpliedLine* implied);

/// Whether the number is exactly 1 ("1", "1.000").
bool isExactlyOne(const WrittenNumber& number);

/// Whether the record gives its vertical values in lines: a line period of
/// exactly 1, every vertical value a whole number, and horizontal counts
/// that are not one microsecond of the clock (`summed`).
bool givesLines(const WrittenTiming& written, const CountRange& summed);

/// The counts of a record as the converter makes them; a vertical count
/// that would stop the run is empty.
struct ConvertedCounts {
  std::array<int64_t, 4> horizontal{};
  std::array<std::optional<int64_t>, 4> vertical{};
};

/// One count that the digits do not fix, or fix to another count than the
/// converter's.
struct OpenCount {
  ModeValue value = ModeValue::kHDisplay;
  CountRange possible;
  int64_t converted = 0;
  /// The decimals of the times (and the line period) that would fix it
  /// whatever the true value; 0 when more decimals would not help (a
  /// record exact as written).
  int decimalsToSettle = 0;
};

/// The horizontal counts against the line period.
struct LineTotalMismatch {
  CountRange summed;  // what the four horizontal counts add up to
  CountRange line;    // what the line period times the clock allows
  bool everyCountFixed = false;
};

/// What the digits of a record say about its counts.
struct PrecisionFindings {
  /// Every value is exact: each horizontal time times the clock a whole
  /// number, their sum the line period times the clock, each vertical time
  /// over the line period a whole number.
  bool exact = false;
  /// The vertical values are given in lines (see givesLines).
  bool inLines = false;
  std::array<OpenCount, 8> open{};
  int openCount = 0;
  std::optional<LineTotalMismatch> lineTotal;
  /// The line that the fixed horizontal counts make, when the vertical
  /// counts were weighed over it too.
  std::optional<ImpliedLine> impliedLine;
};

/// Weighs the counts of a record against its digits. A count whose values
/// were not all weighed is left alone.
PrecisionFindings weighCounts(const WrittenTiming& written,
                              const ConvertedCounts& converted);

/// Whether every value of the record was weighed and its digits plainly fix
/// every count at the converter's, with a line total that plainly agrees:
/// each interval of counts, compared in whole numbers, holds the
/// converter's count and no other whole number, strictly. True only where
/// weighing exactly finds nothing; false where it cannot tell so quickly
/// (the record is then weighed).
bool plainlyFixed(const WrittenTiming& written,
                  const ConvertedCounts& converted);

/// The "=" (from 1) whose number each ModeValue is read from.
inline constexpr int kEqualsSignOf[kModeValueCount] = {1, 4,  5,  7,  8,
                                                       9, 12, 14, 15, 16};

/// The numbers of a record as the reader scanned them, where it told them
/// (its digits, exponent and sign, and whether they were set): by the "="
/// they follow, less one.
using ScannedNumbers = std::array<NumberRead, 18>;

/// The same for the ten values of a record as scanned into `numbers`, and
/// its counts where the converter left them (the horizontal ones in
/// `mode`): each read one at a time there, as it was just stored so (a copy
/// of several at once would wait for the stores). A value beyond what the
/// quick pass takes (too many digits or decimals, say, or one not scanned
/// in the common form, told with digits 0) makes it false.
bool plainlyFixed(const ScannedNumbers& numbers, const ModeRecord& mode,
                  const VerticalCounts& vertical);

}  // namespace vorelta

#endif  // VORELTA_CHECKS_COUNT_PRECISION_H_
