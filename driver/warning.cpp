// SPDX-License-Identifier: MIT
#include "driver/warning.h"

#include "driver/terminal_text.h"

namespace vorelta {

std::string formatWarning(std::string_view file, long line, long column,
                          std::string_view message) {
  // The name may come from a wildcard match, the message may quote the
  // file, and both go to a terminal.
  std::string text = safeForTerminal(file);
  text += ':';
  text += std::to_string(line);
  if (column > 0) {
    text += ':';
    text += std::to_string(column);
  }
  text += ": warning: ";
  text += safeForTerminal(message);
  text += '\n';
  return text;
}

}  // namespace vorelta
