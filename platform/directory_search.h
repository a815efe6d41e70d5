// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_DIRECTORY_SEARCH_H_
#define VORELTA_PLATFORM_DIRECTORY_SEARCH_H_

#include <optional>
#include <string>
#include <string_view>

namespace vorelta {

/// A directory entry that a search found.
struct FoundFile {
  std::string name;  // the bare entry name, as the directory holds it
  std::string path;  // the directory part searched, followed by `name`
};

/// The first ordinary file, in the directory's own listing order, whose name
/// matches the last component of `pattern` ("*" and "?" are the wildcards;
/// see wildcardMatch). The part up to the last "/" names the directory to
/// search; without one, the current directory. Directories, other special
/// files and hidden entries (names beginning with ".") never match; a
/// symbolic link to an ordinary file does. A last component without
/// wildcards is looked up directly, by the same rules, so it is found in a
/// directory that may be searched but not listed. An unreadable directory,
/// or a pattern ending in "/", finds nothing.
std::optional<FoundFile> findFirstFile(std::string_view pattern);

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_DIRECTORY_SEARCH_H_
