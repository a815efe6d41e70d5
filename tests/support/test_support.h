// SPDX-License-Identifier: MIT
#ifndef VORELTA_TESTS_SUPPORT_TEST_SUPPORT_H_
#define VORELTA_TESTS_SUPPORT_TEST_SUPPORT_H_

// What the unit tests and the whole-program tests share: a temporary
// directory, float texts, builders of timing and mode record texts, and
// streams turned into strings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/input_stream.h"
#include "text/output_stream.h"

namespace vorelta_test {

/// A temporary directory, created empty under the system's temporary
/// directory and removed with all it holds. These tests do real disk
/// accesses.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  /// `path()` + "/" + `name`.
  std::string operator/(std::string_view name) const;

  /// Writes `bytes` to the file `name` (relative to the directory).
  void write(std::string_view name, std::string_view bytes) const;
  void makeDirectory(std::string_view name) const;
  void makeSymlink(std::string_view name, std::string_view target) const;

 private:
  std::string path_;
};

/// The whole contents of a file (empty when it cannot be read).
std::string readFile(const std::string& path);

/// The files of `directory` whose names end in `ending`, each as
/// `directory` "/" name, in the order of the directory.
std::vector<std::string> filesEndingIn(const std::string& directory,
                                       const std::string& ending);

/// A float as "%a" prints it, 0x1.99999ap-4 for 0.1f, so that a failure
/// shows the bit that differs.
std::string hex(float f);
uint32_t bitsOf(float f);

/// The eighteen values of a timing record in file order, one after each "=".
using TimingValues = std::array<std::string, 18>;
/// 640x480 at 60 Hz; it converts to kVgaCounts.
extern const TimingValues kVgaValues;
/// `values` with field `number` (1-based, as the "=" signs are counted) set
/// to `text`.
TimingValues with(TimingValues values, size_t number, std::string_view text);
/// A record as a monitor manual lays it out: the header line, then one
/// labelled line per value.
std::string recordText(std::string_view header,
                       const TimingValues& values = kVgaValues);

/// The twelve values of a converted record, in output order.
using ModeCounts = std::array<std::string, 12>;
extern const ModeCounts kVgaCounts;
/// The first `lines` lines of a converted record (header included), each
/// with its CR LF; all fourteen include the empty line that closes it.
std::string recordOutput(std::string_view header,
                         const ModeCounts& counts = kVgaCounts,
                         size_t lines = 14);

/// Everything `in` still delivers, up to the end of its input.
std::string delivered(vorelta::InputStream& in);

/// A source that delivers `bytes` in reads of the sizes `sizes`, taken in
/// turn over and over, and then the end.
vorelta::InputStream::Source piecesOf(std::string bytes,
                                      std::vector<size_t> sizes);

/// A sink that keeps every hand-on apart, and fails with ENOSPC from hand-on
/// number `failFrom` (0-based) on.
struct RecordingSink {
  std::vector<std::string> writes;
  size_t failFrom = SIZE_MAX;

  vorelta::Sink sink();
  /// All hand-ons, joined.
  std::string all() const;
  /// An OutputStream into this sink.
  vorelta::OutputStream stream(vorelta::OutputStream::Mode mode);
};

}  // namespace vorelta_test

#endif  // VORELTA_TESTS_SUPPORT_TEST_SUPPORT_H_
