// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODELINE_READER_H_
#define VORELTA_MODELINE_READER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mode/mode.h"

namespace vorelta {

/// A warning about one place of a modeline's line; columns count from 1.
struct ModelineWarning {
  long column = 0;
  std::string message;
};

/// What one line of a text of modelines gives.
struct ModelineLine {
  /// Whether the line looks like a modeline at all.
  bool isModeline = false;
  /// The mode, unless the line did not read (then `warnings` says why).
  std::optional<ModeRecord> mode;
  /// Warnings in the order of the line: a flag passed over, a clock rounded
  /// to the Hz; or the one problem that made the line unreadable.
  std::vector<ModelineWarning> warnings;
};

/// Reads one line of xorg.conf, of cvt or gtf output, or of an xrandr
/// command:
///   Modeline "NAME" CLOCK HDISP HSYNCSTART HSYNCEND HTOTAL
///                         VDISP VSYNCSTART VSYNCEND VTOTAL [FLAGS]
/// with the keyword in any case, or "xrandr --newmode", or none (the line
/// then begins with the quoted name); "#" begins a comment. Any other line
/// is no modeline. The name becomes the header ("[NAME]"); the clock, in
/// MHz, is exact in Hz with up to six decimals and rounded to the Hz, halves
/// up, with more; the counts are those of X (each from the start of the
/// line or frame) and must not decrease. Flags (modeline/vocabulary.h), in
/// any case: +hsync -hsync +vsync -vsync (a polarity not given is "?"),
/// +csync -csync composite (a digital composite sync, whose polarity is the
/// line's), interlace and doublescan; others are passed over with a
/// warning.
///
/// The mode keeps the counts as written: an interlaced modeline's are the
/// frame's (frameCounts), a doublescan one's the lines drawn (doublescan).
ModelineLine readModeline(std::string_view line);

}  // namespace vorelta

#endif  // VORELTA_MODELINE_READER_H_
