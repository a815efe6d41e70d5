// SPDX-License-Identifier: MIT
#include "timing/writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

TEST(TimingWriterTest, HeaderThenEighteenLabelledLines) {
  TimingText record;
  std::strcpy(record.header.data(), "[640x480 @ 60 Hz, VGA]");
  record.values = {"25.175",   "31.469 kHz", "59.940 Hz", "31.778",  "25.422",
                   "6.356",    "0.636",      "3.813",     "1.907",   "-",
                   "525",      "15253.440",  "1430.010",  "317.780", "63.556",
                   "1048.674", "-",          "0"};
  vorelta_test::RecordingSink sink;
  OutputStream out = sink.stream(OutputStream::Mode::kBuffered);
  writeTimingRecord(record, out);
  const std::string written = sink.all();
  EXPECT_EQ(written,
            "[640x480 @ 60 Hz, VGA]\n"
            "Pixel clock (MHz)      = 25.175\n"
            "Horizontal frequency   = 31.469 kHz\n"
            "Vertical frequency     = 59.940 Hz\n"
            "Line period (us)       = 31.778\n"
            "H display (us)         = 25.422\n"
            "H blanking (us)        = 6.356\n"
            "H front porch (us)     = 0.636\n"
            "H sync width (us)      = 3.813\n"
            "H back porch (us)      = 1.907\n"
            "H sync polarity        = -\n"
            "V total (lines)        = 525\n"
            "V display (us)         = 15253.440\n"
            "V blanking (us)        = 1430.010\n"
            "V front porch (us)     = 317.780\n"
            "V sync width (us)      = 63.556\n"
            "V back porch (us)      = 1048.674\n"
            "V sync polarity        = -\n"
            "Interlace              = 0\n");
}

}  // namespace
}  // namespace vorelta
