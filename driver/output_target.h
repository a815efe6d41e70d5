// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_OUTPUT_TARGET_H_
#define VORELTA_DRIVER_OUTPUT_TARGET_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/output_file.h"
#include "text/output_stream.h"

namespace vorelta {

/// Headers of the old file that an append remembers, to tell a record
/// added under a header it already holds; past them the file is still
/// appended to, with a note that the rest were not looked at.
inline constexpr size_t kMostHeadersRemembered = 65536;

/// How many bytes may follow the Ctrl-Z that ends the text of an old DOS
/// file: records are added before it, and those bytes go on after them.
/// More than that, and the Ctrl-Z is no end-of-file mark an append may
/// move: the run is refused.
inline constexpr uint64_t kMostBytesAfterCtrlZ = 4096;

/// The file that -o or -a names, written whole or not at all.
///
/// -o: the run's text goes in blocks into a temporary file beside the
/// file, which replaces it at commit() and is removed otherwise (the
/// destructor, a signal, a stop).
///
/// -a: the records go at the end of the file itself, which is locked for
/// the whole run, after one empty line and before a Ctrl-Z that ends the
/// old text (what follows a Ctrl-Z is never read); they take the line ends
/// of the file. On any failure the file is cut back to what it held. When
/// the run adds nothing, the file is left as it is. Memory stays bounded
/// whatever the file's size: the old text is only read through, in blocks.
class FileTarget {
 public:
  enum class Kind { kReplace, kAppend };

  FileTarget(std::string name, Kind kind);
  ~FileTarget();
  FileTarget(const FileTarget&) = delete;
  FileTarget& operator=(const FileTarget&) = delete;

  const std::string& name() const { return name_; }
  bool appends() const { return kind_ == Kind::kAppend; }

  /// Makes the temporary file or, to append, takes the file and reads it
  /// through. Returns 0, or not 0 and in `message` what to tell after
  /// "vorelta: " (the name as given, unsafe for a terminal).
  int open(std::string& message);

  /// Where the text goes. Preconditions: open() succeeded.
  OutputStream& stream() { return *stream_; }

  /// The line of the old file that holds `header` as a line of its own,
  /// the first one if several do; empty when none does, or when not
  /// appending.
  std::optional<long> lineOfHeader(std::string_view header) const;
  /// Whether the old file held more headers than kMostHeadersRemembered.
  bool headersLeftUnread() const { return headersLeftUnread_; }

  /// Hands on what is held and puts it in place. Returns 0, or not 0 and
  /// in `message` what to tell.
  int commit(std::string& message);

  /// Whether line ends of the added text were changed to the file's, and
  /// the name of those ("LF", "CR LF").
  bool changedLineEnds() const { return changedLineEnds_; }
  std::string_view lineEndName() const;

 private:
  enum class LineEnds { kAsWritten, kLf, kCrLf };

  int openReplacement(std::string& message);
  int openAppend(std::string& message);
  int readOldText(uint64_t& size, std::optional<uint64_t>& ctrlZ);
  void noteByte(char c);
  void noteHeader();
  int writeAdded(std::string_view text);
  std::string convertedLineEnds(std::string_view text);
  std::string describe(int error, std::string_view failed) const;

  std::string name_;
  Kind kind_;
  Replacement replacement_;
  Append append_;
  std::unique_ptr<OutputStream> stream_;

  // What reading the old file finds.
  std::unordered_map<std::string, long> headerLines_;
  bool headersLeftUnread_ = false;
  long line_ = 1;
  bool atLineStart_ = true;
  bool inHeader_ = false;
  std::string header_;
  char previous_ = '\0';   // the byte before, for a line end's kind
  std::string lastBytes_;  // the last four of the old text
  LineEnds lineEnds_ = LineEnds::kAsWritten;

  // What adding the new text does.
  bool started_ = false;
  bool heldCarriageReturn_ = false;
  char lastWritten_ = '\0';
  bool changedLineEnds_ = false;
  uint64_t added_ = 0;
};

/// What goes between the old text of a file and records added to it, so
/// that they stand apart by one empty line: nothing after an empty file or
/// an empty line, one line end after a complete line, two after a line
/// without its end. A line end is LF, with or without CR before it; the
/// ones returned are `lineEnd`.
std::string separatorAfter(std::string_view text,
                           std::string_view lineEnd = "\r\n");

}  // namespace vorelta

#endif  // VORELTA_DRIVER_OUTPUT_TARGET_H_
