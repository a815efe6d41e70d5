// SPDX-License-Identifier: MIT
#include "timing/writer.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace vorelta {
namespace {

// The labels filled to the width of the longest and three blanks more, then
// "= ", so that the values line up.
constexpr size_t kLabelWidth = [] {
  size_t width = 0;
  for (const TimingValue& value : kTimingValues) {
    width = std::max(width, std::string_view(value.label).size());
  }
  return width + 3;
}();

}  // namespace

void writeTimingRecord(const TimingText& record, OutputStream& out) {
  out.write(record.header.data());
  out.write("\n");
  for (int field = 0; field < kTimingFieldCount; ++field) {
    const std::string_view label = kTimingValues[field].label;
    out.write(label);
    out.write(std::string(kLabelWidth - label.size(), ' '));
    out.write("= ");
    out.write(record.values[field]);
    out.write("\n");
  }
  out.flush();
}

}  // namespace vorelta
