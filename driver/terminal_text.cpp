// SPDX-License-Identifier: MIT
#include "driver/terminal_text.h"

namespace vorelta {
namespace {

bool isControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// C2 80 to C2 9F: the two bytes of a C1 control, which a UTF-8 terminal
// obeys like the single-byte controls ("\xC2\x9B" is CSI).
bool isC1ControlAt(std::string_view text, size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
         (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0x80;
}

}  // namespace

std::string safeForTerminal(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    if (isC1ControlAt(text, at)) {
      safe += '?';
      ++at;
    } else if (isControlByte(static_cast<unsigned char>(text[at]))) {
      safe += '?';
    } else {
      safe += text[at];
    }
  }
  return safe;
}

}  // namespace vorelta
