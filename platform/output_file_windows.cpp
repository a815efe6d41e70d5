// SPDX-License-Identifier: MIT
#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "platform/raw_io.h"
#include "platform/wide_text_windows.h"

namespace vorelta {
namespace {

// What the console's control thread has to undo: the temporary file of the
// replacement in progress, or the append. Made on first use: the program
// has no static constructors of its own.
std::wstring& pendingStorage() {
  static std::wstring storage;
  return storage;
}
const wchar_t* volatile pendingPath = nullptr;
Append* volatile pendingAppend = nullptr;

// Held by the program's thread while it writes appended text, and taken
// for good by the control thread before it cuts the file back, so that no
// write comes after the cut.
SRWLOCK writing = SRWLOCK_INIT;

int lastError() { return static_cast<int>(::GetLastError()); }

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// The lock that runs of this program take on the file they write: one byte
// far past any end, since a Windows lock also keeps others from reading
// and writing the bytes it covers.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;
constexpr DWORD kLockOffsetLow = 0xfffffff0;

int lockFile(HANDLE file) {
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)
             ? 0
             : lastError();
}

bool setEnd(HANDLE file, uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
         ::SetEndOfFile(file);
}

void cutBack(const Append& append) {
  const HANDLE file = handleOf(append.fd);
  if (append.created) {
    ::DeleteFileW(toWide(append.target).c_str());  // gone once closed
    return;
  }
  if (!setEnd(file, append.start) || append.tail.empty()) return;
  DWORD written = 0;
  ::WriteFile(file, append.tail.data(), static_cast<DWORD>(append.tail.size()),
              &written, nullptr);
}

// Runs on the console's control thread while the program may still be
// writing. A temporary file was opened to be shared for deletion, so it
// goes as soon as the process ends and its handle is closed; appended text
// is cut off once the program's thread is out of its write. FALSE hands
// the event on, to the handlers that end the process.
BOOL WINAPI undoOnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ||
      event == CTRL_CLOSE_EVENT) {
    if (const wchar_t* path = pendingPath) ::DeleteFileW(path);
    if (Append* append = pendingAppend) {
      ::AcquireSRWLockExclusive(&writing);
      cutBack(*append);
    }
  }
  return FALSE;
}

void undoOnConsoleEvents() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ::SetConsoleCtrlHandler(undoOnConsoleEvent, TRUE);
}

// ".NAME.vorelta-XXXXXX" in the directory of `target`, XXXXXX from `seed`.
std::wstring temporaryName(const std::wstring& target, unsigned seed) {
  const size_t separator = target.find_last_of(L"/\\:");
  const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
  std::wstring_view name = std::wstring_view(target).substr(nameStart);
  name = name.substr(0, 200);
  wchar_t suffix[16];
  std::swprintf(suffix, 16, L"%06x", seed & 0xffffff);
  std::wstring made = target.substr(0, nameStart);
  made += L".";
  made += name;
  made += L".vorelta-";
  made += suffix;
  return made;
}

// `path` made absolute: ReplaceFile puts a file of its own beside the
// target, and Wine finds no directory in a bare name.
std::wstring fullPath(const std::wstring& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length =
      ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

bool isOrdinary(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return ::GetFileType(file) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Opens the existing target and waits for its lock; 0 when there is none.
int takeTarget(Replacement& replacement, const std::wstring& target) {
  const HANDLE file = ::CreateFileW(
      target.c_str(), GENERIC_READ,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const int error = lastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  int error = 0;
  if (!isOrdinary(file, info)) {
    error = ERROR_NOT_SUPPORTED;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = ERROR_ACCESS_DENIED;  // as the shell's ">" refuses it
  } else if (info.nNumberOfLinks > 1) {
    error = kCannotKeepLinks;
  } else {
    error = lockFile(file);
  }
  replacement.lockFd =
      ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY);
  if (replacement.lockFd < 0) {
    ::CloseHandle(file);
    return ERROR_TOO_MANY_OPEN_FILES;
  }
  if (error != 0) return error;
  replacement.existed = true;
  replacement.size =
      (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  replacement.modified = static_cast<int64_t>(
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  return 0;
}

bool unchangedTarget(const Replacement& replacement) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handleOf(replacement.lockFd), &info)) {
    return false;
  }
  const uint64_t size =
      (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  const int64_t modified = static_cast<int64_t>(
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  return size == replacement.size && modified == replacement.modified &&
         isFileAt(replacement.lockFd, replacement.target);
}

void letGo(int& fd) {
  if (fd >= 0) ::_close(fd);  // the lock goes with it
  fd = -1;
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
  if (const int error = takeTarget(replacement, target); error != 0) {
    letGo(replacement.lockFd);
    replacement.error = error;
    return replacement;
  }
  undoOnConsoleEvents();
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
    letGo(replacement.lockFd);
    return replacement;
  }
  pendingStorage() = name;
  pendingPath = pendingStorage().c_str();
  replacement.temporary = toUtf8(name);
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
  if (replacement.existed && !unchangedTarget(replacement)) {
    return failedWith(replacement, kFileChanged);
  }
  const std::wstring temporary = fullPath(toWide(replacement.temporary));
  const std::wstring target = fullPath(toWide(replacement.target));
  // ReplaceFile gives the new file the old one's security descriptor,
  // attributes and streams; a new target is only a rename.
  const bool moved =
      replacement.existed
          ? ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                           REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)
          : ::MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_WRITE_THROUGH);
  if (!moved) return failedWith(replacement, lastError());
  pendingPath = nullptr;
  replacement.temporary.clear();
  letGo(replacement.lockFd);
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
  letGo(replacement.lockFd);
}

