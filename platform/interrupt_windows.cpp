// SPDX-License-Identifier: MIT
#include "platform/interrupt.h"

#include <windows.h>

#include "platform/raw_io.h"

namespace vorelta {
namespace {

std::string_view textToWrite;

// Runs on a thread of its own that the console starts, while the console
// still takes escape sequences. Returning FALSE hands the event on: to the
// handler that puts the console's modes back (see setUpConsole), then to
// the default one, which ends the process as Ctrl-C always does.
BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ||
      event == CTRL_CLOSE_EVENT) {
    if (!textToWrite.empty()) writeAll(kStandardError, textToWrite);
  }
  return FALSE;
}

}  // namespace

void resetTerminalOnInterrupt(std::string_view resetText) {
  textToWrite = resetText;
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

}  // namespace vorelta
