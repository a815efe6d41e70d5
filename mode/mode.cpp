// SPDX-License-Identifier: MIT
#include "mode/mode.h"

#include <bit>

namespace vorelta {

const PolarityRow& polarityRowOf(PolarityCode code) {
  for (const PolarityRow& row : kPolarities) {
    if (code == std::bit_cast<PolarityCode>(row.bits)) return row;
  }
  return kPolarities[2];
}

}  // namespace vorelta
