// SPDX-License-Identifier: MIT
#include "standards/mode_name.h"

#include <gtest/gtest.h>

namespace vorelta {
namespace {

TEST(ModeNameTest, NamesEveryFormula) {
  struct Case {
    const char* line;
    const char* header;
  };
  for (const Case& c : {
           Case{"1920x1080@60", "[1920x1080 @ 60.000 Hz, CVT]"},
           Case{"  1920X1080@60 CVT  # a comment",
                "[1920x1080 @ 60.000 Hz, CVT]"},
           Case{"1920x1080@60 rb", "[1920x1080 @ 60.000 Hz, CVT-RB]"},
           Case{"1920x1080@59.94 RB2", "[1920x1080 @ 59.940 Hz, CVT-RB2]"},
           Case{"1920x1080@60 rb2 video", "[1920x1080 @ 60.000 Hz, CVT-RB2]"},
           Case{"1920x1080@60 rb3", "[1920x1080 @ 60.000 Hz, CVT-RB3]"},
           Case{"1920x1080@60 RB3 Early-VSync hblank=160",
                "[1920x1080 @ 60.000 Hz, CVT-RB3 hblank=160 early-vsync]"},
           Case{"1920x1080@60 rb3 vblank=500",
                "[1920x1080 @ 60.000 Hz, CVT-RB3 vblank=500]"},
           Case{"1920x1080i@60", "[1920x1080i @ 60.000 Hz, CVT]"},
           Case{"1024x768@85 gtf", "[1024x768 @ 85.000 Hz, GTF]"},
           Case{"dmt 0x52", "[1920x1080 @ 60 Hz, DMT 0x52]"},
           Case{"DMT 4", "[640x480 @ 60 Hz, DMT 0x04]"},
           Case{"vic 16", "[1920x1080 @ 60 Hz, VIC 16]"},
           Case{"hdmi-vic 1", "[3840x2160 @ 30 Hz, HDMI VIC 1]"},
       }) {
    SCOPED_TRACE(c.line);
    const ModeNameLine read = readModeName(c.line);
    ASSERT_TRUE(read.mode) << read.problem;
    EXPECT_STREQ(read.mode->header.data(), c.header);
  }
  EXPECT_FALSE(readModeName("   # nothing but a comment").mode);
  EXPECT_TRUE(readModeName("").problem.empty());
}

TEST(ModeNameTest, ALineThatNamesNoModeIsToldWhere) {
  struct Case {
    const char* line;
    long column;
    const char* problem;
  };
  for (const Case& c : {
           Case{"1920x1080", 1,
                "\"1920x1080\" names no mode (WIDTHxHEIGHT@RATE, with rb, rb2, "
                "rb3 or gtf after it)"},
           Case{"1920x1080@6O", 1,
                "\"1920x1080@6O\" names no mode (WIDTHxHEIGHT@RATE, with rb, "
                "rb2, rb3 or gtf after it)"},
           Case{"1920x1080@60 rb4", 14,
                "\"rb4\" is no formula (cvt, rb, rb2, rb3, gtf)"},
           Case{"1920x1080@60 rb3 hblank", 18,
                "\"hblank\" is not known here (hblank=PIXELS, "
                "vblank=MICROSECONDS, early-vsync, after rb3)"},
           Case{"1920x1080@60 rb3 hblank=84", 1,
                "reduced blanking version 3's horizontal blanking is 80 to "
                "200 pixels in steps of 8"},
           Case{"1920x1080@60 rb3 vblank=450", 1,
                "reduced blanking version 3's vertical blanking is 300 to 440 "
                "or 460 to 920 us"},
           Case{"1920x1080@60 rb video", 17,
                "\"video\" is not known here (video, after rb2)"},
           Case{"dmt 0x59", 5, "\"0x59\" is no DMT ID (0x01 to 0x58)"},
           Case{"dmt", 1, "\"dmt\" takes one ID: dmt 0x52"},
           Case{"vic 128", 5, "\"128\" is no VIC (1 to 127, 193 to 219)"},
           Case{"1920x1080@0", 1,
                "a CVT mode's refresh rate is above 0 and at most 1000 Hz"},
       }) {
    SCOPED_TRACE(c.line);
    const ModeNameLine read = readModeName(c.line);
    EXPECT_FALSE(read.mode);
    EXPECT_EQ(read.column, c.column);
    EXPECT_EQ(read.problem, c.problem);
  }
}

}  // namespace
}  // namespace vorelta
