// SPDX-License-Identifier: MIT
#include <cerrno>

#include "platform/output_file.h"

// A page has no files of its own to write: its output is standard output,
// which the page keeps. -o and -a are refused with the system's word.
namespace vorelta {

Replacement beginReplacement(const std::string& path) {
  Replacement replacement;
  replacement.target = path;
  replacement.error = ENOTSUP;
  return replacement;
}

int commitReplacement(Replacement&) { return ENOTSUP; }

void abandonReplacement(Replacement&) {}

void abandonPendingReplacement() {}

bool isFileAt(int, const std::string&) { return false; }

}  // namespace vorelta
