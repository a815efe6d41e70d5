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

// The console reads a line at a time: Ctrl-Z counts once Enter hands it on.
std::string_view endOfInputKeys() { return "Ctrl-Z, then Enter"; }

}  // namespace vorelta
