// SPDX-License-Identifier: MIT
#include "platform/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::readFile;
using vorelta_test::ScopedTempDir;

// Whether another process could take the lock of `path` now.
bool lockIsFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);  // a lock taken here goes with the descriptor
  return free;
}

TEST(OutputFilePosixTest, AnAppendHoldsTheLockAndCutsBackOnAFailure) {
  ScopedTempDir dir;
  dir.write("m.mon", "old\x1a\r\n");
  const std::string path = dir / "m.mon";
  Append append = beginAppend(path);
  ASSERT_EQ(append.error, 0);
  EXPECT_FALSE(append.created);
  // flock locks belong to the open file, so a second one here is held off
  // as another process would be.
  EXPECT_FALSE(lockIsFree(path));
  ASSERT_EQ(appendFrom(append, 3, 6), 0);
  EXPECT_EQ(append.tail, "\x1a\r\n");
  ASSERT_EQ(writeAppended(append, "new text"), 0);
  abandonAppend(append);
  EXPECT_EQ(readFile(path), "old\x1a\r\n");
  EXPECT_TRUE(lockIsFree(path));
}

TEST(OutputFilePosixTest, AnAppendPutsTheTailBackAfterTheNewText) {
  ScopedTempDir dir;
  dir.write("m.mon", "old\x1a");
  Append append = beginAppend(dir / "m.mon");
  ASSERT_EQ(appendFrom(append, 3, 4), 0);
  ASSERT_EQ(writeAppended(append, "new"), 0);
  EXPECT_EQ(commitAppend(append, 7), 0);
  EXPECT_EQ(readFile(dir / "m.mon"), "oldnew\x1a");
}

TEST(OutputFilePosixTest, AFileMadeByAFailedAppendIsRemoved) {
  ScopedTempDir dir;
  Append append = beginAppend(dir / "m.mon");
  ASSERT_EQ(append.error, 0);
  EXPECT_TRUE(append.created);
  ASSERT_EQ(appendFrom(append, 0, 0), 0);
  ASSERT_EQ(writeAppended(append, "new"), 0);
  abandonAppend(append);
  EXPECT_NE(::access((dir / "m.mon").c_str(), F_OK), 0);
}

TEST(OutputFilePosixTest, AFileChangedByAnotherWriterIsNotWritten) {
  ScopedTempDir dir;
  dir.write("m.mon", "old");
  const std::string path = dir / "m.mon";
  // An editor's save: a new file renamed over the name.
  Append append = beginAppend(path);
  ASSERT_EQ(appendFrom(append, 3, 3), 0);
  ASSERT_EQ(writeAppended(append, "new"), 0);
  dir.write("saved", "edited");
  ASSERT_EQ(std::rename((dir / "saved").c_str(), path.c_str()), 0);
  EXPECT_EQ(commitAppend(append, 6), kFileChanged);
  EXPECT_EQ(readFile(path), "edited");
  // A writer that ignores the lock, while a replacement is made.
  Replacement replacement = beginReplacement(path);
  ASSERT_EQ(replacement.error, 0);
  const int writer = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "!", 1), 1);
  ::close(writer);
  ASSERT_EQ(::write(replacement.fd, "new", 3), 3);
  EXPECT_EQ(commitReplacement(replacement), kFileChanged);
  EXPECT_EQ(readFile(path), "edited!");
}

TEST(OutputFilePosixTest, AReplacementKeepsTheModeAndRefusesToSplitLinks) {
  ScopedTempDir dir;
  dir.write("m.mon", "old");
  const std::string path = dir / "m.mon";
  ASSERT_EQ(::chmod(path.c_str(), 02751), 0);
  Replacement replacement = beginReplacement(path);
  ASSERT_EQ(replacement.error, 0);
  ASSERT_EQ(::write(replacement.fd, "new", 3), 3);
  ASSERT_EQ(commitReplacement(replacement), 0);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 02751u);
  ASSERT_EQ(::link(path.c_str(), (dir / "other").c_str()), 0);
  replacement = beginReplacement(path);
  EXPECT_EQ(replacement.error, kCannotKeepLinks);
  EXPECT_EQ(replacement.fd, -1);
}

}  // namespace
}  // namespace vorelta
