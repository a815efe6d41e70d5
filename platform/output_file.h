// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_OUTPUT_FILE_H_
#define VORELTA_PLATFORM_OUTPUT_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace vorelta {

/// What the functions below give besides the system's error numbers (which
/// are all positive): the run is refused, the file as it was.
inline constexpr int kCannotKeepOwner = -1;       // chown is not ours to do
inline constexpr int kCannotKeepGroup = -2;       // nor chgrp
inline constexpr int kCannotKeepAttributes = -3;  // extended attributes, ACLs
inline constexpr int kCannotKeepLinks = -4;       // a rename splits hard links
inline constexpr int kFileChanged = -5;     // someone else wrote it meanwhile
inline constexpr int kCannotKeepMode = -6;  // a write clears setuid, setgid

/// A file written whole or not at all. The text goes into a temporary file
/// beside the target, in the same directory (".NAME.vorelta-XXXXXX"), which
/// replaces the target by one rename once it is complete and on disk, or is
/// removed. An existing target keeps its owner, group, permissions
/// (setuid, setgid and sticky bits too), extended attributes and ACLs (on
/// Windows its security descriptor), or is not replaced at all; one with
/// other hard links is not replaced, since the rename would split them off.
/// A target that is a symbolic link has the file it points to replaced, not
/// the link.
///
/// The target is locked (flock, LockFileEx) from beginReplacement on, so
/// that other runs of the program wait for it; one that changed it
/// regardless (an editor) is found before the rename.
///
/// Until it is committed or abandoned, the temporary file is removed also
/// when the process is ended by a signal other than SIGKILL (on Windows by
/// the console's Ctrl-C, Ctrl-Break and close events) and at a stop of the
/// arithmetic (abandonPendingReplacement); SIGPIPE and SIGXFSZ are ignored
/// meanwhile, so that their writes fail with EPIPE and EFBIG instead. One
/// replacement or append at a time.
struct Replacement {
  int fd = -1;    // the temporary file, open for writing; -1 after an error
  int error = 0;  // the error, or one of the refusals above
  std::string target;     // the file to replace, a link resolved
  std::string temporary;  // the temporary file's path
  bool existed = false;   // whether the target was there
  int lockFd = -1;        // the target, open and locked, when it existed
  uint64_t size = 0;      // the target's size and time when locked
  int64_t modified = 0;   // (nanoseconds) for the check before the rename
};

/// Makes the temporary file for `path`. A target that exists and is not an
/// ordinary file (a directory, a device) is refused, with EISDIR or
/// ENOTSUP (on Windows the system's errors), since a rename would put a
/// file in its place; one that the user may not write, with EACCES, as the
/// shell's ">" refuses it.
Replacement beginReplacement(const std::string& path);

/// Writes the temporary file out to disk, closes it and renames it over the
/// target. Returns 0, or the error, the temporary file then removed and the
/// target as it was.
int commitReplacement(Replacement& replacement);

/// Closes and removes the temporary file; the target stays as it was. Does
/// nothing for one already committed or abandoned.
void abandonReplacement(Replacement& replacement);

/// Text added to the end of a file in place, under the same lock as a
/// replacement's: the file keeps what it is (owner, rights, links) by
/// construction. Once appendFrom() has told where the new text goes, a
/// failure, a signal or a stop cuts the file back to what it held; only
/// SIGKILL and a crash of the system can leave part of the text in it.
struct Append {
  int fd = -1;    // the file, open for reading and writing, locked
  int error = 0;  // the error when it could not be opened
  std::string target;
  bool created = false;  // made by this run: removed again on a failure
  uint64_t start = 0;    // where the new text goes
  std::string tail;      // the old bytes that go after the new
  unsigned mode = 0;     // the permissions, put back after the write
};

/// Opens the file at `path` (following links), making it when there is
/// none, and waits for its lock. The descriptor reads from the start. A
/// setuid or setgid file that the system would strip of those bits as
/// anyone but its owner writes it is refused (kCannotKeepMode).
Append beginAppend(const std::string& path);

/// The new text goes at `start` of the file, which held `oldSize` bytes,
/// and the old bytes from `start` on go after it. Returns 0 or the error.
int appendFrom(Append& append, uint64_t start, uint64_t oldSize);

/// Writes `text` where the new text goes on. Returns 0 or the error.
int writeAppended(Append& append, std::string_view text);

/// Puts the tail back after the new text, writes the file out to disk and
/// lets it go, after checking that it is still the file at its name and
/// holds `newSize` bytes and what this run wrote (kFileChanged if not, the
/// file then cut back). Returns 0 or the error.
int commitAppend(Append& append, uint64_t newSize);

/// Cuts the file back to what it held (or removes the one the run made)
/// and lets it go. Does nothing for one committed or abandoned.
void abandonAppend(Append& append);

/// Undoes the replacement or append still pending, if any, for an end that
/// runs no destructors (std::_Exit). Only async-signal-safe calls.
void abandonPendingReplacement();

/// Whether `fd` is open on the file at `path` (following links).
bool isFileAt(int fd, const std::string& path);

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_OUTPUT_FILE_H_
