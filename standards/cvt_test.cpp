// SPDX-License-Identifier: MIT
#include "standards/cvt.h"

#include <gtest/gtest.h>

#include <string>

#include "mode/values.h"
#include "modeline/writer.h"

namespace vorelta {
namespace {

// The mode as the counts of X: "173.000 1920 2048 2248 2576 1080 1083 1088
// 1120 -hsync +vsync".
std::string xCounts(const ModeRecord& mode) {
  const std::string text = modelineFor(mode).text;
  const std::string line = text.substr(text.find('\n') + 1);
  const size_t name = line.find('"', line.find('"') + 1);
  return line.substr(name + 2, line.size() - name - 3);
}

struct Case {
  int64_t width, height, rate;
  CvtBlanking blanking;
  const char* counts;
};

// The modes that VESA's DMT defines by CVT (their CVT codes 0.79M9,
// 0.79M9-R, 1.02MA, 1.30MA, 1.47M3, 1.76MA, 2.30MA, 2.30MA-R, 4.10MC-R),
// and cvt's 1920x1080.
const Case kPublished[] = {
    {1280, 768, 60, CvtBlanking::kNormal,
     "79.500 1280 1344 1472 1664 768 771 778 798 -hsync +vsync"},
    {1280, 768, 60, CvtBlanking::kReduced,
     "68.250 1280 1328 1360 1440 768 771 778 790 +hsync -vsync"},
    {1280, 800, 60, CvtBlanking::kNormal,
     "83.500 1280 1352 1480 1680 800 803 809 831 -hsync +vsync"},
    {1440, 900, 60, CvtBlanking::kNormal,
     "106.500 1440 1520 1672 1904 900 903 909 934 -hsync +vsync"},
    {1400, 1050, 60, CvtBlanking::kNormal,
     "121.750 1400 1488 1632 1864 1050 1053 1057 1089 -hsync +vsync"},
    {1680, 1050, 60, CvtBlanking::kNormal,
     "146.250 1680 1784 1960 2240 1050 1053 1059 1089 -hsync +vsync"},
    {1920, 1200, 60, CvtBlanking::kNormal,
     "193.250 1920 2056 2256 2592 1200 1203 1209 1245 -hsync +vsync"},
    {1920, 1200, 60, CvtBlanking::kReduced,
     "154.000 1920 1968 2000 2080 1200 1203 1209 1235 +hsync -vsync"},
    {2560, 1600, 60, CvtBlanking::kReduced,
     "268.500 2560 2608 2640 2720 1600 1603 1609 1646 +hsync -vsync"},
    {1920, 1080, 60, CvtBlanking::kNormal,
     "173.000 1920 2048 2248 2576 1080 1083 1088 1120 -hsync +vsync"},
    // Version 2: 80 pixels of blanking, an 8-line sync, the clock to the
    // kHz, 60.000 Hz exactly.
    {1920, 1080, 60, CvtBlanking::kReducedV2,
     "133.320 1920 1928 1960 2000 1080 1097 1105 1111 +hsync -vsync"},
};

TEST(CvtTest, GivesThePublishedModes) {
  for (const Case& c : kPublished) {
    SCOPED_TRACE(c.counts);
    const auto formed =
        cvtMode({c.width, c.height, Rational(c.rate), false, c.blanking});
    ASSERT_TRUE(std::holds_alternative<ModeRecord>(formed));
    EXPECT_EQ(xCounts(std::get<ModeRecord>(formed)), c.counts);
  }
}

// Where floating point errs at a rounding step the exact steps do not: 8%
// of 800 pixels is 64, a whole cell; 100 Hz of 504 lines of 720 pixels is
// 36.288 MHz.
TEST(CvtTest, RoundsExactlyOnTies) {
  const auto sync = cvtMode({640, 480, Rational(60), false});
  EXPECT_EQ(xCounts(std::get<ModeRecord>(sync)),
            "23.750 640 656 720 800 480 483 487 500 -hsync +vsync");
  const auto clock =
      cvtMode({640, 480, Rational(100), false, CvtBlanking::kReducedV2});
  EXPECT_EQ(std::get<ModeRecord>(clock).pixelClockKHz, 36288);
}

// Version 3: version 2's blanking, the clock rounded up to the kHz, so that
// 1920x1080 at 60 Hz is VESA's CVT 1.2 generator's version 2 mode (133.320
// MHz, 1920 1928 1960 2000, 1080 1097 1105 1111), its clock exact; the
// options as edid-decode --cvt rb=3 gives them (hblank=160, vblank=500,
// early-vsync), the clock in 1 kHz steps where edid-decode's are 0.25 MHz.
TEST(CvtTest, ReducedBlankingVersionThreeAndItsOptions) {
  struct Rb3Case {
    int64_t width, height, rate;
    CvtRb3Options options;
    const char* counts;
  };
  const Rb3Case kCases[] = {
      {1920,
       1080,
       60,
       {},
       "133.320 1920 1928 1960 2000 1080 1097 1105 1111 +hsync -vsync"},
      {1920,
       1080,
       60,
       {160, 460, false},
       "138.653 1920 1928 1960 2080 1080 1097 1105 1111 +hsync -vsync"},
      {1920,
       1080,
       60,
       {80, 500, false},
       "133.680 1920 1928 1960 2000 1080 1100 1108 1114 +hsync -vsync"},
      {1920,
       1080,
       60,
       {80, 500, true},
       "133.680 1920 1928 1960 2000 1080 1089 1097 1114 +hsync -vsync"},
      // 144 x 2314 x 3920 is 1306206.72 kHz, rounded up.
      {3840,
       2160,
       144,
       {},
       "1306.207 3840 3848 3880 3920 2160 2300 2308 2314 +hsync -vsync"},
      // The width in whole cells of 8, unlike version 2.
      {1366,
       768,
       60,
       {},
       "68.256 1360 1368 1400 1440 768 776 784 790 +hsync -vsync"},
  };
  for (const Rb3Case& c : kCases) {
    SCOPED_TRACE(c.counts);
    CvtRequest request{c.width, c.height, Rational(c.rate), false,
                       CvtBlanking::kReducedV3};
    request.rb3 = c.options;
    const auto formed = cvtMode(request);
    ASSERT_TRUE(std::holds_alternative<ModeRecord>(formed))
        << std::get<std::string>(formed);
    EXPECT_EQ(xCounts(std::get<ModeRecord>(formed)), c.counts);
  }
  // 59.94 Hz: 2000 x 1111 x 60000/1001 is 133186.81 kHz, rounded up.
  CvtRequest video{1920, 1080, Rational::of(60000, 1001), false,
                   CvtBlanking::kReducedV3};
  EXPECT_EQ(std::get<ModeRecord>(cvtMode(video)).pixelClockKHz, 133187);
}

TEST(CvtTest, NamesWhatItFormsAndRefusesWhatItCannot) {
  const auto formed = cvtMode({1366, 768, Rational::of(5994, 100), true});
  const ModeRecord& mode = std::get<ModeRecord>(formed);
  EXPECT_STREQ(mode.header.data(), "[1360x768i @ 59.940 Hz, CVT]");
  EXPECT_EQ(mode.hDisp, 1360);  // the width in whole cells, rounded down
  EXPECT_EQ(mode.vDisp, 384);   // a field
  EXPECT_EQ(frameLines(mode) % 2, 1);
  const auto video =
      cvtMode({1920, 1080, Rational(60), false, CvtBlanking::kReducedV2, true});
  EXPECT_EQ(std::get<ModeRecord>(video).pixelClockKHz, 133186);  // /1.001
  for (const CvtRequest& refused :
       {CvtRequest{0, 768, Rational(60)}, CvtRequest{1024, 768, Rational(0)},
        CvtRequest{1024, 768, Rational(5000)},
        CvtRequest{4, 768, Rational(60)},  // no whole cell
        CvtRequest{1024, 768, Rational(60), false, CvtBlanking::kNormal,
                   true}}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(cvtMode(refused)));
  }
}

}  // namespace
}  // namespace vorelta
