// SPDX-License-Identifier: MIT
#ifndef VORELTA_MON_READER_H_
#define VORELTA_MON_READER_H_

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "mode/mode.h"
#include "mon/format.h"
#include "text/input_stream.h"

namespace vorelta {

/// One record of an MGA.MON file, as it stands there.
struct MonitorRecord {
  ModeRecord mode;            // the header and the twelve values
  std::string interlaceText;  // INTERLACE_ENABLE's value as written
  long headerLine = 0;        // lines count from 1
  std::array<long, kMonitorKeyCount> keyLines{};  // by MonitorKey
};

/// The first problem of a record that cannot be taken as it stands.
struct MonitorProblem {
  long line = 0;
  long column = 0;  // from 1; 0 for the whole line
  std::string message;
  std::string header;  // of the record passed over, up to a NUL in it
};

/// Reads the records of an MGA.MON file one by one, from a stream read by
/// the same text rules as a timing file (carriage returns dropped, Ctrl-Z
/// ends the input). It keeps no more of a line than a record's line can
/// mean (kLongestLine characters), so memory stays flat whatever the input:
/// a longer line of a record is a problem of that record, and one outside
/// records is passed over like any other.
///
/// A record is a line beginning with "[" (the header, at most 79
/// characters), then "KEY = value" lines with the twelve keys in any order,
/// blanks and tabs around the "=" and the value as they come. An empty or
/// blank line, the next header or the end of the input ends it. Lines
/// outside records are passed over. Counts are integer text, polarities
/// "0", "1" or "?", the interlace value a fixed-point number ("-0.5").
class MonitorReader {
 public:
  explicit MonitorReader(InputStream& in) : in_(in) {}

  /// Shows `look` every line as it is read (its first kLongestLine
  /// characters), until it is set to nothing.
  void showLinesTo(std::function<void(std::string_view)> look) {
    look_ = std::move(look);
  }

  /// The most characters of a line that are kept; blanks beyond them are
  /// passed over, anything else makes the line too long.
  static constexpr size_t kLongestLine = 255;

  /// The next record, or the first problem in it (a key missing or given
  /// twice, an unknown key, a line that is no "KEY = value" or is too long,
  /// a value that is not what its key holds or that would not come back as
  /// written, a header too long or holding a NUL). Empty at the end of the
  /// input. After a problem the rest of that record is passed over.
  std::optional<std::variant<MonitorRecord, MonitorProblem>> next();

 private:
  // Reads the next line unless one is pending; false at the end of input.
  bool peekLine();
  void readLine();
  void keep(std::string_view piece);
  void takeLine() { pending_ = false; }
  bool pendingIsHeader() const { return !line_.empty() && line_[0] == '['; }

  InputStream& in_;
  std::function<void(std::string_view)> look_;
  std::string line_;  // the pending line, at most kLongestLine characters
  bool pending_ = false;
  bool cut_ = false;  // characters other than blanks went beyond line_
  long pendingLine_ = 0;
  long linesRead_ = 0;
};

}  // namespace vorelta

#endif  // VORELTA_MON_READER_H_
