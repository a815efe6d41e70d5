// SPDX-License-Identifier: MIT
#include "mode/values.h"

#include <gtest/gtest.h>

namespace vorelta {
namespace {

ModeRecord interlacedFrame(int64_t display, int64_t front, int64_t sync,
                           int64_t back) {
  ModeRecord mode;
  mode.pixelClockKHz = 74250;
  mode.hDisp = 1920;
  mode.hFrontPorch = 88;
  mode.hSync = 44;
  mode.hBackPorch = 148;
  mode.vDisp = display;
  mode.vFrontPorch = front;
  mode.vSync = sync;
  mode.vBackPorch = back;
  mode.interlace = 1;
  mode.frameCounts = true;
  return mode;
}

// A frame of 1125 lines halves into fields of 562.5, the half line counted
// whole; its frame comes back from the field.
TEST(ModeValuesTest, AFrameHalvesIntoFieldsAndBack) {
  const ModeRecord frame = interlacedFrame(1080, 4, 10, 31);
  EXPECT_FALSE(inFieldForm(frame));
  const FieldForm field = fieldFormOf(frame);
  EXPECT_TRUE(field.warning.empty());
  EXPECT_TRUE(inFieldForm(field.mode));
  EXPECT_EQ(field.mode.vDisp, 540);
  EXPECT_EQ(field.mode.vFrontPorch, 2);
  EXPECT_EQ(field.mode.vSync, 5);
  EXPECT_EQ(field.mode.vBackPorch, 16);
  EXPECT_EQ(frameLines(field.mode), 1125);
  EXPECT_EQ(frameLines(frame), 1125);
  const FrameCounts back = frameCountsOf(field.mode);
  EXPECT_EQ(back.display, 1080);
  EXPECT_EQ(back.frontPorch, 4);
  EXPECT_EQ(back.sync, 10);
  EXPECT_EQ(back.backPorch, 31);
  EXPECT_EQ(refreshMilliHertz(frame), refreshMilliHertz(field.mode));
  EXPECT_EQ(modeSize(frame), "1920x1080i");
  EXPECT_EQ(modeSize(field.mode), "1920x1080i");
}

// What field counts cannot hold is said, the counts rounded down.
TEST(ModeValuesTest, WhatFieldsAndKilohertzCannotHoldIsSaid) {
  const FieldForm odd = fieldFormOf(interlacedFrame(1080, 3, 5, 76));
  EXPECT_NE(odd.warning.find("does not halve into two fields"),
            std::string::npos);
  EXPECT_EQ(odd.mode.vFrontPorch, 1);

  ModeRecord scanned;
  scanned.pixelClockKHz = 12587;
  scanned.pixelClockHz = 500;
  scanned.vDisp = 240;
  scanned.vFrontPorch = 5;
  scanned.vSync = 1;
  scanned.vBackPorch = 16;
  scanned.doublescan = true;
  EXPECT_EQ(clockMegahertzText(scanned), "12.5875");
  const FieldForm form = fieldFormOf(scanned);
  EXPECT_EQ(form.mode.pixelClockKHz, 12588);  // halves up
  EXPECT_EQ(form.mode.pixelClockHz, 0);
  EXPECT_EQ(form.warning,
            "the pixel clock 12.5875 MHz is rounded to 12588 kHz, the most "
            "that PIXEL_CLK holds");
  EXPECT_FALSE(form.mode.doublescan);
  EXPECT_EQ(form.mode.vDisp, 480);
  EXPECT_EQ(form.mode.vBackPorch, 32);
  EXPECT_FALSE(form.note.empty());
  EXPECT_EQ(frameLines(scanned), frameLines(form.mode));
}

TEST(ModeValuesTest, ClockTexts) {
  ModeRecord mode;
  for (const auto& [kiloHertz, hertz, text] :
       {std::tuple{148500, 0, "148.500"}, std::tuple{25175, 1, "25.175001"},
        std::tuple{0, 250, "0.00025"}, std::tuple{1, 0, "0.001"}}) {
    mode.pixelClockKHz = kiloHertz;
    mode.pixelClockHz = static_cast<int16_t>(hertz);
    EXPECT_EQ(clockMegahertzText(mode), text);
  }
}

}  // namespace
}  // namespace vorelta
