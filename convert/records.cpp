// SPDX-License-Identifier: MIT
#include "convert/records.h"

#include <bit>

namespace vorelta {

PolarityCode polarityFromChar(unsigned char c) {
  // Stored as bit patterns, never computed, so that the writer's exact
  // comparisons with 0.0 and 1.0 always see one of the three codes.
  uint32_t bits = kPolarityOtherBits;
  if (c == '-') bits = kPolarityMinusBits;
  if (c == '+') bits = kPolarityPlusBits;
  return std::bit_cast<PolarityCode>(bits);
}

}  // namespace vorelta
