// SPDX-License-Identifier: MIT
#include "modeline/writer.h"

#include <cstring>

#include "gtest/gtest.h"
#include "modeline/reader.h"

namespace vorelta {
namespace {

ModeRecord mode1080p(const char* header = "[1920x1080 @ 60 Hz, CEA-861]") {
  ModeRecord mode;
  std::strcpy(mode.header.data(), header);
  mode.pixelClockKHz = 148500;
  mode.hDisp = 1920;
  mode.hFrontPorch = 88;
  mode.hSync = 44;
  mode.hBackPorch = 148;
  mode.hSyncPolarity = polarityFromChar('+');
  mode.vDisp = 1080;
  mode.vFrontPorch = 4;
  mode.vSync = 5;
  mode.vBackPorch = 36;
  mode.vSyncPolarity = polarityFromChar('+');
  return mode;
}

TEST(ModelineWriterTest, WritesAModeAsCvtDoes) {
  const ModelineText line = modelineFor(mode1080p());
  EXPECT_EQ(line.text,
            "# 1920x1080 60.000 Hz hsync: 67.500 kHz; pclk: 148.500 MHz\n"
            "Modeline \"1920x1080 @ 60 Hz, CEA-861\" 148.500 1920 2008 2052 "
            "2200 1080 1084 1089 1125 +hsync +vsync\n");
  EXPECT_TRUE(line.problem.empty());
}

TEST(ModelineWriterTest, AnInterlacedFieldBecomesItsFrame) {
  ModeRecord mode = mode1080p("[1920x1080i]");
  mode.pixelClockKHz = 74250;
  mode.vDisp = 540;
  mode.vFrontPorch = 2;
  mode.vBackPorch = 16;
  mode.vSyncPolarity = polarityFromChar('?');
  mode.interlace = 1;
  EXPECT_EQ(modelineFor(mode).text,
            "# 1920x1080i 60.000 Hz hsync: 33.750 kHz; pclk: 74.250 MHz\n"
            "Modeline \"1920x1080i\" 74.250 1920 2008 2052 2200 1080 1084 "
            "1094 1125 +hsync interlace\n");
  mode.interlace = 0.5f;
  EXPECT_FALSE(modelineFor(mode).problem.empty());
  EXPECT_FALSE(modelineFor(mode).text.empty());
}

// What a modeline says of a mode besides its counts comes back as it was:
// the clock's Hz, an interlaced frame with odd porches, doublescan, and a
// composite sync with a frame's polarity beside it.
TEST(ModelineWriterTest, TheFlagsAndTheHzOfAModeComeBack) {
  for (const char* line :
       {"\"i\" 74.250 1920 2008 2052 2200 1080 1083 1088 1125 -hsync +vsync "
        "interlace",
        "\"d\" 12.5875 320 336 384 400 240 245 246 262 doublescan",
        "\"c\" 25.175 640 656 752 800 480 490 492 525 -csync +vsync",
        "\"k\" 25.175 640 656 752 800 480 490 492 525 composite"}) {
    SCOPED_TRACE(line);
    const ModelineLine read = readModeline(line);
    ASSERT_TRUE(read.mode);
    const std::string written = modelineFor(*read.mode).text;
    EXPECT_EQ(written.substr(written.find('\n') + 1),
              "Modeline " + std::string(line) + "\n");
  }
}

TEST(ModelineWriterTest, ANegativeCountMakesNoModeline) {
  ModeRecord mode = mode1080p();
  mode.hFrontPorch = -1;
  const ModelineText line = modelineFor(mode);
  EXPECT_TRUE(line.text.empty());
  EXPECT_FALSE(line.problem.empty());
}

// What the writer writes at a limit the reader reads back; one past it
// neither takes, and both say so in the same words.
TEST(ModelineWriterTest, TheLimitsAreTheReaders) {
  ModeRecord fastest = mode1080p();
  fastest.pixelClockKHz = 999'999'999'999;
  fastest.pixelClockHz = 999;
  ModeRecord widest = mode1080p();
  widest.hBackPorch = 999'999'999 - 2052;
  for (const ModeRecord& mode : {fastest, widest}) {
    const std::string text = modelineFor(mode).text;
    const ModelineLine read = readModeline(text.substr(text.find('\n') + 1));
    ASSERT_TRUE(read.mode) << text;
    EXPECT_EQ(read.mode->pixelClockKHz, mode.pixelClockKHz);
    EXPECT_EQ(read.mode->pixelClockHz, mode.pixelClockHz);
    EXPECT_EQ(read.mode->hBackPorch, mode.hBackPorch);
  }
  fastest.pixelClockKHz = 1'000'000'000'000;
  fastest.pixelClockHz = 0;
  ++widest.hBackPorch;
  EXPECT_EQ(modelineFor(fastest).problem,
            "the pixel clock 1000000000.000 MHz is beyond 999999999.999999 "
            "MHz, the largest clock a modeline holds");
  EXPECT_EQ(modelineFor(widest).problem,
            "the total of 1000000000 is beyond 999999999, the largest count "
            "a modeline holds");
}

TEST(ModelineWriterTest, ADoubleQuoteInTheNameBecomesASingleOne) {
  const std::string text = modelineFor(mode1080p("[a \"b\"]")).text;
  const ModelineLine read = readModeline(text.substr(text.find('\n') + 1));
  ASSERT_TRUE(read.mode);
  EXPECT_STREQ(read.mode->header.data(), "[a 'b']");
}

}  // namespace
}  // namespace vorelta
