// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_USAGE_H_
#define VORELTA_DRIVER_USAGE_H_

#include <string>

namespace vorelta {

/// What --help prints: the synopsis, the options and the exit statuses.
std::string usageText();

/// What --version prints: the program's name and version, the copyright,
/// the licence and the absence of a warranty.
std::string versionText();

}  // namespace vorelta

#endif  // VORELTA_DRIVER_USAGE_H_
