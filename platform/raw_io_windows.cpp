// SPDX-License-Identifier: MIT
#include "platform/raw_io.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/wide_text_windows.h"

namespace vorelta {
namespace {

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

int lastError() { return static_cast<int>(::GetLastError()); }

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// A console is read as UTF-16 and handed on as UTF-8. A line may come out
// in several reads, so what does not fit the caller's buffer is kept.
class ConsoleInput {
 public:
  ReadResult read(HANDLE console, char* buffer, size_t capacity) {
    while (position_ == pending_.size()) {
      if (ended_) return {};
      if (const int error = readLine(console); error != 0) return {0, error};
    }
    const size_t count = std::min(capacity, pending_.size() - position_);
    pending_.copy(buffer, count, position_);
    position_ += count;
    return ReadResult{count, 0};
  }

 private:
  int readLine(HANDLE console) {
    wchar_t wide[1024];
    DWORD got = 0;
    if (!::ReadConsoleW(console, wide, 1024, &got, nullptr)) {
      return lastError();
    }
    std::wstring text = std::exchange(highSurrogate_, L"");
    text.append(wide, got);
    // A character split between two reads is joined on the next one.
    if (got > 0 && IS_HIGH_SURROGATE(text.back())) {
      highSurrogate_ = text.back();
      text.pop_back();
    }
    // Ctrl-Z typed at the console ends the input, as it does for the C
    // library's console streams; a read of nothing is the end too.
    const size_t ctrlZ = text.find(L'\x1a');
    ended_ = got == 0 || ctrlZ != std::wstring::npos;
    pending_ = toUtf8(std::wstring_view(text).substr(0, ctrlZ));
    position_ = 0;
    return 0;
  }

  std::string pending_;
  size_t position_ = 0;
  std::wstring highSurrogate_;
  bool ended_ = false;
};

int writeToConsole(HANDLE console, std::string_view bytes) {
  std::wstring wide = toWide(bytes);
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    const DWORD size = static_cast<DWORD>(std::min<size_t>(rest.size(), 8192));
    DWORD written = 0;
    if (!::WriteConsoleW(console, rest.data(), size, &written, nullptr)) {
      return lastError();
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    rest.remove_prefix(written);
  }
  return 0;
}

int writeToFile(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD size =
        static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), size, &written, nullptr)) {
      return lastError();
    }
    // No progress and no reason given: stop instead of spinning.
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return 0;
}

bool readsAsOrdinaryFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(file) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

ReadResult readSome(int fd, char* buffer, size_t capacity) {
  const HANDLE handle = handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return {0, ERROR_INVALID_HANDLE};
  if (fd == kStandardInput && isConsole(handle)) {
    static ConsoleInput console;
    return console.read(handle, buffer, capacity);
  }
  const DWORD size = static_cast<DWORD>(std::min<size_t>(capacity, 1 << 20));
  DWORD got = 0;
  if (::ReadFile(handle, buffer, size, &got, nullptr)) return {got, 0};
  // A pipe whose writer is gone has reached its end.
  const int error = lastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {};
  return {0, error};
}

int writeAll(int fd, std::string_view bytes) {
  const HANDLE handle = handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  // A console shows UTF-8 text right only when handed it as UTF-16.
  return isConsole(handle) ? writeToConsole(handle, bytes)
                           : writeToFile(handle, bytes);
}

OpenResult openForReading(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    return OpenResult{-1, ERROR_FILE_NOT_FOUND};
  }
  // Others may go on reading, writing, renaming or deleting the file.
  const HANDLE file =
      ::CreateFileW(toWide(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return OpenResult{-1, lastError()};
  if (!readsAsOrdinaryFile(file)) {
    ::CloseHandle(file);
    return OpenResult{-1, ERROR_NOT_SUPPORTED};
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file),
                                   _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(file);
    return OpenResult{-1, ERROR_TOO_MANY_OPEN_FILES};
  }
  return OpenResult{fd, 0};
}

bool isSameFile(int a, int b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return ::GetFileInformationByHandle(handleOf(a), &first) &&
         ::GetFileInformationByHandle(handleOf(b), &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

int closeFile(int fd) {
  // The C library's descriptor owns the handle and closes it with itself.
  return ::_close(fd) == 0 ? 0 : ERROR_INVALID_HANDLE;
}

std::string errorText(int error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text),
      0, nullptr);
  if (length == 0) return "Unknown error " + std::to_string(error);
  std::string reason = toUtf8(std::wstring_view(text, length));
  ::LocalFree(text);
  // The system's sentences end in a full stop and a line end; a reason in
  // "cannot open PATH: REASON" has neither, as on POSIX.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason;
}

}  // namespace vorelta
