// SPDX-License-Identifier: MIT
#include "driver/reporter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::RecordingSink;

// 100 warnings are shown, then one line says how many more there were;
// every one counts for --strict, and one of a mode lost fails the run.
TEST(ReporterTest, ShowsAHundredWarningsThenCountsThem) {
  RecordingSink sink;
  OutputStream shown = sink.stream(OutputStream::Mode::kWriteThrough);
  Reporter reporter("f.txt", false, true, shown);
  reporter.note({3, 0}, "a note");
  for (int i = 1; i <= 130; ++i) {
    reporter.warning({i, 2}, std::string("w").append(std::to_string(i)),
                     i == 130);
  }
  reporter.tellUnshown();
  const std::string text = sink.all();
  EXPECT_TRUE(
      text.starts_with("f.txt:3: note: a note\nf.txt:1:2: warning: w1\n"));
  EXPECT_NE(text.find("f.txt:99:2: warning: w99\n"), std::string::npos);
  EXPECT_EQ(text.find("w100\n"), std::string::npos);  // the note was one
  EXPECT_TRUE(text.ends_with("f.txt: warning: 31 more warnings not shown\n"));
  EXPECT_TRUE(reporter.warned());
  EXPECT_TRUE(reporter.failed());
  EXPECT_EQ(reporter.lost(), 1);
}

TEST(ReporterTest, QuietShowsOnlyErrorsAndStillCounts) {
  RecordingSink sink;
  OutputStream shown = sink.stream(OutputStream::Mode::kWriteThrough);
  Reporter reporter("f\x1b.edid", true, true, shown);
  reporter.warning({}, "w", false);
  reporter.note({}, "n");
  reporter.noteAlways({1, 0}, "stop");
  reporter.tellUnshown();
  EXPECT_TRUE(reporter.warned());
  EXPECT_FALSE(reporter.failed());
  reporter.error("no EDID found");
  EXPECT_EQ(sink.all(), "vorelta: f?.edid: no EDID found\n");
  EXPECT_TRUE(reporter.failed());
}

}  // namespace
}  // namespace vorelta
