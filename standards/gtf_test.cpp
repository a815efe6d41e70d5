// SPDX-License-Identifier: MIT
#include "standards/gtf.h"

#include <gtest/gtest.h>

#include "mode/values.h"

namespace vorelta {
namespace {

struct Case {
  int64_t width, height, rate;
  int64_t clockHz;
  int64_t h[4];
  int64_t v[4];
};

// GTF's default curve; the clock unrounded, to the Hz.
const Case kCases[] = {
    {1920, 1080, 60, 172798080, {1920, 120, 208, 328}, {1080, 1, 3, 34}},
    {640, 480, 60, 23856000, {640, 16, 64, 80}, {480, 1, 3, 13}},
};

TEST(GtfTest, FormsTheDefaultCurvesModes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.width);
    const auto formed =
        gtfMode({c.width, c.height, Rational(c.rate), false, {}});
    ASSERT_TRUE(std::holds_alternative<ModeRecord>(formed));
    const ModeRecord& m = std::get<ModeRecord>(formed);
    EXPECT_EQ(pixelClockHertz(m), c.clockHz);
    EXPECT_EQ((std::array{m.hDisp, m.hFrontPorch, m.hSync, m.hBackPorch}),
              (std::array{c.h[0], c.h[1], c.h[2], c.h[3]}));
    EXPECT_EQ((std::array{m.vDisp, m.vFrontPorch, m.vSync, m.vBackPorch}),
              (std::array{c.v[0], c.v[1], c.v[2], c.v[3]}));
    // The line period is the one that gives the rate exactly.
    EXPECT_EQ(refreshMilliHertz(m), c.rate * 1000);
  }
}

TEST(GtfTest, ASecondaryCurveWidensTheBlanking) {
  GtfRequest request{1920, 1080, Rational(60), false, {}};
  const ModeRecord normal = std::get<ModeRecord>(gtfMode(request));
  request.curve.c = 60;
  const ModeRecord wider = std::get<ModeRecord>(gtfMode(request));
  EXPECT_GT(horizontalBlanking(wider), horizontalBlanking(normal));
  EXPECT_TRUE(std::holds_alternative<std::string>(
      gtfMode({1920, 1080, Rational(0), false, {}})));
}

}  // namespace
}  // namespace vorelta
