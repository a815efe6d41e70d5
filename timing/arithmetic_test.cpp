// SPDX-License-Identifier: MIT
#include "timing/arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::hex;

TEST(ArithmeticTest, RoundHalfUp) {
  struct Case {
    float x;
    int64_t count;
  };
  const Case cases[] = {
      {2.5f, 3},
      {1.5f, 2},
      {-0.5f, 0},
      {-1.5f, -1},
      {-2.5f, -2},
      {-2.7f, -3},
      {-0.4f, 0},
      {0.0f, 0},
      {-0.0f, 0},
      {0x1.fffffep-2f, 0},  // 0.49999997: x + 0.5 in single would give 1
      {0x1.3ffffep+1f, 2},  // 2.4999998
      {0x1p-149f, 0},       // subnormals
      {-0x1p-149f, 0},
      {8388607.5f, 8388608},
      {-8388607.5f, -8388607},
      {16777216.0f, 16777216},
      {3e9f, 3000000000},  // beyond 32 bits: printed as it is
      {-0x1p63f, INT64_MIN},
      {0x1.fffffep62f, 9223371487098961920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(c.x));
    EXPECT_EQ(roundHalfUp(c.x), c.count);
  }
}

TEST(ArithmeticDeathTest, RoundHalfUpOutsideSixtyFourBits) {
  EXPECT_EXIT(
      roundHalfUp(0x1p63f), testing::ExitedWithCode(3),
      "Floating point error: Domain\\.\nAbnormal program termination\n");
  EXPECT_EXIT(roundHalfUp(-0x1.000002p63f), testing::ExitedWithCode(3),
              "Domain");
  EXPECT_EXIT(roundHalfUp(FLT_MAX), testing::ExitedWithCode(3), "Domain");
}

// The count a check forms without ever stopping the run: the same as
// horizontalCount where that completes, nothing where it would stop.
TEST(ArithmeticTest, HorizontalCountIfComplete) {
  struct Case {
    float timeUs;
    float clockMHz;
  };
  const Case completing[] = {
      {31.778f, 25.175f}, {2.5f, 1.0f},           {-2.5f, 1.0f},
      {-0x1p-149f, 1.0f}, {0x1.fffffep62f, 1.0f}, {-0x1p62f, 2.0f},
  };
  for (const Case& c : completing) {
    SCOPED_TRACE(hex(c.timeUs));
    EXPECT_EQ(horizontalCountIfComplete(c.timeUs, c.clockMHz),
              horizontalCount(c.timeUs, c.clockMHz));
  }
  const Case stopping[] = {
      {0x1p62f, 2.0f},  // the count reaches 2^63: Domain
      {FLT_MAX, 1.0f},  // a whole single far beyond 64 bits
      {FLT_MAX, 2.0f},  // the product rounds to infinity: Overflow
      {-FLT_MAX, FLT_MAX},
  };
  for (const Case& c : stopping) {
    SCOPED_TRACE(hex(c.timeUs));
    EXPECT_EQ(horizontalCountIfComplete(c.timeUs, c.clockMHz), std::nullopt);
  }
}

// An ordinary 640x480 record, to be changed field by field.
TimingRecord vgaTiming() {
  TimingRecord t;
  t.pixelClockMHz = 25.175f;
  t.linePeriodUs = 31.778f;
  t.hDisplayUs = 25.422f;
  t.hFrontPorchUs = 0.636f;
  t.hSyncUs = 3.813f;
  t.hBackPorchUs = 1.907f;
  t.vDisplayUs = 15253.4f;
  t.vFrontPorchUs = 317.78f;
  t.vSyncUs = 63.556f;
  t.vBackPorchUs = 1048.67f;
  return t;
}

TEST(ArithmeticTest, ConvertsARecord) {
  TimingRecord t = vgaTiming();
  t.header[0] = '[';
  t.hSyncPolarity = 1.0f;
  t.vSyncPolarity = -1.0f;
  t.interlace = 0.5f;
  ModeRecord m;
  computeModeRecord(t, m);
  EXPECT_STREQ(m.header.data(), "[");
  EXPECT_EQ(m.pixelClockKHz, 25175);
  EXPECT_EQ(m.hDisp, 640);
  EXPECT_EQ(m.hFrontPorch, 16);
  EXPECT_EQ(m.hSync, 96);
  EXPECT_EQ(m.hBackPorch, 48);
  EXPECT_EQ(m.vDisp, 480);
  EXPECT_EQ(m.vFrontPorch, 10);
  EXPECT_EQ(m.vSync, 2);
  EXPECT_EQ(m.vBackPorch, 33);
  EXPECT_EQ(m.hSyncPolarity, 1.0f);
  EXPECT_EQ(m.vSyncPolarity, -1.0f);
  EXPECT_EQ(m.interlace, 0.5f);
}

