// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_OUTPUT_TARGET_H_
#define VORELTA_DRIVER_OUTPUT_TARGET_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/output_file.h"
#include "text/output_stream.h"

namespace vorelta {

/// The file that -o or -a names, written whole or not at all: the run's
/// text goes in blocks into a temporary file beside it, which replaces it
/// at commit() and is removed otherwise (the destructor, a signal, a stop).
///
/// To append, the file's old bytes go first, then an empty line where they
/// do not end in one, then the new text, so that the rename adds the new
/// records in one step; a Ctrl-Z that ends an old DOS file stays at the
/// end, since what follows it is never read. When the run adds nothing, the
/// file is left as it is.
class FileTarget {
 public:
  enum class Kind { kReplace, kAppend };

  FileTarget(std::string name, Kind kind);
  ~FileTarget();
  FileTarget(const FileTarget&) = delete;
  FileTarget& operator=(const FileTarget&) = delete;

  const std::string& name() const { return name_; }
  bool appends() const { return kind_ == Kind::kAppend; }

  /// Makes the temporary file and, to append, reads the file as it is.
  /// Returns 0, or the error and in `what` what failed ("cannot write
  /// NAME", "cannot read NAME"; the name as given, unsafe for a terminal).
  int open(std::string& what);

  /// Where the text goes. Preconditions: open() succeeded.
  OutputStream& stream() { return *stream_; }

  /// The line of the old file that holds `header` as a line of its own,
  /// the first one if several do; empty when none does, or when not
  /// appending.
  std::optional<long> lineOfHeader(std::string_view header) const;

  /// Hands on what is held and replaces the file. Returns 0 or the error.
  int commit();

 private:
  int readOldText(std::string& text);
  void noteHeaders(std::string_view text);

  std::string name_;
  Kind kind_;
  Replacement replacement_;
  std::unique_ptr<OutputStream> stream_;
  std::string tail_;    // bytes of the old file that go after the new
  size_t oldSize_ = 0;  // what the stream holds before any new text
  std::unordered_map<std::string, long> headerLines_;
};

/// What goes between the old text of a file and records added to it, so
/// that they stand apart by one empty line: nothing after an empty file or
/// an empty line, one line end after a complete line, two after a line
/// without its end. A line end is LF, with or without CR before it.
std::string_view separatorAfter(std::string_view text);

}  // namespace vorelta

#endif  // VORELTA_DRIVER_OUTPUT_TARGET_H_
