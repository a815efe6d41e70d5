// SPDX-License-Identifier: MIT
#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

namespace vorelta {

// Only a console has a console mode: a file, a pipe and NUL (a character
// device, which the C library's isatty would count) do not.
bool isTerminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)),
                          &mode) != 0;
}

}  // namespace vorelta
