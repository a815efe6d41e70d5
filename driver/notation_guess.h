// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_NOTATION_GUESS_H_
#define VORELTA_DRIVER_NOTATION_GUESS_H_

#include <string>
#include <string_view>

namespace vorelta {

/// What the lines of a text that gave no mode of the notation read look
/// like, for a word on how to read it: an EDID (its header in bytes or in
/// hex, as edid-decode, xrandr --verbose and a .reg export show it),
/// modelines, xrandr --verbose mode listings, MGA.MON records, or timing
/// records. Only the first lines are looked at, and only while no mode was
/// found: it costs a text of the notation nothing.
class NotationGuess {
 public:
  /// The lines looked at, at the most.
  static constexpr long kLinesLooked = 2000;

  /// One line, without its line end; only its first 255 characters count.
  void look(std::string_view line);
  /// Whether more lines could change the guess.
  bool looking() const { return lines_ < kLinesLooked; }

  /// "it looks like an EDID; read it with --from edid", or empty when the
  /// text looks like none of the others than `reading` (a notation's name).
  std::string suggestion(std::string_view reading) const;

  /// Whether `line` is "KEY = value" with a key of MGA.MON.
  static bool isMonitorLine(std::string_view line);
  /// Whether `line` holds the first bytes of an EDID, as bytes or in hex.
  static bool holdsEdidHeader(std::string_view line);

 private:
  long lines_ = 0;
  bool edid_ = false;
  bool modeline_ = false;
  bool xrandrModes_ = false;
  bool monitor_ = false;
  bool header_ = false;        // a line beginning with "["
  bool timingValues_ = false;  // "label = number" of no MGA.MON key
};

}  // namespace vorelta

#endif  // VORELTA_DRIVER_NOTATION_GUESS_H_
