#include "timing/input_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/raw_io.h"
#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::delivered;

TEST(InputStreamTest, TextRules) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},  // CR LF reads as LF
      {"a\rb\r\r", "ab"},        // every CR vanishes
      {"ab\x1A"
       "cd\x1A",
       "ab"},  // the first Ctrl-Z ends it
      {"\x1A", ""},
      {"x\0y\x80\xFF"s, "x\0y\x80\xFF"s},  // NUL and high bytes stay
      {"\r\x1A"
       "after",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    InputStream in = InputStream::fromText(c.bytes);
    EXPECT_EQ(delivered(in), c.expected);
  }
}

TEST(InputStreamTest, EndOfInputStaysEndedAfterCtrlZ) {
  InputStream in = InputStream::fromText(
      "a\x1A"
      "b");
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.peek(), InputStream::kEnd);
  EXPECT_EQ(in.get(), InputStream::kEnd);
  EXPECT_EQ(in.peek(), InputStream::kEnd);
  EXPECT_TRUE(in.good());  // the stream itself sets no flag
}

TEST(InputStreamTest, ReadsAFileAcrossManyBlocks) {
  // CRs fall on block boundaries too: the file is far larger than a block.
  std::string bytes;
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
    expected += "line " + std::to_string(i) + "\n";
  }
  bytes +=
      "\x1A"
      "ignored";
  vorelta_test::ScopedTempDir dir;
  dir.write("big.txt", bytes);
  const OpenResult opened = openForReading(dir / "big.txt");
  ASSERT_GE(opened.fd, 0) << errorText(opened.error);
  InputStream in = InputStream::fromFile(opened.fd);
  EXPECT_EQ(delivered(in), expected);
  EXPECT_EQ(closeFile(opened.fd), 0);
}

TEST(InputStreamTest, UnusableStreamIsNotGood) {
  InputStream in = InputStream::unusableStream();
  EXPECT_FALSE(in.good());
  EXPECT_TRUE(in.unusable());
  EXPECT_FALSE(in.endOfInput());
  EXPECT_FALSE(in.readFailed());
}

}  // namespace
}  // namespace vorelta
