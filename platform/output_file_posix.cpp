// SPDX-License-Identifier: MIT
#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>

namespace vorelta {
namespace {

// The temporary file of the replacement in progress, for the signal
// handler: set before the handlers can see it, cleared once it is gone.
// Made on first use: the program has no static constructors of its own.
std::string& pendingStorage() {
  static std::string storage;
  return storage;
}
const char* volatile pendingPath = nullptr;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(kSignals)];

const struct sigaction* previousActionFor(int signal) {
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] == signal) return &previousActions[i];
  }
  return nullptr;
}

// Only async-signal-safe work: the temporary file goes, then the signal
// takes its course: through the handler that was there before (which ends
// the process, see platform/console), or through the default action,
// which SA_RESETHAND has put back and which ends the process once the
// signal raised here is let through, as this handler returns.
extern "C" void removeAndPassOn(int signal) {
  if (const char* path = pendingPath) ::unlink(path);
  const struct sigaction* previous = previousActionFor(signal);
  if (previous != nullptr && (previous->sa_flags & SA_SIGINFO) == 0 &&
      previous->sa_handler != SIG_DFL && previous->sa_handler != SIG_IGN) {
    previous->sa_handler(signal);
    return;
  }
  ::raise(signal);
}

void removeOnSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    // sigaction fails only for an invalid signal number or handler.
    ::sigaction(kSignals[i], nullptr, &previousActions[i]);
    // An ignored signal ends nothing, so it leaves nothing behind.
    if (previousActions[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removeAndPassOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

// The file a link points to; the path itself when it is no link, or a link
// that leads nowhere (then the link is replaced).
std::string resolvedTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

mode_t creationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// ".NAME.vorelta-XXXXXX" in the directory of `target`; the name is cut so
// that the temporary one stays within the system's limit of a name.
std::string temporaryTemplate(const std::string& target) {
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string_view name = std::string_view(target).substr(nameStart);
  name = name.substr(0, 200);
  return target.substr(0, nameStart) + "." + std::string(name) +
         ".vorelta-XXXXXX";
}

// Abandons the replacement; gives `error`, taken before the abandoning's
// own calls could change errno.
int failedWith(Replacement& replacement, int error) {
  abandonReplacement(replacement);
  return error;
}

}  // namespace

Replacement beginReplacement(const std::string& path) {
  Replacement replacement;
  replacement.target = resolvedTarget(path);
  if (replacement.target.find('\0') != std::string::npos) {
    replacement.error = ENOENT;
    return replacement;
  }
  struct stat info {};
  bool exists = ::stat(replacement.target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) {
    replacement.error = errno;
    return replacement;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    replacement.error = S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
    return replacement;
  }
  std::string name = temporaryTemplate(replacement.target);
  removeOnSignals();
  // The signals wait while the file is made and named for their handler,
  // so that none can come between and leave it behind.
  sigset_t signals, previous;
  sigemptyset(&signals);
  for (int signal : kSignals) sigaddset(&signals, signal);
  ::sigprocmask(SIG_BLOCK, &signals, &previous);
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  const int error = errno;
  if (fd >= 0) {
    pendingStorage() = name;
    pendingPath = pendingStorage().c_str();
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) {
    replacement.error = error;
    return replacement;
  }
  replacement.fd = fd;
  replacement.temporary = name;
  replacement.existed = exists;
  const mode_t mode = exists ? info.st_mode & 07777 : creationMode();
  if (::fchmod(fd, mode) != 0) {
    replacement.error = failedWith(replacement, errno);
    return replacement;
  }
  // Only root may give a file away; anyone else keeps it as their own.
  if (exists && (info.st_uid != ::geteuid() || info.st_gid != ::getegid())) {
    [[maybe_unused]] int ignored = ::fchown(fd, info.st_uid, info.st_gid);
  }
  return replacement;
}

int commitReplacement(Replacement& replacement) {
  if (replacement.fd < 0) return EBADF;
  // On disk before the name is switched: a crash then leaves the old file
  // or the new one, never an empty one.
  if (::fsync(replacement.fd) != 0) return failedWith(replacement, errno);
  // Linux releases the descriptor even when close() reports EINTR.
  if (::close(std::exchange(replacement.fd, -1)) != 0 && errno != EINTR) {
    return failedWith(replacement, errno);
  }
  if (::rename(replacement.temporary.c_str(), replacement.target.c_str()) !=
      0) {
    return failedWith(replacement, errno);
  }
  pendingPath = nullptr;
  replacement.temporary.clear();
  // The rename itself on disk; a file system that cannot says so, and the
  // file is in place all the same.
  const size_t slash = replacement.target.rfind('/');
  const std::string directory = slash == std::string::npos
                                    ? "."
                                    : replacement.target.substr(0, slash + 1);
  const int directoryFd =
      ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    ::fsync(directoryFd);
    ::close(directoryFd);
  }
  return 0;
}

void abandonReplacement(Replacement& replacement) {
  if (replacement.fd >= 0) ::close(replacement.fd);
  replacement.fd = -1;
  if (!replacement.temporary.empty()) {
    ::unlink(replacement.temporary.c_str());
    replacement.temporary.clear();
    pendingPath = nullptr;
  }
}

void abandonPendingReplacement() {
  if (const char* path = pendingPath) ::unlink(path);
  pendingPath = nullptr;
}

bool isFileAt(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return path.find('\0') == std::string::npos && ::fstat(fd, &opened) == 0 &&
         ::stat(path.c_str(), &named) == 0 && S_ISREG(opened.st_mode) &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace vorelta
