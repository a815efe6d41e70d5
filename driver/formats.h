// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_FORMATS_H_
#define VORELTA_DRIVER_FORMATS_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "driver/command_line.h"
#include "text/input_stream.h"
#include "text/output_stream.h"

namespace vorelta {

/// The notations of a mode: the microsecond timing file, MGA.MON records,
/// an EDID (read only) and X11 modelines.
enum class Format { kTiming, kMon, kEdid, kModeline };

/// What a run converts from and to.
struct Conversion {
  Format from = Format::kTiming;
  Format to = Format::kMon;
  bool operator==(const Conversion&) const = default;
};

/// The conversion that --from, --to and -d ask for (-d is --from mon --to
/// timing; --from and --to win over it), or the message that refuses it:
///   "vorelta: unknown format 'x' (timing, mon, edid, modeline)\n".
std::variant<Conversion, std::string> conversionFor(
    const CommandLine& commandLine);

/// What a conversion between notations met.
struct NotationOutcome {
  bool failed = false;  // a record not converted, or the EDID not whole
  bool warned = false;  // a warning was given (for --strict)
};

/// Reads every mode of the file `name` in the notation `conversion.from`
/// and writes it to `out` in `conversion.to`, with warnings and notes about
/// `name` on standard error unless `quiet`. An EDID is read as bytes from
/// `fd`; the text notations from `in`, which stands on the same file.
/// Preconditions: `conversion` is neither timing to mon nor mon to timing,
/// the conversions of their own.
NotationOutcome convertNotation(int fd, InputStream& in, std::string_view name,
                                Conversion conversion, bool quiet,
                                OutputStream& out);

}  // namespace vorelta

#endif  // VORELTA_DRIVER_FORMATS_H_
