// SPDX-License-Identifier: MIT
#include "mon/writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using Sink = vorelta_test::RecordingSink;

ModeRecord vgaMode(const char* header = "[640x480]") {
  ModeRecord m;
  std::strcpy(m.header.data(), header);
  m.pixelClockKHz = 25175;
  m.hDisp = 640;
  m.hFrontPorch = 16;
  m.hSync = 96;
  m.hBackPorch = 48;
  m.vDisp = 480;
  m.vFrontPorch = 10;
  m.vSync = 2;
  m.vBackPorch = 33;
  return m;
}

constexpr const char* kVgaText =
    "[640x480]\r\n"
    "PIXEL_CLK  = 25175\r\n"
    "H_DISP     = 640\r\n"
    "H_FPORCH   = 16\r\n"
    "H_SYNC     = 96\r\n"
    "H_BPORCH   = 48\r\n"
    "H_SYNC_POL = 0\r\n"
    "V_DISP     = 480\r\n"
    "V_FPORCH   = 10\r\n"
    "V_SYNC     = 2\r\n"
    "V_BPORCH   = 33\r\n"
    "V_SYNC_POL = 0\r\n"
    "INTERLACE_ENABLE = 0\r\n"
    "\r\n";

std::string written(const ModeRecord& m) {
  Sink sink;
  OutputStream out = sink.stream(OutputStream::Mode::kBuffered);
  writeModeRecord(m, out);
  out.flush();
  return sink.all();
}

TEST(WriterTest, WritesTheRecordForm) {
  EXPECT_EQ(written(vgaMode()), kVgaText);
}

TEST(WriterTest, ValueTexts) {
  ModeRecord m = vgaMode("[\tx\xE9]");  // tabs and high bytes as they are
  m.hDisp = 0;
  m.hFrontPorch = -3;
  m.hSync = 2147483647;
  m.hBackPorch = -2147483648LL;
  m.vDisp = 3000000000LL;
  m.vFrontPorch = INT64_MIN;
  m.hSyncPolarity = 1.0f;
  m.vSyncPolarity = -1.0f;
  m.interlace = -1.0f;
  const std::string text = written(m);
  for (const char* line :
       {"[\tx\xE9]\r\n", "H_DISP     = 0\r\n", "H_FPORCH   = -3\r\n",
        "H_SYNC     = 2147483647\r\n", "H_BPORCH   = -2147483648\r\n",
        "V_DISP     = 3000000000\r\n", "V_FPORCH   = -9223372036854775808\r\n",
        "H_SYNC_POL = 1\r\n", "V_SYNC_POL = ?\r\n",
        "INTERLACE_ENABLE = -1\r\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(WriterTest, HeaderEndsAtItsFirstNul) {
  ModeRecord m = vgaMode();
  std::memcpy(m.header.data(), "[ab\0cd", 7);
  EXPECT_EQ(written(m).substr(0, 5), "[ab\r\n");
  std::string longest(79, 'h');
  std::strcpy(m.header.data(), longest.c_str());
  EXPECT_EQ(written(m).substr(0, 81), longest + "\r\n");
}

TEST(WriterTest, HeldOutputIsHandedOnAtFlushingLineEnds) {
  Sink sink;
  OutputStream out = sink.stream(OutputStream::Mode::kBuffered);
  writeModeRecord(vgaMode(), out);
  writeModeRecord(vgaMode("[next]"), out);
  out.flush();  // the end of the run
  const std::vector<std::string> expected = {
      "[640x480]\r\n",
      "PIXEL_CLK  = 25175\r\nH_DISP     = 640\r\n",  // line 2 waits for 3
      "H_FPORCH   = 16\r\n",
      "H_SYNC     = 96\r\n",
      "H_BPORCH   = 48\r\n",
      "H_SYNC_POL = 0\r\n",
      "V_DISP     = 480\r\n",
      "V_FPORCH   = 10\r\n",
      "V_SYNC     = 2\r\n",
      "V_BPORCH   = 33\r\n",
      "V_SYNC_POL = 0\r\n",
      // Lines 13 and 14 go out with the next header, or at the end.
      "INTERLACE_ENABLE = 0\r\n\r\n[next]\r\n",
  };
  // The second record's tail goes out alone, at the end.
  ASSERT_EQ(sink.writes.size(), 2 * expected.size() - 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sink.writes[i], expected[i]) << i;
  }
  EXPECT_EQ(sink.writes.back(), "INTERLACE_ENABLE = 0\r\n\r\n");
}

TEST(WriterTest, HorizontalHalfStopsBeforeTheLineEndOfTheSyncPolarity) {
  Sink sink;
  OutputStream out = sink.stream(OutputStream::Mode::kBuffered);
  writeHorizontalLines(vgaMode(), out);
  EXPECT_EQ(sink.writes.back(), "H_BPORCH   = 48\r\n");
  out.flush();
  EXPECT_EQ(sink.writes.back(), "H_SYNC_POL = 0");
}

TEST(WriterTest, ImmediateOutputHandsOnEveryPiece) {
  Sink sink;
  OutputStream out = sink.stream(OutputStream::Mode::kWriteThrough);
  writeHorizontalLines(vgaMode(), out);
  const std::vector<std::string> start = {
      "[640x480]", "\r\n", "PIXEL_CLK  = ", "25175", "\r\n", "H_DISP     = "};
  EXPECT_EQ(
      std::vector<std::string>(sink.writes.begin(), sink.writes.begin() + 6),
      start);
  EXPECT_EQ(sink.writes.back(), "0");  // the polarity, without a line end
  const std::string vga = kVgaText;
  EXPECT_EQ(sink.all(), vga.substr(0, vga.find("H_SYNC_POL = 0") + 14));
}

TEST(WriterTest, FormatFixedReal) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {0.5f, "0.5"},
      {10.0f, "10"},
      {-1.0f, "-1"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.333333"},
      {123.456789f, "123.456787"},
      {0.9999996f, "1"},
      {0.0000001f, "0"},
      {-0.0000001f, "-0"},
      {0.000001f, "0"},  // just below 0.000001, never rounded up
      {0.0000015f, "0.000002"},
      {0.0078125f, "0.007813"},  // 1/128, halfway: up
      {0.0234375f, "0.023437"},  // 3/128, halfway: down
      {99999.99f, "99999.992187"},
      {16777216.0f, "16777216"},
      {8796092497920.0f, "8796092497920.000001"},
      {0x1p-149f, "0"},
      // From 2^42 on the decimals show the 64-bit arithmetic's precision.
      {3.4028235e38f, "340282346638528859815789329168467247654.916718"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatFixedReal(c.value), c.text);
  }
}

