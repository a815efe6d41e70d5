// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODE_VALUES_H_
#define VORELTA_MODE_VALUES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "timing/records.h"

namespace vorelta {

/// The mode model that every notation reads into and writes from is the
/// ModeRecord of timing/records.h: a name (the header line, "[" and "]"
/// around it), the pixel clock in kHz, four horizontal counts in pixels,
/// four vertical counts in lines, two polarity codes and the interlace
/// value. An interlaced mode's vertical counts are those of one field with
/// its half line counted whole, so the frame has twice the field's lines
/// less one.

/// The lines of a frame: the field's total twice, less the half line that
/// each field counts whole; the total itself for a progressive mode.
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

/// "1920x1080" or, interlaced, "1920x1080i": the frame's size.
std::string modeSize(const ModeRecord& mode);

/// The header's text between its "[" and "]" (either left off where it is
/// missing): "[640x480 @ 60 Hz, VGA]" -> "640x480 @ 60 Hz, VGA".
std::string_view headerName(const ModeRecord& mode);

/// Sets the header to "[" `name` "]", `name` cut to what 79 characters hold.
void setHeaderName(ModeRecord& mode, std::string_view name);

/// The polarity code of a sign: '+' -> +1.0, '-' -> +0.0, other -> -1.0.
PolarityCode polarityCode(char sign);

}  // namespace vorelta

#endif  // VORELTA_MODE_VALUES_H_
