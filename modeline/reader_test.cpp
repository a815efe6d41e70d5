// SPDX-License-Identifier: MIT
#include "modeline/reader.h"

#include <array>
#include <string>

#include "gtest/gtest.h"
#include "mode/values.h"

namespace vorelta {
namespace {

struct Counts {
  int64_t clockKHz;
  std::array<int64_t, 4> horizontal;
  std::array<int64_t, 4> vertical;
  char hPolarity;
  char vPolarity;
  float interlace;
};

Counts countsOf(const ModeRecord& m) {
  auto sign = [](PolarityCode code) {
    return code == 1.0f ? '+' : code == 0.0f ? '-' : '?';
  };
  return {m.pixelClockKHz,
          {m.hDisp, m.hFrontPorch, m.hSync, m.hBackPorch},
          {m.vDisp, m.vFrontPorch, m.vSync, m.vBackPorch},
          sign(m.hSyncPolarity),
          sign(m.vSyncPolarity),
          m.interlace};
}

bool operator==(const Counts& a, const Counts& b) {
  return a.clockKHz == b.clockKHz && a.horizontal == b.horizontal &&
         a.vertical == b.vertical && a.hPolarity == b.hPolarity &&
         a.vPolarity == b.vPolarity && a.interlace == b.interlace;
}

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  out << c.clockKHz << " kHz H";
  for (int64_t n : c.horizontal) out << ' ' << n;
  out << " V";
  for (int64_t n : c.vertical) out << ' ' << n;
  return out << ' ' << c.hPolarity << c.vPolarity << " i" << c.interlace;
}

struct ReadCase {
  const char* line;
  const char* header;
  Counts counts;
};

// cvt's and gtf's output, xorg.conf and xrandr lines, and CEA-861's
// interlaced modes, whose counts stay the frame's, and a doublescan mode,
// whose lines stay those drawn.
const ReadCase kReadCases[] = {
    {"Modeline \"1920x1080_60.00\"  173.00  1920 2048 2248 2576  1080 1083 "
     "1088 1120 -hsync +vsync",
     "[1920x1080_60.00]",
     {173000, {1920, 128, 200, 328}, {1080, 3, 5, 32}, '-', '+', 0}},
    {"  Modeline \"1920x1080_60.00\"  172.80  1920 2040 2248 2576  1080 1081 "
     "1084 1118  -HSync +Vsync",
     "[1920x1080_60.00]",
     {172800, {1920, 120, 208, 328}, {1080, 1, 3, 34}, '-', '+', 0}},
    {"\tMODELINE \"640x480\" 25.175 640 656 752 800 480 490 492 525 # VGA",
     "[640x480]",
     {25175, {640, 16, 96, 48}, {480, 10, 2, 33}, '?', '?', 0}},
    {"xrandr --newmode \"1280x720\" 74.25 1280 1390 1430 1650 720 725 730 750 "
     "+hsync +vsync",
     "[1280x720]",
     {74250, {1280, 110, 40, 220}, {720, 5, 5, 20}, '+', '+', 0}},
    {"\"1920x1080i\" 74.25 1920 2008 2052 2200 1080 1084 1094 1125 interlace "
     "+hsync +vsync",
     "[1920x1080i]",
     {74250, {1920, 88, 44, 148}, {1080, 4, 10, 31}, '+', '+', 1}},
    {"Modeline \"720x480i\" 27.000 1440 1478 1602 1716 480 488 494 525 "
     "-hsync -vsync Interlace",
     "[720x480i]",
     {27000, {1440, 38, 124, 114}, {480, 8, 6, 31}, '-', '-', 1}},
    {"modeline \"320x200\" 12.588 320 336 384 400 200 204 206 225 doublescan",
     "[320x200]",
     {12588, {320, 16, 48, 16}, {200, 4, 2, 19}, '?', '?', 0}},
    {"Modeline \"a b\" 148.5000 1920 2008 2052 2200 1080 1084 1089 1125",
     "[a b]",
     {148500, {1920, 88, 44, 148}, {1080, 4, 5, 36}, '?', '?', 0}},
};

TEST(ModelineReaderTest, ReadsModelinesOfEveryKind) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.line);
    const ModelineLine read = readModeline(c.line);
    EXPECT_TRUE(read.isModeline);
    ASSERT_TRUE(read.mode);
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_STREQ(read.mode->header.data(), c.header);
    EXPECT_EQ(countsOf(*read.mode), c.counts);
  }
}

TEST(ModelineReaderTest, OtherLinesAreNoModelines) {
  for (const char* line :
       {"",
        "# 1920x1080 59.96 Hz (CVT 2.07M9) hsync: 67.16 kHz; pclk: 173.00 MHz",
        "Section \"Monitor\"", "  Identifier \"Monitor0\"", "EndSection",
        "HorizSync 30-81", "xrandr --addmode HDMI-1 1920x1080"}) {
    SCOPED_TRACE(line);
    const ModelineLine read = readModeline(line);
    EXPECT_FALSE(read.isModeline);
    EXPECT_FALSE(read.mode);
    EXPECT_TRUE(read.warnings.empty());
  }
}

