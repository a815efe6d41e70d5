// SPDX-License-Identifier: MIT
#include "checks/count_precision.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "checks/precision_warning.h"
#include "tests/support/seeded_random.h"
#include "text/input_stream.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

WrittenNumber number(std::string_view text) {
  std::optional<WrittenNumber> n = writtenNumberOf(text);
  EXPECT_TRUE(n.has_value()) << text;
  return n.value_or(WrittenNumber{});
}

TEST(CountPrecisionTest, WrittenNumbers) {
  struct Case {
    const char* text;
    uint64_t digits;
    int exponent;
    bool negative;
    int decimals;
  };
  const Case cases[] = {
      {"0.13", 13, -2, false, 2},
      {"0.130", 130, -3, false, 3},
      {"25", 25, 0, false, 0},
      {"+025.", 25, 0, false, 0},
      {"1e3", 1, 3, false, 0},
      {"1.5E-3", 15, -4, false, 4},
      {"-0.5us", 5, -1, true, 1},
      {".5", 5, -1, false, 1},
      {"0.000", 0, -3, false, 3},
      {"123456789012345678", 123456789012345678, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<WrittenNumber> n = writtenNumberOf(c.text);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->digits, c.digits);
    EXPECT_EQ(n->exponent, c.exponent);
    EXPECT_EQ(n->negative, c.negative);
    EXPECT_EQ(decimalsOf(*n), c.decimals);
    EXPECT_EQ(writtenNumberOf(writtenText(*n))->digits, c.digits);
  }
  for (const char* text :
       {"", "-", ".", "e3", "1e", "1e+", "x1", "1234567890123456789", "1e99"}) {
    EXPECT_FALSE(writtenNumberOf(text).has_value()) << text;
  }
  EXPECT_TRUE(isExactlyOne(number("1")));
  EXPECT_TRUE(isExactlyOne(number("1.000")));
  EXPECT_TRUE(isExactlyOne(number("10e-1")));  // as "1.0"
  EXPECT_FALSE(isExactlyOne(number("1.5")));
}

// The digits the reader tells of a number of the common form are those of
// its text.
TEST(CountPrecisionTest, TheReadersDigitsAreTheTexts) {
  for (const char* text :
       {"0.13", "0.130", "25", "+025.", "-0.5", ".5", "0.000", "15253.227",
        "0.0001", "123456789012345678", "1234567890123456789"}) {
    SCOPED_TRACE(text);
    InputStream in = InputStream::fromText(std::string(text) + "\n");
    float value = 0;
    const NumberRead read = readNumber(in, value);
    ASSERT_TRUE(read.common);
    std::optional<WrittenNumber> fromText = writtenNumberOf(text);
    std::optional<WrittenNumber> fromRead =
        writtenNumberOf(read.negative, read.digits, read.exponent);
    ASSERT_EQ(fromText.has_value(), fromRead.has_value());
    if (!fromText) continue;
    EXPECT_EQ(fromText->digits, fromRead->digits);
    EXPECT_EQ(fromText->exponent, fromRead->exponent);
    EXPECT_EQ(fromText->negative, fromRead->negative);
  }
}

TEST(CountPrecisionTest, HorizontalRanges) {
  struct Case {
    const char* time;
    const char* clock;
    int64_t lowest;
    int64_t highest;
  };
  const Case cases[] = {
      {"0.13", "241.5", 31, 32},     // 30.19 to 32.60
      {"0.128", "241.500", 31, 31},  // 30.79 to 31.03
      {"7.20", "533.25", 3837, 3842},
      {"20.0", "40.0", 798, 802},  // 19.95 x 40 to 20.05 x 40
      {"0.636", "25.175", 16, 16},
      {"0.000", "100", 0, 0},
      {"0.130", "241.500", 0, 0},  // 31.27 to 31.52: no whole number
      // The bounds are whole numbers: 25 x 10 and 35 x 10.
      {"3e1", "1e1", 250, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.time) + " at " + c.clock);
    std::optional<CountRange> range =
        horizontalCountRange(number(c.time), number(c.clock));
    ASSERT_TRUE(range.has_value());
    if (std::string(c.time) == "0.130") {
      EXPECT_TRUE(range->empty());
      continue;
    }
    EXPECT_EQ(range->lowest, c.lowest);
    EXPECT_EQ(range->highest, c.highest);
  }
  EXPECT_FALSE(horizontalCountRange(number("-1"), number("25")));
  EXPECT_FALSE(horizontalCountRange(number("1"), number("0")));
  EXPECT_FALSE(horizontalCountRange(number("1e30"), number("25")));
}

