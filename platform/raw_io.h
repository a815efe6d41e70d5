// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_RAW_IO_H_
#define VORELTA_PLATFORM_RAW_IO_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace vorelta {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

/// The outcome of a read: `count` bytes, or the system's error number in
/// `error` (0 for success). A count of 0 without an error is the end.
struct ReadResult {
  size_t count = 0;
  int error = 0;
};

/// One read of at most `capacity` bytes, retried when a signal interrupts it
/// and waiting while a non-blocking descriptor has nothing yet.
ReadResult readSome(int fd, char* buffer, size_t capacity);

/// Writes all of `bytes`, going on after short writes and interruptions and
/// waiting while a non-blocking descriptor is full. Returns 0 or the system's
/// error number of the write that failed.
int writeAll(int fd, std::string_view bytes);

/// The outcome of an open: a descriptor, or -1 and the system's error number.
struct OpenResult {
  int fd = -1;
  int error = 0;
};

/// Opens the file at `path` for reading, as bytes, without waiting on it,
/// and then checks what was opened: anything but an ordinary file (a FIFO, a
/// device, a directory put there after the search) is closed again and
/// reported as an error.
OpenResult openForReading(const std::string& path);

/// Whether `a` and `b` are open on the same ordinary file (the same device
/// and inode, or on Windows the same volume and file index).
bool isSameFile(int a, int b);

/// Closes `fd`; returns 0 or the system's error number.
int closeFile(int fd);

/// The system's text for an error number, such as "Permission denied".
std::string errorText(int error);

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_RAW_IO_H_
