// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_NOTATIONS_H_
#define VORELTA_DRIVER_NOTATIONS_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "driver/command_line.h"
#include "mode/notation.h"
#include "text/input_stream.h"
#include "text/output_stream.h"
#include "timing/records.h"

namespace vorelta {

/// What a source reads from: the file's descriptor (an EDID is read as
/// bytes), the same file as a text stream, and the run's timing record.
struct SourceInput {
  int fd;
  InputStream& in;
  TimingRecord& record;
  /// The warnings, on standard error, are read among the records written
  /// (one terminal, one file), so each record's come before it.
  bool warningsAmongRecords = false;
  /// The sink may tell of a mode, so each mode's line is wanted.
  bool linesWanted = false;
  /// --snap: a timing record whose digits leave counts open, and fit one
  /// standard mode, takes that mode's counts.
  bool snap = false;
};

/// One notation of a mode: its name on the command line, what --help says
/// of it, and its source and sink; a notation that is not read or not
/// written has none.
struct NotationRow {
  std::string_view name;
  std::string_view description;
  std::unique_ptr<ModeSource> (*source)(const SourceInput& input,
                                        Report& report);
  std::unique_ptr<ModeSink> (*sink)(OutputStream& out, Report& report);
};

/// Every notation, in the order --help lists them; the first is read and
/// the one named kDefaultSink written when no option says otherwise.
std::span<const NotationRow> notations();

/// The row of the notation `name`, or null where there is none.
const NotationRow* findNotation(std::string_view name);
/// The row of the notation `name`. Preconditions: there is one.
const NotationRow& notationNamed(std::string_view name);

/// The notations a run converts from and to.
struct Conversion {
  const NotationRow* from = nullptr;
  const NotationRow* to = nullptr;
};

/// The conversion that --from, --to and -d ask for (-d is --from mon --to
/// timing; --from and --to win over it), or the message that refuses it:
///   "vorelta: unknown notation 'x' (timing, mon, edid, modeline)\n".
std::variant<Conversion, std::string> conversionFor(
    const CommandLine& commandLine);

/// The lines of --help that list the notations.
std::string notationHelp();

}  // namespace vorelta

#endif  // VORELTA_DRIVER_NOTATIONS_H_
