// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODE_NOTATION_H_
#define VORELTA_MODE_NOTATION_H_

#include <string_view>

#include "mode/mode.h"

namespace vorelta {

/// A place in the input: a line and a column of a text, both from 1;
/// column 0 stands for the whole line, line 0 for the whole input.
struct Place {
  long line = 0;
  long column = 0;
};

/// Where the readers and writers of every notation tell what they meet.
/// The driver's one reporter words, places, counts and caps it.
class Report {
 public:
  /// Whether anything told is shown or counted; when not, a source may
  /// spare itself the checks that would find it.
  virtual bool listening() const = 0;
  /// A warning; `lost` when the mode or record it concerns is not
  /// converted, which fails the run.
  virtual void warning(Place place, std::string_view text,
                       bool lost = false) = 0;
  /// What changes no count, or explains a warning.
  virtual void note(Place place, std::string_view text) = 0;
  /// An error of the whole input ("no EDID found"), told even when quiet;
  /// it fails the run.
  virtual void error(std::string_view text) = 0;

 protected:
  ~Report() = default;
};

/// The modes of one input, one at a time, in its order.
class ModeSource {
 public:
  explicit ModeSource(bool checksItsModes = false)
      : checksItsModes_(checksItsModes) {}
  virtual ~ModeSource() = default;
  /// Reads the next mode into `mode`; false when there is none. A source
  /// that forms the vertical counts last may leave them to
  /// completeVertical.
  virtual bool next(ModeRecord& mode) = 0;
  /// Forms what next() left of the mode: a timing record's vertical counts,
  /// whose failure stops the run once its line's half is written.
  virtual void completeVertical(ModeRecord&) {}
  /// Whether the source checks its modes itself (a timing file weighs its
  /// digits); otherwise every mode gets the mode checks.
  bool checksItsModes() const { return checksItsModes_; }
  /// The line of the mode just read, for what is told of it afterwards.
  virtual long lineOfMode(const ModeRecord& mode) { return mode.origin.line; }
  /// Tells what is left to tell once the modes are over (why they ended
  /// early, or that there was none).
  virtual void finish() {}

 private:
  bool checksItsModes_;
};

/// Writes modes in one notation.
class ModeSink {
 public:
  virtual ~ModeSink() = default;
  /// What is written of a mode before its source completes it: MGA.MON's
  /// horizontal lines, so that a stop in the vertical stage comes after
  /// them.
  virtual void begin(const ModeRecord&) {}
  /// The mode, or what begin() left of it.
  virtual void write(const ModeRecord& mode) = 0;
};

}  // namespace vorelta

#endif  // VORELTA_MODE_NOTATION_H_
