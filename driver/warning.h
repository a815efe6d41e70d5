// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_WARNING_H_
#define VORELTA_DRIVER_WARNING_H_

#include <string>
#include <string_view>

namespace vorelta {

/// A warning about a place in an input file, in the form compilers and GNU
/// tools use, so that editors and terminals can jump to it:
///   formatWarning("t.txt", 14, 23, "m") -> "t.txt:14:23: warning: m\n"
///   formatWarning("t.txt", 31, 0, "m")  -> "t.txt:31: warning: m\n"
/// Lines and columns count from 1; a column of 0 means the whole line.
/// Control characters in `file` and in `message` (which may quote the
/// file's text) are shown as "?" (see safeForTerminal).
std::string formatWarning(std::string_view file, long line, long column,
                          std::string_view message);

/// The same about a whole file: "t.txt: warning: m\n".
std::string formatFileWarning(std::string_view file, std::string_view message);

/// A note about a line, in the same form: "t.txt:31: note: m\n".
std::string formatNote(std::string_view file, long line,
                       std::string_view message);
/// The same at a column: "t.txt:31:5: note: m\n".
std::string formatNote(std::string_view file, long line, long column,
                       std::string_view message);

}  // namespace vorelta

#endif  // VORELTA_DRIVER_WARNING_H_