TEST(CountPrecisionTest, VerticalRanges) {
  // 2161 lines of 1.5625 us; the back porch 3376.5625 us: 2160.2 to 2163.8
  // over a line period of 1.561 to 1.563.
  std::optional<CountRange> alone =
      verticalCountRange(number("3376.563"), number("1.562"), nullptr);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->lowest, 2161);
  EXPECT_EQ(alone->highest, 2163);
  // The same with the line the horizontal counts make: 2500 pixels at 1600
  // MHz, 1.5625 us: 2161.0 to 2161.0003.
  ImpliedLine line{2500, number("1600.000")};
  std::optional<CountRange> implied =
      verticalCountRange(number("3376.563"), number("1.563"), &line);
  ASSERT_TRUE(implied);
  EXPECT_EQ(implied->lowest, 2161);
  EXPECT_EQ(implied->highest, 2161);
  // Exactly 13/13 = 1 at the lower bound: 6.5 / 6.5.
  std::optional<CountRange> exact =
      verticalCountRange(number("7"), number("6"), nullptr);
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->lowest, 1);
  EXPECT_EQ(exact->highest, 1);
}

WrittenTiming writtenTiming(const std::array<const char*, 10>& texts) {
  WrittenTiming w;
  for (int i = 0; i < kModeValueCount; ++i) {
    w.values[i] = writtenNumberOf(texts[i]);
  }
  return w;
}

