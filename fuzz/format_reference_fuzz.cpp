// SPDX-License-Identifier: MIT
// Any single-precision value as an interlace value: formatFixedReal against
// the same steps in long double, text for text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mon/writer.h"
#include "tests/reference/native_fixed_real.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size != sizeof(float)) return -1;
  float value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return -1;
  if (vorelta::formatFixedReal(value) != vorelta::nativeFixedReal(value)) {
    std::abort();
  }
  return 0;
}
