// SPDX-License-Identifier: MIT
#include "platform/wildcard_match.h"

#include <gtest/gtest.h>

#include <string>

namespace vorelta {
namespace {

TEST(WildcardMatchTest, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  constexpr Case kCases[] = {
      // Empty pattern and name.
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"**", "", true},
      {"?", "", false},
      {"*?", "", false},
      // "?" is exactly one byte.
      {"?", "a", true},
      {"?", "ab", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"??", "\xC3\xA9", true},  // a two-byte UTF-8 letter is two bytes
      {"?", "\xC3\xA9", false},
      {"?", "\xFF", true},
      // "*" is any run, the empty one included, and the match is whole.
      {"*", "abc", true},
      {"a*", "a", true},
      {"*.txt", "a.txt", true},
      {"*.txt", ".txt", true},  // hiding dot-files is the caller's rule
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "a.tx", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXcYYb", false},
      {"*?", "x", true},
      // Needs a retry after the first place "*" could stop.
      {"*ab", "aab", true},
      {"*a", "aaa", true},
      {"a*b", "abxb", true},
      {"*abc*x", "abababcyx", true},
      {"*abc*x", "abababcyxz", false},
      // A "*" or "?" in the name is an ordinary byte to match against.
      {"*b", "*xb", true},
      {"?b", "?b", true},
      {"a", "*", false},
      // Brackets and backslashes are literal.
      {"[ab]", "a", false},
      {"[ab]", "[ab]", true},
      {"[!a]", "b", false},
      {"\\*", "\\anything", true},
      {"\\*", "*", false},
      {"\\?", "?", false},
      {"\\?", "\\?", true},
      // Case-sensitive.
      {"A.TXT", "a.txt", false},
      {"*.TXT", "A.TXT", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\", name \"" +
                 c.name + "\"");
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches);
  }
}

TEST(WildcardMatchTest, BytesAfterNulAreCompared) {
  using namespace std::string_view_literals;
  EXPECT_TRUE(wildcardMatch("a\0*"sv, "a\0b"sv));
  EXPECT_FALSE(wildcardMatch("a\0b"sv, "a\0c"sv));
  EXPECT_FALSE(wildcardMatch("a"sv, "a\0"sv));
}

// Backtracking into every earlier "*" would take astronomically long here.
TEST(WildcardMatchTest, ManyStarsStayFast) {
  const std::string name(20000, 'a');
  EXPECT_FALSE(wildcardMatch("*a*a*a*a*a*a*a*a*a*a*b", name));
  EXPECT_TRUE(wildcardMatch("*a*a*a*a*a*a*a*a*a*a*a", name));
}

}  // namespace
}  // namespace vorelta
