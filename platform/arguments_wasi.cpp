// SPDX-License-Identifier: MIT
#include "platform/arguments.h"

namespace vorelta {

// A page has no one to answer a prompt and no files of its own: the text it
// converts comes on standard input. So a command line that names no file
// reads standard input, as if "-" followed it; after a named file the "-"
// is a later operand, and those are ignored.
std::vector<std::string> programArguments(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  arguments.emplace_back("-");
  return arguments;
}

}  // namespace vorelta
