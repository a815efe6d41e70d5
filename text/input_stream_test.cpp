// SPDX-License-Identifier: MIT
#include "text/input_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/raw_io.h"
#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::delivered;
using vorelta_test::piecesOf;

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

// Reads of any size deliver the same characters, a byte-order mark cut
// by them included.
TEST(InputStreamTest, ReadsOfAnySizeDeliverTheSame) {
  const std::string bytes =
      "\xEF\xBB\xBF[A]\r\n= 1\r\n\x1A"
      "after";
  for (size_t size : {1, 2, 3, 5, 64}) {
    SCOPED_TRACE(size);
    InputStream in = InputStream::fromSource(piecesOf(bytes, {size}));
    EXPECT_EQ(delivered(in), "[A]\n= 1\n");
  }
}

TEST(InputStreamTest, LookAheadReadsOnAndConsumesNothing) {
  const std::string bytes = "ab\r\ncd ef\x1Agh";
  for (size_t size : {1, 2, 100}) {
    SCOPED_TRACE(size);
    InputStream in = InputStream::fromSource(piecesOf(bytes, {size}));
    EXPECT_EQ(in.get(), 'a');
    auto never = [](char) { return false; };
    auto blank = [](char c) { return c == ' '; };
    EXPECT_EQ(in.lookAhead(3, never), "b\nc");
    EXPECT_EQ(in.lookAhead(20, blank), "b\ncd");
    EXPECT_EQ(in.lookAhead(20, never), "b\ncd ef");  // not past Ctrl-Z
    EXPECT_EQ(delivered(in), "b\ncd ef");
  }
}

// What a stream consumes is handed over whole and in order, however it
// was read, from the place the sink was given on.
TEST(InputStreamTest, HandsOverWhatItConsumes) {
  struct Kept final : ConsumedText {
    std::string bytes;
    uint64_t next = 0;
    bool inOrder = true;
    void consumed(std::string_view piece, uint64_t at) override {
      inOrder = inOrder && at == next;
      bytes.append(piece);
      next = at + piece.size();
    }
  };
  const std::string bytes =
      "\xEF\xBB\xBF"
      "ab\r\ncd\x1A"
      "ef";
  for (size_t size : {1, 4, 100}) {
    SCOPED_TRACE(size);
    InputStream in = InputStream::fromSource(piecesOf(bytes, {size}));
    EXPECT_EQ(in.get(), 'a');
    Kept kept;
    kept.next = in.offset();
    in.handConsumedTo(&kept);
    in.get();
    in.lookAhead(3, [](char) { return false; });
    EXPECT_EQ(kept.bytes.size(), size <= 4 ? 1u : 0u);  // read on: told
    delivered(in);
    in.handOver();
    EXPECT_EQ(kept.bytes, "b\r\ncd");
    EXPECT_TRUE(kept.inOrder);
    in.handConsumedTo(nullptr);
  }
}

}  // namespace
}  // namespace vorelta
