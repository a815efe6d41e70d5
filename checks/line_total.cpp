// SPDX-License-Identifier: MIT
#include "checks/line_total.h"

#include <cmath>
#include <cstdint>

#include "timing/arithmetic.h"

namespace vorelta {
namespace {

// Counts below this in magnitude add up, and their differences form,
// without overflow; no line of a display comes anywhere near it.
constexpr int64_t kLargestSummedCount = int64_t{1} << 60;

bool summable(int64_t count) {
  return count < kLargestSummedCount && count > -kLargestSummedCount;
}

// Whether the line's count is certainly `counted`, seen from the exact
// product alone: below 2^20 the rounding to single moves it by at most 1/16,
// so within 1/4 of `counted` it still rounds to `counted`. This spares the
// roundings for the records that add up; the others take the full way.
bool certainlyAddsUp(int64_t counted, float linePeriodUs, float pixelClockMHz) {
  const double product = static_cast<double>(linePeriodUs) * pixelClockMHz;
  return std::fabs(product) < 0x1p20 &&
         std::fabs(product - static_cast<double>(counted)) < 0.25;
}

}  // namespace

std::optional<RecordProblem> checkLineTotal(const TimingRecord& timing,
                                            const ModeRecord& mode) {
  const int64_t counts[] = {mode.hDisp, mode.hFrontPorch, mode.hSync,
                            mode.hBackPorch};
  int64_t counted = 0;
  for (int64_t count : counts) {
    if (!summable(count)) return std::nullopt;
    counted += count;
  }
  if (certainlyAddsUp(counted, timing.linePeriodUs, timing.pixelClockMHz)) {
    return std::nullopt;
  }
  std::optional<int64_t> expected =
      horizontalCountIfComplete(timing.linePeriodUs, timing.pixelClockMHz);
  if (!expected || counted == *expected || !summable(*expected)) {
    return std::nullopt;
  }
  RecordProblem problem;
  problem.kind = ProblemKind::kLineTotal;
  problem.counted = counted;
  problem.expected = *expected;
  return problem;
}

}  // namespace vorelta
