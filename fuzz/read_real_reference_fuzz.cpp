// SPDX-License-Identifier: MIT
// Any bytes as the text after an "=": readReal itself, on an input stream
// over the bytes, against the same steps in long double. The stored single
// must agree bit for bit, and so must ERANGE, the flags and what was
// consumed, so that any shortcut the reader takes is checked as well as its
// general path.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tests/reference/read_real_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (vorelta::actualReading(bytes) != vorelta::referenceReading(bytes)) {
    std::abort();
  }
  return 0;
}
