// SPDX-License-Identifier: MIT
#include "tests/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace vorelta_test {
namespace {

std::chrono::seconds timeLimit() {
  const char* limit = std::getenv("VORELTA_TEST_TIME_LIMIT");
  const long seconds = limit != nullptr ? std::atol(limit) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 10);
}

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// A child that stops reading its input must not take the test down with a
// SIGPIPE while the rest of the input is being written.
void ignoreBrokenPipes() {
  static const bool ignored = [] {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGPIPE, &action, nullptr) == 0;
  }();
  if (!ignored) fail("sigaction");
}

// argv for execv, pointing into `storage`; built before fork so that the
// child only calls what is safe between fork and exec.
std::vector<char*> argumentVector(std::vector<std::string>& storage) {
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

// VORELTA_TEST_LAUNCHER, when set, is a command that the program runs
// under, its words separated by blanks: an emulator ("qemu-aarch64 -L /usr/…",
// wine) or a checker such as valgrind.
std::vector<std::string> launcherWords() {
  std::vector<std::string> words;
  const char* launcher = std::getenv("VORELTA_TEST_LAUNCHER");
  std::string_view rest = launcher != nullptr ? launcher : "";
  while (!rest.empty()) {
    size_t end = rest.find(' ');
    if (end != 0) words.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return words;
}

std::vector<std::string> commandLine(
    const std::vector<std::string>& args,
    const std::vector<std::string>& wrapper = {}) {
  std::vector<std::string> line = launcherWords();
  line.insert(line.end(), wrapper.begin(), wrapper.end());
  line.push_back(VORELTA_BINARY);
  line.insert(line.end(), args.begin(), args.end());
  return line;
}

// The test's own environment with `extra` ("NAME=value") after it; the
// strings are kept in `storage`, which must outlive the exec. A NO_COLOR of
// whoever runs the tests is left out: the expected dialogue has colours.
std::vector<char*> environmentVector(const std::vector<std::string>& extra,
                                     std::vector<std::string>& storage) {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with("NO_COLOR=")) {
      storage.emplace_back(*entry);
    }
  }
  storage.insert(storage.end(), extra.begin(), extra.end());
  return argumentVector(storage);
}

[[noreturn]] void execInChild(const std::string& cwd,
                              const std::vector<char*>& argv,
                              const std::vector<char*>& envp) {
  // execvpe: a launcher is found on the PATH; the program's path is absolute.
  if (::chdir(cwd.c_str()) == 0) ::execvpe(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The child's status once it has ended; kills it first on a time-out.
void collect(pid_t pid, bool kill, RunResult& result) {
  if (kill) {
    ::kill(pid, SIGKILL);
    result.timedOut = true;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) fail("waitpid");
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

int millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Appends what `fd` has to `sink`; closes it at the end of its data (or on
// the EIO a pty master gives once the other side is gone).
void drain(int& fd, std::string& sink) {
  char buffer[4096];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    sink.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    closeIfOpen(fd);
  }
}

// CR LF to LF; a bare LF is marked, so that a comparison shows it.
std::string withoutCrLf(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      result += "<LF without CR>";
    }
    result += text[i];
  }
  return result;
}

// What the child sets up between fork and exec: only calls that are safe
// there. Returns false when one fails.
bool setUpChild(const RunOptions& options, int stdinFd, int stdoutFd,
                int stderrFd) {
  if (::dup2(stdinFd, 0) < 0 || ::dup2(stdoutFd, 1) < 0 ||
      ::dup2(stderrFd, 2) < 0) {
    return false;
  }
  if (options.stdoutClosed) ::close(1);
  if (options.stdinClosed) ::close(0);
  // The test process ignores SIGPIPE; the program gets the usual default
  // unless the run asks for it ignored.
  struct sigaction action {};
  action.sa_handler = options.stdoutClosedByReader ? SIG_IGN : SIG_DFL;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGPIPE, &action, nullptr) != 0) return false;
  if (options.memoryLimit != 0) {
    const rlimit limit = {options.memoryLimit, options.memoryLimit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return false;
  }
  if (options.fileSizeLimit != 0) {
    const rlimit limit = {options.fileSizeLimit, options.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  }
  return options.userId < 0 ||
         (::setgid(static_cast<gid_t>(options.userId)) == 0 &&
          ::setuid(static_cast<uid_t>(options.userId)) == 0);
}

// Whether the pipe that `fd` writes to still holds bytes not yet read.
bool stillHolds(int fd) {
  int pending = 0;
  return ::ioctl(fd, FIONREAD, &pending) == 0 && pending > 0;
}

int openOrFail(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) fail("open");
  return fd;
}

}  // namespace

bool testingWindows() {
  const char* platform = std::getenv("VORELTA_TEST_PLATFORM");
  return platform != nullptr && std::string_view(platform) == "windows";
}

std::string errorReason(int error) {
  if (!testingWindows()) return std::strerror(error);
  switch (error) {
    case ENOSPC:
      return "Disk full";
    case EPIPE:
      return "Pipe not connected";
    default:
      return "error " + std::to_string(error);
  }
}

bool runsNatively() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
  return false;
#endif
#endif
  return launcherWords().empty();
}

