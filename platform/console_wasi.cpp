// SPDX-License-Identifier: MIT
#include <unistd.h>

#include "platform/console.h"

namespace vorelta {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

bool dialogueLinesEndInCrLf() { return false; }

void setUpConsole() {}
void restoreConsole() {}

// WebAssembly has no signals: a page or Node ends the program by dropping
// its instance, and the page's output is no terminal whose colours could be
// left changed.
void resetTerminalOnInterrupt(std::string_view) {}

bool canPrompt() { return false; }

std::string_view endOfInputKeys() { return "Ctrl-D"; }

}  // namespace vorelta
