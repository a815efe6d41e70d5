// SPDX-License-Identifier: MIT
#include "text/input_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace vorelta {
namespace {

TEST(InputStreamTest, FailedReadCountsAsEndAndKeepsTheError) {
  // A descriptor open for writing only cannot be read.
  int fd = open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  InputStream in = InputStream::fromFile(fd);
  EXPECT_EQ(in.peek(), InputStream::kEnd);
  EXPECT_EQ(in.readError(), EBADF);
  close(fd);
}

}  // namespace
}  // namespace vorelta
