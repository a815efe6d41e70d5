// SPDX-License-Identifier: MIT
#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vorelta {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// The null device on `fd`, which is not open: open() gives the lowest
// number free, which is `fd` when those below are open.
void fillWithNullDevice(int fd) {
  const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

int inputError = 0;

}  // namespace

int settleStandardDescriptors() {
  int outputError = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (isOpen(fd)) continue;
    if (fd == 0) inputError = EBADF;
    if (fd == 1) outputError = EBADF;
    fillWithNullDevice(fd);
  }
  return outputError;
}

int standardInputError() { return inputError; }

}  // namespace vorelta
