// SPDX-License-Identifier: MIT
#include "platform/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <utility>

#include "platform/wildcard_match.h"

namespace vorelta {
namespace {

// stat() rather than lstat(): a link counts as what it finally names, so a
// dangling link or one to a directory fails here like any non-file.
bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isVisible(std::string_view name) { return !name.starts_with('.'); }

// A name without wildcards names one entry at most: asked for directly, it
// is found also in a directory that may be searched but not listed.
std::optional<FoundFile> lookUp(std::string_view prefix,
                                std::string_view name) {
  std::string path = std::string(prefix).append(name);
  if (!isVisible(name) || !isRegularFile(path)) {
    return std::nullopt;
  }
  return FoundFile{std::string(name), std::move(path)};
}

// `prefix` is the directory part exactly as the user wrote it, slash
// included, so joining needs no separator logic and "/" needs no special
// case.
std::optional<FoundFile> firstMatch(DIR* directory, std::string_view prefix,
                                    std::string_view namePattern) {
  // A null entry ends the listing and a read error cuts it short; either
  // way no match was seen.
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (!isVisible(name) || !wildcardMatch(namePattern, name)) {
      continue;
    }
    std::string path = std::string(prefix).append(name);
    if (isRegularFile(path)) {
      return FoundFile{std::string(name), std::move(path)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<FoundFile> findFirstFile(std::string_view pattern) {
  const size_t slash = pattern.rfind('/');
  const std::string_view prefix =
      slash == std::string_view::npos ? "" : pattern.substr(0, slash + 1);
  const std::string_view namePattern = pattern.substr(prefix.size());
  // A NUL would cut the name short for the system, which would then search
  // some other directory.
  if (namePattern.empty() || pattern.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  if (!hasWildcards(namePattern)) {
    return lookUp(prefix, namePattern);
  }
  const std::string directoryPath = prefix.empty() ? "." : std::string(prefix);
  DIR* directory = ::opendir(directoryPath.c_str());
  if (directory == nullptr) {
    return std::nullopt;
  }
  std::optional<FoundFile> found = firstMatch(directory, prefix, namePattern);
  // Only a handle some bug has broken fails to close; a listing read through
  // it is not trusted.
  if (::closedir(directory) != 0) {
    return std::nullopt;
  }
  return found;
}

}  // namespace vorelta
