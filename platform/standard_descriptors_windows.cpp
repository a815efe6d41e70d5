// SPDX-License-Identifier: MIT
#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace vorelta {
namespace {

bool isOpen(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  return handle != -1 && handle != -2;
}

// The C library may hand the number of a standard descriptor without a
// handle to the next file opened; the null device keeps it taken.
void fillWithNullDevice(int fd) {
  const int opened =
      ::_open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
  if (opened >= 0 && opened != fd) {
    ::_dup2(opened, fd);
    ::_close(opened);
  }
}

int inputError = 0;

}  // namespace

int settleStandardDescriptors() {
  int outputError = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (isOpen(fd)) continue;
    if (fd == 0) inputError = ERROR_INVALID_HANDLE;
    if (fd == 1) outputError = ERROR_INVALID_HANDLE;
    fillWithNullDevice(fd);
  }
  return outputError;
}

int standardInputError() { return inputError; }

}  // namespace vorelta
