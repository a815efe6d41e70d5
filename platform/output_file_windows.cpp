// SPDX-License-Identifier: MIT
#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "platform/wide_text_windows.h"

namespace vorelta {
namespace {

// The temporary file of the replacement in progress, for the console's
// control thread: set once the file exists, cleared once it is gone.
// Made on first use: the program has no static constructors of its own.
std::wstring& pendingStorage() {
  static std::wstring storage;
  return storage;
}
const wchar_t* volatile pendingPath = nullptr;

int lastError() { return static_cast<int>(::GetLastError()); }

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// Runs on the console's control thread while the program may still be
// writing: the file was opened to be shared for deletion, so it goes as
// soon as the process ends and its handle is closed. FALSE hands the event
// on, to the handlers that end the process.
BOOL WINAPI removeOnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ||
      event == CTRL_CLOSE_EVENT) {
    if (const wchar_t* path = pendingPath) ::DeleteFileW(path);
  }
  return FALSE;
}

void removeOnConsoleEvents() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ::SetConsoleCtrlHandler(removeOnConsoleEvent, TRUE);
}

// ".NAME.vorelta-XXXXXX" in the directory of `target`, XXXXXX from `seed`.
std::wstring temporaryName(const std::wstring& target, unsigned seed) {
  const size_t separator = target.find_last_of(L"/\\:");
  const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
  std::wstring_view name = std::wstring_view(target).substr(nameStart);
  name = name.substr(0, 200);
  wchar_t suffix[16];
  std::swprintf(suffix, 16, L"%06x", seed & 0xffffff);
  return target.substr(0, nameStart) + L"." + std::wstring(name) +
         L".vorelta-" + suffix;
}

// 0 when `path` names an ordinary file or nothing; else the error to report.
int notAnOrdinaryFile(const std::wstring& path, bool& exists) {
  const HANDLE file = ::CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const int error = lastError();
    exists = false;
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  exists = true;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ordinary = ::GetFileType(file) == FILE_TYPE_DISK &&
                        ::GetFileInformationByHandle(file, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  ::CloseHandle(file);
  return ordinary ? 0 : ERROR_NOT_SUPPORTED;
}

int failedWith(Replacement& replacement, int error) {
  abandonReplacement(replacement);
  return error;
}

}  // namespace

Replacement beginReplacement(const std::string& path) {
  Replacement replacement;
  replacement.target = path;
  if (path.find('\0') != std::string::npos) {
    replacement.error = ERROR_FILE_NOT_FOUND;
    return replacement;
  }
  const std::wstring target = toWide(path);
  bool exists = false;
  if (const int error = notAnOrdinaryFile(target, exists); error != 0) {
    replacement.error = error;
    return replacement;
  }
  removeOnConsoleEvents();
  unsigned seed = ::GetCurrentProcessId() * 2654435761u ^ ::GetTickCount();
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring name;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE;
       ++attempt, seed = seed * 1103515245u + 12345u) {
    name = temporaryName(target, seed >> 4);
    // Shared for deletion, so that an interrupt can remove it while it is
    // still open here.
    file = ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE,
                         FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && lastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    replacement.error = lastError();
    return replacement;
  }
  pendingStorage() = name;
  pendingPath = pendingStorage().c_str();
  replacement.temporary = toUtf8(name);
  replacement.existed = exists;
  replacement.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file),
                                     _O_WRONLY | _O_BINARY);
  if (replacement.fd < 0) {
    ::CloseHandle(file);
    replacement.error = failedWith(replacement, ERROR_TOO_MANY_OPEN_FILES);
  }
  return replacement;
}

int commitReplacement(Replacement& replacement) {
  if (replacement.fd < 0) return ERROR_INVALID_HANDLE;
  if (!::FlushFileBuffers(handleOf(replacement.fd))) {
    return failedWith(replacement, lastError());
  }
  ::_close(replacement.fd);
  replacement.fd = -1;
  const std::wstring temporary = toWide(replacement.temporary);
  const std::wstring target = toWide(replacement.target);
  // The attributes of the file replaced (hidden, archive) go on; a
  // read-only file is not replaced, and the move says so.
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    ::SetFileAttributesW(temporary.c_str(), attributes);
  }
  if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failedWith(replacement, lastError());
  }
  pendingPath = nullptr;
  replacement.temporary.clear();
  return 0;
}

void abandonReplacement(Replacement& replacement) {
  if (replacement.fd >= 0) ::_close(replacement.fd);
  replacement.fd = -1;
  if (!replacement.temporary.empty()) {
    ::DeleteFileW(toWide(replacement.temporary).c_str());
    replacement.temporary.clear();
    pendingPath = nullptr;
  }
}

void abandonPendingReplacement() {
  if (const wchar_t* path = pendingPath) ::DeleteFileW(path);
  pendingPath = nullptr;
}

bool isFileAt(int fd, const std::string& path) {
  if (path.find('\0') != std::string::npos) return false;
  const HANDLE file = ::CreateFileW(
      toWide(path).c_str(), 0,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION named{};
  BY_HANDLE_FILE_INFORMATION opened{};
  const bool same = ::GetFileInformationByHandle(file, &named) &&
                    ::GetFileInformationByHandle(handleOf(fd), &opened) &&
                    named.dwVolumeSerialNumber == opened.dwVolumeSerialNumber &&
                    named.nFileIndexHigh == opened.nFileIndexHigh &&
                    named.nFileIndexLow == opened.nFileIndexLow;
  ::CloseHandle(file);
  return same;
}

}  // namespace vorelta
