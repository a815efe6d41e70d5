// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_TERMINAL_H_
#define VORELTA_PLATFORM_TERMINAL_H_

namespace vorelta {

/// Whether the file descriptor `fd` refers to a terminal.
bool isTerminal(int fd);

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_TERMINAL_H_
