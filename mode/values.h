// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODE_VALUES_H_
#define VORELTA_MODE_VALUES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "mode/mode.h"

namespace vorelta {

/// A line's pixels and a field's (or frame's) lines, as the mode gives
/// them, and the blanking of each: the porches and the sync.
int64_t horizontalTotal(const ModeRecord& mode);
int64_t horizontalBlanking(const ModeRecord& mode);
int64_t verticalTotal(const ModeRecord& mode);
int64_t verticalBlanking(const ModeRecord& mode);

/// The lines a monitor sees in a frame: the field's total twice, less the
/// half line that each field counts whole; the total itself for a
/// progressive mode or one given by its frame; twice that for doublescan.
int64_t frameLines(const ModeRecord& mode);

/// Frames (progressive) or fields (interlaced) per second, in thousandths
/// of a hertz, rounded half up; 0 when the mode has no pixels.
int64_t refreshMilliHertz(const ModeRecord& mode);

/// Lines per second in thousandths of a kilohertz (hertz), rounded half up;
/// 0 when the line has no pixels.
int64_t lineRateHertz(const ModeRecord& mode);

/// `thousandths` / 1000 with three decimals: 59940 -> "59.940", -5 ->
/// "-0.005".
std::string thousandthsText(int64_t thousandths);

/// The pixel clock in Hz. Preconditions: it fits, as every clock of a
/// notation but a timing file's does (pixelClockKHz below 2^53).
int64_t pixelClockHertz(const ModeRecord& mode);

/// The pixel clock in MHz, with three decimals, or up to six where it has
/// Hz beyond its kHz: 148500 kHz -> "148.500", 12587 kHz 500 Hz ->
/// "12.5875".
std::string clockMegahertzText(const ModeRecord& mode);

/// "1920x1080" or, interlaced, "1920x1080i": the frame's size.
std::string modeSize(const ModeRecord& mode);

/// The header's text between its "[" and "]" (either left off where it is
/// missing): "[640x480 @ 60 Hz, VGA]" -> "640x480 @ 60 Hz, VGA".
std::string_view headerName(const ModeRecord& mode);

/// The header in double quotes, as what is told of a mode names it:
/// "\"[640x480]\"".
std::string quotedHeader(const ModeRecord& mode);

/// Sets the header to "[" `name` "]", `name` cut to what 79 characters hold.
void setHeaderName(ModeRecord& mode, std::string_view name);

/// The vertical counts of a mode's frame: an interlaced field's doubled,
/// the back porch less the half line that each field counts whole; the
/// counts as they are for a progressive mode or one given by its frame.
/// Preconditions: every vertical count below 2^61 in magnitude.
struct FrameCounts {
  int64_t display = 0;
  int64_t frontPorch = 0;
  int64_t sync = 0;
  int64_t backPorch = 0;
};
FrameCounts frameCountsOf(const ModeRecord& mode);

/// A mode as the notations of field counts and whole kHz hold it (MGA.MON,
/// a timing file): an interlaced frame's counts halved into a field's, its
/// half line counted whole; a doublescan mode's lines doubled, as the
/// monitor sees them; the clock rounded to kHz, halves up. `warning` says
/// where a count or the clock had to be rounded, `note` what changed form
/// without changing the mode; each empty when there is nothing to say.
struct FieldForm {
  ModeRecord mode;
  std::string warning;
  std::string note;
};
/// Whether `mode` is in that form already, as every mode of MGA.MON and of
/// a timing file is.
inline bool inFieldForm(const ModeRecord& mode) {
  return !(mode.frameCounts && mode.interlace != 0) && !mode.doublescan &&
         mode.pixelClockHz == 0;
}
/// Preconditions: the vertical counts below 2^61 in magnitude.
FieldForm fieldFormOf(const ModeRecord& mode);

/// The polarity code of a sign: '+' -> +1.0, '-' -> +0.0, other -> -1.0.
PolarityCode polarityCode(char sign);

}  // namespace vorelta

#endif  // VORELTA_MODE_VALUES_H_
