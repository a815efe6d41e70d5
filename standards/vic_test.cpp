// SPDX-License-Identifier: MIT
#include "standards/vic.h"

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "gtest/gtest.h"
#include "mode/values.h"
#include "modeline/writer.h"

namespace vorelta {
namespace {

TEST(VicTest, HoldsEveryAssignedCodeOnceAndNoOther) {
  std::set<int> expected;
  for (int vic = 1; vic <= 127; ++vic) expected.insert(vic);
  for (int vic = 193; vic <= 219; ++vic) expected.insert(vic);
  std::set<int> codes;
  for (const VicMode& mode : vicModes()) {
    EXPECT_TRUE(codes.insert(mode.vic).second) << "VIC " << mode.vic;
  }
  EXPECT_EQ(codes, expected);
  for (int vic = -1; vic <= 256; ++vic) {
    const VicMode* mode = vicModeWithCode(vic);
    if (expected.contains(vic)) {
      ASSERT_NE(mode, nullptr) << vic;
      EXPECT_EQ(mode->vic, vic);
    } else {
      EXPECT_EQ(mode, nullptr) << vic;
    }
  }
}

// The lines of an interlaced frame beyond its two fields' whole lines: the
// line their two half lines make, none in VIC 39.
int64_t frameBeyondTwoFields(const VicMode& mode) {
  const int64_t field =
      mode.vActive + mode.vFrontPorch + mode.vSync + mode.vBackPorch;
  return mode.vTotal - 2 * field;
}

// The totals are the table's, and the rates worked out exactly from the
// counts and the clock, to three decimals, halves up, are the ones it
// prints. A VIC listed at 59.94 Hz is checked at its listed clock (27.000
// MHz), one listed at 60 Hz at its own (148.500 MHz).
TEST(VicTest, EveryRowHasItsTotalsAndItsPublishedRates) {
  for (const VicMode& vic : vicModes()) {
    SCOPED_TRACE("VIC " + std::to_string(vic.vic));
    const ModeRecord mode = modeOf(vic);
    EXPECT_EQ(horizontalTotal(mode), vic.hTotal);
    if (vic.interlaced) {
      EXPECT_EQ(frameBeyondTwoFields(vic), vic.vic == 39 ? 0 : 1);
    } else {
      EXPECT_EQ(verticalTotal(mode), vic.vTotal);
    }
    EXPECT_EQ(frameLines(mode), vic.vTotal);
    EXPECT_EQ(refreshMilliHertz(mode), vic.vFrequencyMilliHz);
    EXPECT_EQ(lineRateHertz(mode), vic.hFrequencyHz);
  }
}

// The pair of 1000/1001 is there for the rates near a whole multiple of
// 6 Hz (24, 30, 48, 60, 120, 240), and only for them.
TEST(VicTest, TheOtherRateIsThereForTheMultiplesOfSixHertz) {
  for (const VicMode& vic : vicModes()) {
    const int64_t wholeHertz = (vic.vFrequencyMilliHz + 500) / 1000;
    EXPECT_EQ(vic.otherRate != OtherRate::kNone, wholeHertz % 6 == 0)
        << "VIC " << vic.vic;
  }
}

// The 240p and 288p formats' longer frames, one or two lines more in the
// back porch, at the rates the table prints for 263, 313 and 314 lines.
TEST(VicTest, TheLongerFramesOfTheLowFormatsHaveTheirPublishedRates) {
  const std::map<int64_t, int64_t> printedMilliHertz = {
      {263, 59826}, {313, 49920}, {314, 49761}};
  std::set<int> withLongerFrames;
  for (const VicMode& vic : vicModes()) {
    for (int extra = 1; extra <= vic.longerFrames; ++extra) {
      ModeRecord mode = modeOf(vic);
      mode.vBackPorch += extra;
      ASSERT_TRUE(printedMilliHertz.contains(verticalTotal(mode)));
      EXPECT_EQ(refreshMilliHertz(mode),
                printedMilliHertz.at(verticalTotal(mode)))
          << "VIC " << vic.vic << ", " << extra << " more";
      withLongerFrames.insert(vic.vic);
    }
  }
  EXPECT_EQ(withLongerFrames, (std::set<int>{8, 9, 12, 13, 23, 24, 27, 28}));
}

// Two VICs of one timing differ in the picture's shape.
TEST(VicTest, NoTwoRowsAreOneFormat) {
  std::set<std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
                      int64_t, bool, PictureAspect>>
      formats;
  for (const VicMode& vic : vicModes()) {
    EXPECT_TRUE(formats
                    .insert({vic.pixelClockKHz, vic.hActive, vic.hFrontPorch,
                             vic.hTotal, vic.vActive, vic.vBackPorch,
                             vic.vTotal, vic.interlaced, vic.aspect})
                    .second)
        << "VIC " << vic.vic;
  }
}

// Famous ones as X modelines: the frame of an interlaced VIC, with its odd
// and (VIC 39) even total, and the repeated pixels counted as sent.
TEST(VicTest, FamousFormatsAsModelines) {
  const struct {
    int vic;
    const char* modeline;
  } cases[] = {
      {16,
       "Modeline \"1920x1080 @ 60 Hz, VIC 16\" 148.500 1920 2008 2052 2200 "
       "1080 1084 1089 1125 +hsync +vsync\n"},
      {5,
       "Modeline \"1920x1080i @ 60 Hz, VIC 5\" 74.250 1920 2008 2052 2200 "
       "1080 1084 1094 1125 +hsync +vsync interlace\n"},
      {39,
       "Modeline \"1920x1080i @ 50 Hz, VIC 39\" 72.000 1920 1952 2120 2304 "
       "1080 1126 1136 1250 +hsync -vsync interlace\n"},
      {6,
       "Modeline \"1440x480i @ 59.94 Hz, VIC 6\" 27.000 1440 1478 1602 1716 "
       "480 488 494 525 -hsync -vsync interlace\n"},
      {1,
       "Modeline \"640x480 @ 59.94 Hz, VIC 1\" 25.175 640 656 752 800 480 490 "
       "492 525 -hsync -vsync\n"},
      {97,
       "Modeline \"3840x2160 @ 60 Hz, VIC 97\" 594.000 3840 4016 4104 4400 "
       "2160 2168 2178 2250 +hsync +vsync\n"},
  };
  for (const auto& [vic, modeline] : cases) {
    const ModelineText text = modelineFor(modeOf(*vicModeWithCode(vic)));
    EXPECT_TRUE(text.problem.empty()) << text.problem;
    EXPECT_TRUE(text.text.ends_with(modeline)) << text.text;
  }
}

TEST(VicTest, PixelRepetitionAsTheStandardAllowsIt) {
  const struct {
    int vic;
    std::set<int> times;
  } cases[] = {
      {16, {1}},       {6, {2}},     {21, {2}},
      {8, {2}},        {14, {1, 2}}, {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {35, {1, 2, 4}},
  };
  for (const auto& [vic, times] : cases) {
    for (int n = 0; n <= 16; ++n) {
      EXPECT_EQ(allowsRepetition(*vicModeWithCode(vic), n), times.contains(n))
          << "VIC " << vic << ", " << n << " times";
    }
  }
}

TEST(VicTest, TheHdmiVicsAreTheirCtaFormats) {
  const struct {
    int hdmiVic;
    int vic;
    int64_t hActive;
    int64_t milliHertz;
  } cases[] = {
      {1, 95, 3840, 30000},
      {2, 94, 3840, 25000},
      {3, 93, 3840, 24000},
      {4, 98, 4096, 24000},
  };
  for (const auto& [hdmiVic, vic, hActive, milliHertz] : cases) {
    const VicMode* mode = hdmiVicMode(hdmiVic);
    ASSERT_NE(mode, nullptr) << hdmiVic;
    EXPECT_EQ(mode->vic, vic);
    EXPECT_EQ(mode->hActive, hActive);
    EXPECT_EQ(mode->vActive, 2160);
    EXPECT_EQ(mode->vFrequencyMilliHz, milliHertz);
  }
  EXPECT_EQ(hdmiVicMode(0), nullptr);
  EXPECT_EQ(hdmiVicMode(5), nullptr);
}

}  // namespace
}  // namespace vorelta
