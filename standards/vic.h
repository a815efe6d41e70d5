// SPDX-License-Identifier: MIT
#ifndef VORELTA_STANDARDS_VIC_H_
#define VORELTA_STANDARDS_VIC_H_

#include <cstdint>
#include <span>

#include "mode/mode.h"

namespace vorelta {

/// The shape of the picture a VIC carries, whatever its pixels' shape.
enum class PictureAspect : uint8_t { k4x3, k16x9, k64x27, k256x135 };

/// The other frame rate a VIC stands for besides its listed one. CTA-861
/// counts a format whose rate is a whole multiple of 6 Hz (24, 30, 48, 60,
/// 120, 240) and the same counts at 1000/1001 of that rate as one: the VIC
/// lists one of the two, and the other has the same counts and a clock
/// 1000/1001 (or 1001/1000) of the listed one.
enum class OtherRate : uint8_t {
  kNone,
  kTimes1000Over1001,  // listed at the whole rate: 60 Hz, also 59.94 Hz
  kTimes1001Over1000,  // listed at 27.000 MHz (59.94 Hz), also 27.027 MHz
};

/// One video format of CTA-861 (VICs 1-127 and 193-219; 0 and 128-192 are
/// reserved, 220-255 unassigned), as its tables of detailed timing and sync
/// give it.
///
/// - The horizontal counts are the pixels on the wire: a pixel-repeated
///   format counts each pixel as often as it is sent (720(1440)x480i has
///   1440 active pixels), and `repetitions` says how often that may be.
/// - A progressive format's vertical counts are its frame's. An interlaced
///   format's are a field's, in whole lines, as CTA-861 gives them; its
///   vTotal is the frame's. Where the frame has an odd total (all but VIC
///   39), each field has half a line more blanking than its whole lines:
///   between the first field's active lines and the second field's sync
///   the front porch is half a line longer, and the second field's back
///   porch is too, so the frame has twice the field's lines plus one (1080i:
///   2 x (540 + 2 + 5 + 15) + 1 = 1125). VIC 39's fields have 625 lines each,
///   no half line, and the frame twice that.
/// - The 240p and 288p formats (VICs 8, 9, 12, 13 and 23, 24, 27, 28) also
///   come with one or two lines more in the back porch, `longerFrames`
///   frames of 263 lines, or of 313 and 314; the row gives the shortest.
/// - The frequencies are those the table prints at the listed clock, in
///   thousandths: millihertz of the frame (progressive) or field
///   (interlaced), hertz of the line.
struct VicMode {
  int vic = 0;
  int64_t pixelClockKHz = 0;
  int64_t hActive = 0;
  int64_t hFrontPorch = 0;
  int64_t hSync = 0;
  int64_t hBackPorch = 0;
  int64_t hTotal = 0;
  int64_t vActive = 0;
  int64_t vFrontPorch = 0;
  int64_t vSync = 0;
  int64_t vBackPorch = 0;
  int64_t vTotal = 0;
  char hSyncPolarity = '-';
  char vSyncPolarity = '-';
  bool interlaced = false;
  uint16_t repetitions = 0;  // bit n set: each pixel may be sent n times
  PictureAspect aspect = PictureAspect::k4x3;
  int64_t vFrequencyMilliHz = 0;
  int64_t hFrequencyHz = 0;
  OtherRate otherRate = OtherRate::kNone;
  int longerFrames = 0;
};

/// Whether the format may send each pixel `times` times (1: no repetition).
bool allowsRepetition(const VicMode& mode, int times);

/// Every VIC, in increasing order.
std::span<const VicMode> vicModes();

/// The format of a VIC; null for one that is reserved or unassigned.
const VicMode* vicModeWithCode(int vic);

/// The format of an HDMI VIC (HDMI 1.4b: 1 to 4, the 4K formats its vendor
/// block names), which CTA-861 later gave VICs 95, 94, 93 and 98; null for
/// any other.
const VicMode* hdmiVicMode(int hdmiVic);

/// The format as the project's mode, at its listed clock, named "[1920x1080
/// @ 60 Hz, VIC 16]" (the rate to three decimals, zeros dropped). An
/// interlaced format comes as its frame's counts (frameCounts, interlace 1):
/// each field's doubled, the line the two half lines make at the end of the
/// back porch (1080i: 1080 4 10 31, 1125 lines). A field's counts with the
/// half line counted whole would give the frame twice the field's lines
/// less one, which VIC 39's 1250 lines are not.
ModeRecord modeOf(const VicMode& mode);

}  // namespace vorelta

#endif  // VORELTA_STANDARDS_VIC_H_
