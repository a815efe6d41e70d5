#include "timing/input_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vorelta {
namespace {

// Everything the stream delivers, up to the end of the input.
std::string delivered(InputStream in) {
  std::string text;
  for (int c; (c = in.get()) != InputStream::kEnd;) {
    text.push_back(static_cast<char>(c));
  }
  return text;
}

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
    EXPECT_EQ(delivered(InputStream::fromText(c.bytes)), c.expected);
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
  char path[] = "/tmp/vorelta-input-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  InputStream in = InputStream::fromFile(fd);
  EXPECT_EQ(delivered(std::move(in)), expected);
  close(fd);
  unlink(path);
}

TEST(InputStreamTest, FailedReadCountsAsEndAndKeepsTheError) {
  // A descriptor open for writing only cannot be read.
  int fd = open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  InputStream in = InputStream::fromFile(fd);
  EXPECT_EQ(in.peek(), InputStream::kEnd);
  // The system's own number: EBADF on POSIX, ERROR_ACCESS_DENIED on Windows.
  EXPECT_NE(in.readError(), 0);
  close(fd);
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
