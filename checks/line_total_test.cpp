// SPDX-License-Identifier: MIT
#include "checks/line_total.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "timing/arithmetic.h"

namespace vorelta {
namespace {

TimingRecord horizontalTiming(float clockMHz, float lineUs, float displayUs,
                              float frontUs, float syncUs, float backUs) {
  TimingRecord t;
  t.pixelClockMHz = clockMHz;
  t.linePeriodUs = lineUs;
  t.hDisplayUs = displayUs;
  t.hFrontPorchUs = frontUs;
  t.hSyncUs = syncUs;
  t.hBackPorchUs = backUs;
  return t;
}

TEST(ConsistencyTest, LineTotal) {
  struct Case {
    const char* what;
    TimingRecord timing;
    bool differs;
    int64_t counted;
    int64_t expected;
  };
  const Case cases[] = {
      {"640x480 adds up: 640 + 16 + 96 + 48 = 800",
       horizontalTiming(25.175f, 31.778f, 25.422f, 0.636f, 3.813f, 1.907f),
       false, 0, 0},
      // Two decimals: 1601 + 65 + 193 + 305, and 13.33 * 162 = 2159.46.
      {"1600x1200 from two decimals",
       horizontalTiming(162, 13.33f, 9.88f, 0.40f, 1.19f, 1.88f), true, 2164,
       2159},
      {"three decimals add up",
       horizontalTiming(162, 13.333f, 9.877f, 0.395f, 1.185f, 1.877f), false, 0,
       0},
      {"no line period at all", horizontalTiming(40, 0, 20, 1, 3.2f, 2.2f),
       true, 1056, 0},
      // Near the half way, and beyond the quick look's range.
      {"0.4375 over a whole count rounds to it",
       horizontalTiming(1, 800.4375f, 800, 0, 0, 0), false, 0, 0},
      {"a half over a whole count rounds up",
       horizontalTiming(1, 800.5f, 800, 0, 0, 0), true, 800, 801},
      {"a large line within a quarter",
       horizontalTiming(1, 2097152.25f, 2097152, 0, 0, 0), false, 0, 0},
      {"a large line a half over",
       horizontalTiming(1, 2097152.5f, 2097152, 0, 0, 0), true, 2097152,
       2097153},
      {"negative times count as they are",
       horizontalTiming(10, -1, -0.56f, -0.25f, -0.2f, -0.1f), true, -11, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModeRecord mode;
    computeHorizontalCounts(c.timing, mode);
    std::optional<RecordProblem> problem = checkLineTotal(c.timing, mode);
    ASSERT_EQ(problem.has_value(), c.differs);
    if (!problem) continue;
    EXPECT_EQ(problem->kind, ProblemKind::kLineTotal);
    EXPECT_EQ(problem->counted, c.counted);
    EXPECT_EQ(problem->expected, c.expected);
  }
}

// The line's count is formed only where the arithmetic would not stop the
// run; the check itself must never end it.
TEST(ConsistencyTest, NeverStopsTheRun) {
  ModeRecord mode;  // counts of zero: a sum the check can form
  const TimingRecord timings[] = {
      horizontalTiming(2, FLT_MAX, 0, 0, 0, 0),   // the product overflows
      horizontalTiming(1, FLT_MAX, 0, 0, 0, 0),   // beyond 64 bits
      horizontalTiming(25, 1e20f, 0, 0, 0, 0),    // beyond 64 bits
      horizontalTiming(-2, FLT_MAX, 0, 0, 0, 0),  // overflows, negative
  };
  for (const TimingRecord& t : timings) {
    EXPECT_FALSE(checkLineTotal(t, mode).has_value());
  }
  mode.hDisp = int64_t{1} << 62;  // counts too large to add up
  mode.hSync = int64_t{1} << 62;
  EXPECT_FALSE(checkLineTotal(horizontalTiming(1, 1, 0, 0, 0, 0), mode));
}

}  // namespace
}  // namespace vorelta
