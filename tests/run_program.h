#ifndef VORELTA_TESTS_RUN_PROGRAM_H_
#define VORELTA_TESTS_RUN_PROGRAM_H_

#include <string>
#include <string_view>
#include <vector>

namespace vorelta_test {

/// A temporary directory, created empty and removed with all it holds.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  /// `path()` + "/" + `name`.
  std::string operator/(std::string_view name) const;

  /// Writes `bytes` to the file `name` (relative to the directory).
  void write(std::string_view name, std::string_view bytes) const;
  void makeDirectory(std::string_view name) const;
  void makeSymlink(std::string_view name, std::string_view target) const;

 private:
  std::string path_;
};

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
/// `input` and then closed; standard output is a pipe unless `stdoutPath`
/// names a file to open (created or truncated) in its place, in which case
/// `RunResult::out` stays empty.
/// `userId`, when not -1, is the user the program runs as (for a test run
/// as root that needs permissions to bind).
/// `environment` holds "NAME=value" entries added to the program's own.
struct RunOptions {
  std::string input;
  std::string stdoutPath;
  int userId = -1;
  std::vector<std::string> environment = {};
};

/// Runs the program with `arguments` (argv[1]...) in the directory `cwd`.
/// A run taking more than ten seconds is killed.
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

/// The whole contents of a file (empty when it cannot be read).
std::string readFile(const std::string& path);

}  // namespace vorelta_test

#endif  // VORELTA_TESTS_RUN_PROGRAM_H_
