// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODELINE_XRANDR_MODES_H_
#define VORELTA_MODELINE_XRANDR_MODES_H_

#include <optional>
#include <string>
#include <string_view>

namespace vorelta {

/// The mode listings of "xrandr --verbose", three lines a mode:
///   "  1920x1080 (0x48) 148.500MHz +HSync +VSync *current +preferred"
///   "        h: width  1920 start 2008 end 2052 total 2200 skew    0
///   clock  67.50KHz" "        v: height 1080 start 1084 end 1089 total 1125
///   clock  60.00Hz"
/// taken a line at a time and given back as the modeline they stand for,
///   "1920x1080" 148.500 1920 2008 2052 2200 1080 1084 1089 1125 +HSync +VSync
/// for readModeline, with the flags a modeline has (the marks "*current"
/// and "+preferred" are no flags).
class XrandrModes {
 public:
  /// The modeline that `line` completes, if it does; a mode's first line is
  /// kept until its "h:" and "v:" lines follow.
  std::optional<std::string> take(std::string_view line, long number);
  /// The line of the mode's first line, for the modeline last given.
  long modeLine() const { return modeLine_; }

  /// Whether `line` is an "h:" line of a listing.
  static bool isHorizontalLine(std::string_view line);

 private:
  enum class Expect { kMode, kHorizontal, kVertical };
  Expect expect_ = Expect::kMode;
  std::string name_;
  std::string clock_;
  std::string flags_;
  std::string horizontal_;  // the four counts, as the modeline has them
  long pendingLine_ = 0;
  long modeLine_ = 0;
};

}  // namespace vorelta

#endif  // VORELTA_MODELINE_XRANDR_MODES_H_
