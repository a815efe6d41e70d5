// SPDX-License-Identifier: MIT
#include "mode/mode.h"

#include <bit>

namespace vorelta {

PolarityCode polarityFromChar(unsigned char c) {
  // Stored as bit patterns, never computed, so that the writer's exact
  // comparisons with 0.0 and 1.0 always see one of the three codes.
  uint32_t bits = kPolarities[2].bits;
  if (c == static_cast<unsigned char>(kPolarities[0].timingText)) {
    bits = kPolarities[0].bits;
  }
  if (c == static_cast<unsigned char>(kPolarities[1].timingText)) {
    bits = kPolarities[1].bits;
  }
  return std::bit_cast<PolarityCode>(bits);
}

const PolarityRow& polarityRowOf(PolarityCode code) {
  for (const PolarityRow& row : kPolarities) {
    if (code == std::bit_cast<PolarityCode>(row.bits)) return row;
  }
  return kPolarities[2];
}

}  // namespace vorelta
