// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_CONSOLE_H_
#define VORELTA_PLATFORM_CONSOLE_H_

namespace vorelta {

/// Prepares the console the program talks to. On Windows: remembers the
/// console's modes, turns on escape sequences (the prompt's colours) where
/// the console supports them, and puts the modes back at a normal end. A
/// terminal on POSIX needs nothing.
void setUpConsole();

/// Puts the console's modes back as setUpConsole found them, for the ends
/// that bypass a normal exit (a stop, an interrupt). Safe to call again.
void restoreConsole();

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_CONSOLE_H_