TEST(ModelineReaderTest, TheClockIsExactToTheHzAndFlagsSayHowTheFrameIsDrawn) {
  const ModelineLine read = readModeline(
      "Modeline \"m\" 25.1755 640 656 752 800 480 490 492 525 +CSync Frob");
  ASSERT_TRUE(read.mode);
  EXPECT_EQ(read.mode->pixelClockKHz, 25175);
  EXPECT_EQ(read.mode->pixelClockHz, 500);
  EXPECT_EQ(read.mode->sync, SyncKind::kDigitalComposite);
  EXPECT_EQ(read.mode->hSyncPolarity, 1.0f);
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_EQ(read.warnings[0].column, 61);
  EXPECT_EQ(read.warnings[0].message,
            "the flag \"Frob\" is not known here and is passed over");
  // Beyond the Hz, halves go up.
  const ModelineLine finer =
      readModeline("\"m\" 25.1754995 640 656 752 800 480 490 492 525");
  EXPECT_EQ(finer.mode->pixelClockHz, 500);
  ASSERT_EQ(finer.warnings.size(), 1u);
  EXPECT_EQ(finer.warnings[0].message,
            "the clock 25.1754995 MHz has more than six decimals; it is "
            "rounded to 25.1755 MHz");
  const ModelineLine scanned = readModeline(
      "\"s\" 12.588 320 336 384 400 240 245 246 262 doublescan interlace");
  EXPECT_TRUE(scanned.mode->doublescan);
  EXPECT_TRUE(scanned.mode->frameCounts);
  EXPECT_EQ(scanned.mode->vFrontPorch, 5);
}

TEST(ModelineReaderTest,
     AnInterlacedFrameThatDoesNotHalveIsToldWhereFieldsAreWritten) {
  const ModelineLine read = readModeline(
      "\"i\" 74.25 1920 2008 2052 2200 1080 1084 1094 1124 interlace");
  ASSERT_TRUE(read.mode);
  EXPECT_TRUE(read.warnings.empty());
  const FieldForm field = fieldFormOf(*read.mode);
  EXPECT_EQ(field.mode.vBackPorch, 562 - 540 - 2 - 5);
  EXPECT_NE(field.warning.find("does not halve into two fields"),
            std::string::npos);
  EXPECT_TRUE(fieldFormOf(*readModeline("\"i\" 74.25 1920 2008 2052 2200 1080 "
                                        "1084 1094 1125 interlace")
                               .mode)
                  .warning.empty());
}

struct ProblemCase {
  const char* line;
  long column;
  const char* message;
};

const ProblemCase kProblemCases[] = {
    {"Modeline \"m\" 25.175 640 656 752 800 480 490 492", 48,
     "the modeline ends before its vtotal; the line is skipped"},
    {"Modeline", 9, "the modeline ends before its name; the line is skipped"},
    {"Modeline \"m\" 25,175 640 656 752 800 480 490 492 525", 14,
     "\"25,175\" is not a clock in MHz; the line is skipped"},
    {"Modeline \"m\" 25.175 640 656 7x2 800 480 490 492 525", 29,
     "\"7x2\" is not a hsyncend count; the line is skipped"},
    {"Modeline \"m\" 25.175 640 656 752 800 480 470 492 525", 41,
     "the counts do not increase: vsyncstart 470 is below vdisp 480; the "
     "line is skipped"},
    {"Modeline \"m 25.175 640", 10,
     "the name's closing quote is missing; the line is skipped"},
    {"\"m\" 1234567890 640 656 752 800 480 490 492 525", 5,
     "the clock 1234567890 MHz is beyond 999999999.999999 MHz, the largest "
     "clock a modeline holds; the line is skipped"},
    {"Modeline \"x\" 999999999.9999995 1920 2008 2052 2200 1080 1084 1089 "
     "1125",
     14,
     "the clock 999999999.9999995 MHz is beyond 999999999.999999 MHz, the "
     "largest clock a modeline holds; the line is skipped"},
    {"\"m\" 1 640 656 752 8000000000 480 490 492 525", 19,
     "htotal 8000000000 is beyond 999999999, the largest count a modeline "
     "holds; the line is skipped"},
};

TEST(ModelineReaderTest, ALineThatLooksLikeAModelineButDoesNotReadIsSkipped) {
  for (const ProblemCase& c : kProblemCases) {
    SCOPED_TRACE(c.line);
    const ModelineLine read = readModeline(c.line);
    EXPECT_TRUE(read.isModeline);
    EXPECT_FALSE(read.mode);
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0].column, c.column);
    EXPECT_EQ(read.warnings[0].message, c.message);
  }
}

}  // namespace
}  // namespace vorelta
