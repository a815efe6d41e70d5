// SPDX-License-Identifier: MIT
#include "platform/directory_search.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/wildcard_match.h"
#include "tests/support/test_support.h"

namespace vorelta {
namespace {

namespace fs = std::filesystem;

// These tests do real disk accesses: each one runs inside a fresh temporary
// directory, the current directory while it runs.
class DirectorySearchTest : public testing::Test {
 protected:
  // The old directory is saved before the change, because TearDown needs it to go back. From here
  // on, relative names in a test resolve inside root_.
  void SetUp() override {
    savedCwd_ = fs::current_path();
    fs::current_path(root_.path());
  }

  // Runs before root_ is destroyed, so the temporary directory is no longer the current one by
  // then.
  void TearDown() override { fs::current_path(savedCwd_); }

  // The stream is a temporary that closes at the end of its statement, so the byte is written
  // before the check. A failed ASSERT returns from this helper only; the calling test goes on.
  static void makeFile(const fs::path& path) {
    std::ofstream(path) << "x";
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
  }

  static void makeFifo(const char* path) {
    ASSERT_EQ(::mkfifo(path, 0600), 0) << std::strerror(errno);
  }

  vorelta_test::ScopedTempDir root_;
  fs::path savedCwd_;
};

// The entry names of `directory` in readdir order.
std::vector<std::string> listing(const char* directory) {
  // Holds whatever readdir reports, including ".", "..", hidden names and directories; callers do
  // the filtering.
  std::vector<std::string> names;
  DIR* handle = ::opendir(directory);
  if (handle == nullptr) {
    // ASSERT macros return without a value, so a function with a result records the failure and
    // returns by itself.
    ADD_FAILURE() << "opendir " << directory << ": " << std::strerror(errno);
    return names;
  }
  while (const dirent* entry = ::readdir(handle)) {
    names.emplace_back(entry->d_name);
  }
  EXPECT_EQ(::closedir(handle), 0);
  return names;
}

// Each wildcard pattern that should find something has exactly one eligible entry here, so the
// results don't depend on listing order. For example, "*.lnk" matches three links, but only
// good.lnk leads to a regular file. A new file must keep this true.
TEST_F(DirectorySearchTest, MatchesOnlyVisibleRegularFiles) {
  makeFile("a.txt");
  makeFile("Upper.TXT");
  makeFile("[x].txt");
  makeFile("back\\slash");
  makeFile(".hidden");
  makeFile("target.dat");
  fs::create_directory("sub");
  makeFifo("pipe.fifo");
  fs::create_symlink("target.dat", "good.lnk");
  fs::create_symlink("nowhere", "broken.lnk");
  fs::create_symlink("sub", "dirlink.lnk");

  struct Case {
    const char* pattern;
    const char* found;  // nullptr: nothing found
  };
  constexpr Case kCases[] = {
      {"a.txt", "a.txt"},
      {"?.txt", "a.txt"},
      {"a.*", "a.txt"},
      {"*.TXT", "Upper.TXT"},
      {"target.dat", "target.dat"},
      {"missing.txt", nullptr},
      // Case-sensitive.
      {"A.TXT", nullptr},
      {"upper.txt", nullptr},
      // Brackets and backslashes are literal bytes, not a class or escape.
      {"[x].txt", "[x].txt"},
      {"[a].txt", nullptr},
      {"\\a.txt", nullptr},
      {"back\\slash", "back\\slash"},
      {"back\\?lash", "back\\slash"},
      // Hidden even when the pattern asks for a dot.
      {".hidden", nullptr},
      {".*", nullptr},
      {"*hidden", nullptr},
      // Not ordinary files.
      {"sub", nullptr},
      {"s*", nullptr},
      {"pipe.fifo", nullptr},
      {"broken.lnk", nullptr},
      {"dirlink.lnk", nullptr},
      // A link to an ordinary file is one.
      {"good.lnk", "good.lnk"},
      {"*.lnk", "good.lnk"},
      // No last component, or no such directory.
      {"", nullptr},
      {"sub/", nullptr},
      {"nosuchdir/*", nullptr},
      {"a.txt/*", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\"");
    const std::optional<FoundFile> found = findFirstFile(c.pattern);
    if (c.found == nullptr) {
      // The message operand is evaluated only when the expectation fails, so an empty result is
      // never dereferenced.
      EXPECT_FALSE(found.has_value()) << "found " << found->path;
    } else if (!found) {
      ADD_FAILURE() << "found nothing";
    } else {
      EXPECT_EQ(found->name, c.found);
      EXPECT_EQ(found->path, c.found);
    }
  }
}

TEST_F(DirectorySearchTest, DirectoryPartIsKeptAsWritten) {
  fs::create_directories("sub/deeper");
  makeFile("sub/inner.txt");
  makeFile("top.txt");
  // The "?" sends the absolute path through the directory listing rather than the direct lookup.
  const std::string absolute = root_.path() + "/sub/in?er.txt";

  struct Case {
    std::string pattern;
    std::string path;
  };
  const Case kCases[] = {
      {"sub/*.txt", "sub/inner.txt"},
      {"sub//inner.txt", "sub//inner.txt"},
      {"./top.txt", "./top.txt"},
      {"sub/deeper/../inner.txt", "sub/deeper/../inner.txt"},
      {absolute, root_.path() + "/sub/inner.txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pattern);
    const std::optional<FoundFile> found = findFirstFile(c.pattern);
    // An ASSERT, since the lines below dereference the result.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, c.path);
    EXPECT_EQ(found->name, fs::path(c.path).filename().string());
  }
}

TEST_F(DirectorySearchTest, NameWithANulFindsNothing) {
  // Cut at the NUL, "sub\0x/inner.txt" would search "sub" instead.
  fs::create_directory("sub");
  makeFile("sub/inner.txt");
  using namespace std::string_view_literals;
  // The sv suffix keeps the full length of 15 characters; a plain C string would end after "sub".
  EXPECT_FALSE(findFirstFile("sub\0x/inner.txt"sv).has_value());
  EXPECT_FALSE(findFirstFile("sub/inner.txt\0"sv).has_value());
  // The same name without a NUL is found, so the two misses above are not due to an absent file.
  EXPECT_TRUE(findFirstFile("sub/inner.txt"sv).has_value());
}

TEST_F(DirectorySearchTest, SkipsNonFilesWhereverTheyAreListed) {
  fs::create_directory("x_dir");
  makeFifo("x_fifo");
  fs::create_symlink("nowhere", "x_dangling");
  fs::create_symlink("x_dir", "x_dirlink");
  makeFile("x_file");
  // All five entries match the pattern, so the search must pass over up to four of them before it
  // reaches the regular file.
  const std::optional<FoundFile> found = findFirstFile("x*");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->name, "x_file");
}

TEST_F(DirectorySearchTest, FirstInListingOrder) {
  for (const char* name : {"m.txt", "b.txt", "z.txt", "a.txt", "q.txt"}) {
    makeFile(name);
  }
  makeFile("other.dat");
  fs::create_directory("sub");
  makeFile("sub/c.txt");
  makeFile("sub/y.txt");
  makeFile("sub/k.txt");

  for (const char* directory : {".", "sub"}) {
    SCOPED_TRACE(directory);
    std::string expected;
    // The expected name comes from a separate reading of the directory. The test relies on both
    // readings giving the same order, and nothing changes the directory in between.
    for (const std::string& name : listing(directory)) {
      // The name alone decides here, because every entry ending in ".txt" is a visible regular
      // file.
      if (wildcardMatch("*.txt", name)) {
        expected = name;
        break;
      }
    }
    // The current directory is searched without a prefix, so the expected path is the bare name;
    // for "sub" it is "sub/" and the name.
    const std::string prefix =
        std::string(directory) == "." ? "" : std::string(directory) + "/";
    const std::optional<FoundFile> found = findFirstFile(prefix + "*.txt");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, expected);
    EXPECT_EQ(found->path, prefix + expected);
  }
}

}  // namespace
}  // namespace vorelta
