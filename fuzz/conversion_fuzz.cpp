// SPDX-License-Identifier: MIT
// Any bytes as a timing file, through the driver's whole walk: every record
// is read, computed and written into memory. A floating-point stop, which
// ends the program, throws here instead, so that the output up to the stop
// can be checked. What must hold for every input:
// - standard output is whole records of fourteen CR LF lines, each line of
//   the form the writer gives it;
// - after a stop it may end in the record cut where the stop came: the
//   horizontal lines, the last without its line end, and nothing after;
// - the output is bounded by the records the input holds;
// - a walk that tells the records' problems, worded as warnings, writes the
//   same and stops at the same place: neither the telling nor the check of
//   a record against itself changes the output or causes a stop.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checks/record_warning.h"
#include "driver/driver.h"
#include "mon/format.h"
#include "timing/arithmetic.h"

namespace {

using vorelta::InputStream;
using vorelta::OutputStream;

struct FloatingPointStop {};

[[noreturn]] void throwStop(const char*) { throw FloatingPointStop{}; }

constexpr size_t kSyncPolarityLine = 5;  // the last of the horizontal half
constexpr size_t kVerticalPolarityLine = 10;
constexpr size_t kInterlaceLine = 11;

// A header line, 12 lines of a key and at most a sign and 46 characters,
// the empty line, each with CR LF.
constexpr size_t kLongestRecord = 81 + 12 * (19 + 47 + 2) + 2;

void check(bool holds) {
  if (!holds) std::abort();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "-"? digits, as a count is written.
bool isCount(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// A count, optionally followed by a point and one to six decimals whose
// last is not 0, as formatFixedReal writes it.
bool isFixedReal(std::string_view text) {
  const size_t point = text.find('.');
  if (point == std::string_view::npos) return isCount(text);
  const std::string_view decimals = text.substr(point + 1);
  return isCount(text.substr(0, point)) && !decimals.empty() &&
         decimals.size() <= 6 && decimals.back() != '0' &&
         std::all_of(decimals.begin(), decimals.end(), isDigit);
}

bool isValueLine(std::string_view line, size_t index) {
  if (!line.starts_with(vorelta::kMonitorKeys[index].label)) return false;
  const std::string_view value =
      line.substr(vorelta::kMonitorKeys[index].label.size());
  if (index == kSyncPolarityLine || index == kVerticalPolarityLine) {
    return value == "0" || value == "1" || value == "?";
  }
  return index == kInterlaceLine ? isFixedReal(value) : isCount(value);
}

bool isHeader(std::string_view line) {
  return line.starts_with('[') && line.size() <= 79 &&
         line.find_first_of(std::string_view("\0\r\n", 3)) ==
             std::string_view::npos;
}

// Takes one line ended by CR LF off the front of `text`.
bool takeLine(std::string_view& text, std::string_view& line) {
  const size_t end = text.find("\r\n");
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 2);
  return true;
}

// Whether `text` is whole records, then (after a stop) the cut one.
bool isRecordsOutput(std::string_view text, bool stopped) {
  while (!text.empty()) {
    std::string_view line;
    if (!takeLine(text, line) || !isHeader(line)) return false;
    for (size_t i = 0; i < vorelta::kMonitorKeys.size(); ++i) {
      if (stopped && i == kSyncPolarityLine &&
          text.find("\r\n") == std::string_view::npos) {
        // The record cut by a stop in its vertical half ends the output.
        return isValueLine(text, i);
      }
      if (!takeLine(text, line) || !isValueLine(line, i)) return false;
    }
    if (!takeLine(text, line) || !line.empty()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vorelta::setFloatingPointStopHandler(throwStop);
  return 0;
}

// The whole walk over `bytes` into `written`; whether it stopped.
bool walk(std::string_view bytes, std::string& written,
          const vorelta::ProblemHandler* onProblem) {
  OutputStream out(
      [&written](std::string_view text) {
        written.append(text);
        return 0;
      },
      OutputStream::Mode::kBuffered);
  InputStream in = InputStream::fromText(bytes);
  vorelta::TimingRecord record;
  bool stopped = false;
  try {
    vorelta::convertTimingRecords(in, record, out, onProblem);
  } catch (const FloatingPointStop&) {
    stopped = true;
  }
  // What the program hands on at its end, or before the stop's message.
  out.flush();
  return stopped;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string written;
  const bool stopped = walk(bytes, written, nullptr);
  check(isRecordsOutput(written, stopped));
  std::string writtenTelling;
  const vorelta::ProblemHandler onProblem =
      [](const vorelta::RecordProblem& problem) {
        check(!vorelta::describeProblem(problem).empty());
      };
  check(walk(bytes, writtenTelling, &onProblem) == stopped &&
        writtenTelling == written);
  // Every record begins at a "[" of its own.
  const auto headers =
      static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '['));
  check(written.size() <= headers * kLongestRecord);
  return 0;
}
