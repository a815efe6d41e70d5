// SPDX-License-Identifier: MIT
#ifndef VORELTA_TIMING_WRITER_H_
#define VORELTA_TIMING_WRITER_H_

#include <array>
#include <string>

#include "text/output_stream.h"
#include "timing/format.h"
#include "timing/records.h"

namespace vorelta {

/// One timing record as text, ready to be written.
struct TimingText {
  HeaderText header{};  // NUL-terminated, at most 79 characters
  std::array<std::string, kTimingFieldCount> values;  // by TimingField
};

/// Writes the header line and eighteen "Label = value" lines, each ended by
/// a line feed, the labels filled to one width as a monitor manual's table:
///   "Pixel clock (MHz)      = 25.175\n"
/// then hands the text on.
/// Preconditions: no value holds a line feed or an "=".
void writeTimingRecord(const TimingText& record, OutputStream& out);

}  // namespace vorelta

#endif  // VORELTA_TIMING_WRITER_H_
