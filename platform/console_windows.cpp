// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <initializer_list>

#include "platform/raw_io.h"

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

// What an interrupt writes before the console is put back; set once.
std::string_view resetText;

void restoreAtExit() { restoreConsole(); }

// Ctrl-C, Ctrl-Break and closing the window end the process through the
// default handler, which runs no exit handlers. This one runs first, on a
// thread of its own that the console starts: it writes the reset text while
// the console still takes escape sequences, then puts the modes back, and
// returning FALSE hands the event on to the default handler, which ends the
// process as Ctrl-C always does.
BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ||
      event == CTRL_CLOSE_EVENT) {
    if (!resetText.empty()) writeAll(kStandardError, resetText);
  }
  restoreConsole();
  return FALSE;
}

}  // namespace

bool canPrompt() { return true; }

std::string_view endOfInputKeys() { return "Ctrl-Z, then Enter"; }

bool dialogueLinesEndInCrLf() { return true; }

// Only a console has a console mode: a file, a pipe and NUL (a character
// device, which the C library's isatty would count) do not.
bool isTerminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)),
                          &mode) != 0;
}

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
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void restoreConsole() {
  for (const SavedMode& saved : savedModes) {
    if (saved.saved) ::SetConsoleMode(saved.handle, saved.mode);
  }
}

void resetTerminalOnInterrupt(std::string_view text) { resetText = text; }

}  // namespace vorelta
