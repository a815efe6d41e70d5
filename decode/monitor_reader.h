// SPDX-License-Identifier: MIT
#ifndef VORELTA_DECODE_MONITOR_READER_H_
#define VORELTA_DECODE_MONITOR_READER_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "convert/input_stream.h"
#include "convert/monitor_format.h"
#include "convert/records.h"

namespace vorelta {

/// The key as a record spells it: monitorKeyName(kHDispKey) -> "H_DISP".
std::string_view monitorKeyName(MonitorKey key);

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
};

/// Reads the records of an MGA.MON file one by one, from a stream read by
/// the same text rules as a timing file (carriage returns dropped, Ctrl-Z
/// ends the input).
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

  /// The next record, or the first problem in it (a key missing or given
  /// twice, an unknown key, a line that is no "KEY = value", a value that is
  /// not what its key holds, a header too long). Empty at the end of the
  /// input. After a problem the rest of that record is passed over.
  std::optional<std::variant<MonitorRecord, MonitorProblem>> next();

 private:
  std::optional<std::string> peekLine();
  void takeLine() { pending_.reset(); }

  InputStream& in_;
  std::optional<std::string> pending_;
  long pendingLine_ = 0;
  long linesRead_ = 0;
};

}  // namespace vorelta

#endif  // VORELTA_DECODE_MONITOR_READER_H_
