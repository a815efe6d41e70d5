// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_TERMINAL_H_
#define VORELTA_PLATFORM_TERMINAL_H_

#include <string_view>

namespace vorelta {

/// Whether the file descriptor `fd` refers to a terminal.
bool isTerminal(int fd);

/// The keys that end the input typed at a terminal, as a user is told them.
std::string_view endOfInputKeys();

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_TERMINAL_H_
