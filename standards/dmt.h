// SPDX-License-Identifier: MIT
#ifndef VORELTA_STANDARDS_DMT_H_
#define VORELTA_STANDARDS_DMT_H_

#include <cstdint>
#include <span>

#include "mode/mode.h"

namespace vorelta {

/// One mode of the VESA Display Monitor Timing standard (DMT), version 1.0
/// revision 13, as its timing pages give it.
///
/// - The porches are the standard's own, the borders apart: 640x480 @ 60 Hz
///   has an 8-pixel border left and right beside a front porch of 8 and a
///   back porch of 40, and 8-line borders above and below. A border lies in
///   the blanking, between the display and the porch, on both sides.
/// - The one interlaced mode, 0x0F, gives the counts of one field, as the
///   standard does: 384 lines, a front porch of 0, a sync of 4 and a back
///   porch of 20.5 lines, here 21, the field's half line counted whole.
/// - refreshMilliHertz and lineRateHertz are the rates the standard prints,
///   in thousandths (59.940 Hz is 59940, 31.469 kHz is 31469); for the
///   interlaced mode the rate is the fields'.
struct DmtMode {
  int id = 0;
  uint16_t standardCode = 0;  // EDID's standard timing, 0 where none
  uint32_t cvtCode = 0;       // the CVT 3-byte code, first byte high; or 0
  int64_t pixelClockKHz = 0;
  int64_t hActive = 0;
  int64_t hFrontPorch = 0;
  int64_t hSync = 0;
  int64_t hBackPorch = 0;
  int64_t hBorder = 0;  // on each side
  int64_t vActive = 0;
  int64_t vFrontPorch = 0;
  int64_t vSync = 0;
  int64_t vBackPorch = 0;
  int64_t vBorder = 0;  // above and below
  char hSyncPolarity = '+';
  char vSyncPolarity = '+';
  bool interlaced = false;
  const char* name = "";
  int64_t refreshMilliHertz = 0;
  int64_t lineRateHertz = 0;
};

/// Every DMT mode, 0x01 to 0x58, in the order of their IDs.
std::span<const DmtMode> dmtModes();

/// The mode of a DMT ID, or null.
const DmtMode* dmtModeWithId(int id);

/// The mode an EDID standard timing code stands for, or null where DMT
/// gives that code to none.
const DmtMode* dmtModeWithStandardCode(uint16_t code);

/// The mode as the notations hold it: the header "[" name "]", the clock in
/// kHz, the borders folded into the porches next to them, as an EDID's
/// detailed timing counts them (its blanking holds the borders, and its
/// sync offset starts where the border ends) and kept in hBorder and
/// vBorder besides. 640x480 @ 60 Hz becomes 640 656 752 800, 480 490 492
/// 525. The interlaced mode keeps its field counts, interlace 1.
ModeRecord modeOf(const DmtMode& dmt);

}  // namespace vorelta

#endif  // VORELTA_STANDARDS_DMT_H_
