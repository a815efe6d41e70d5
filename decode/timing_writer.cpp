// SPDX-License-Identifier: MIT
#include "decode/timing_writer.h"

#include <string_view>

namespace vorelta {
namespace {

// By TimingField, each filled to the width of the longest and followed by
// "= ", so that the values line up.
constexpr std::string_view kLabels[kTimingFieldCount] = {
    "Pixel clock (MHz)      = ", "Horizontal frequency   = ",
    "Vertical frequency     = ", "Line period (us)       = ",
    "H display (us)         = ", "H blanking (us)        = ",
    "H front porch (us)     = ", "H sync width (us)      = ",
    "H back porch (us)      = ", "H sync polarity        = ",
    "V total (lines)        = ", "V display (us)         = ",
    "V blanking (us)        = ", "V front porch (us)     = ",
    "V sync width (us)      = ", "V back porch (us)      = ",
    "V sync polarity        = ", "Interlace              = ",
};

}  // namespace

void writeTimingRecord(const TimingText& record, OutputStream& out) {
  out.write(record.header.data());
  out.write("\n");
  for (int field = 0; field < kTimingFieldCount; ++field) {
    out.write(kLabels[field]);
    out.write(record.values[field]);
    out.write("\n");
  }
  out.flush();
}

}  // namespace vorelta