// The exact decimal value rounded to six places, trailing zeros and point
// removed. The C library's "%.6f" rounds the exact value of the double.
std::string exactSixDecimals(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// From 0.000001 up to 2^42 every value but the odd multiples of 1/128 (the
// halfway cases) gets its exact decimal value rounded to six places.
TEST(WriterTest, FixedRealIsExactlyRoundedInItsRange) {
  std::mt19937 random(1996);
  int compared = 0;
  while (compared < 100000) {
    float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    float magnitude = std::fabs(value);
    if (!(magnitude >= 0.000001f && magnitude <= 0x1p42f)) continue;
    if (std::fmod(magnitude * 128, 2.0f) == 1.0f) continue;
    ASSERT_EQ(formatFixedReal(value), exactSixDecimals(value))
        << std::hexfloat << value;
    ++compared;
  }
}

// The integer digit steps give the text of the extended ones, bit for bit:
// random bit patterns of every finite single, and the places where the
// digits are hardest to get right (halfway cases of the sixth decimal, the
// edges of the integer steps at 1 and 10, the largest and smallest values).
TEST(WriterTest, IntegerDigitStepsAgreeWithExtendedSteps) {
  std::vector<float> values = {
      0x1p-149f,  0x1p-126f,     0.0000005f,  0.00000049999997f,
      0.0000015f, 0.9999995f,    0.99999994f, 1.0f,
      1.0000001f, 9.9999995f,    9.999999f,   10.0f,
      15.999999f, 16.0f,         99999.99f,   1e27f,
      1e28f,      3.4028235e38f, 0x1p24f,     0x1p63f,
      0x1p64f,    1.0f / 128,    3.0f / 128,  123.456787f};
  std::mt19937 random(20261222);
  for (int i = 0; i < 300000; ++i) {
    values.push_back(std::bit_cast<float>(static_cast<uint32_t>(random())));
  }
  for (float value : values) {
    if (!std::isfinite(value)) continue;
    for (float v : {value, -value}) {
      ASSERT_EQ(formatFixedReal(v), formatFixedRealInExtendedSteps(v))
          << std::hexfloat << v;
    }
  }
}

}  // namespace
}  // namespace vorelta
