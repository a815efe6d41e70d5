// SPDX-License-Identifier: MIT
// Any bytes as up to ten numbers separated by ";" (the values of a record:
// clock, line period, four horizontal and four vertical times) and four
// counts: the counts the digits allow are checked against 128-bit integer
// arithmetic, the quick pass never clears a record that the
// exact weighing does not, the weighing and wording of a whole record
// never fail, and what is said to fit the open counts fits them.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "checks/count_fit.h"
#include "checks/count_precision.h"
#include "checks/precision_warning.h"

namespace {

using vorelta::CountRange;
using vorelta::WrittenNumber;

__extension__ typedef unsigned __int128 Wide;

Wide powerOfTen(int exponent) {
  Wide power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// The counts of a time at a clock, as (2 x time -+ 1 unit) x clock: n is
// allowed when 2 n 10^-e lies between them. Checked where that fits 128
// bits: exponents from -26 to 0.
void checkHorizontal(const WrittenNumber& time, const WrittenNumber& clock) {
  std::optional<CountRange> range = vorelta::horizontalCountRange(time, clock);
  const int exponent = time.exponent + clock.exponent;
  if (!range || exponent < -26 || exponent > 0) return;
  const Wide scale = 2 * powerOfTen(-exponent);
  const Wide low =
      Wide{time.digits == 0 ? 0 : 2 * time.digits - 1} * clock.digits;
  const Wide high = Wide{2 * time.digits + 1} * clock.digits;
  auto scaled = [&](int64_t n) {
    return Wide(static_cast<uint64_t>(n)) * scale;
  };
  if (range->lowest < 0 || scaled(range->lowest) < low ||
      (range->lowest > 0 && scaled(range->lowest - 1) >= low)) {
    std::abort();
  }
  if (range->highest >= 0 &&
      (scaled(range->highest) > high || scaled(range->highest + 1) <= high)) {
    std::abort();
  }
}

// The quick pass says a record is plainly fixed only where the exact
// weighing finds nothing.
void checkQuickPass(const vorelta::WrittenTiming& written,
                    const vorelta::ConvertedCounts& converted,
                    const vorelta::PrecisionFindings& findings) {
  if (vorelta::plainlyFixed(written, converted) &&
      (findings.openCount != 0 || findings.lineTotal)) {
    std::abort();
  }
}

// The one combination said to fit lies within every horizontal time's
// counts, and its total within the line period's.
void checkFit(const vorelta::WrittenTiming& written,
              const vorelta::ConvertedCounts& converted,
              const vorelta::PrecisionFindings& findings) {
  const vorelta::CountFit fit =
      vorelta::fitCounts(written, converted, findings);
  if ((fit.onlyCombination || fit.standard) &&
      vorelta::describeFit(fit, converted).empty()) {
    std::abort();
  }
  if (!fit.onlyCombination) return;
  const WrittenNumber& clock = *written[vorelta::ModeValue::kPixelClock];
  int64_t total = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t count = (*fit.onlyCombination)[i];
    std::optional<CountRange> range = vorelta::horizontalCountRange(
        *written[vorelta::kHorizontalTimes[i]], clock);
    if (!range || count < range->lowest || count > range->highest) {
      std::abort();
    }
    total += count;
  }
  std::optional<CountRange> line =
      vorelta::lineCountRange(*written[vorelta::ModeValue::kLinePeriod], clock);
  if (!line || total < line->lowest || total > line->highest) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vorelta::WrittenTiming written;
  vorelta::ConvertedCounts converted;
  for (int i = 0; i < vorelta::kModeValueCount + 4 && !text.empty(); ++i) {
    const size_t end = std::min(text.find(';'), text.size());
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    std::optional<WrittenNumber> number = vorelta::writtenNumberOf(field);
    if (i < vorelta::kModeValueCount) {
      written.values[i] = number;
    } else if (number && number->exponent == 0 && number->digits < 1u << 30) {
      const auto count = static_cast<int64_t>(number->digits);
      converted.horizontal[i - vorelta::kModeValueCount] = count;
      converted.vertical[i - vorelta::kModeValueCount] = count;
    }
  }
  const auto& clock = written[vorelta::ModeValue::kPixelClock];
  for (vorelta::ModeValue value : vorelta::kHorizontalTimes) {
    if (clock && written[value]) checkHorizontal(*written[value], *clock);
  }
  written.interlaced = size % 2 == 1;
  const vorelta::PrecisionFindings findings =
      vorelta::weighCounts(written, converted);
  checkQuickPass(written, converted, findings);
  // The same with the counts that the digits would fix, so that the quick
  // pass is met often: the horizontal ones from their ranges, the vertical
  // ones over the written line period.
  vorelta::ConvertedCounts fitting = converted;
  const auto& line = written[vorelta::ModeValue::kLinePeriod];
  for (int i = 0; i < 4; ++i) {
    const auto& h = written[vorelta::kHorizontalTimes[i]];
    if (clock && h) {
      if (auto range = vorelta::horizontalCountRange(*h, *clock)) {
        fitting.horizontal[i] = range->lowest;
      }
    }
    const auto& v = written[vorelta::kVerticalTimes[i]];
    if (line && v) {
      if (auto range = vorelta::verticalCountRange(*v, *line, nullptr)) {
        fitting.vertical[i] = range->lowest;
      }
    }
  }
  const vorelta::PrecisionFindings fittingFindings =
      vorelta::weighCounts(written, fitting);
  checkQuickPass(written, fitting, fittingFindings);
  checkFit(written, converted, findings);
  checkFit(written, fitting, fittingFindings);
  if (findings.openCount < 0 || findings.openCount > 8) std::abort();
  if ((findings.openCount > 0) ==
      vorelta::describeOpenCounts(findings, written).empty()) {
    std::abort();
  }
  if (findings.lineTotal &&
      vorelta::describeLineTotal(*findings.lineTotal, written).empty()) {
    std::abort();
  }
  return 0;
}