// Each product or quotient is rounded to single precision before it is
// rounded to a whole number.
TEST(ArithmeticTest, SingleRoundingComesFirst) {
  ModeRecord m;
  TimingRecord t = vgaTiming();

  t.pixelClockMHz = 25.0f;
  t.hSyncUs = 0x1.666666p-1f;  // 0.699999988: 17.4999997 rounds to 17.5
  computeHorizontalCounts(t, m);
  EXPECT_EQ(m.hSync, 18);

  t.pixelClockMHz = 0x1.400418p+3f;  // 10.0005: 10000.4997 rounds to 10000.5
  computeHorizontalCounts(t, m);
  EXPECT_EQ(m.pixelClockKHz, 10001);

  t.pixelClockMHz = 0x1.000624p+4f;  // 16.0015: to 16001.499 in single
  computeHorizontalCounts(t, m);
  EXPECT_EQ(m.pixelClockKHz, 16001);

  t.pixelClockMHz = 0x1.92ccccp+4f;  // 25.174999: 503.49998 ties to 503.5
  t.hSyncUs = 20.0f;
  computeHorizontalCounts(t, m);
  EXPECT_EQ(m.hSync, 504);

  t.vSyncUs = 0x1.30ccccp+5f;       // 38.1
  t.linePeriodUs = 0x1.966666p+4f;  // 25.4: the quotient rounds to 1.5
  computeVerticalCounts(t, m);
  EXPECT_EQ(m.vSync, 2);
}

TEST(ArithmeticTest, ZeroNegativeAndSubnormalValues) {
  TimingRecord t = vgaTiming();
  t.pixelClockMHz = 0.0f;
  ModeRecord m;
  computeHorizontalCounts(t, m);
  EXPECT_EQ(m.pixelClockKHz, 0);
  EXPECT_EQ(m.hDisp, 0);
  EXPECT_EQ(m.hFrontPorch, 0);
  EXPECT_EQ(m.hSync, 0);
  EXPECT_EQ(m.hBackPorch, 0);

  t.pixelClockMHz = 25.0f;
  t.hSyncUs = -0.1f;  // -2.5000000373 rounds to -2.5 in single
  t.hDisplayUs = 1e-40f;
  computeHorizontalCounts(t, m);
  EXPECT_EQ(m.hSync, -2);
  EXPECT_EQ(m.hDisp, 0);
}

struct FailureCase {
  const char* name;
  void (*change)(TimingRecord&);
  const char* message;
};

TEST(ArithmeticDeathTest, FailuresStopWithTheEarliestName) {
  const FailureCase cases[] = {
      {"zero line period, zero dividend",
       [](TimingRecord& t) {
         t.linePeriodUs = 0.0f;
         t.vBackPorchUs = 0.0f;
       },
       "Domain"},
      {"zero line period", [](TimingRecord& t) { t.linePeriodUs = -0.0f; },
       "Divide by 0"},
      {"zero line period, later dividends zero",
       [](TimingRecord& t) {
         t.linePeriodUs = 0.0f;
         t.vDisplayUs = t.vFrontPorchUs = t.vSyncUs = 0.0f;
       },
       "Divide by 0"},
      {"product too large", [](TimingRecord& t) { t.hSyncUs = FLT_MAX; },
       "Overflow"},
      {"product just fits, count does not",
       [](TimingRecord& t) {
         t.pixelClockMHz = 1.0f;
         t.hSyncUs = FLT_MAX;
       },
       "Domain"},
      {"quotient fits, count does not",
       [](TimingRecord& t) { t.vDisplayUs = FLT_MAX; }, "Domain"},
      {"hDisp beyond 64 bits", [](TimingRecord& t) { t.hDisplayUs = 1e20f; },
       "Domain"},
      {"overflow in hBackPorch comes before hDisp",
       [](TimingRecord& t) {
         t.hDisplayUs = 1e20f;
         t.hBackPorchUs = FLT_MAX;
       },
       "Overflow"},
      {"subnormal line period",
       [](TimingRecord& t) { t.linePeriodUs = 1e-40f; }, "Overflow"},
      {"0 / 0 in vBackPorch comes before the others' divide by 0",
       [](TimingRecord& t) {
         t.linePeriodUs = 0.0f;
         t.vBackPorchUs = 0.0f;
       },
       "Domain"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TimingRecord t = vgaTiming();
    c.change(t);
    ModeRecord m;
    EXPECT_EXIT(computeModeRecord(t, m), testing::ExitedWithCode(3),
                std::string("^Floating point error: ") + c.message +
                    "\\.\nAbnormal program termination\n$");
  }
}

// A harness's handler takes the stop's place; the default comes back after.
TEST(ArithmeticTest, StopHandlerTakesThePlaceOfTheExit) {
  struct Stop {
    const char* name;
  };
  setFloatingPointStopHandler([](const char* name) { throw Stop{name}; });
  TimingRecord t = vgaTiming();
  t.linePeriodUs = 0.0f;
  ModeRecord m;
  const char* stoppedWith = nullptr;
  try {
    computeModeRecord(t, m);
  } catch (const Stop& stop) {
    stoppedWith = stop.name;
  }
  setFloatingPointStopHandler(nullptr);
  EXPECT_STREQ(stoppedWith, kDivideByZero);
  EXPECT_EXIT(computeModeRecord(t, m), testing::ExitedWithCode(3),
              "Divide by 0");
}

}  // namespace
}  // namespace vorelta
