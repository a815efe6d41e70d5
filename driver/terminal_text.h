// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_TERMINAL_TEXT_H_
#define VORELTA_DRIVER_TERMINAL_TEXT_H_

#include <string>
#include <string_view>

namespace vorelta {

/// `text` made safe to show on a terminal, as ls shows file names there:
/// every control character, the bytes 0x00-0x1F and 0x7F and the C1
/// controls U+0080-U+009F in UTF-8 (C2 80 to C2 9F), becomes one "?".
/// Every other byte, valid UTF-8 or not, stays as it is.
///   safeForTerminal("a\033]0;x\a")   -> "a?]0;x?"
///   safeForTerminal("\xC2\x9B" "2J") -> "?2J"
///   safeForTerminal("caf\xC3\xA9")   -> "caf\xC3\xA9"
std::string safeForTerminal(std::string_view text);

}  // namespace vorelta

#endif  // VORELTA_DRIVER_TERMINAL_TEXT_H_
