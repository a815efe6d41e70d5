// SPDX-License-Identifier: MIT
#include "driver/warning.h"

#include <gtest/gtest.h>

namespace vorelta {
namespace {

TEST(WarningTest, FileLineAndColumnWhereOneIsGiven) {
  EXPECT_EQ(formatWarning("t.txt", 14, 23, "bad value"),
            "t.txt:14:23: warning: bad value\n");
  EXPECT_EQ(formatWarning("t.txt", 31, 0, "counts differ"),
            "t.txt:31: warning: counts differ\n");
}

TEST(WarningTest, FileNameIsSafeForTheTerminal) {
  EXPECT_EQ(formatWarning("\033[2J.txt", 1, 2, "m"),
            "?[2J.txt:1:2: warning: m\n");
}

TEST(WarningTest, QuotedTextIsSafeForTheTerminal) {
  EXPECT_EQ(formatWarning("t.txt", 1, 2, "value \"\033]0;x\a\""),
            "t.txt:1:2: warning: value \"?]0;x?\"\n");
}

}  // namespace
}  // namespace vorelta
