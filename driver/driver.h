// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_DRIVER_H_
#define VORELTA_DRIVER_DRIVER_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/record_problem.h"
#include "driver/command_line.h"
#include "mode/notation.h"
#include "platform/directory_search.h"
#include "text/input_stream.h"
#include "text/output_stream.h"
#include "timing/records.h"

namespace vorelta {

/// Exit statuses of a run that is not stopped by the arithmetic.
inline constexpr int kExitSuccess = 0;
// No input file named, an I/O error, or a record that was not decoded.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitWarned = 2;  // --strict, and a record had a problem

/// The file name that stands for standard input.
inline constexpr std::string_view kStandardInputName = "-";

/// The select-graphic-rendition sequences of the dialogue; all empty when
/// colours are turned off.
struct Colours {
  std::string_view brightWhite = "\033[1;37m";
  std::string_view brightCyan = "\033[1;36m";
  std::string_view brightYellow = "\033[1;33m";
  std::string_view normal = "\033[0m";
};

/// The colours for the value of NO_COLOR (null when it is not set): none
/// when it is set and not empty, as no-color.org asks.
Colours coloursFor(const char* noColor);

/// The whole run that `commandLine` asks for: banner, choice of the input
/// file, its records converted to standard output (or, with --decode, its
/// MGA.MON records decoded into timing records). Returns the exit status.
int runProgram(const CommandLine& commandLine);

/// The file to convert: the first argument if it names one, else the first
/// word typed at the prompt that does. Empty when standard input ends first.
/// A first argument that names no file is told to `report`, when given,
/// before the prompt.
std::optional<FoundFile> chooseInputFile(const char* firstArgument,
                                         const Colours& colours = {},
                                         Report* report = nullptr);

/// The modes --pick keeps: by their numbers among the input's modes ("3",
/// "2-4", "1,5") or by a pattern of their names ("*VIC 16*", "1920x1080*";
/// "*" and "?" as in a file name). None given keeps every mode.
class ModePicker {
 public:
  ModePicker() = default;
  explicit ModePicker(const std::vector<std::string>& picks);
  bool keeps(const ModeRecord& mode) const;
  /// The first pick that is neither numbers nor a pattern, or empty.
  const std::string& unreadable() const { return unreadable_; }

 private:
  struct Range {
    long first = 0;
    long last = 0;
  };
  std::vector<Range> ranges_;
  std::vector<std::string> patterns_;
  std::string unreadable_;
};

/// Told of each mode once it is written, with the line it came from.
using ModeHandler = std::function<void(const ModeRecord& mode, long line)>;

/// The one conversion loop: every mode of `source`, in its order, through
/// convertRecord into `sink`, until the source has no more or a write to
/// `out` has failed; then the source tells what it has left to tell.
/// `onMode`, when given, is told of every mode written. Returns how many
/// modes were converted.
/// Each mode gets its number among the source's (origin.number, from 1);
/// only those `pick` keeps, when given, are converted.
long walkRecords(ModeSource& source, ModeSink& sink, const OutputStream& out,
                 Report& report, const ModeHandler* onMode = nullptr,
                 const ModePicker* pick = nullptr);

/// The timing records of `in` converted into MGA.MON records on `out`, as
/// a run converts them, through the run's `record`; each problem of a
/// record is told to `onProblem` where given, and nothing is shown.
/// Returns how many records were converted.
long convertTimingRecords(InputStream& in, TimingRecord& record,
                          OutputStream& out,
                          const ProblemHandler* onProblem = nullptr);

/// One mode: the mode checks where its source has none of its own, the
/// part the sink writes first, the rest of the mode from the source (a
/// timing record's vertical counts, whose failure stops the run), the rest
/// of the sink's text.
void convertRecord(ModeSource& source, ModeSink& sink, ModeRecord& mode,
                   Report& report);

}  // namespace vorelta

#endif  // VORELTA_DRIVER_DRIVER_H_
