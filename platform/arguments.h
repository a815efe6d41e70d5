// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_ARGUMENTS_H_
#define VORELTA_PLATFORM_ARGUMENTS_H_

#include <string>
#include <vector>

namespace vorelta {

/// The program's arguments, argv[0] first, in UTF-8. POSIX hands them over
/// as they are; on Windows they are taken from the wide command line, so a
/// name beyond the console's code page arrives whole.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_ARGUMENTS_H_
