// SPDX-License-Identifier: MIT
#include "platform/raw_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/console.h"
#include "platform/wide_text_windows.h"

namespace vorelta {
namespace {

class RawIoTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
    root_ = toUtf8(temp) + "vorelta-io-" +
            std::to_string(::GetCurrentProcessId()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(::CreateDirectoryW(toWide(root_).c_str(), nullptr));
  }

  void TearDown() override {
    for (const std::string& file : files_) {
      ::DeleteFileW(toWide(file).c_str());
    }
    ::RemoveDirectoryW(toWide(root_ + "\\folder").c_str());
    ::RemoveDirectoryW(toWide(root_).c_str());
  }

  // A file holding `bytes`, written through writeAll.
  std::string makeFile(const std::string& name, std::string_view bytes) {
    const std::string path = root_ + "\\" + name;
    const int fd =
        ::_wopen(toWide(path).c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, 0600);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(writeAll(fd, bytes), 0);
    EXPECT_EQ(closeFile(fd), 0);
    files_.push_back(path);
    return path;
  }

  std::string root_;
  std::vector<std::string> files_;
};

std::string readToEnd(int fd) {
  std::string all;
  char buffer[7];  // small, so that reads end in the middle of lines
  for (;;) {
    const ReadResult got = readSome(fd, buffer, sizeof buffer);
    EXPECT_EQ(got.error, 0) << errorText(got.error);
    if (got.count == 0 || got.error != 0) return all;
    all.append(buffer, got.count);
  }
}

TEST_F(RawIoTest, FileBytesGoInAndOutUntranslated) {
  const std::string bytes = std::string("a\r\nb\n\x1a\r\r\n\0z", 12);
  const OpenResult opened = openForReading(makeFile("bytes.txt", bytes));
  ASSERT_GE(opened.fd, 0) << errorText(opened.error);
  EXPECT_EQ(readToEnd(opened.fd), bytes);
  EXPECT_FALSE(isTerminal(opened.fd));
  EXPECT_EQ(closeFile(opened.fd), 0);
}

TEST_F(RawIoTest, APipeEndsWhenItsWriterIsGone) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  const int in = ::_open_osfhandle(reinterpret_cast<intptr_t>(readEnd),
                                   _O_RDONLY | _O_BINARY);
  const int out = ::_open_osfhandle(reinterpret_cast<intptr_t>(writeEnd),
                                    _O_WRONLY | _O_BINARY);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  EXPECT_EQ(writeAll(out, "line\r\nend\n"), 0);
  EXPECT_FALSE(isTerminal(out));
  EXPECT_EQ(closeFile(out), 0);
  EXPECT_EQ(readToEnd(in), "line\r\nend\n");
  EXPECT_EQ(closeFile(in), 0);
}

TEST_F(RawIoTest, OnlyAnOrdinaryFileOpens) {
  ASSERT_TRUE(::CreateDirectoryW(toWide(root_ + "\\folder").c_str(), nullptr));
  for (const std::string& path :
       {root_ + "\\folder", std::string("NUL"), std::string("CON"),
        root_ + "\\missing.txt", std::string("a\0b", 3)}) {
    const OpenResult opened = openForReading(path);
    EXPECT_EQ(opened.fd, -1) << path;
    EXPECT_NE(opened.error, 0) << path;
  }
}

TEST_F(RawIoTest, NulIsNoTerminal) {
  // The C library's isatty counts NUL, a character device, as one.
  const int nul = ::_open("NUL", _O_RDONLY | _O_BINARY);
  ASSERT_GE(nul, 0);
  EXPECT_FALSE(isTerminal(nul));
  EXPECT_EQ(closeFile(nul), 0);
}

TEST_F(RawIoTest, ErrorTextsReadAsOnPosix) {
  const OpenResult opened = openForReading(root_ + "\\missing.txt");
  const std::string reason = errorText(opened.error);
  ASSERT_FALSE(reason.empty());
  // A reason stands in "cannot open PATH: REASON": one line, no full stop.
  EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
  EXPECT_NE(reason.back(), '.') << reason;
}

TEST_F(RawIoTest, SameFileIsKnownByVolumeAndIndex) {
  const std::string a = makeFile("a.txt", "a");
  const std::string b = makeFile("b.txt", "b");
  const int first = openForReading(a).fd;
  const int again = openForReading(a).fd;
  const int other = openForReading(b).fd;
  ASSERT_GE(first, 0);
  ASSERT_GE(again, 0);
  ASSERT_GE(other, 0);
  EXPECT_TRUE(isSameFile(first, again));
  EXPECT_FALSE(isSameFile(first, other));
  for (const int fd : {first, again, other}) EXPECT_EQ(closeFile(fd), 0);
}

}  // namespace
}  // namespace vorelta
