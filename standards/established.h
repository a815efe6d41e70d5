// SPDX-License-Identifier: MIT
#ifndef VORELTA_STANDARDS_ESTABLISHED_H_
#define VORELTA_STANDARDS_ESTABLISHED_H_

#include <cstdint>
#include <optional>
#include <span>

#include "mode/mode.h"

namespace vorelta {

/// The timing of a mode that an established timing bit names and DMT does
/// not list, as its maker published it (IBM's VGA and XGA-2 text modes,
/// the Apple Macintosh II modes). The clock is in Hz: Apple's 832x624 runs
/// at 57.2832 MHz. The rates are in thousandths, as DmtMode's.
struct EstablishedOwnTiming {
  int64_t pixelClockHz = 0;
  int64_t hActive = 0;
  int64_t hFrontPorch = 0;
  int64_t hSync = 0;
  int64_t hBackPorch = 0;
  int64_t vActive = 0;
  int64_t vFrontPorch = 0;
  int64_t vSync = 0;
  int64_t vBackPorch = 0;
  char hSyncPolarity = '-';
  char vSyncPolarity = '-';
  int64_t refreshMilliHertz = 0;
  int64_t lineRateHertz = 0;
};

/// One bit of the established timings, numbered as VESA E-EDID 1.4
/// (Release A, Revision 2) numbers it: a byte and its bit, 7 the highest.
///
/// - Established timings I and II: `byte` is the address in the base
///   block, 0x23 to 0x25 (bytes 35 to 37); 0x23 bit 7 is 720x400 @ 70 Hz,
///   0x25 bit 7 is 1152x870 @ 75 Hz, and 0x25 bits 6 to 0 are the
///   manufacturer's, with no mode here.
/// - Established timings III, in the display descriptor of tag 0xF7:
///   `byte` is the offset in the 18-byte descriptor, 6 to 11; 6 bit 7 is
///   640x350 @ 85 Hz, 11 bit 4 is 1920x1440 @ 75 Hz, and 11 bits 3 to 0
///   are reserved.
///
/// dmtId names the DMT mode of the bit; where it is 0, `own` gives the
/// timing instead.
struct EstablishedTiming {
  int byte = 0;
  int bit = 0;
  int dmtId = 0;
  const EstablishedOwnTiming* own = nullptr;
  const char* name = "";  // as E-EDID names the mode
};

/// The 17 bits of established timings I and II, from 0x23 bit 7 on.
std::span<const EstablishedTiming> establishedTimings();

/// The 44 bits of established timings III, from byte 6 bit 7 on.
std::span<const EstablishedTiming> establishedTimingsIII();

/// The mode of a bit: its DMT mode (dmt.h's modeOf), or its own timing with
/// the header "[" name "]".
ModeRecord modeOf(const EstablishedTiming& timing);

/// The mode of bit `bit` of byte `byte` of established timings I and II,
/// or nothing for a bit that names none.
std::optional<ModeRecord> establishedTimingMode(int byte, int bit);

/// The same for established timings III.
std::optional<ModeRecord> establishedTimingIIIMode(int byte, int bit);

}  // namespace vorelta

#endif  // VORELTA_STANDARDS_ESTABLISHED_H_
