// SPDX-License-Identifier: MIT
#include "driver/output_target.h"

#include <gtest/gtest.h>

namespace vorelta {
namespace {

TEST(OutputTargetTest, AddedRecordsStandApartByOneEmptyLine) {
  struct Case {
    std::string_view old;
    std::string_view separator;
  };
  const Case cases[] = {
      {"", ""},
      {"INTERLACE_ENABLE = 0\r\n\r\n", ""},
      {"INTERLACE_ENABLE = 0\n\n", ""},
      {"INTERLACE_ENABLE = 0\r\n", "\r\n"},
      {"INTERLACE_ENABLE = 0\n", "\r\n"},
      {"H_SYNC_POL = 1", "\r\n\r\n"},
      {"\r\n", "\r\n"},  // as the rule goes: no two line ends
      {"x\r", "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(separatorAfter(c.old), c.separator) << c.old;
  }
}

}  // namespace
}  // namespace vorelta