TEST(CountPrecisionTest, WholeRecords) {
  struct Case {
    const char* what;
    std::array<const char*, 10> texts;  // clock, line, H times, V times
    ConvertedCounts converted;
    bool exact;
    std::string warning;
    std::string lineTotal;
  };
  const Case cases[] = {
      {"800x600 exact as written, though one decimal alone allows 798-802",
       {"40.0", "26.4", "20.0", "1.0", "3.2", "2.2", "15840.0", "26.4", "105.6",
        "607.2"},
       {{800, 40, 128, 88}, {600, 1, 4, 23}},
       true,
       "",
       ""},
      {"640x480 with three decimals",
       {"25.175", "31.778", "25.422", "0.636", "3.813", "1.907", "15253.227",
        "317.776", "63.555", "1048.659"},
       {{640, 16, 96, 48}, {480, 10, 2, 33}},
       false,
       "",
       ""},
      // 2720 pixels at 241.5 MHz, 1481 lines of 11.2629 us; H_SYNC is
      // 32 pixels, 0.1325 us.
      {"2560x1440 at two decimals",
       {"241.5", "11.26", "10.60", "0.20", "0.13", "0.33", "16218.63", "33.79",
        "56.31", "371.68"},
       {{2560, 48, 31, 80}, {1440, 3, 5, 33}},
       false,
       "H_DISP 10.60 us at 241.5 MHz may be 2559 to 2561 pixels (2558.7 to "
       "2561.1); H_DISP is 2560; H_FPORCH 0.20 us at 241.5 MHz may be 48 or "
       "49 pixels (47.1 to 49.5); H_FPORCH is 48; H_SYNC 0.13 us at 241.5 MHz "
       "may be 31 or 32 pixels (30.2 to 32.6); H_SYNC is 31; H_BPORCH 0.33 us "
       "at 241.5 MHz may be 79 or 80 pixels (78.5 to 80.9); H_BPORCH is 80; "
       "V_DISP 16218.63 us over a line of 11.26 us may be 1440 or 1441 lines "
       "(1439.1 to 1441.7); V_DISP is 1440; give 3 decimals",
       ""},
      // 1828 pixels at 1170 MHz, 1.5623932 us; 2161 lines of it are
      // 3376.3317 us, and 3376.332 / 1.562 rounds to 2162.
      {"a back porch that the written line period gets wrong",
       {"1170.000", "1.562", "1.3675", "0.0410", "0.0274", "0.1265", "1874.872",
        "4.687", "7.812", "3376.332"},
       {{1600, 48, 32, 148}, {1200, 3, 5, 2162}},
       false,
       "V_BPORCH 3376.332 us over a line of 1.562 us (1828 pixels at 1170.000 "
       "MHz) is 2161 lines (2160.9999 to 2161.0006); V_BPORCH is 2162; give 4 "
       "decimals",
       ""},
      {"vertical values in lines, given a line period of 1",
       {"25.175", "1", "25.422", "0.636", "3.813", "1.907", "480", "10", "2",
        "33"},
       {{640, 16, 96, 48}, {480, 10, 2, 33}},
       false,
       "",
       ""},
      {"a line period that rounds to 1 at 1 GHz is a time",
       {"1000.0", "1.0", "0.6", "0.1", "0.1", "0.2", "600.0", "3.0", "5.0",
        "20.0"},
       {{600, 100, 100, 200}, {600, 3, 5, 20}},
       true,
       "",
       ""},
      {"a front porch edited, the line period not",
       {"40.000", "26.400", "20.000", "0.600", "3.200", "2.200", "15840.000",
        "26.400", "105.600", "607.200"},
       {{800, 24, 128, 88}, {600, 1, 4, 23}},
       false,
       "",
       "the times do not add up: H_DISP + H_FPORCH + H_SYNC + H_BPORCH = 1040 "
       "pixels, but the line period 26.400 us at 40.000 MHz is 1056 pixels; "
       "the line period is likely wrong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WrittenTiming w = writtenTiming(c.texts);
    PrecisionFindings findings = weighCounts(w, c.converted);
    EXPECT_EQ(findings.exact, c.exact);
    EXPECT_EQ(describeOpenCounts(findings, w), c.warning);
    EXPECT_EQ(findings.lineTotal ? describeLineTotal(*findings.lineTotal, w)
                                 : std::string(),
              c.lineTotal);
  }
}

using Random = vorelta_test::SeededRandom;

// The quick pass says "plainly fixed" only where the exact weighing finds
// nothing. Generated modes (clocks of 25 MHz to 1.2 GHz, realistic counts)
// are written at 1 to 5 decimals, a time now and then moved by up to 0.6
// of a count so that its bounds may fall near a whole number, and the
// converter's counts now and then one off.
TEST(CountPrecisionTest, PlainlyFixedOnlyWhereTheWeighingFindsNothing) {
  Random random(15);
  int plain = 0;
  int records = 0;
  for (int mode = 0; mode < 20000; ++mode) {
    const auto clockKHz =
        static_cast<double>(random.between(25'000, 1'200'000));
    const double clock = clockKHz / 1000;
    std::array<int64_t, 4> h{};
    std::array<int64_t, 4> v{};
    h[0] = static_cast<int64_t>(random.between(320, 7680));
    v[0] = static_cast<int64_t>(random.between(1, 4000));
    for (int i = 1; i < 4; ++i) {
      h[i] = static_cast<int64_t>(random.between(1, 300));
      v[i] = static_cast<int64_t>(random.between(1, 300));
    }
    const double pixels = static_cast<double>(h[0] + h[1] + h[2] + h[3]);
    const double line = pixels / clock;
    // A count now and then moved by a random part of up to 0.6, to the
    // nearest step of 1/1000.
    auto moved = [&](int64_t count) {
      if (random.between(0, 7) != 0) return static_cast<double>(count);
      const auto thousandths = static_cast<double>(random.between(0, 1200));
      return static_cast<double>(count) + (thousandths - 600) / 1000;
    };
    for (int decimals = 1; decimals <= 5; ++decimals) {
      double scale = 1;
      for (int i = 0; i < decimals; ++i) scale *= 10;
      auto written = [&](double value) {
        return WrittenNumber{static_cast<uint64_t>(std::llround(value * scale)),
                             -decimals, false};
      };
      WrittenTiming w;
      w[ModeValue::kPixelClock] =
          WrittenNumber{static_cast<uint64_t>(clockKHz), -3, false};
      w[ModeValue::kLinePeriod] = written(line);
      ConvertedCounts converted;
      for (int i = 0; i < 4; ++i) {
        w[kHorizontalTimes[i]] = written(moved(h[i]) / clock);
        w[kVerticalTimes[i]] = written(moved(v[i]) * line);
        converted.horizontal[i] = h[i] + (random.between(0, 39) == 0 ? 1 : 0);
        converted.vertical[i] = v[i] - (random.between(0, 39) == 0 ? 1 : 0);
      }
      ++records;
      if (!plainlyFixed(w, converted)) continue;
      ++plain;
      const PrecisionFindings findings = weighCounts(w, converted);
      ASSERT_EQ(findings.openCount, 0)
          << "mode " << mode << ", " << decimals << " decimals";
      ASSERT_FALSE(findings.lineTotal.has_value()) << "mode " << mode;
    }
  }
  // Not a figure to hold, only a sign that the quick pass is taken at all.
  EXPECT_GT(plain, records / 20) << plain << " of " << records;
}

}  // namespace
}  // namespace vorelta
