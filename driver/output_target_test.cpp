// SPDX-License-Identifier: MIT
#include "driver/output_target.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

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
  // In a file of LF line ends, LF ones.
  EXPECT_EQ(separatorAfter("H_SYNC_POL = 1", "\n"), "\n\n");
  EXPECT_EQ(separatorAfter("INTERLACE_ENABLE = 0\n", "\n"), "\n");
  EXPECT_EQ(separatorAfter("INTERLACE_ENABLE = 0\n\n", "\n"), "");
}

TEST(OutputTargetTest, AddedTextTakesTheFilesLineEndsAcrossBlocks) {
#ifdef __wasi__
  GTEST_SKIP() << "a page writes no files of its own";
#endif
  vorelta_test::ScopedTempDir dir;
  struct Case {
    std::string_view old;
    std::string_view after;
    bool changed;
  };
  // Each piece goes to the file as a block of its own: a CR LF can fall
  // across two.
  const Case cases[] = {
      {"[old]\n", "[old]\n\n[a]\nb\r\n", true},
      {"[old]\r\n", "[old]\r\n\r\n[a]\r\nb\r\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    dir.write("m.mon", std::string(c.old));
    FileTarget target(dir / "m.mon", FileTarget::Kind::kAppend);
    std::string message;
    ASSERT_EQ(target.open(message), 0) << message;
    for (std::string_view piece : {"[a]\r", "\nb\r", "\r", "\n"}) {
      target.stream().write(piece);
      target.stream().handOnAll();
    }
    ASSERT_EQ(target.commit(message), 0) << message;
    EXPECT_EQ(vorelta_test::readFile(dir / "m.mon"), c.after);
    EXPECT_EQ(target.changedLineEnds(), c.changed);
  }
}

}  // namespace
}  // namespace vorelta
