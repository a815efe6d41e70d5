// SPDX-License-Identifier: MIT
// Any single-precision value as an interlace value: the fixed-point text has
// an optional "-", at least one digit, and at most six decimals after a point.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mon/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size != sizeof(float)) return -1;
  float value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return -1;
  const std::string text = vorelta::formatFixedReal(value);
  size_t at = text[0] == '-' ? 1 : 0;
  size_t digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    ++at;
    ++digits;
  }
  size_t decimals = 0;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      ++decimals;
    }
    if (decimals == 0 || text.back() == '0') std::abort();
  }
  if (digits == 0 || decimals > 6 || at != text.size()) std::abort();
  return 0;
}
