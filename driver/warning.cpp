// SPDX-License-Identifier: MIT
#include "driver/warning.h"

#include "driver/terminal_text.h"

namespace vorelta {

namespace {

// "file[:line[:column]]: kind: message\n". The name may come from a
// wildcard match, the message may quote the file, and both go to a terminal.
std::string format(std::string_view file, long line, long column,
                   std::string_view kind, std::string_view message) {
  std::string text = safeForTerminal(file);
  if (line > 0) {
    text += ':';
    text += std::to_string(line);
  }
  if (column > 0) {
    text += ':';
    text += std::to_string(column);
  }
  text += ": ";
  text += kind;
  text += ": ";
  text += safeForTerminal(message);
  text += '\n';
  return text;
}

}  // namespace

std::string formatWarning(std::string_view file, long line, long column,
                          std::string_view message) {
  return format(file, line, column, "warning", message);
}

std::string formatFileWarning(std::string_view file, std::string_view message) {
  return format(file, 0, 0, "warning", message);
}

std::string formatNote(std::string_view file, long line,
                       std::string_view message) {
  return format(file, line, 0, "note", message);
}

std::string formatNote(std::string_view file, long line, long column,
                       std::string_view message) {
  return format(file, line, column, "note", message);
}

}  // namespace vorelta
