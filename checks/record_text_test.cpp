// SPDX-License-Identifier: MIT
#include "checks/record_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::piecesOf;

TEST(RecordTextTest, LocationCountsDeliveredCharacters) {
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
    for (size_t size : {1, 2, 100}) {
      InputStream in = InputStream::fromSource(piecesOf(c.bytes, {size}));
      RecordText text(in);
      for (int i = 0; i < c.taken; ++i) in.get();
      in.handOver();
      TextLocation where = text.locationOf(in.offset());
      EXPECT_EQ(where.line, c.line);
      EXPECT_EQ(where.column, c.column);
    }
  }
}

// A held place keeps its location and the text around it, also once it
// has left memory; so does a header found far on. Handed over in blocks
// of 4 KiB, and of 64 KiB, most of which leaves memory without being kept.
TEST(RecordTextTest, HeldPlacesAcrossManyBlocks) {
  std::string bytes = "ab\r\n=\r\n 12,5 rest\n";
  for (int i = 0; i < 40000; ++i) {
    bytes += (i == 30000 ? "[deep] " : "line ") + std::to_string(i) + "\r\n";
  }
  for (size_t size : {4096, 100000}) {
    SCOPED_TRACE(size);
    InputStream in = InputStream::fromSource(piecesOf(bytes, {size}));
    RecordText text(in);
    for (int i = 0; i < 6; ++i) in.get();  // up to "1"
    text.hold(RecordText::kValueStart, in.offset());
    while (in.get() != InputStream::kEnd) {
    }
    in.handOver();
    EXPECT_EQ(text.locationOf(RecordText::kValueStart).line, 3);
    EXPECT_EQ(text.locationOf(RecordText::kValueStart).column, 2);
    EXPECT_EQ(text.before(RecordText::kValueStart, 5), "b\n=\n ");
    EXPECT_EQ(text.after(RecordText::kValueStart, 4), "12,5");
    std::vector<RecordText::Header> headers = text.takeHeaders();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].line, 30004);
    EXPECT_EQ(headers[0].text, "[deep] 30000");
    TextLocation end = text.locationOf(in.offset());
    EXPECT_EQ(end.line, 40004);
    EXPECT_EQ(end.column, 1);
  }
}

TEST(RecordTextTest, FindsTheLinesThatBeginWithABracket) {
  InputStream in = InputStream::fromText("[A]\n= [x\n[B] long\r\n\r[C");
  RecordText text(in);
  text.noteRecordStart(in.offset());
  in.get();
  while (in.get() != InputStream::kEnd) {
  }
  in.handOver();
  std::vector<RecordText::Header> headers = text.takeHeaders();
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0].line, 3);
  EXPECT_EQ(headers[0].text, "[B] long");
  EXPECT_TRUE(headers[0].complete);
  EXPECT_EQ(headers[1].line, 4);
  EXPECT_EQ(headers[1].text, "[C");
  EXPECT_FALSE(headers[1].complete);
  EXPECT_TRUE(text.takeHeaders().empty());
}

// Records' own brackets are told apart from a header among them, in the
// text kept and in the text that leaves memory at once, and so is a "["
// within a line.
TEST(RecordTextTest, FindsAHeaderAmongManyRecords) {
  std::string bytes;
  std::vector<size_t> starts;
  for (int i = 0; i < 3000; ++i) {
    starts.push_back(bytes.size());
    bytes += "[r" + std::to_string(i) + "]\nH = 1" + (i == 10 ? " [us]" : "");
    bytes += i == 2000 ? "\n[passed]\n" : "\n";
  }
  for (size_t size : {4096, 100000}) {
    SCOPED_TRACE(size);
    InputStream in = InputStream::fromSource(piecesOf(bytes, {size}));
    RecordText text(in);
    for (size_t i = 0; i < starts.size(); ++i) {
      text.noteRecordStart(starts[i]);
      const size_t next = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
      while (in.offset() < next) in.get();
    }
    in.handOver();
    std::vector<RecordText::Header> headers = text.takeHeaders();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].line, 2 * 2001 + 1);
    EXPECT_EQ(headers[0].text, "[passed]");
    EXPECT_EQ(headers[0].record, starts[2000]);
  }
}

}  // namespace
}  // namespace vorelta
