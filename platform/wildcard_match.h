// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_WILDCARD_MATCH_H_
#define VORELTA_PLATFORM_WILDCARD_MATCH_H_

#include <string_view>

namespace vorelta {

/// Whether `name` matches `pattern` as a whole: "*" matches any run of bytes
/// (the empty one included), "?" matches exactly one byte, every other byte
/// (brackets and backslashes included) matches only itself, case-sensitively.
/// Runs in O(pattern * name) time at worst.
///   wildcardMatch("*.txt", "a.txt") -> true
///   wildcardMatch("[ab]", "a")      -> false
bool wildcardMatch(std::string_view pattern, std::string_view name);

/// Whether `pattern` holds "*" or "?"; without them it matches one name only.
inline bool hasWildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_WILDCARD_MATCH_H_
