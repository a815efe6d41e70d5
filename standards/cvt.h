// SPDX-License-Identifier: MIT
#ifndef VORELTA_STANDARDS_CVT_H_
#define VORELTA_STANDARDS_CVT_H_

#include <cstdint>
#include <string>
#include <variant>

#include "mode/mode.h"
#include "standards/rational.h"

namespace vorelta {

/// The blanking of a VESA Coordinated Video Timings mode: the normal one
/// (CVT 1.2, for CRTs), reduced blanking (CVT 1.2, "CVT-RB"), reduced
/// blanking version 2 (CVT 1.2 and 2.0, "CVT-RB2") and version 3 (CVT 2.0
/// and 2.1, "CVT-RB3").
enum class CvtBlanking { kNormal, kReduced, kReducedV2, kReducedV3 };

/// What reduced blanking version 3 lets a mode choose: the horizontal
/// blanking, 80 pixels and up to 120 more in steps of 8; the least vertical
/// blanking, 460 us, or from 300 to 440 or 460 to 920 us; and an early
/// vertical sync, which moves the sync to the middle of the blanking.
struct CvtRb3Options {
  int64_t hBlank = 80;
  int64_t vBlankMicroseconds = 460;
  bool earlyVSync = false;
};

/// What a CVT mode is asked for by: its size, its refresh rate (frames a
/// second; an interlaced mode has twice as many fields), and its blanking.
/// `videoOptimized`: reduced blanking version 2's 1000/1001 clock, for
/// 59.94 Hz in place of 60 Hz.
struct CvtRequest {
  int64_t width = 0;
  int64_t height = 0;
  Rational rate;
  bool interlaced = false;
  CvtBlanking blanking = CvtBlanking::kNormal;
  bool videoOptimized = false;
  CvtRb3Options rb3 = {};  // for kReducedV3 only
};

/// The mode of `request`, formed in exact arithmetic with the standard's
/// rounding steps, named "[WIDTHxHEIGHT @ RATE Hz, CVT]" ("CVT-RB",
/// "CVT-RB2"); or why it is not formed (a size or rate the formulas do not
/// take, or numbers beyond what they form exactly).
///
/// The standard's steps: the width rounded down to its cell of 8 pixels
/// (of 1 for reduced blanking version 2); the estimated line period from
/// the rate less the least vertical blanking (550 us of sync and back
/// porch; 460 us of blanking when reduced); the sync and back porch, or
/// the blanking, in whole lines, rounded down and one added; the vertical
/// sync by the aspect ratio (4:3 4 lines, 16:9 5, 16:10 6, 5:4 and 15:9
/// 7, any other 10; 8 for version 2); the horizontal blanking from the
/// ideal duty cycle (30 - 300 x the line period in ms, at least 20%) in
/// cells of 16 pixels, rounded down, and the sync 8% of the line in cells
/// of 8, rounded down (160 and 32 pixels when reduced, 80 and 32 for
/// version 2); the clock rounded down to 0.25 MHz (1 kHz for version 2).
/// Version 3 is version 2 with the width in cells of 8, its options, and
/// the clock rounded up to 1 kHz, so that the rate is never below the one
/// asked for; its name gives the options that differ from the defaults
/// ("CVT-RB3 hblank=160 early-vsync").
/// The sync polarities: -hsync +vsync, +hsync -vsync when reduced.
std::variant<ModeRecord, std::string> cvtMode(const CvtRequest& request);

}  // namespace vorelta

#endif  // VORELTA_STANDARDS_CVT_H_
