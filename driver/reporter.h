// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_REPORTER_H_
#define VORELTA_DRIVER_REPORTER_H_

#include <string>
#include <string_view>

#include "mode/notation.h"
#include "text/output_stream.h"

namespace vorelta {

/// Warnings shown at the most for one file; then one line tells how many
/// more there were, as compilers do with -fmax-errors.
inline constexpr long kMostWarningsShown = 100;

/// The one reporter of a run: every warning and note about the file read,
/// from its reader, the checks and the writer alike, worded as
/// "FILE:LINE:COLUMN: warning: TEXT" (formatWarning), shown on standard
/// error up to kMostWarningsShown, and counted for --strict and the exit
/// status. Quiet, it shows nothing but errors and still counts.
class Reporter final : public Report {
 public:
  /// `listening`: whether what is told matters at all (not quiet, or
  /// --strict, which counts).
  /// What is shown goes to `shown`, standard error for a run.
  Reporter(std::string_view file, bool quiet, bool listening,
           OutputStream& shown = standardError())
      : file_(file), quiet_(quiet), listening_(listening), shown_to_(shown) {}

  bool listening() const override { return listening_; }
  void warning(Place place, std::string_view text, bool lost) override;
  void note(Place place, std::string_view text) override;
  void error(std::string_view text) override;

  /// Whether a warning would be shown now: past the cap it is only
  /// counted, and a caller may then spare itself its wording.
  bool showing() const { return !quiet_ && shown_ < kMostWarningsShown; }
  /// Counts a warning without wording it (past the cap, or quiet).
  void countUnshown();

  /// A note shown whatever the cap, unless quiet: what a stop of the run
  /// says of itself.
  void noteAlways(Place place, std::string_view text);

  /// Tells, quiet or not, that the file of -o or -a was left as it was
  /// because warnings were given under --strict.
  void tellNotWritten(std::string_view outputFile);

  /// Tells how many warnings were not shown, if any: once, at the end.
  void tellUnshown();

  bool warned() const { return warned_; }
  /// A mode or record not converted, or an error of the whole input.
  bool failed() const { return failed_; }
  /// How many modes or records were not converted.
  long lost() const { return lost_; }

 private:
  void show(const std::string& text);

  std::string_view file_;
  bool quiet_;
  bool listening_;
  bool warned_ = false;
  OutputStream& shown_to_;
  bool failed_ = false;
  long lost_ = 0;
  long shown_ = 0;
  long unshown_ = 0;
};

}  // namespace vorelta

#endif  // VORELTA_DRIVER_REPORTER_H_
