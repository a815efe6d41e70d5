// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_OUTPUT_FILE_H_
#define VORELTA_PLATFORM_OUTPUT_FILE_H_

#include <string>

namespace vorelta {

/// A file written whole or not at all. The text goes into a temporary file
/// beside the target, in the same directory (".NAME.vorelta-XXXXXX"), which
/// replaces the target by one rename once it is complete and on disk, or is
/// removed. An existing target keeps its permissions; a target that is a
/// symbolic link has the file it points to replaced, not the link.
///
/// Until it is committed or abandoned, the temporary file is removed also
/// when the process is ended by SIGINT, SIGTERM or SIGHUP (on Windows by the
/// console's Ctrl-C, Ctrl-Break and close events) and at a stop of the
/// arithmetic (abandonPendingReplacement). One replacement at a time.
struct Replacement {
  int fd = -1;    // the temporary file, open for writing; -1 after an error
  int error = 0;  // the system's error number when it could not be made
  std::string target;     // the file to replace, a link resolved
  std::string temporary;  // the temporary file's path
  bool existed = false;   // whether the target was there
};

/// Makes the temporary file for `path`. A target that exists and is not an
/// ordinary file (a directory, a device) is refused, with EISDIR or
/// ENOTSUP (on Windows the system's errors), since a rename would put a
/// file in its place.
Replacement beginReplacement(const std::string& path);

/// Writes the temporary file out to disk, closes it and renames it over the
/// target. Returns 0, or the system's error number, the temporary file then
/// removed and the target as it was.
int commitReplacement(Replacement& replacement);

/// Closes and removes the temporary file; the target stays as it was. Does
/// nothing for one already committed or abandoned.
void abandonReplacement(Replacement& replacement);

/// Removes the temporary file of a replacement still pending, if any, for
/// an end that runs no destructors (std::_Exit). Only async-signal-safe
/// calls.
void abandonPendingReplacement();

/// Whether `fd` is open on the file at `path` (following links).
bool isFileAt(int fd, const std::string& path);

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_OUTPUT_FILE_H_
