// SPDX-License-Identifier: MIT
#include "platform/interrupt.h"

namespace vorelta {

// WebAssembly has no signals: a page or Node ends the program by dropping
// its instance, and the page's output is no terminal whose colours could be
// left changed.
void resetTerminalOnInterrupt(std::string_view) {}

}  // namespace vorelta
