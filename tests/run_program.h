// SPDX-License-Identifier: MIT
#ifndef VORELTA_TESTS_RUN_PROGRAM_H_
#define VORELTA_TESTS_RUN_PROGRAM_H_

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"

namespace vorelta_test {

/// Whether the program under test is the Windows build (the environment's
/// VORELTA_TEST_PLATFORM is "windows"), run through an emulator such as Wine.
bool testingWindows();

/// The program's text for the POSIX error `error`: strerror's, or under
/// Wine the text of the Windows error that Wine makes of it.
std::string errorReason(int error);

/// What a finished run left behind. `status` is the exit status, or -1 when
/// the program did not exit by itself (killed by a signal or the time-out);
/// `signal` is then the signal that ended it.
struct RunResult {
  std::string out;
  std::string err;
  int status = -1;
  int signal = 0;
  bool timedOut = false;
};

/// How the run's streams are set up. Standard input is a pipe holding
/// `input` and then closed, unless `stdinPath` names a file to read in its
/// place; standard output is a pipe unless `stdoutPath` names a file to open
/// (created or truncated, or appended to with `appendToStdout`) in its
/// place, in which case `RunResult::out` stays empty.
/// `environment` holds "NAME=value" entries added to the program's own.
struct RunOptions {
  std::string input;
  std::string stdoutPath;
  /// The user the program runs as, when not -1 (for a test run as root that
  /// needs permissions to bind).
  int userId = -1;
  std::string stdinPath = {};
  bool appendToStdout = false;
  /// The reader of the standard output pipe has closed it before the
  /// program starts, and the program starts with SIGPIPE ignored, as under
  /// many process supervisors: its writes fail with EPIPE.
  bool stdoutClosedByReader = false;
  /// When not 0, the program's address space is limited to this many bytes.
  size_t memoryLimit = 0;
  /// The program starts with standard output closed.
  bool stdoutClosed = false;
  /// The program starts with standard input closed.
  bool stdinClosed = false;
  /// When not 0, the program may write files of at most this many bytes.
  size_t fileSizeLimit = 0;
  /// When not 0, sent to the program once its standard error has shown
  /// `signalAfter`.
  int signal = 0;
  std::string signalAfter = {};
  /// Words put before the program (and after VORELTA_TEST_LAUNCHER's), such
  /// as a tracer.
  std::vector<std::string> wrapper = {};
  std::vector<std::string> environment = {};
  /// When not 0, `input` goes into the pipe in pieces of this many bytes,
  /// each once the program has taken the one before, so that each of its
  /// reads gets one piece.
  size_t inputPiece = 0;
};

/// Whether the program runs as built, so that limits on its memory measure
/// the program itself: no launcher, no sanitizer.
bool runsNatively();

/// Runs the program with `arguments` (argv[1]...) in the directory `cwd`.
/// A run taking longer than the time limit is killed: ten seconds, or the
/// number of seconds VORELTA_TEST_TIME_LIMIT gives (slow launchers need more).
/// The Windows build ends the lines of standard error in CR LF: `err` has
/// them as LF, and any line end without its CR as "<LF without CR>", so that
/// tests compare one text.
RunResult runProgram(const std::string& cwd,
                     const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

/// For a run on a terminal: entries added to the environment as for
/// RunOptions, and a signal sent to the program once the terminal has shown
/// `signalAfter` (no signal when it is 0).
struct TerminalOptions {
  std::vector<std::string> environment = {};
  std::string signalAfter;
  int signal = 0;
};

/// Runs the program in `cwd` with all three standard streams on one
/// pseudo-terminal in raw mode (so no line-end translation happens), and
/// returns in `out` everything the terminal showed; `err` stays empty.
RunResult runOnTerminal(const std::string& cwd,
                        const std::vector<std::string>& arguments,
                        const TerminalOptions& options = {});

}  // namespace vorelta_test

#endif  // VORELTA_TESTS_RUN_PROGRAM_H_
