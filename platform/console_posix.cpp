// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include <signal.h>
#include <unistd.h>

namespace vorelta {

// Not a terminal (ENOTTY) and not open at all (EBADF) both mean the output
// is not interactive, so isatty's error needs no further look.
bool isTerminal(int fd) { return ::isatty(fd) == 1; }

// At the start of a line; elsewhere it hands on the line typed so far.
bool canPrompt() { return true; }

std::string_view endOfInputKeys() { return "Ctrl-D"; }

bool dialogueLinesEndInCrLf() { return false; }

void setUpConsole() {}
void restoreConsole() {}

namespace {

// Set once, before the handlers are installed, and only read by them.
const char* resetData = nullptr;
size_t resetSize = 0;

// Only async-signal-safe work: one write, then the signal again. The
// handler is installed with SA_RESETHAND, so the default action is already
// back in place, and the signal raised here stays blocked until the handler
// returns; then it ends the process with the status of that signal.
extern "C" void resetAndRaise(int signal) {
  if (resetSize != 0) {
    // Nothing can be done about a failed write at this point.
    [[maybe_unused]] ssize_t written = ::write(2, resetData, resetSize);
  }
  ::raise(signal);
}

void resetOn(int signal) {
  struct sigaction previous {};
  // sigaction fails only for an invalid signal number or handler.
  ::sigaction(signal, nullptr, &previous);
  // A signal ignored by whoever started us (nohup, a background job of a
  // shell without job control) stays ignored.
  if (previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = resetAndRaise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void resetTerminalOnInterrupt(std::string_view resetText) {
  resetData = resetText.data();
  resetSize = resetText.size();
  resetOn(SIGINT);
  resetOn(SIGTERM);
}

}  // namespace vorelta
