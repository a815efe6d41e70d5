// SPDX-License-Identifier: MIT
#include "convert/input_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

  const OpenResult again = openForReading(dir / "big.txt");
  ASSERT_GE(again.fd, 0) << errorText(again.error);
  InputStream counted = InputStream::fromFile(again.fd);
  for (size_t i = 0; i < expected.size() - 3; ++i) counted.get();
  TextLocation where = counted.location();  // before "99" of "line 39999"
  EXPECT_EQ(where.line, 40000);
  EXPECT_EQ(where.column, 9);
  EXPECT_EQ(closeFile(again.fd), 0);
}

// The stream after `count` characters were taken from `bytes`.
InputStream after(std::string_view bytes, int count) {
  InputStream in = InputStream::fromText(bytes);
  for (int i = 0; i < count; ++i) in.get();
  return in;
}

TEST(InputStreamTest, LocationCountsDeliveredCharacters) {
  struct Case {
    const char* bytes;
    int taken;
    long line;
    long column;
  };
  const Case cases[] = {
      {"abc", 0, 1, 1},
      {"abc", 2, 1, 3},
      {"ab\ncd", 3, 2, 1},
      {"ab\ncd", 5, 2, 3},       // the end of the input
      {"a\r\nb\r\nc", 4, 3, 1},  // CR LF counts as one line end
      {"\r\r\rab", 1, 1, 2},     // carriage returns take no column
      {"\n\n\n", 3, 4, 1},
      {"\xEF\xBB\xBF"
       "ab",
       1, 1, 2},                // the byte-order mark is no character
      {"ab\x1A\ncd", 5, 1, 3},  // nothing after Ctrl-Z counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    InputStream in = after(c.bytes, c.taken);
    TextLocation where = in.location();
    EXPECT_EQ(where.line, c.line);
    EXPECT_EQ(where.column, c.column);
  }
}

TEST(InputStreamTest, LocationAskedAgainAndAtEarlierPlaces) {
  InputStream in = InputStream::fromText("ab\ncd\nef\ngh");
  in.get();
  uint64_t secondLine = in.offset() + 2;
  in.markPlace();  // at "b"
  for (int i = 0; i < 4; ++i) in.get();
  EXPECT_EQ(in.locationAt(secondLine).line, 2);
  EXPECT_EQ(in.locationAt(secondLine).column, 1);
  EXPECT_EQ(in.location().column, 3);  // after "cd"
  for (int i = 0; i < 4; ++i) in.get();
  EXPECT_EQ(in.location().line, 4);
  EXPECT_EQ(in.markedLocation().line, 1);
  EXPECT_EQ(in.markedLocation().column, 2);
}

TEST(InputStreamTest, TextForMessages) {
  InputStream in = after("x=\r\n 12,5 rest", 5);  // up to "1"
  uint64_t number = in.offset() - 1;
  in.get();
  EXPECT_EQ(in.textSince(number), "12");
  EXPECT_EQ(in.textBefore(number, 3), "=\n ");
  EXPECT_EQ(in.textAfter(4), ",5 r");
  EXPECT_EQ(in.findInBlock(',', 0, in.offset() + 5), in.offset());
  EXPECT_EQ(in.findInBlock('!', 0, in.offset() + 5), in.offset() + 5);
}

TEST(InputStreamTest, ByteOrderMarkOnlyAtTheStart) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xEF\xBB\xBF[A]", "[A]"},
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},  // elsewhere it is text
      {"\xEF\xBB", "\xEF\xBB"},            // not the whole mark
  };
  for (const auto& [bytes, expected] : cases) {
    InputStream in = InputStream::fromText(bytes);
    EXPECT_EQ(delivered(in), expected);
  }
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
