// SPDX-License-Identifier: MIT
#include "standards/dmt.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "gtest/gtest.h"
#include "mode/values.h"

namespace vorelta {
namespace {

// The refresh as the name gives it, in whole hertz but for 59.94:
// "1024x768i @ 43 Hz" -> 43000.
int64_t namedMilliHertz(const DmtMode& dmt) {
  const std::string name = dmt.name;
  return std::llround(std::stod(name.substr(name.find('@') + 1)) * 1000);
}

int64_t namedRefresh(const DmtMode& dmt) {
  return (namedMilliHertz(dmt) + 500) / 1000;
}

// The size as the name gives it: "1024x768i @ 43 Hz" -> "1024x768i".
std::string namedSize(const DmtMode& dmt) {
  const std::string name = dmt.name;
  return name.substr(0, name.find(' '));
}

bool reducedBlanking(const DmtMode& dmt) {
  return std::string(dmt.name).find("reduced blanking") != std::string::npos;
}

// The vertical lines E-EDID's aspect ratio bits give a width, for the
// standard timing code (00 16:10, 01 4:3, 10 5:4, 11 16:9) and for the CVT
// code's 00 4:3, 01 16:9, 10 16:10, 11 15:9.
int64_t standardCodeLines(int64_t width, int aspect) {
  constexpr int64_t kRatios[4][2] = {{10, 16}, {3, 4}, {4, 5}, {9, 16}};
  return width * kRatios[aspect][0] / kRatios[aspect][1];
}
int64_t cvtCodeWidth(int64_t lines, int aspect) {
  constexpr int64_t kRatios[4][2] = {{4, 3}, {16, 9}, {16, 10}, {15, 9}};
  return lines * kRatios[aspect][0] / kRatios[aspect][1];
}

TEST(DmtTest, TheIdsRunFrom0x01To0x58InOrder) {
  const auto modes = dmtModes();
  ASSERT_EQ(modes.size(), 0x58u);
  for (int id = 1; id <= 0x58; ++id) {
    EXPECT_EQ(modes[static_cast<size_t>(id - 1)].id, id);
    ASSERT_NE(dmtModeWithId(id), nullptr);
    EXPECT_EQ(dmtModeWithId(id)->id, id);
  }
  EXPECT_EQ(dmtModeWithId(0), nullptr);
  EXPECT_EQ(dmtModeWithId(0x59), nullptr);
}

// Each row's counts and clock give, exactly and rounded to thousandths,
// the refresh and line rate the standard prints, the size its name says
// and, within a hertz, the refresh it names (640x480 @ 72 Hz is 72.809).
TEST(DmtTest, EveryRowGivesItsPublishedRates) {
  for (const DmtMode& dmt : dmtModes()) {
    SCOPED_TRACE(dmt.name);
    const ModeRecord mode = modeOf(dmt);
    EXPECT_EQ(refreshMilliHertz(mode), dmt.refreshMilliHertz);
    EXPECT_EQ(lineRateHertz(mode), dmt.lineRateHertz);
    EXPECT_EQ(modeSize(mode), namedSize(dmt));
    // The interlaced mode is named by its frames, two fields each.
    const int64_t frames = dmt.refreshMilliHertz / (dmt.interlaced ? 2 : 1);
    EXPECT_LT(std::abs(frames - namedMilliHertz(dmt)), 1000);
    EXPECT_EQ(headerName(mode), dmt.name);
    EXPECT_TRUE(dmt.hSyncPolarity == '+' || dmt.hSyncPolarity == '-');
    EXPECT_TRUE(dmt.vSyncPolarity == '+' || dmt.vSyncPolarity == '-');
  }
}

// A standard timing code is (width / 8 - 31, aspect << 6 | refresh - 60):
// each one the table gives says its row's width, height and refresh, no
// two rows share one, and looking it up finds its row.
TEST(DmtTest, TheStandardCodesSayTheirRowsAndAreUnique) {
  std::set<uint16_t> seen;
  for (const DmtMode& dmt : dmtModes()) {
    if (dmt.standardCode == 0) continue;
    SCOPED_TRACE(dmt.name);
    EXPECT_TRUE(seen.insert(dmt.standardCode).second);
    const int64_t width = ((dmt.standardCode >> 8) + 31) * 8;
    const int aspect = (dmt.standardCode >> 6) & 3;
    EXPECT_EQ(width, dmt.hActive);
    EXPECT_EQ(standardCodeLines(width, aspect), dmt.vActive);
    EXPECT_EQ((dmt.standardCode & 0x3F) + 60, namedRefresh(dmt));
    EXPECT_EQ(dmtModeWithStandardCode(dmt.standardCode), &dmt);
  }
  EXPECT_EQ(dmtModeWithStandardCode(0), nullptr);
  EXPECT_EQ(dmtModeWithStandardCode(0x0101), nullptr);  // EDID's unused slot
}

// A CVT code is the lines (halved, less 1) in 12 bits, the aspect ratio,
// the preferred refresh (50, 60, 75, 85) and the refreshes supported, bit 0
// for 60 Hz reduced blanking: each one says its row.
TEST(DmtTest, TheCvtCodesSayTheirRows) {
  constexpr int kPreferred[4] = {50, 60, 75, 85};
  int codes = 0;
  for (const DmtMode& dmt : dmtModes()) {
    if (dmt.cvtCode == 0) continue;
    SCOPED_TRACE(dmt.name);
    ++codes;
    const uint32_t code = dmt.cvtCode;
    const int64_t lines =
        (((code >> 8 & 0xF0) << 4 | (code >> 16 & 0xFF)) + 1) * 2;
    EXPECT_EQ(lines, dmt.vActive);
    EXPECT_EQ(cvtCodeWidth(lines, code >> 10 & 3), dmt.hActive);
    EXPECT_EQ(kPreferred[code >> 5 & 3], namedRefresh(dmt));
    const uint32_t supported = code & 0x1F;
    // DMT prints 1440x900 and 1680x1050 at 85 Hz with the 60 Hz bit.
    const bool misprinted = dmt.id == 0x31 || dmt.id == 0x3C;
    const uint32_t expected = reducedBlanking(dmt) ? 0x01
                              : misprinted         ? 0x08
                                                   : 0x10 >> (code >> 5 & 3);
    EXPECT_EQ(supported, expected);
  }
  EXPECT_EQ(codes, 28);
}

// The standard's 640x480 @ 60 Hz has borders of 8 beside its porches: as
// an X modeline's counts it is the familiar 640 656 752 800, 480 490 492
// 525, and the borders are kept.
TEST(DmtTest, TheBordersOf640x480AreInItsPorches) {
  const ModeRecord mode = modeOf(*dmtModeWithId(0x04));
  EXPECT_EQ(mode.pixelClockKHz, 25175);
  EXPECT_EQ(mode.hDisp, 640);
  EXPECT_EQ(mode.hDisp + mode.hFrontPorch, 656);
  EXPECT_EQ(mode.hDisp + mode.hFrontPorch + mode.hSync, 752);
  EXPECT_EQ(horizontalTotal(mode), 800);
  EXPECT_EQ(mode.vDisp + mode.vFrontPorch, 490);
  EXPECT_EQ(mode.vDisp + mode.vFrontPorch + mode.vSync, 492);
  EXPECT_EQ(verticalTotal(mode), 525);
  EXPECT_EQ(mode.hBorder, 8);
  EXPECT_EQ(mode.vBorder, 8);
  EXPECT_EQ(mode.hSyncPolarity, polarityCode('-'));
  EXPECT_EQ(mode.vSyncPolarity, polarityCode('-'));
}

// 1024x768i's fields of 408.5 lines make a frame of 817: 768 768 776 817
// as a modeline's frame counts.
TEST(DmtTest, TheInterlacedModeGivesItsFields) {
  const ModeRecord mode = modeOf(*dmtModeWithId(0x0F));
  EXPECT_EQ(mode.interlace, 1.0f);
  EXPECT_FALSE(mode.frameCounts);
  EXPECT_EQ(mode.vDisp, 384);
  EXPECT_EQ(frameLines(mode), 817);
  const FrameCounts frame = frameCountsOf(mode);
  EXPECT_EQ(frame.display, 768);
  EXPECT_EQ(frame.display + frame.frontPorch, 768);
  EXPECT_EQ(frame.display + frame.frontPorch + frame.sync, 776);
  EXPECT_EQ(frame.display + frame.frontPorch + frame.sync + frame.backPorch,
            817);
}

}  // namespace
}  // namespace vorelta
