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

Append beginAppend(const std::string& path) {
  Append append;
  append.target = path;
  append.error = ENOTSUP;
  return append;
}

int appendFrom(Append&, uint64_t, uint64_t) { return ENOTSUP; }

int writeAppended(Append&, std::string_view) { return ENOTSUP; }

int commitAppend(Append&, uint64_t) { return ENOTSUP; }

void abandonAppend(Append&) {}

void abandonPendingReplacement() {}

bool isFileAt(int, const std::string&) { return false; }

}  // namespace vorelta