namespace {

// A started program: its process and the test's ends of its pipes (-1 once
// closed).
struct Started {
  pid_t pid = -1;
  int toChild = -1;
  int out = -1;
  int err = -1;
};

// Starts the program with its streams on pipes or files as `options` ask.
Started start(const std::string& cwd, const std::vector<std::string>& arguments,
              const RunOptions& options) {
  ignoreBrokenPipes();
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
      ::pipe2(err, O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  int stdoutFd = out[1];
  if (!options.stdoutPath.empty()) {
    stdoutFd = openOrFail(
        options.stdoutPath,
        O_WRONLY | O_CREAT | (options.appendToStdout ? O_APPEND : O_TRUNC));
  }
  if (options.stdoutClosedByReader) closeIfOpen(out[0]);
  const int stdinFd = options.stdinPath.empty()
                          ? in[0]
                          : openOrFail(options.stdinPath, O_RDONLY);
  std::vector<std::string> storage = commandLine(arguments, options.wrapper);
  std::vector<char*> argv = argumentVector(storage);
  std::vector<std::string> environmentStorage;
  std::vector<char*> envp =
      environmentVector(options.environment, environmentStorage);

  Started started;
  started.pid = ::fork();
  if (started.pid < 0) fail("fork");
  if (started.pid == 0) {
    if (!setUpChild(options, stdinFd, stdoutFd, err[1])) ::_exit(127);
    execInChild(cwd, argv, envp);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (stdinFd != in[0]) ::close(stdinFd);
  if (stdoutFd != out[1]) {
    ::close(stdoutFd);
    closeIfOpen(out[0]);  // nothing will ever come through this pipe
  }
  started.toChild = in[1];
  ::fcntl(started.toChild, F_SETFL, O_NONBLOCK);
  if (options.input.empty()) closeIfOpen(started.toChild);
  started.out = out[0];
  started.err = err[0];
  return started;
}

// Feeds the input and gathers the output until the program has closed both
// output pipes; returns false when the time limit came first.
bool pump(Started& child, const RunOptions& options, RunResult& result) {
  const auto deadline = std::chrono::steady_clock::now() + timeLimit();
  size_t written = 0;
  int signalToSend = options.signal;
  while (child.out >= 0 || child.err >= 0) {
    // A piece waits until the program has read the one before; the wait is
    // short, as no event tells of it.
    const bool waiting = options.inputPiece != 0 && child.toChild >= 0 &&
                         stillHolds(child.toChild);
    pollfd fds[3] = {{child.out, POLLIN, 0},
                     {child.err, POLLIN, 0},
                     {waiting ? -1 : child.toChild, POLLOUT, 0}};
    const timespec wait = {0, 50'000};
    const int ready = waiting && millisecondsLeft(deadline) > 0
                          ? ::ppoll(fds, 3, &wait, nullptr)
                          : ::poll(fds, 3, millisecondsLeft(deadline));
    if (ready < 0 && errno != EINTR) fail("poll");
    if (ready == 0 && waiting) continue;
    if (ready == 0) return false;
    if (fds[0].revents != 0) drain(child.out, result.out);
    if (fds[1].revents != 0) drain(child.err, result.err);
    if (signalToSend != 0 &&
        result.err.find(options.signalAfter) != std::string::npos) {
      ::kill(child.pid, std::exchange(signalToSend, 0));
    }
    if (fds[2].revents & (POLLERR | POLLHUP)) {
      closeIfOpen(child.toChild);  // the program no longer reads its input
    } else if (fds[2].revents & POLLOUT) {
      size_t size = options.input.size() - written;
      if (options.inputPiece != 0) size = std::min(size, options.inputPiece);
      ssize_t n = ::write(child.toChild, options.input.data() + written, size);
      if (n > 0) written += static_cast<size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) ||
          written == options.input.size()) {
        closeIfOpen(child.toChild);
      }
    }
  }
  return true;
}

// Closes the pipes and waits for the program, killing it when it was late.
void finish(Started& child, bool late, RunResult& result) {
  closeIfOpen(child.out);
  closeIfOpen(child.err);
  closeIfOpen(child.toChild);
  collect(child.pid, late, result);
  if (testingWindows()) result.err = withoutCrLf(result.err);
}

}  // namespace

RunResult runProgram(const std::string& cwd,
                     const std::vector<std::string>& arguments,
                     const RunOptions& options) {
  Started child = start(cwd, arguments, options);
  RunResult result;
  const bool inTime = pump(child, options, result);
  finish(child, !inTime, result);
  return result;
}

RunResult runOnTerminal(const std::string& cwd,
                        const std::vector<std::string>& arguments,
                        const TerminalOptions& options) {
  std::vector<std::string> storage = commandLine(arguments);
  std::vector<char*> argv = argumentVector(storage);
  std::vector<std::string> environmentStorage;
  std::vector<char*> envp =
      environmentVector(options.environment, environmentStorage);
  termios raw{};
  ::cfmakeraw(&raw);

  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, &raw, nullptr);
  if (pid < 0) fail("forkpty");
  if (pid == 0) execInChild(cwd, argv, envp);

  RunResult result;
  bool signalled = options.signal == 0;
  const auto deadline = std::chrono::steady_clock::now() + timeLimit();
  bool late = false;
  while (terminal >= 0) {
    pollfd fds[1] = {{terminal, POLLIN, 0}};
    const int ready = ::poll(fds, 1, millisecondsLeft(deadline));
    if (ready < 0 && errno != EINTR) fail("poll");
    if (ready == 0) {
      late = true;
      break;
    }
    if (fds[0].revents != 0) drain(terminal, result.out);
    if (!signalled &&
        result.out.find(options.signalAfter) != std::string::npos) {
      if (::kill(pid, options.signal) != 0) fail("kill");
      signalled = true;
    }
  }
  closeIfOpen(terminal);
  collect(pid, late, result);
  return result;
}

}  // namespace vorelta_test
