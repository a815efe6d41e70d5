// SPDX-License-Identifier: MIT
#include "platform/raw_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/console.h"
#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::ScopedTempDir;

// Reads `fd` to its end, as a reader on the far side of a pipe would.
std::string drain(int fd, size_t chunk) {
  std::string all;
  std::string buffer(chunk, '\0');
  for (;;) {
    const ReadResult got = readSome(fd, buffer.data(), buffer.size());
    EXPECT_EQ(got.error, 0) << errorText(got.error);
    if (got.count == 0 || got.error != 0) {
      return all;
    }
    all.append(buffer, 0, got.count);
  }
}

// Bytes in an order that a dropped or repeated chunk would disturb.
std::string patterned(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  }
  return bytes;
}

TEST(RawIoTest, WriteAllOutlastsAFullPipe) {
  const std::string bytes = patterned(1 << 20);  // many pipe buffers' worth
  for (const bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    if (nonBlocking) {
      ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    }
    std::string received;
    std::thread reader([&] { received = drain(ends[0], 1000); });
    EXPECT_EQ(writeAll(ends[1], bytes), 0);
    EXPECT_EQ(closeFile(ends[1]), 0);
    reader.join();
    EXPECT_EQ(closeFile(ends[0]), 0);
    EXPECT_TRUE(received == bytes)
        << "received " << received.size() << " of " << bytes.size() << " bytes";
  }
}

TEST(RawIoTest, WriteAllReportsFailures) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(closeFile(ends[0]), 0);
  // Without a reader the write raises SIGPIPE, which would end the test.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  ASSERT_NE(previous, SIG_ERR);
  EXPECT_EQ(writeAll(ends[1], "lost"), EPIPE);
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(closeFile(ends[1]), 0);

  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) {
    GTEST_SKIP() << "no /dev/full";
  }
  EXPECT_EQ(writeAll(full, "x"), ENOSPC);
  EXPECT_EQ(closeFile(full), 0);
}

TEST(RawIoTest, ReadsAFileToItsEnd) {
  ScopedTempDir dir;
  const std::string path = dir / "text";
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(out, 0) << errorText(errno);
  const std::string text = patterned(10000);
  EXPECT_EQ(writeAll(out, text), 0);
  EXPECT_EQ(closeFile(out), 0);

  const OpenResult in = openForReading(path);
  ASSERT_GE(in.fd, 0) << errorText(in.error);
  EXPECT_EQ(in.error, 0);
  // Not handed on to programs the process might start.
  EXPECT_NE(::fcntl(in.fd, F_GETFD) & FD_CLOEXEC, 0);
  // Opened without waiting, then left blocking as an ordinary file is.
  EXPECT_EQ(::fcntl(in.fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_TRUE(drain(in.fd, 333) == text);  // a chunk that does not divide it
  char byte;
  const ReadResult again = readSome(in.fd, &byte, 1);
  EXPECT_EQ(again.count, 0u);
  EXPECT_EQ(again.error, 0);
  EXPECT_EQ(closeFile(in.fd), 0);
}

TEST(RawIoTest, ReportsErrorNumbers) {
  const OpenResult missing = openForReading("/nonexistent/vorelta/file");
  EXPECT_EQ(missing.fd, -1);
  EXPECT_EQ(missing.error, ENOENT);

  // A name holding a NUL must not open the file its first part names.
  const OpenResult cut = openForReading(std::string("/dev/null\0x", 11));
  EXPECT_EQ(cut.fd, -1);
  EXPECT_EQ(cut.error, ENOENT);

  EXPECT_EQ(closeFile(-1), EBADF);

  EXPECT_FALSE(errorText(ENOENT).empty());
  EXPECT_NE(errorText(ENOENT), errorText(EACCES));
}

// Only an ordinary file is opened; anything else is closed again, and the
// open never waits, not even for the writer of a FIFO.
TEST(RawIoTest, OpensOrdinaryFilesOnly) {
  ScopedTempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0) << errorText(errno);
  dir.makeDirectory("sub");
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {dir / "fifo", ENOTSUP},
      {"/dev/null", ENOTSUP},
      {dir / "sub", EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const OpenResult opened = openForReading(c.path);
    EXPECT_EQ(opened.fd, -1);
    EXPECT_EQ(opened.error, c.error) << errorText(opened.error);
  }
}

TEST(RawIoTest, SameFileMeansTheSameOrdinaryFile) {
  ScopedTempDir dir;
  dir.write("a", "x");
  dir.write("b", "x");
  dir.makeSymlink("link", "a");
  const OpenResult a = openForReading(dir / "a");
  const OpenResult b = openForReading(dir / "b");
  const OpenResult link = openForReading(dir / "link");
  const int appending = ::open((dir / "a").c_str(), O_WRONLY | O_APPEND);
  const int null = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(a.fd, 0);
  ASSERT_GE(b.fd, 0);
  ASSERT_GE(link.fd, 0);
  ASSERT_GE(appending, 0);
  ASSERT_GE(null, 0);
  EXPECT_TRUE(isSameFile(a.fd, appending));
  EXPECT_TRUE(isSameFile(a.fd, link.fd));
  EXPECT_FALSE(isSameFile(a.fd, b.fd));  // same contents, other inode
  // Two descriptors on one device are no file that could feed itself.
  EXPECT_FALSE(isSameFile(null, null));
  EXPECT_FALSE(isSameFile(a.fd, -1));
  for (int fd : {a.fd, b.fd, link.fd, appending, null}) {
    EXPECT_EQ(closeFile(fd), 0);
  }
}

TEST(TerminalTest, TellsTerminalsFromOtherFiles) {
  const int null = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0) << errorText(errno);
  EXPECT_FALSE(isTerminal(null));
  EXPECT_EQ(closeFile(null), 0);
  EXPECT_FALSE(isTerminal(-1));

  const int pty = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (pty < 0) {
    GTEST_SKIP() << "no pseudo-terminals: " << errorText(errno);
  }
  EXPECT_TRUE(isTerminal(pty));
  EXPECT_EQ(closeFile(pty), 0);
}

}  // namespace
}  // namespace vorelta
