// SPDX-License-Identifier: MIT
#include "platform/directory_search.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/wide_text_windows.h"

namespace vorelta {
namespace {

// Each test runs in a fresh directory of its own, the current directory
// while it runs.
class DirectorySearchTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
    root_ =
        std::wstring(temp) + L"vorelta-" +
        std::to_wstring(::GetCurrentProcessId()) + L"-" +
        toWide(testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(::CreateDirectoryW(root_.c_str(), nullptr));
    ASSERT_TRUE(::SetCurrentDirectoryW(root_.c_str()));
  }

  void TearDown() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    ::SetCurrentDirectoryW(temp);
    removeTree(root_);
  }

  static void makeFile(const std::string& name, DWORD attributes = 0) {
    const std::wstring wide = toWide(name);
    const HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    ::CloseHandle(file);
    if (attributes != 0) {
      ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), attributes)) << name;
    }
  }

  static void makeDirectory(const std::string& name) {
    ASSERT_TRUE(::CreateDirectoryW(toWide(name).c_str(), nullptr)) << name;
  }

  std::wstring root_;

 private:
  static void removeTree(const std::wstring& directory) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search =
        ::FindFirstFileW((directory + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = directory + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          removeTree(path);
        } else {
          ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(path.c_str());
        }
      } while (::FindNextFileW(search, &entry));
      ::FindClose(search);
    }
    ::RemoveDirectoryW(directory.c_str());
  }
};

std::string nameFound(std::string_view pattern) {
  const std::optional<FoundFile> found = findFirstFile(pattern);
  return found ? found->name : "(none)";
}

std::string pathFound(std::string_view pattern) {
  const std::optional<FoundFile> found = findFirstFile(pattern);
  return found ? found->path : "(none)";
}

TEST_F(DirectorySearchTest, OnlyOrdinaryVisibleFilesMatch) {
  makeFile("plain.txt");
  makeFile("readonly.txt", FILE_ATTRIBUTE_READONLY);
  makeFile("archived.txt", FILE_ATTRIBUTE_ARCHIVE);
  makeFile("hidden.txt", FILE_ATTRIBUTE_HIDDEN);
  makeFile("system.txt", FILE_ATTRIBUTE_SYSTEM);
  makeFile("both.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  makeDirectory("folder.txt");
  struct Case {
    const char* pattern;
    const char* found;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"readonly.txt", "readonly.txt"},
      {"archived.txt", "archived.txt"},
      {"hidden.txt", "(none)"},
      {"system.txt", "(none)"},
      {"both.txt", "(none)"},
      {"folder.txt", "(none)"},
      {"h*.txt", "(none)"},
      {"f*", "(none)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameFound(c.pattern), c.found) << c.pattern;
  }
}

TEST_F(DirectorySearchTest, MatchesAsWindowsDoes) {
  makeFile("Good.Txt");
  makeFile("[ab].dat");
  makeDirectory("Sub");
  makeFile("Sub\\inner.mon");
  struct Case {
    const char* pattern;
    const char* name;  // the name as the directory holds it
    const char* path;  // the directory part as written, then the name
  };
  const Case cases[] = {
      {"good.txt", "Good.Txt", "Good.Txt"},
      {"GOOD.TXT", "Good.Txt", "Good.Txt"},
      {"*.TXT", "Good.Txt", "Good.Txt"},
      {"g??d.*", "Good.Txt", "Good.Txt"},
      {"[ab].dat", "[ab].dat", "[ab].dat"},
      {"a.dat", "(none)", "(none)"},
      {"sub\\*.mon", "inner.mon", "sub\\inner.mon"},
      {"sub/*.mon", "inner.mon", "sub/inner.mon"},
      {".\\SUB/INNER.MON", "inner.mon", ".\\SUB/inner.mon"},
      {"s?b\\inner.mon", "(none)", "(none)"},
      {"sub\\", "(none)", "(none)"},
      {"sub/", "(none)", "(none)"},
      {"none\\inner.mon", "(none)", "(none)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameFound(c.pattern), c.name) << c.pattern;
    EXPECT_EQ(pathFound(c.pattern), c.path) << c.pattern;
  }
}

TEST_F(DirectorySearchTest, ADriveAloneNamesItsCurrentDirectory) {
  makeFile("modes.txt");
  const std::string drive = toUtf8(root_.substr(0, 2));  // such as "C:"
  ASSERT_EQ(drive[1], ':');
  EXPECT_EQ(pathFound(drive + "modes.txt"), drive + "modes.txt");
  EXPECT_EQ(pathFound(drive + "*.txt"), drive + "modes.txt");
  EXPECT_EQ(nameFound(drive), "(none)");
  const std::string absolute = toUtf8(root_) + "\\MODES.*";
  EXPECT_EQ(pathFound(absolute), toUtf8(root_) + "\\modes.txt");
}

TEST_F(DirectorySearchTest, NamesBeyondAscii) {
  makeFile(
      "\xc3\x9c"
      "bersicht \xc3\x9f.txt");  // Übersicht ß
  makeFile("\xe3\x83\xa2\xe3\x83\x8b\xe3\x82\xbf\xe3\x83\xbc.mon");  // モニター
  EXPECT_EQ(nameFound("\xc3\xbc"
                      "bersicht*"),  // übersicht*
            "\xc3\x9c"
            "bersicht \xc3\x9f.txt");
  EXPECT_EQ(nameFound("*.mon"),
            "\xe3\x83\xa2\xe3\x83\x8b\xe3\x82\xbf\xe3\x83\xbc.mon");
  EXPECT_EQ(nameFound("\xe3\x83\xa2*"),
            "\xe3\x83\xa2\xe3\x83\x8b\xe3\x82\xbf\xe3\x83\xbc.mon");
}

TEST_F(DirectorySearchTest, ANulInThePatternFindsNothing) {
  makeFile("a.txt");
  EXPECT_EQ(nameFound(std::string_view("a.txt\0b", 7)), "(none)");
  EXPECT_EQ(nameFound(""), "(none)");
}

}  // namespace
}  // namespace vorelta
