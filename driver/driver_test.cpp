// SPDX-License-Identifier: MIT
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::recordText;

// The headers of the records written when `text` is walked.
std::vector<std::string> convertedHeaders(const std::string& text) {
  vorelta_test::RecordingSink sink;
  OutputStream out = sink.stream(OutputStream::Mode::kBuffered);
  InputStream in = InputStream::fromText(text);
  TimingRecord timing;
  convertTimingRecords(in, timing, out);
  out.flush();
  const std::string written = sink.all();
  std::vector<std::string> headers;
  for (size_t at = 0; at < written.size();) {
    size_t end = written.find("\r\n", at);
    std::string line = written.substr(at, end - at);
    if (line.rfind("[", 0) == 0) headers.push_back(line);
    at = end + 2;
  }
  return headers;
}

using Headers = std::vector<std::string>;

TEST(DriverTest, WalkFindsRecordsAtLineStartsOnly) {
  EXPECT_EQ(convertedHeaders("no records\n x [not one\n"), Headers{});
  EXPECT_EQ(convertedHeaders(""), Headers{});
  EXPECT_EQ(convertedHeaders("intro\n" + recordText("[a]") + "\ntext\n" +
                             recordText("[b]")),
            (Headers{"[a]", "[b]"}));
  // A header right after the last value line of the record before.
  EXPECT_EQ(convertedHeaders(recordText("[a]") + recordText("[b]")),
            (Headers{"[a]", "[b]"}));
}

TEST(DriverTest, WalkStopsOnLowerCaseNOrQAfterARecord) {
  struct Case {
    std::string between;
    Headers headers;
  };
  const Case cases[] = {
      {"q\n", {"[a]"}},          {"n\n", {"[a]"}},
      {"Q\n", {"[a]", "[b]"}},   {"N\n", {"[a]", "[b]"}},
      {"\nq\n", {"[a]", "[b]"}},  // only the line right after a record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    EXPECT_EQ(
        convertedHeaders(recordText("[a]") + c.between + recordText("[b]")),
        c.headers);
  }
  // Before any record, a "q" line is skipped like any other.
  EXPECT_EQ(convertedHeaders("q\n" + recordText("[a]")), Headers{"[a]"});
}

TEST(DriverTest, LongLinesAreTestedEvery255Characters) {
  // The 256th character of a long line begins a record; the 100th does not.
  std::string line = std::string(255, '.') + recordText("[mid]");
  EXPECT_EQ(convertedHeaders(line), Headers{"[mid]"});
  EXPECT_EQ(convertedHeaders(std::string(99, '.') + recordText("[mid]")),
            Headers{});
}

TEST(DriverTest, RecordReadInPartIsConvertedThenTheWalkEnds) {
  // The pixel clock is a word: the record is still written, and the walk
  // ends before the next one.
  std::string bad = "[bad]\n=fast\n";
  EXPECT_EQ(convertedHeaders(recordText("[a]") + bad + recordText("[b]")),
            (Headers{"[a]", "[bad]"}));
  // A file that ends inside its last record.
  EXPECT_EQ(convertedHeaders(recordText("[a]") + "[cut]\n=25\n"),
            (Headers{"[a]", "[cut]"}));
}

TEST(DriverTest, WalkStopsAtTheFirstFailedWrite) {
  vorelta_test::RecordingSink sink;
  sink.failFrom = 0;
  OutputStream out = sink.stream(OutputStream::Mode::kWriteThrough);
  const std::string rest = recordText("[b]");
  InputStream in = InputStream::fromText(recordText("[a]") + rest);
  TimingRecord timing;
  convertTimingRecords(in, timing, out);
  EXPECT_EQ(out.firstError(), ENOSPC);
  EXPECT_EQ(vorelta_test::delivered(in), rest);  // not read, not converted
}

}  // namespace
}  // namespace vorelta
