// SPDX-License-Identifier: MIT
#include "driver/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vorelta {
namespace {

TEST(TerminalTextTest, ControlCharactersBecomeQuestionMarks) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"", ""},
      // A window title and a cleared screen, as a file name may ask for.
      {"\033]0;owned\a\033[2J.txt", "?]0;owned??[2J.txt"},
      {"\t\n\r\x1F\x7F"s, "?????"},
      {"a\0b"s, "a?b"},
      {" ~", " ~"},  // the printable ends stay
      // C1 controls in UTF-8: C2 80 (first), C2 9B (CSI), C2 9F (last).
      {"\xC2\x80\xC2\x9B"
       "2J\xC2\x9F",
       "??2J?"},
      // Their neighbours are printable: U+007E, U+00A0, U+00E9.
      {"~\xC2\xA0\xC3\xA9", "~\xC2\xA0\xC3\xA9"},
      // Invalid UTF-8 passes unchanged: a lone C1 byte, a cut sequence, a
      // lead byte at the end.
      {"\x9B"
       "2J",
       "\x9B"
       "2J"},
      {"\xC2", "\xC2"},
      {"\xC2\xC2\x9B", "\xC2?"},
      {"\xFF\xFE", "\xFF\xFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(safeForTerminal(c.text), c.shown);
  }
}

}  // namespace
}  // namespace vorelta
