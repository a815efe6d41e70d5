// SPDX-License-Identifier: MIT
#include "platform/wildcard_match.h"

#include <cstddef>

namespace vorelta {

// A failed match after a "*" only ever needs to retry from the latest "*":
// letting it swallow one more byte covers every choice an earlier "*" could
// have made, so one remembered position keeps the work at O(pattern * name).
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  constexpr size_t kNoStar = std::string_view::npos;
  size_t p = 0;
  size_t n = 0;
  size_t starAt = kNoStar;  // the latest "*" in `pattern`
  size_t starName = 0;      // where in `name` that "*" now stops swallowing
  while (n < name.size()) {
    // "*" is tested first, so a "*" in `name` cannot be taken as literal.
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starAt != kNoStar) {
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

}  // namespace vorelta
