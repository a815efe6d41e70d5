// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODELINE_READER_H_
#define VORELTA_MODELINE_READER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timing/records.h"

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
  /// to kHz, an interlaced frame that does not halve into fields; or the
  /// one problem that made the line unreadable.
  std::vector<ModelineWarning> warnings;
  /// Notes that change no count: a doublescan mode's lines doubled.
  std::vector<ModelineWarning> notes;
};

/// Reads one line of xorg.conf, of cvt or gtf output, or of an xrandr
/// command:
///   Modeline "NAME" CLOCK HDISP HSYNCSTART HSYNCEND HTOTAL
///                         VDISP VSYNCSTART VSYNCEND VTOTAL [FLAGS]
/// with the keyword in any case, or "xrandr --newmode", or none (the line
/// then begins with the quoted name); "#" begins a comment. Any other line
/// is no modeline. The name becomes the header ("[NAME]"); the clock, in
/// MHz, is exact in kHz with up to three decimals and rounded to kHz, halves
/// up, with more; the counts are those of X (each from the start of the
/// line or frame) and must not decrease. Flags: +hsync -hsync +vsync -vsync
/// (a polarity not given is "?"), interlace and doublescan, in any case;
/// others are passed over with a warning.
///
/// An interlaced modeline's vertical counts are a frame's: the mode gets a
/// field's, each half the frame's and the total (vtotal + 1) / 2, the
/// field's half line counted whole. A doublescan mode's vertical counts are
/// doubled, as the monitor sees them.
ModelineLine readModeline(std::string_view line);

}  // namespace vorelta

#endif  // VORELTA_MODELINE_READER_H_
