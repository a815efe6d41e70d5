// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include <windows.h>

#include <cstdlib>
#include <initializer_list>

namespace vorelta {
namespace {

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

// A console handle and the mode it had when the program started.
struct SavedMode {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  bool saved = false;
};

// Standard input, output and error may be one console or none; each is
// put back as it was. Written once at start, read at the end (and from the
// console's control thread, which the end waits for).
SavedMode savedModes[3];

void save(SavedMode& saved, DWORD standardHandle) {
  saved.handle = ::GetStdHandle(standardHandle);
  saved.saved = saved.handle != INVALID_HANDLE_VALUE &&
                saved.handle != nullptr &&
                ::GetConsoleMode(saved.handle, &saved.mode);
}

void restoreAtExit() { restoreConsole(); }

// Ctrl-C, Ctrl-Break and closing the window end the process through the
// default handler, which runs no exit handlers: the modes go back first.
// Registered first, this handler runs after any the program adds later.
BOOL WINAPI restoreOnConsoleEvent(DWORD) {
  restoreConsole();
  return FALSE;
}

}  // namespace

void setUpConsole() {
  save(savedModes[0], STD_INPUT_HANDLE);
  save(savedModes[1], STD_OUTPUT_HANDLE);
  save(savedModes[2], STD_ERROR_HANDLE);
  // The prompt's colours are escape sequences; a console too old for them
  // refuses the mode and shows them as text, which is all it can do.
  for (const SavedMode& output : {savedModes[1], savedModes[2]}) {
    if (output.saved) {
      ::SetConsoleMode(output.handle,
                       output.mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
  }
  std::atexit(restoreAtExit);
  ::SetConsoleCtrlHandler(restoreOnConsoleEvent, TRUE);
}

void restoreConsole() {
  for (const SavedMode& saved : savedModes) {
    if (saved.saved) ::SetConsoleMode(saved.handle, saved.mode);
  }
}

}  // namespace vorelta
