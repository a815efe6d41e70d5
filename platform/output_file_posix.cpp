// SPDX-License-Identifier: MIT
#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/raw_io.h"

namespace vorelta {
namespace {

// What a signal has to undo: set while a replacement or an append is
// pending, with the signals blocked, and only read by their handler.
enum PendingKind : int { kNothing, kTemporaryFile, kAppendedText };
volatile sig_atomic_t pendingKind = kNothing;
const char* volatile pendingPath = nullptr;  // the temporary file
Append* volatile pendingAppend = nullptr;

// Every signal whose default action ends the process, except SIGKILL and
// SIGSTOP, which no handler sees. Made when first asked for: the real-time
// signals' numbers are known only at run time.
struct SignalList {
  int numbers[96];
  size_t count = 0;
};
const SignalList& endingSignals() {
  static SignalList list = [] {
    SignalList made;
    for (int signal : {SIGINT,
                       SIGTERM,
                       SIGHUP,
                       SIGQUIT,
                       SIGALRM,
                       SIGUSR1,
                       SIGUSR2,
                       SIGVTALRM,
                       SIGPROF,
                       SIGXCPU,
                       SIGIO,
                       SIGSYS,
                       SIGTRAP,
                       SIGABRT,
                       SIGSEGV,
                       SIGBUS,
                       SIGILL,
                       SIGFPE
#ifdef SIGPWR
                       ,
                       SIGPWR
#endif
#ifdef SIGSTKFLT
                       ,
                       SIGSTKFLT
#endif
         }) {
      made.numbers[made.count++] = signal;
    }
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && made.count < 96;
         ++signal) {
      made.numbers[made.count++] = signal;
    }
#endif
    return made;
  }();
  return list;
}

constexpr int kSignalLimit = 128;
struct sigaction previousActions[kSignalLimit];
struct sigaction previousPipe, previousFileSize;

// Cuts an appended file back to what it held, or removes the one the run
// made. Only async-signal-safe calls.
void cutBack(const Append& append) {
  if (append.created) {
    ::unlink(append.target.c_str());
    return;
  }
  if (::ftruncate(append.fd, static_cast<off_t>(append.start)) != 0) return;
  if (append.tail.empty()) return;
  if (::lseek(append.fd, static_cast<off_t>(append.start), SEEK_SET) < 0) {
    return;
  }
  const char* bytes = append.tail.data();
  size_t left = append.tail.size();
  while (left > 0) {
    const ssize_t written = ::write(append.fd, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    left -= static_cast<size_t>(written);
  }
}

void undoPending() {
  if (pendingKind == kTemporaryFile) {
    if (const char* path = pendingPath) ::unlink(path);
  } else if (pendingKind == kAppendedText) {
    if (Append* append = pendingAppend) cutBack(*append);
  }
  pendingKind = kNothing;
}

// Only async-signal-safe work: what is pending is undone, then the signal
// takes its course: through the handler that was there before (which ends
// the process, see platform/console), or through the default action,
// which SA_RESETHAND has put back and which ends the process once the
// signal raised here is let through, as this handler returns. A fault
// (SIGSEGV and its kind) comes again as the instruction is run again.
extern "C" void undoAndPassOn(int signal, siginfo_t* info, void* context) {
  undoPending();
  const struct sigaction& previous = previousActions[signal];
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    if (previous.sa_sigaction != nullptr) {
      ::sigaction(signal, &previous, nullptr);
      previous.sa_sigaction(signal, info, context);
      return;
    }
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  ::raise(signal);
}

sigset_t endingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  const SignalList& list = endingSignals();
  for (size_t i = 0; i < list.count; ++i) sigaddset(&set, list.numbers[i]);
  return set;
}

// The handlers go in place as something becomes pending, and the old ones
// come back as it ends, with the signals blocked meanwhile so that none
// comes between the file and what its handler knows of it.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = endingSignalSet();
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void installHandlers() {
  const SignalList& list = endingSignals();
  for (size_t i = 0; i < list.count; ++i) {
    const int signal = list.numbers[i];
    if (signal >= kSignalLimit) continue;
    // sigaction fails only for an invalid signal number or handler.
    ::sigaction(signal, nullptr, &previousActions[signal]);
    // An ignored signal ends nothing, so it leaves nothing behind.
    if (previousActions[signal].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_sigaction = undoAndPassOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_SIGINFO;
    ::sigaction(signal, &action, nullptr);
  }
  // A pipe read by no one and a file over its size limit are errors of
  // the write, with their words, instead of an end without a word.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previousPipe);
  ::sigaction(SIGXFSZ, &ignore, &previousFileSize);
}

void restoreHandlers() {
  const SignalList& list = endingSignals();
  for (size_t i = 0; i < list.count; ++i) {
    const int signal = list.numbers[i];
    if (signal < kSignalLimit) {
      ::sigaction(signal, &previousActions[signal], nullptr);
    }
  }
  ::sigaction(SIGPIPE, &previousPipe, nullptr);
  ::sigaction(SIGXFSZ, &previousFileSize, nullptr);
}

void beginPending(PendingKind kind) {
  installHandlers();
  pendingKind = kind;
}

void endPending() {
  SignalsHeld held;
  pendingKind = kNothing;
  pendingPath = nullptr;
  pendingAppend = nullptr;
  restoreHandlers();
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
  std::string made = target.substr(0, nameStart);
  made += '.';
  made += name;
  made += ".vorelta-XXXXXX";
  return made;
}

int64_t modifiedOf(const struct stat& info) {
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
         info.st_mtim.tv_nsec;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `fd` is still the file at `path`: no rename put another one there
// and no one removed it.
bool stillAt(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
         sameFile(opened, named);
}

// Waits for the lock of `fd`: every run that writes the file takes it, so
// that they go one after the other.
int lockWhole(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Opens the existing file at `path` and waits for its lock; a file that a
// rename or a removal took from the name meanwhile is let go, and the one
// now there (or none: ENOENT) taken. `flags` as for open().
int openLocked(const std::string& path, int flags, int& fd) {
  for (;;) {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      const int error = info.st_mode == 0       ? errno
                        : S_ISDIR(info.st_mode) ? EISDIR
                                                : ENOTSUP;
      ::close(fd);
      fd = -1;
      return error;
    }
    const int flagsNow = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flagsNow & ~O_NONBLOCK);
    if (const int error = lockWhole(fd); error != 0) {
      ::close(fd);
      fd = -1;
      return error;
    }
    if (stillAt(fd, path)) return 0;
    ::close(fd);
    fd = -1;
  }
}

// The extended attributes of `from` (the POSIX ACLs among them) put on `to`.
int copyAttributes(int from, int to) {
  const ssize_t listSize = ::flistxattr(from, nullptr, 0);
  if (listSize < 0) return errno == ENOTSUP ? 0 : errno;
  std::vector<char> names(static_cast<size_t>(listSize) + 1);
  const ssize_t got = ::flistxattr(from, names.data(), names.size());
  if (got < 0) return errno;
  std::vector<char> value;
  for (ssize_t at = 0; at < got;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::string_view(name).size()) + 1;
    const ssize_t valueSize = ::fgetxattr(from, name, nullptr, 0);
    if (valueSize < 0) return errno;
    value.resize(static_cast<size_t>(valueSize) + 1);
    const ssize_t read = ::fgetxattr(from, name, value.data(), value.size());
    if (read < 0) return errno;
    if (::fsetxattr(to, name, value.data(), static_cast<size_t>(read), 0) !=
        0) {
      return errno;
    }
  }
  return 0;
}

// Gives the temporary file `fd` all that the target `lockFd` is besides its
// text. The owner first, since chown() clears the setuid and setgid bits;
// the attributes then, as ACLs change the group's bits of the mode, which
// comes last.
int keepIdentity(int fd, int lockFd) {
  struct stat info {};
  struct stat made {};
  if (::fstat(lockFd, &info) != 0 || ::fstat(fd, &made) != 0) return errno;
  if (info.st_uid != made.st_uid && ::fchown(fd, info.st_uid, -1) != 0) {
    return kCannotKeepOwner;
  }
  if (info.st_gid != made.st_gid && ::fchown(fd, -1, info.st_gid) != 0) {
    return kCannotKeepGroup;
  }
  if (copyAttributes(lockFd, fd) != 0) return kCannotKeepAttributes;
  if (::fchmod(fd, info.st_mode & 07777) != 0) return errno;
  return 0;
}

// Abandons the replacement; gives `error`, taken before the abandoning's
// own calls could change errno.
int failedWith(Replacement& replacement, int error) {
  abandonReplacement(replacement);
  return error;
}

// Locks the existing target and checks that it may be replaced as it is.
int takeTarget(Replacement& replacement) {
  const char* target = replacement.target.c_str();
  struct stat info {};
  if (::stat(target, &info) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
  if (::faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0) return errno;
  const int error =
      openLocked(replacement.target, O_RDONLY, replacement.lockFd);
  if (error == ENOENT) return 0;  // gone meanwhile: a new file then
  if (error != 0) return error;
  if (::fstat(replacement.lockFd, &info) != 0) return errno;
  if (info.st_nlink > 1) return kCannotKeepLinks;
  replacement.existed = true;
  replacement.size = static_cast<uint64_t>(info.st_size);
  replacement.modified = modifiedOf(info);
  return 0;
}

// Whether the locked target is still as it was when it was taken.
bool unchangedTarget(const Replacement& replacement) {
  struct stat info {};
  return stillAt(replacement.lockFd, replacement.target) &&
         ::fstat(replacement.lockFd, &info) == 0 &&
         static_cast<uint64_t>(info.st_size) == replacement.size &&
         modifiedOf(info) == replacement.modified;
}

void letGo(int& fd) {
  if (fd >= 0) ::close(fd);  // the lock goes with it
  fd = -1;
}

// Notes the mode of the file to append to, which a write may change: the
// system clears the setuid and setgid bits as anyone without the right to
// keep them writes. Its owner and root may put them back; anyone else is
// refused before writing.
int takeMode(Append& append) {
  struct stat info {};
  if (::fstat(append.fd, &info) != 0) return errno;
  append.mode = info.st_mode & 07777;
  const uid_t user = ::geteuid();
  if ((append.mode & (S_ISUID | S_ISGID)) != 0 && user != 0 &&
      user != info.st_uid) {
    return kCannotKeepMode;
  }
  return 0;
}

// Puts back the mode noted by takeMode, if the write changed it.
int restoreMode(const Append& append) {
  struct stat info {};
  if (::fstat(append.fd, &info) != 0) return errno;
  if ((info.st_mode & 07777) == append.mode) return 0;
  return ::fchmod(append.fd, append.mode) == 0 ? 0 : errno;
}

}  // namespace

Replacement beginReplacement(const std::string& path) {
  Replacement replacement;
  replacement.target = resolvedTarget(path);
  if (replacement.target.find('\0') != std::string::npos) {
    replacement.error = ENOENT;
    return replacement;
  }
  if (const int error = takeTarget(replacement); error != 0) {
    letGo(replacement.lockFd);
    replacement.error = error;
    return replacement;
  }
  std::string name = temporaryTemplate(replacement.target);
  int fd = -1;
  int error = 0;
  {
    SignalsHeld held;
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    error = errno;
    if (fd >= 0) {
      replacement.temporary = name;
      pendingPath = replacement.temporary.c_str();
      beginPending(kTemporaryFile);
    }
  }
  if (fd < 0) {
    letGo(replacement.lockFd);
    replacement.error = error;
    return replacement;
  }
  replacement.fd = fd;
  // Before any text is written: a file that cannot stay what it is is not
  // replaced at all.
  const int kept = replacement.existed
                       ? keepIdentity(fd, replacement.lockFd)
                       : (::fchmod(fd, creationMode()) == 0 ? 0 : errno);
  if (kept != 0) replacement.error = failedWith(replacement, kept);
  return replacement;
}

int commitReplacement(Replacement& replacement) {
  if (replacement.fd < 0) return EBADF;
  // Again after the text: a write by anyone but root clears the setuid and
  // setgid bits, and any write the file's capabilities.
  if (replacement.existed) {
    if (const int error = keepIdentity(replacement.fd, replacement.lockFd);
        error != 0) {
      return failedWith(replacement, error);
    }
  }
  // On disk before the name is switched: a crash then leaves the old file
  // or the new one, never an empty one.
  if (::fsync(replacement.fd) != 0) return failedWith(replacement, errno);
  // Linux releases the descriptor even when close() reports EINTR.
  if (::close(std::exchange(replacement.fd, -1)) != 0 && errno != EINTR) {
    return failedWith(replacement, errno);
  }
  // The lock holds off other runs of this program; anything else that
  // wrote the file meanwhile would lose what it wrote.
  if (replacement.existed && !unchangedTarget(replacement)) {
    return failedWith(replacement, kFileChanged);
  }
  if (::rename(replacement.temporary.c_str(), replacement.target.c_str()) !=
      0) {
    return failedWith(replacement, errno);
  }
  replacement.temporary.clear();
  endPending();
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
  letGo(replacement.lockFd);
  return 0;
}

void abandonReplacement(Replacement& replacement) {
  if (replacement.fd >= 0) ::close(replacement.fd);
  replacement.fd = -1;
  if (!replacement.temporary.empty()) {
    ::unlink(replacement.temporary.c_str());
    replacement.temporary.clear();
    endPending();
  }
  letGo(replacement.lockFd);
}

Append beginAppend(const std::string& path) {
  Append append;
  append.target = path;
  if (path.find('\0') != std::string::npos) {
    append.error = ENOENT;
    return append;
  }
  for (;;) {
    int error = openLocked(path, O_RDWR, append.fd);
    if (error == 0) error = takeMode(append);
    if (error != ENOENT) {
      if (error != 0) letGo(append.fd);
      append.error = error;
      return append;
    }
    // None there: made here, and locked before anyone else can see it
    // empty and take it for theirs.
    append.fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (append.fd < 0 && errno == EEXIST) continue;
    if (append.fd < 0) {
      append.error = errno;
      return append;
    }
    append.created = true;
    error = lockWhole(append.fd);
    struct stat info {};
    if (error == 0 && stillAt(append.fd, path) &&
        ::fstat(append.fd, &info) == 0) {
      // Another run that came between the making and the lock has written
      // to it: it is no longer this run's to remove.
      append.created = info.st_size == 0;
      append.mode = info.st_mode & 07777;
      return append;
    }
    letGo(append.fd);
    append.created = false;
    if (error != 0) {
      append.error = error;
      return append;
    }
  }
}

int appendFrom(Append& append, uint64_t start, uint64_t oldSize) {
  if (append.fd < 0) return EBADF;
  append.start = start;
  append.tail.clear();
  // The old bytes from `start` on, to go back after the new text.
  if (oldSize > start) {
    append.tail.resize(static_cast<size_t>(oldSize - start));
    size_t got = 0;
    while (got < append.tail.size()) {
      const ssize_t count =
          ::pread(append.fd, append.tail.data() + got, append.tail.size() - got,
                  static_cast<off_t>(start + got));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return count < 0 ? errno : EIO;
      got += static_cast<size_t>(count);
    }
  }
  if (::lseek(append.fd, static_cast<off_t>(start), SEEK_SET) < 0) {
    return errno;
  }
  SignalsHeld held;
  pendingAppend = &append;
  beginPending(kAppendedText);
  return 0;
}

int writeAppended(Append& append, std::string_view text) {
  return writeAll(append.fd, text);
}

int commitAppend(Append& append, uint64_t newSize) {
  if (append.fd < 0) return EBADF;
  int error = writeAll(append.fd, append.tail);
  struct stat info {};
  if (error == 0) error = restoreMode(append);
  if (error == 0 && ::fsync(append.fd) != 0) error = errno;
  // The lock holds off other runs of this program; an editor that saved
  // the file under its name meanwhile, or a writer that ignores the lock,
  // is caught here.
  if (error == 0 &&
      (!stillAt(append.fd, append.target) || ::fstat(append.fd, &info) != 0 ||
       static_cast<uint64_t>(info.st_size) != newSize)) {
    error = kFileChanged;
  }
  if (error != 0) {
    abandonAppend(append);
    return error;
  }
  endPending();
  letGo(append.fd);
  return 0;
}

void abandonAppend(Append& append) {
  if (append.fd < 0) return;
  if (pendingAppend == &append) {
    SignalsHeld held;
    cutBack(append);
    restoreMode(append);
    endPending();
  } else if (append.created) {
    ::unlink(append.target.c_str());
  }
  letGo(append.fd);
}

void abandonPendingReplacement() { undoPending(); }

bool isFileAt(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return path.find('\0') == std::string::npos && ::fstat(fd, &opened) == 0 &&
         ::stat(path.c_str(), &named) == 0 && S_ISREG(opened.st_mode) &&
         sameFile(opened, named);
}

}  // namespace vorelta
