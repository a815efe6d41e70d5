// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_DRIVER_H_
#define VORELTA_DRIVER_DRIVER_H_

#include <functional>
#include <optional>
#include <string_view>

#include "checks/record_checks.h"
#include "checks/record_problem.h"
#include "driver/command_line.h"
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
std::optional<FoundFile> chooseInputFile(const char* firstArgument,
                                         const Colours& colours = {});

/// Told of each record once it is written, with the line of its header.
using RecordHandler =
    std::function<void(const TimingRecord& record, long headerLine)>;

/// Converts every record of `in` onto `out`: skips lines up to one that
/// begins with "[", converts that record, and goes on until the stream is no
/// longer good, the line after a record begins with "n" or "q", or a write
/// to `out` has failed. `onProblem`, when given, is told of every problem of
/// a record, `onRecord` of every record written (with its header's line,
/// counted only where `onProblem` is given).
/// Returns how the walk ended.
struct WalkEnd {
  long records = 0;        // records converted
  int stopCharacter = 0;   // "n" or "q" where such a line ended the walk
  TextLocation stopPlace;  // that line's place, counted for a listener only
};
/// `besideRecords`: the problems are seen among the records written (on
/// one terminal, in one file), so each record's are told before it is.
WalkEnd walkRecords(InputStream& in, TimingRecord& record, OutputStream& out,
                    const ProblemHandler* onProblem = nullptr,
                    const RecordHandler* onRecord = nullptr,
                    bool besideRecords = false);

/// Tells what the walk under way found in the text consumed so far and has
/// not told yet: for a stop of the run, which ends the walk on the way.
void tellWhatTheWalkFound();

/// Reads the record at the "[" that `in` stands at into `record`, converts
/// it and writes it to `out`, whatever the reading met. `checks`, when
/// given, watch the reading and check the counts against the line period
/// after the horizontal counts, all before the record is written.
void convertRecord(InputStream& in, TimingRecord& record, OutputStream& out,
                   RecordChecks* checks = nullptr);

}  // namespace vorelta

#endif  // VORELTA_DRIVER_DRIVER_H_
