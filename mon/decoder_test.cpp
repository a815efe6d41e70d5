// SPDX-License-Identifier: MIT
#include "mon/decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <variant>

#include "mon/reader.h"

namespace vorelta {
namespace {

std::string monitorText(const char* header,
                        const std::array<const char*, 12>& values) {
  constexpr const char* kKeys[12] = {
      "PIXEL_CLK", "H_DISP",     "H_FPORCH",   "H_SYNC",
      "H_BPORCH",  "H_SYNC_POL", "V_DISP",     "V_FPORCH",
      "V_SYNC",    "V_BPORCH",   "V_SYNC_POL", "INTERLACE_ENABLE"};
  std::string text = std::string(header) + "\n";
  for (int i = 0; i < 12; ++i) {
    text += std::string(kKeys[i]) + " = " + values[i] + "\n";
  }
  return text;
}

std::variant<TimingText, Refusal> decode(const std::string& text) {
  InputStream in = InputStream::fromText(text);
  MonitorReader reader(in);
  auto next = reader.next();
  EXPECT_TRUE(next && std::holds_alternative<MonitorRecord>(*next));
  return decodeMode(std::get<MonitorRecord>(*next).mode);
}

using Values = std::array<std::string, kTimingFieldCount>;

// The vertical times as a manual prints them: the count times the line
// the horizontal counts make (800 / 25.175 MHz), not times the line period
// written (31.778 us).
TEST(ModeDecoderTest, ValuesAtThreeDecimalsAndWhatAPersonWantsToSee) {
  struct Case {
    std::array<const char*, 12> monitor;
    Values timing;
  };
  const Case cases[] = {
      {{"25175", "640", "16", "96", "48", "0", "480", "10", "2", "33", "0",
        "0"},
       {"25.175", "31.469 kHz", "59.940 Hz", "31.778", "25.422", "6.356",
        "0.636", "3.813", "1.907", "-", "525", "15253.227", "1429.990",
        "317.776", "63.555", "1048.659", "-", "0"}},
      // Interlaced: a field of 408.5 lines is written as 409; the frame
      // has 817, and the field rate is the vertical frequency.
      {{"44900", "1024", "8", "176", "56", "1", "384", "1", "4", "20", "1",
        "1"},
       {"44.900", "35.522 kHz", "86.958 Hz", "28.151", "22.806", "5.345",
        "0.178", "3.920", "1.247", "+", "817", "10810.156", "689.710", "28.151",
        "112.606", "563.029", "+", "1"}},
      // A 1-pixel porch at 16 GHz needs more decimals, and so does the
      // line period that gives the total of 3 back.
      // No lines: no vertical frequency.
      {{"25175", "640", "16", "96", "48", "0", "0", "0", "0", "0", "0", "0"},
       {"25.175", "31.469 kHz", "none", "31.778", "25.422", "6.356", "0.636",
        "3.813", "1.907", "-", "0", "0.000", "0.000", "0.000", "0.000", "0.000",
        "-", "0"}},
      {{"16000000", "1", "1", "0", "1", "?", "1", "1", "1", "1", "?", "0"},
       {"16000.000", "5333333.333 kHz", "1333333333.333 Hz", "0.0002",
        "0.00006", "0.000", "0.00006", "0.000", "0.00006", "?", "4", "0.0002",
        "0.001", "0.0002", "0.0002", "0.0002", "?", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timing[kPixelClockField]);
    std::variant<TimingText, Refusal> decoded =
        decode(monitorText("[mode]", c.monitor));
    ASSERT_TRUE(std::holds_alternative<TimingText>(decoded))
        << std::get<Refusal>(decoded).message;
    const TimingText& timing = std::get<TimingText>(decoded);
    EXPECT_STREQ(timing.header.data(), "[mode]");
    for (int field = 0; field < kTimingFieldCount; ++field) {
      EXPECT_EQ(timing.values[field], c.timing[field]) << "field " << field;
    }
  }
}

TEST(ModeDecoderTest, RefusedWhereNoDecimalTextGivesACountBack) {
  struct Case {
    std::array<const char*, 12> monitor;
    MonitorKey key;
    const char* message;
  };
  const Case cases[] = {
      {{"25175", "16777217", "16", "96", "48", "0", "480", "10", "2", "33", "0",
        "0"},
       kHDispKey,
       "H_DISP = 16777217 lies beyond 16777216, where single precision no "
       "longer holds every whole number"},
      {{"25175", "640", "16", "96", "48", "0", "480", "10", "2", "-16777217",
        "0", "0"},
       kVBackPorchKey,
       "V_BPORCH = -16777217 lies beyond 16777216, where single precision no "
       "longer holds every whole number"},
      {{"0", "640", "16", "96", "48", "0", "480", "10", "2", "33", "0", "0"},
       kHDispKey,
       "the pixel clock is 0, so no time gives H_DISP = 640 back"},
      {{"0", "0", "0", "0", "0", "0", "480", "10", "2", "33", "0", "0"},
       kHDispKey,
       "the horizontal counts add up to 0, so the record has no line period"},
      {{"25175", "640", "16", "-96", "-560", "0", "480", "10", "2", "33", "0",
        "0"},
       kHDispKey,
       "the horizontal counts add up to 0, so the record has no line period"},
      {{"25175", "16777215", "16", "96", "48", "0", "480", "10", "2", "33", "0",
        "0"},
       kHDispKey,
       "no time in microseconds gives H_DISP = 16777215 back at 25.175 MHz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::variant<TimingText, Refusal> decoded =
        decode(monitorText("[mode]", c.monitor));
    ASSERT_TRUE(std::holds_alternative<Refusal>(decoded));
    EXPECT_EQ(std::get<Refusal>(decoded).key, c.key);
    EXPECT_EQ(std::get<Refusal>(decoded).message, c.message);
  }
}

TEST(ModeDecoderTest, InterlaceTextComesBackThroughTheConverter) {
  struct Case {
    const char* written;
    const char* text;
  };
  const Case cases[] = {
      {"0", "0"},
      {"1", "1"},
      {"-0.5", "-0.5"},
      {"123.456787", "123.456787"},
      {"1.0", "1.0"},  // not as the converter writes it: left alone
      // These read as singles below 0.000001 in magnitude, which the
      // converter writes as 0 or -0.
      {"-0", "-0.00000001"},
      {"0.000001", "0.00000101"},
      {"-0.000001", "-0.00000101"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interlaceTimingText(c.written), c.text) << c.written;
  }
}

}  // namespace
}  // namespace vorelta
