// SPDX-License-Identifier: MIT
#include "platform/directory_search.h"

#include <windows.h>

#include <string>
#include <utility>

#include "platform/wide_text_windows.h"

namespace vorelta {
namespace {

// Hidden and system files are kept out of sight, as Explorer and "dir"
// keep them; directories (junctions among them) and devices are no files.
constexpr DWORD kNotAnOrdinaryFile =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
    FILE_ATTRIBUTE_DEVICE;

// The directory part as the user wrote it: up to the last "/" or "\", or
// a drive such as "C:" alone, which names that drive's current directory.
size_t directoryPartLength(std::string_view pattern) {
  const size_t separator = pattern.find_last_of("/\\");
  if (separator != std::string_view::npos) return separator + 1;
  return pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
}

// A symbolic link counts as what it finally names, as on POSIX: a link to
// a file is one, a dangling link or one to a directory is not.
bool namesAnOrdinaryFile(const WIN32_FIND_DATAW& entry,
                         const std::string& path) {
  if ((entry.dwFileAttributes & kNotAnOrdinaryFile) != 0) return false;
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return true;
  }
  const HANDLE target = ::CreateFileW(
      toWide(path).c_str(), 0,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool isFile = ::GetFileInformationByHandle(target, &info) &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  ::CloseHandle(target);
  return isFile;
}

}  // namespace

// The system matches the wildcards, as every Windows program does:
// case-insensitively, "*" and "?" only in the last component.
std::optional<FoundFile> findFirstFile(std::string_view pattern) {
  const std::string_view prefix =
      pattern.substr(0, directoryPartLength(pattern));
  if (prefix.size() == pattern.size() ||
      pattern.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  WIN32_FIND_DATAW entry{};
  const HANDLE search =
      ::FindFirstFileExW(toWide(pattern).c_str(), FindExInfoBasic, &entry,
                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FoundFile> found;
  do {
    std::string name = toUtf8(entry.cFileName);
    std::string path = std::string(prefix).append(name);
    if (namesAnOrdinaryFile(entry, path)) {
      found = FoundFile{std::move(name), std::move(path)};
    }
  } while (!found && ::FindNextFileW(search, &entry));
  ::FindClose(search);
  return found;
}

}  // namespace vorelta
