// SPDX-License-Identifier: MIT
#ifndef VORELTA_STANDARDS_GTF_H_
#define VORELTA_STANDARDS_GTF_H_

#include <cstdint>
#include <string>
#include <variant>

#include "mode/mode.h"
#include "standards/rational.h"

namespace vorelta {

/// The blanking curve of the VESA Generalized Timing Formula: C, M, K and J
/// as the standard names them. The default curve is GTF's own; a monitor's
/// range limits descriptor may give a secondary one.
struct GtfCurve {
  Rational c = 40;
  Rational m = 600;
  Rational k = 128;
  Rational j = 20;
};

/// What a GTF mode is asked for by: its size and its refresh rate (frames
/// a second; an interlaced mode has twice as many fields).
struct GtfRequest {
  int64_t width = 0;
  int64_t height = 0;
  Rational rate;
  bool interlaced = false;
  GtfCurve curve;
};

/// The mode of `request` by GTF 1.1's steps for a refresh rate asked for,
/// in exact arithmetic: the width rounded to its cell of 8 pixels and the
/// lines rounded (halves up, as the standard's ROUND); the sync and back
/// porch 550 us in whole lines, rounded, with a sync of 3 lines and a front
/// porch of 1; the line period that gives the rate exactly; the blanking
/// from the ideal duty cycle C' - M' x the line period in ms (C' = (C - J)
/// K / 256 + J, M' = K / 256 M) in cells of 16, rounded; the sync 8% of
/// the line in cells of 8, rounded; -hsync +vsync. GTF does not round its
/// clock; the mode's is rounded to the Hz, halves up. Named
/// "[WIDTHxHEIGHT @ RATE Hz, GTF]"; or why no mode is formed.
std::variant<ModeRecord, std::string> gtfMode(const GtfRequest& request);

}  // namespace vorelta

#endif  // VORELTA_STANDARDS_GTF_H_
