#include "driver/warning.h"

namespace vorelta {

std::string formatWarning(std::string_view file, long line, long column,
                          std::string_view message) {
  std::string text(file);
  text += ':';
  text += std::to_string(line);
  if (column > 0) {
    text += ':';
    text += std::to_string(column);
  }
  text += ": warning: ";
  text += message;
  text += '\n';
  return text;
}

}  // namespace vorelta
