// SPDX-License-Identifier: MIT
#include "platform/raw_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorelta {
namespace {

// Blocks until a non-blocking `fd` can be read (POLLIN) or written
// (POLLOUT). A hang-up or error also wakes the poll; the next read or write
// then reports it with the proper error number.
int waitUntilReady(int fd, short events) {
  pollfd entry{};
  entry.fd = fd;
  entry.events = events;
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// 0 when `fd` is open on an ordinary file, else the error to report: EISDIR
// for a directory, ENOTSUP ("Operation not supported") for a FIFO, socket
// or device, which this program does not read, or fstat's own error.
int notAnOrdinaryFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return errno;
  }
  if (S_ISREG(info.st_mode)) {
    return 0;
  }
  return S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
}

// Returns 0 or fcntl's error.
int clearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    return errno;
  }
  return 0;
}

}  // namespace

ReadResult readSome(int fd, char* buffer, size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, capacity);
    if (count >= 0) {
      return ReadResult{static_cast<size_t>(count), 0};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const int error = waitUntilReady(fd, POLLIN); error != 0) {
        return ReadResult{0, error};
      }
    } else if (errno != EINTR) {
      return ReadResult{0, errno};
    }
  }
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<size_t>(count));
    } else if (count == 0) {
      // No progress and no reason given: stop instead of spinning.
      return EIO;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const int error = waitUntilReady(fd, POLLOUT); error != 0) {
        return error;
      }
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

OpenResult openForReading(const std::string& path) {
  // The system would cut the name at a NUL and open some other file.
  if (path.find('\0') != std::string::npos) {
    return OpenResult{-1, ENOENT};
  }
  // O_NONBLOCK: a FIFO put where the file was found must not hold the open
  // up; once the file is known to be ordinary, the flag goes again.
  // O_NOCTTY: naming a terminal must not make it this process's controlling
  // one.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return OpenResult{-1, errno};
  }
  // What was opened is checked, not the name: the entry may have been
  // replaced since the search looked at it.
  int error = notAnOrdinaryFile(fd);
  if (error == 0) {
    error = clearNonBlocking(fd);
  }
  if (error != 0) {
    ::close(fd);
    return OpenResult{-1, error};
  }
  return OpenResult{fd, 0};
}

bool isSameFile(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 &&
         S_ISREG(first.st_mode) && S_ISREG(second.st_mode) &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int closeFile(int fd) {
  // Linux releases the descriptor even when close() reports EINTR; a retry
  // could close a descriptor opened meanwhile under the same number.
  if (::close(fd) == 0 || errno == EINTR) {
    return 0;
  }
  return errno;
}

// std::strerror is not thread-safe, but the program has one thread, and it
// avoids the incompatible GNU and XSI forms of strerror_r.
std::string errorText(int error) { return std::strerror(error); }

}  // namespace vorelta
