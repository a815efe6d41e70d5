// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_INTERRUPT_H_
#define VORELTA_PLATFORM_INTERRUPT_H_

#include <string_view>

namespace vorelta {

/// From now on, an interrupt (SIGINT or SIGTERM; on Windows the console's
/// Ctrl-C, Ctrl-Break and close events) first writes `resetText` to standard
/// error and then ends the process as that interrupt does by default. The
/// text must stay valid until the process ends; an empty one writes nothing.
void resetTerminalOnInterrupt(std::string_view resetText);

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_INTERRUPT_H_
