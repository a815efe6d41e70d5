#include "timing/consistency.h"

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
