// SPDX-License-Identifier: MIT
#include "platform/arguments.h"

namespace vorelta {

// Copies argc strings, leaving out the null pointer that ends argv.
std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace vorelta