Append beginAppend(const std::string& path) {
  Append append;
  append.target = path;
  if (path.find('\0') != std::string::npos) {
    append.error = ERROR_FILE_NOT_FOUND;
    return append;
  }
  const std::wstring target = toWide(path);
  // Not shared for deletion: no one can rename another file over it while
  // the text is added. One made here is, so that an interrupt can remove
  // it again.
  HANDLE file = ::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE && lastError() == ERROR_FILE_NOT_FOUND) {
    file = ::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    append.created = file != INVALID_HANDLE_VALUE;
  }
  if (file == INVALID_HANDLE_VALUE) {
    append.error = lastError();
    return append;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  int error = isOrdinary(file, info) ? lockFile(file) : ERROR_NOT_SUPPORTED;
  append.fd =
      ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
  if (append.fd < 0) {
    ::CloseHandle(file);
    error = ERROR_TOO_MANY_OPEN_FILES;
  }
  if (error != 0) {
    if (append.created) ::DeleteFileW(target.c_str());
    letGo(append.fd);
    append.error = error;
  }
  return append;
}

int appendFrom(Append& append, uint64_t start, uint64_t oldSize) {
  if (append.fd < 0) return ERROR_INVALID_HANDLE;
  append.start = start;
  append.tail.clear();
  const HANDLE file = handleOf(append.fd);
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(start);
  if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return lastError();
  if (oldSize > start) {
    append.tail.resize(static_cast<size_t>(oldSize - start));
    size_t got = 0;
    while (got < append.tail.size()) {
      const ReadResult read = readSome(append.fd, append.tail.data() + got,
                                       append.tail.size() - got);
      if (read.error != 0) return read.error;
      if (read.count == 0) return ERROR_HANDLE_EOF;
      got += read.count;
    }
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return lastError();
  }
  undoOnConsoleEvents();
  pendingAppend = &append;
  return 0;
}

int writeAppended(Append& append, std::string_view text) {
  ::AcquireSRWLockExclusive(&writing);
  const int error = writeAll(append.fd, text);
  ::ReleaseSRWLockExclusive(&writing);
  return error;
}

int commitAppend(Append& append, uint64_t newSize) {
  if (append.fd < 0) return ERROR_INVALID_HANDLE;
  int error = writeAppended(append, append.tail);
  const HANDLE file = handleOf(append.fd);
  LARGE_INTEGER size{};
  if (error == 0 && !::FlushFileBuffers(file)) error = lastError();
  // No rename can have come between; a writer that ignores the lock can.
  if (error == 0 && (!::GetFileSizeEx(file, &size) ||
                     static_cast<uint64_t>(size.QuadPart) != newSize)) {
    error = kFileChanged;
  }
  if (error != 0) {
    abandonAppend(append);
    return error;
  }
  pendingAppend = nullptr;
  letGo(append.fd);
  return 0;
}

void abandonAppend(Append& append) {
  if (append.fd < 0) return;
  ::AcquireSRWLockExclusive(&writing);
  const bool written = pendingAppend == &append;
  pendingAppend = nullptr;
  ::ReleaseSRWLockExclusive(&writing);
  if (written || append.created) cutBack(append);
  letGo(append.fd);
}

void abandonPendingReplacement() {
  if (const wchar_t* path = pendingPath) ::DeleteFileW(path);
  pendingPath = nullptr;
  if (Append* append = pendingAppend) cutBack(*append);
  pendingAppend = nullptr;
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
