// SPDX-License-Identifier: MIT
#include "platform/terminal.h"

#include <unistd.h>

namespace vorelta {

// Not a terminal (ENOTTY) and not open at all (EBADF) both mean the output
// is not interactive, so isatty's error needs no further look.
bool isTerminal(int fd) { return ::isatty(fd) == 1; }

// At the start of a line; elsewhere it hands on the line typed so far.
std::string_view endOfInputKeys() { return "Ctrl-D"; }

}  // namespace vorelta
