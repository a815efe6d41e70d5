// SPDX-License-Identifier: MIT
// The fast tiers against the general ones, bit for bit. Nine bytes: the
// value of a short decimal number (digits that fit 64 bits, an exact power
// of ten) by the exact product and, where it decides, the double multiply,
// against the extended steps. Four bytes: the fixed-point text of a single.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mon/writer.h"
#include "number/extended_real.h"
#include "number/number_value.h"

namespace {

using namespace vorelta;

void checkShortDecimal(const uint8_t* data) {
  uint64_t digits;
  std::memcpy(&digits, data, sizeof digits);
  const uint8_t control = data[sizeof digits];
  const bool negative = (control & 0x80) != 0;
  const int64_t exponent = (control & 0x7F) % 55 - 27;
  const SingleValue general = singleByExtendedSteps(
      negative, ExtendedReal::fromUint64(digits), exponent);
  const auto same = [&](SingleValue value) {
    return std::bit_cast<uint32_t>(value.value) ==
               std::bit_cast<uint32_t>(general.value) &&
           value.range == general.range;
  };
  SingleValue exact;
  if (!singleByExactProduct(negative, digits, exponent, exact) ||
      !same(exact)) {
    std::abort();
  }
  float magnitude;
  if (singleByDoubleMultiply(digits, exponent, magnitude) &&
      !same({negative ? -magnitude : magnitude, Range::kWithin})) {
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
