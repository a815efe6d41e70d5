// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODELINE_WRITER_H_
#define VORELTA_MODELINE_WRITER_H_

#include <cstdint>
#include <string>

#include "mode/mode.h"

namespace vorelta {

/// A mode as cvt writes it: a comment with its size and rates, then the
/// modeline, each ended by a line feed:
///   # 1920x1080 60.000 Hz hsync: 67.500 kHz; pclk: 148.500 MHz
///   Modeline "NAME" 148.500 1920 2008 2052 2200 1080 1084 1089 1125 +hsync
///   +vsync
/// The name is the header's text without its brackets (a double quote in it
/// becomes a single one); the clock is in MHz with three decimals, or to
/// the Hz, exact; a polarity that is neither "+" nor "-" gets no flag, and
/// a digital composite sync "+csync", "-csync" or "composite". An
/// interlaced mode (interlace value not 0) gets the frame's counts (a
/// field's twice, the total twice less one) and the flag "interlace", a
/// doublescan mode "doublescan". It reads back as the same mode (an
/// interlace value other than 0 and 1 as 1).
struct ModelineText {
  std::string text;     // empty when the mode makes no modeline
  std::string problem;  // why, or what does not read back as it stands
};

/// No modeline for a mode with a negative clock or count, whose X counts
/// would not increase, or with a count, total or clock beyond the limits
/// of modeline/vocabulary.h, which the reader takes too.
ModelineText modelineFor(const ModeRecord& mode);

}  // namespace vorelta

#endif  // VORELTA_MODELINE_WRITER_H_
