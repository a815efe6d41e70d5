// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_COUNT_FIT_H_
#define VORELTA_CHECKS_COUNT_FIT_H_

// Where the digits of a record leave counts open, what fits them all
// together: "0.30 us" and "1.00 us" at 148.50 MHz may each be one of two
// counts, but with the line period's 2200 pixels and the other times only
// some combinations add up, and of the standards' modes only DMT 0x52 has
// counts within every value's precision.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "checks/count_precision.h"

namespace vorelta {

/// A record's eight counts, in the order of kHorizontalTimes and then
/// kVerticalTimes.
using RecordCounts = std::array<int64_t, 8>;

/// The one standard mode whose counts fit every value of a record.
struct StandardFit {
  std::string name;           // "DMT 0x52 1920x1080@60", "VIC 16 1920x1080@60"
  int64_t pixelClockKHz = 0;  // its clock, rounded half up to the kHz
  RecordCounts counts{};
};

/// What fits the open counts of a record.
struct CountFit {
  /// The one combination of counts within every value's precision whose
  /// horizontal total the line period allows, and whose vertical counts
  /// are then fixed over the line it makes; sought only where an open
  /// count may be more than one count.
  std::optional<RecordCounts> onlyCombination;
  /// The one standard mode (counts told apart, so that DMT 0x52 and VIC 16,
  /// the same counts, are one) whose clock lies within the written
  /// clock's half unit and whose counts lie within every value's
  /// precision at that clock, the vertical ones over its own line.
  std::optional<StandardFit> standard;
};

/// What fits a record whose every value was weighed, as weighCounts found
/// it (`findings`): nothing where no count is open, where the horizontal
/// counts cannot add up to the line period, or where the vertical values
/// are given in lines. Of the standards, every DMT mode and VIC (each at
/// its listed clock) and CVT's three blankings at the record's display
/// size and its refresh rate rounded to the hertz, of the same interlace.
CountFit fitCounts(const WrittenTiming& written,
                   const ConvertedCounts& converted,
                   const PrecisionFindings& findings);

/// What the warning about open counts adds of `fit`: the counts that
/// differ from the converter's, and the standard mode where one fits:
///   "the digits fit DMT 0x52 1920x1080@60: H_SYNC 44, H_BPORCH 148"
///   "the digits and the line period fit only H_SYNC 44, H_BPORCH 148"
/// Empty when nothing fits alone.
std::string describeFit(const CountFit& fit, const ConvertedCounts& converted);

}  // namespace vorelta

#endif  // VORELTA_CHECKS_COUNT_FIT_H_
