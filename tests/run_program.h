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

/// Whether the program under test is the Windows build (the environment's
/// VORELTA_TEST_PLATFORM is "windows"), run through an emulator such as Wine.
bool testingWindows();

/// What a finished run left behind. `status` is the exit status, or -1 when
/// the program did not exit by itself (killed by a signal or the time-out).
struct RunResult {
  std::string out;
  std::string err;
  int status = -1;
  bool timedOut = false;
};

/// How the run's streams are set up. Standard input is a pipe holding
/// `input` and then closed; standard output is a pipe unless `stdoutPath`
/// names a file to open (created or truncated) in its place, in which case
/// `RunResult::out` stays empty.
/// `userId`, when not -1, is the user the program runs as (for a test run
/// as root that needs permissions to bind).
struct RunOptions {
  std::string input;
  std::string stdoutPath;
  int userId = -1;
};

/// Runs the program with `arguments` (argv[1]...) in the directory `cwd`.
/// A run taking more than ten seconds is killed. The Windows build ends the
/// lines of standard error in CR LF: `err` has them as LF, and any line
/// end without its CR as "<LF without CR>", so that tests compare one text.
RunResult runProgram(const std::string& cwd,
                     const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

/// Runs the program in `cwd` with all three standard streams on one
/// pseudo-terminal in raw mode (so no line-end translation happens), and
/// returns in `out` everything the terminal showed; `err` stays empty.
RunResult runOnTerminal(const std::string& cwd,
                        const std::vector<std::string>& arguments);

/// The whole contents of a file (empty when it cannot be read).
std::string readFile(const std::string& path);

}  // namespace vorelta_test

#endif  // VORELTA_TESTS_RUN_PROGRAM_H_
