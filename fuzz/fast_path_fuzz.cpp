// SPDX-License-Identifier: MIT
// The short roads against the general ones, bit for bit. Nine bytes: the
// value of a short decimal number (digits that fit 64 bits, an exact power
// of ten). Four bytes: the fixed-point text of a single.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "number/extended_real.h"
#include "number/number_value.h"
#include "convert/writer.h"

namespace {

using namespace vorelta;

void checkShortDecimal(const uint8_t* data) {
  uint64_t digits;
  std::memcpy(&digits, data, sizeof digits);
  const uint8_t control = data[sizeof digits];
  const bool negative = (control & 0x80) != 0;
  const int64_t exponent = (control & 0x7F) % 55 - 27;
  float fast;
  const bool taken = singleOfShortDecimal(negative, digits, exponent, fast);
  const float general =
      singleOfDecimal(negative, ExtendedReal::fromUint64(digits), exponent);
  if (!taken ||
      std::bit_cast<uint32_t>(fast) != std::bit_cast<uint32_t>(general)) {
    std::abort();
  }
}

void checkFixedText(const uint8_t* data) {
  float value;
  std::memcpy(&value, data, sizeof value);
  if (std::bit_cast<uint32_t>(value) << 1 >= 0xFF000000u) return;  // inf, NaN
  if (formatFixedReal(value) != formatFixedRealInExtendedSteps(value)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == sizeof(uint64_t) + 1) {
    checkShortDecimal(data);
  } else if (size == sizeof(float)) {
    checkFixedText(data);
  } else {
    return -1;
  }
  return 0;
}
