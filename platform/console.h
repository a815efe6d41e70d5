// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_CONSOLE_H_
#define VORELTA_PLATFORM_CONSOLE_H_

#include <string_view>

namespace vorelta {

/// The console the program talks to: what it is, how it is set up, and
/// what an interrupt leaves of it.

/// Whether the file descriptor `fd` refers to a terminal (on Windows, a
/// console).
bool isTerminal(int fd);

/// Whether someone may be there to answer a prompt: not on a web page,
/// which gives the program its text on standard input.
bool canPrompt();

/// The keys that end the input typed at a terminal, as a user is told them.
std::string_view endOfInputKeys();

/// Whether the dialogue on standard error ends its lines in CR LF, as a
/// Windows console program does (the records keep their own bytes).
bool dialogueLinesEndInCrLf();

/// Prepares the console. On Windows: remembers the console's modes, turns
/// on escape sequences (the prompt's colours) where the console supports
/// them, and puts the modes back at a normal end and at an interrupt. A
/// terminal on POSIX needs nothing.
void setUpConsole();

/// Puts the console's modes back as setUpConsole found them, for the ends
/// that bypass a normal exit (a stop, an interrupt). Safe to call again.
void restoreConsole();

/// From now on, an interrupt (SIGINT or SIGTERM; on Windows the console's
/// Ctrl-C, Ctrl-Break and close events) first writes `resetText` to standard
/// error, then puts the console back, and then ends the process as that
/// interrupt does by default. The text must stay valid until the process
/// ends; an empty one writes nothing.
void resetTerminalOnInterrupt(std::string_view resetText);

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_CONSOLE_H_
