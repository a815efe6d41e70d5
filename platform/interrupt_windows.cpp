#include "platform/interrupt.h"

#include <windows.h>

#include "platform/console.h"
#include "platform/raw_io.h"

namespace vorelta {
namespace {

std::string_view textToWrite;

// Runs on a thread of its own that the console starts. Returning FALSE
// hands the event on to the default handler, which ends the process as
// Ctrl-C always does (STATUS_CONTROL_C_EXIT).
BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ||
      event == CTRL_CLOSE_EVENT) {
    if (!textToWrite.empty()) writeAll(kStandardError, textToWrite);
    restoreConsole();
  }
  return FALSE;
}

}  // namespace

void resetTerminalOnInterrupt(std::string_view resetText) {
  textToWrite = resetText;
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

}  // namespace vorelta
