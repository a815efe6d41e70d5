// SPDX-License-Identifier: MIT
#ifndef VORELTA_STANDARDS_MODE_NAME_H_
#define VORELTA_STANDARDS_MODE_NAME_H_

#include <optional>
#include <string>
#include <string_view>

#include "mode/mode.h"

namespace vorelta {

/// What one line of mode names gives: nothing for an empty line or a
/// comment, the mode, or why the line names none (with its column, from
/// 1).
struct ModeNameLine {
  std::optional<ModeRecord> mode;
  long column = 0;
  std::string problem;  // empty unless the line names no mode
};

/// Reads one line naming a mode by a formula of the standards, "#" and what
/// follows being a comment:
///   1920x1080@60           CVT (normal blanking)
///   1920x1080@60 rb        CVT reduced blanking; rb2: version 2, and
///                          "rb2 video" its 1000/1001 clock
///   1920x1080@60 rb3       version 3; its options after it, in any order:
///                          hblank=160 (80 to 200 pixels, steps of 8),
///                          vblank=500 (us of vertical blanking at the
///                          least), early-vsync
///   1920x1080@59.94 gtf    GTF's default curve
///   1920x1080i@60          interlaced (60 frames, 120 fields a second)
///   dmt 0x52               a mode of VESA's DMT, by its ID (or "dmt 82")
///   vic 16                 a CTA-861 video format, by its VIC
///   hdmi-vic 1             an HDMI 1.4 4K format, by its HDMI VIC
/// The rate is a decimal number of Hz; the words in any case.
ModeNameLine readModeName(std::string_view line);

}  // namespace vorelta

#endif  // VORELTA_STANDARDS_MODE_NAME_H_
