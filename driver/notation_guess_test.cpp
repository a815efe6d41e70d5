// SPDX-License-Identifier: MIT
#include "driver/notation_guess.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace vorelta {
namespace {

using namespace std::string_literals;

std::string guessOf(const std::vector<std::string>& lines,
                    std::string_view reading) {
  NotationGuess guess;
  for (const std::string& line : lines) guess.look(line);
  return guess.suggestion(reading);
}

TEST(NotationGuessTest, NamesTheNotationATextLooksLike) {
  const std::string edid = "it looks like an EDID; read it with --from edid";
  const std::string modelines =
      "it looks like modelines; read them with --from modeline";
  struct Case {
    std::vector<std::string> lines;
    const char* reading;
    std::string suggestion;
  };
  const Case cases[] = {
      {{"\0\xFF\xFF\xFF\xFF\xFF\xFF\0\x10\xAC"s}, "timing", edid},
      {{"00 ff ff ff ff ff ff 00 10 ac 12 40"}, "timing", edid},
      {{"\t\t00FFFFFFFFFFFF005a4c012400000000"}, "mon", edid},
      {{"\"EDID\"=hex:00,ff,ff,ff,ff,ff,ff,00,5a,4c,\\"}, "modeline", edid},
      {{"00 ff ff ff ff ff ff 00"}, "edid", ""},
      {{"# 1920x1080 59.96 Hz (CVT 2.07M9) hsync: 67.16 kHz; pclk: 173.00 MHz",
        "Modeline \"1920x1080_60.00\"  173.00  1920 2048 2248 2576  1080 1083 "
        "1088 1120 -hsync +vsync"},
       "timing",
       modelines},
      {{"  1920x1080 (0x48) 148.500MHz +HSync +VSync *current +preferred",
        "        h: width  1920 start 2008 end 2052 total 2200 skew    0 clock "
        " "
        "67.50KHz"},
       "mon",
       "it looks like the mode listings of xrandr --verbose; read them with "
       "--from modeline"},
      {{"\tEDID: ", "\t\t00ffffffffffff005a4c012400000000",
        "        h: width  1920 start 2008 end 2052 total 2200 skew    0 clock "
        " "
        "67.50KHz"},
       "timing",
       "it looks like the output of xrandr --verbose; read its EDID with "
       "--from edid, or its modes with --from modeline"},
      {{"[640x480]", "PIXEL_CLK  = 25175", "H_DISP     = 640"},
       "modeline",
       "it looks like MGA.MON records; read them with --from mon"},
      {{"[640x480]", "PIXEL_CLK  = 25175"}, "mon", ""},
      {{"[640x480]", "Pixel clock (MHz) = 25.175"},
       "mon",
       "it looks like timing records; read them with --from timing"},
      {{"[640x480]", "Pixel clock (MHz) = 25.175"}, "timing", ""},
      {{"Some notes", "[a section]", "key = word"}, "modeline", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    EXPECT_EQ(guessOf(c.lines, c.reading), c.suggestion);
  }
}

TEST(NotationGuessTest, LooksOnlyAtTheFirstLines) {
  NotationGuess guess;
  for (long i = 0; i < NotationGuess::kLinesLooked; ++i) guess.look("notes");
  EXPECT_FALSE(guess.looking());
  guess.look("00 ff ff ff ff ff ff 00");
  EXPECT_EQ(guess.suggestion("timing"), "");
}

}  // namespace
}  // namespace vorelta
