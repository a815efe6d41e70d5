// SPDX-License-Identifier: MIT
#include "modeline/xrandr_modes.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "modeline/reader.h"

namespace vorelta {
namespace {

// The modelines that the lines make, each with the line of its mode.
std::vector<std::pair<std::string, long>> modelinesOf(
    const std::vector<std::string>& lines) {
  XrandrModes modes;
  std::vector<std::pair<std::string, long>> modelines;
  long number = 0;
  for (const std::string& line : lines) {
    if (std::optional<std::string> modeline = modes.take(line, ++number)) {
      modelines.emplace_back(*modeline, modes.modeLine());
    }
  }
  return modelines;
}

TEST(XrandrModesTest, AListingIsTheModelineItStandsFor) {
  const auto modelines = modelinesOf({
      "HDMI-1 connected primary 1920x1080+0+0 (0x48) normal 527mm x 296mm",
      "  1920x1080 (0x48) 148.500MHz +HSync +VSync *current +preferred",
      "        h: width  1920 start 2008 end 2052 total 2200 skew    0 clock  "
      "67.50KHz",
      "        v: height 1080 start 1084 end 1089 total 1125           clock  "
      "60.00Hz",
      "  1920x1080i (0x4c) 74.250MHz -HSync -VSync Interlace",
      "        h: width  1920 start 2008 end 2052 total 2200 skew    0 clock  "
      "33.75KHz",
      "        v: height 1080 start 1084 end 1094 total 1125           clock  "
      "60.00Hz",
  });
  ASSERT_EQ(modelines.size(), 2u);
  EXPECT_EQ(modelines[0].first,
            "\"1920x1080\" 148.500 1920 2008 2052 2200 1080 1084 1089 1125 "
            "+hsync +vsync");
  EXPECT_EQ(modelines[0].second, 2);
  EXPECT_EQ(modelines[1].first,
            "\"1920x1080i\" 74.250 1920 2008 2052 2200 1080 1084 1094 1125 "
            "-hsync -vsync interlace");
  EXPECT_EQ(modelines[1].second, 5);
  const ModelineLine read = readModeline(modelines[0].first);
  ASSERT_TRUE(read.mode);
  EXPECT_EQ(read.mode->pixelClockKHz, 148500);
  EXPECT_EQ(read.mode->vBackPorch, 36);
}

TEST(XrandrModesTest, LinesOutOfOrderMakeNoModeline) {
  const std::string mode = "  1280x720 (0x4b) 74.250MHz +HSync +VSync";
  const std::string h =
      "        h: width  1280 start 1390 end 1430 total 1650 skew    0 clock "
      " 45.00KHz";
  const std::string v =
      "        v: height  720 start  725 end  730 total  750           clock "
      " 60.00Hz";
  EXPECT_TRUE(modelinesOf({h, v}).empty());
  EXPECT_TRUE(modelinesOf({mode, v, h}).empty());
  EXPECT_TRUE(modelinesOf({mode, "", h, v}).empty());
  EXPECT_TRUE(modelinesOf({"  1280x720 (0x4b) fastMHz", h, v}).empty());
  EXPECT_EQ(modelinesOf({mode, mode, h, v}).size(), 1u);
  EXPECT_TRUE(XrandrModes::isHorizontalLine(h));
  EXPECT_FALSE(XrandrModes::isHorizontalLine(v));
}

}  // namespace
}  // namespace vorelta
