// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_COMMAND_LINE_H_
#define VORELTA_DRIVER_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorelta {

/// What the command line asks for, in the conventions of GNU tools: options
/// may stand anywhere before "--", short ones may be joined ("-qd"), and the
/// first argument that is not an option names the file ("-" alone is
/// standard input). An option that takes a value has it in the same word
/// ("-oFILE", "--output=FILE") or in the next one ("-o FILE"). Later
/// operands are not used; they are kept, so that the user can be told.
struct CommandLine {
  std::optional<std::string> file;           // the first operand, if any
  std::vector<std::string> ignoredOperands;  // the operands after it
  bool help = false;                         // -h, --help
  bool version = false;                      // --version
  bool quiet = false;                        // -q, --quiet: no warnings
  bool strict = false;  // --strict: a run that warned ends with 2
  bool decode = false;  // -d, --decode: MGA.MON records back to µs
  bool snap = false;    // --snap: open counts as the one standard mode's
  std::optional<std::string> output;  // -o, --output FILE: FILE replaced
  std::optional<std::string> append;  // -a, --append FILE: added to FILE
  std::optional<std::string> from;    // --from NOTATION: the input's notation
  std::optional<std::string> to;      // --to NOTATION: the output's notation
  std::vector<std::string> modes;     // --mode TEXT, each: modes by name
  std::vector<std::string> picks;     // --pick WHICH, each: modes chosen
  /// The first option that is not known, as written ("-x", "--frob"), or
  /// empty. A short one is reported alone even when joined to others.
  std::string unknownOption;
  /// The first option that needs a value and has none ("-o", "--output"),
  /// or empty, and what that value is ("a file name", "a notation").
  std::string optionWithoutValue;
  std::string_view missingValue;
};

/// Reads argv[1] to argv[argc - 1]; argv[0] is not looked at.
CommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace vorelta

#endif  // VORELTA_DRIVER_COMMAND_LINE_H_
