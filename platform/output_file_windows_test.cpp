// SPDX-License-Identifier: MIT
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/wide_text_windows.h"
#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::readFile;
using vorelta_test::ScopedTempDir;

// Whether another handle could take the lock that runs of the program take.
bool lockIsFree(const std::string& path) {
  const HANDLE file =
      ::CreateFileW(toWide(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at{};
  at.Offset = 0xfffffff0;
  at.OffsetHigh = 0x7fffffff;
  const bool free = ::LockFileEx(
      file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
  ::CloseHandle(file);
  return free;
}

TEST(OutputFileWindowsTest, AnAppendHoldsTheLockAndCutsBackOnAFailure) {
  ScopedTempDir dir;
  dir.write("m.mon", "old\x1a\r\n");
  const std::string path = dir / "m.mon";
  Append append = beginAppend(path);
  ASSERT_EQ(append.error, 0);
  EXPECT_FALSE(lockIsFree(path));
  ASSERT_EQ(appendFrom(append, 3, 6), 0);
  EXPECT_EQ(append.tail, "\x1a\r\n");
  ASSERT_EQ(writeAppended(append, "new text"), 0);
  abandonAppend(append);
  EXPECT_EQ(readFile(path), "old\x1a\r\n");
  EXPECT_TRUE(lockIsFree(path));
  append = beginAppend(path);
  ASSERT_EQ(appendFrom(append, 3, 6), 0);
  ASSERT_EQ(writeAppended(append, "new"), 0);
  EXPECT_EQ(commitAppend(append, 9), 0);
  EXPECT_EQ(readFile(path), "oldnew\x1a\r\n");
}

TEST(OutputFileWindowsTest, AReadOnlyFileOrOneWithLinksIsNotReplaced) {
  ScopedTempDir dir;
  dir.write("ro.mon", "old");
  dir.write("m.mon", "old");
  ASSERT_TRUE(::SetFileAttributesW(toWide(dir / "ro.mon").c_str(),
                                   FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(beginReplacement(dir / "ro.mon").error, ERROR_ACCESS_DENIED);
  ASSERT_TRUE(::CreateHardLinkW(toWide(dir / "other").c_str(),
                                toWide(dir / "m.mon").c_str(), nullptr));
  EXPECT_EQ(beginReplacement(dir / "m.mon").error, kCannotKeepLinks);
  EXPECT_EQ(readFile(dir / "m.mon"), "old");
  ::SetFileAttributesW(toWide(dir / "ro.mon").c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace vorelta
