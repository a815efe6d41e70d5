// SPDX-License-Identifier: MIT
#include "timing/decimal_search.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "text/input_stream.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The accepted single nearest to `exact`, searched outward from the single
// nearest to it, the nearer neighbour first.
std::optional<float> nearestAccepted(double exact, const Acceptance& accepts) {
  const float nearest = static_cast<float>(exact);
  if (accepts(nearest)) return nearest;
  float below = nearest;
  float above = nearest;
  for (int step = 1; step <= kSearchWindow; ++step) {
    below = std::nextafter(below, -kInfinity);
    above = std::nextafter(above, kInfinity);
    const bool belowFirst = exact - below <= above - exact;
    for (float candidate :
         {belowFirst ? below : above, belowFirst ? above : below}) {
      if (accepts(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string fixedText(double value, int decimals) {
  // Preconditions: a finite double has at most 309 digits before the point.
  assert(std::isfinite(value) && decimals >= 0 && decimals <= kMostDecimals);
  char buffer[400];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value,
                    std::chars_format::fixed, decimals);
  assert(result.ec == std::errc());
  std::string text(buffer, result.ptr);
  // A value that rounds to zero reads the same without its sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

std::optional<std::string> decimalTextFor(double exact,
                                          const Acceptance& accepts,
                                          int fewest) {
  // Preconditions: the nearest single and its neighbours are finite.
  assert(std::isfinite(exact) && std::fabs(exact) < 0x1p64);
  assert(fewest >= kFewestDecimals && fewest <= kMostDecimals);
  const std::optional<float> accepted = nearestAccepted(exact, accepts);
  if (!accepted) return std::nullopt;
  std::vector<double> targets = {exact};
  if (*accepted != static_cast<float>(exact)) targets.push_back(*accepted);
  for (int decimals = fewest; decimals <= kMostDecimals; ++decimals) {
    for (double target : targets) {
      std::string text = fixedText(target, decimals);
      if (accepts(readBack(text))) return text;
    }
  }
  return std::nullopt;
}

}  // namespace vorelta
