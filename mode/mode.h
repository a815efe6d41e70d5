// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODE_MODE_H_
#define VORELTA_MODE_MODE_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace vorelta {

/// A sync polarity: exactly +0.0 for "-", +1.0 for "+" and -1.0 for any
/// other character. Always one of these three bit patterns, compared exactly.
using PolarityCode = float;

inline constexpr uint32_t kPolarityMinusBits = 0x00000000;  // "-": +0.0
inline constexpr uint32_t kPolarityPlusBits = 0x3F800000;   // "+": +1.0
inline constexpr uint32_t kPolarityOtherBits = 0xBF800000;  // other: -1.0

/// The three codes: how a timing record writes each (any character but "-"
/// and "+" reads as the third), how an MGA.MON record writes it, and its
/// bit pattern.
struct PolarityRow {
  char timingText;
  char monitorText;
  uint32_t bits;
};
inline constexpr std::array<PolarityRow, 3> kPolarities = {{
    {'-', '0', kPolarityMinusBits},
    {'+', '1', kPolarityPlusBits},
    {'?', '?', kPolarityOtherBits},
}};

/// The code of one polarity character, set by its bit pattern.
PolarityCode polarityFromChar(unsigned char c);

/// The row of a code: compared exactly with +0.0 and +1.0, anything else
/// being the third.
const PolarityRow& polarityRowOf(PolarityCode code);

/// The steps between the units of a clock: Hz, kHz (MGA.MON's PIXEL_CLK),
/// MHz (a timing file's and a modeline's).
inline constexpr int64_t kHertzPerKilohertz = 1000;
inline constexpr int64_t kKilohertzPerMegahertz = 1000;

/// Room for the header line: 79 characters and the terminating NUL.
inline constexpr int kHeaderCapacity = 80;
using HeaderText = std::array<char, kHeaderCapacity>;

/// How a mode's sync reaches the monitor: on two wires, a line's and a
/// frame's, or on one (digital composite, whose one polarity is the line's,
/// in hSyncPolarity; analog, on the green or every colour signal).
enum class SyncKind : uint8_t {
  kSeparate,
  kDigitalComposite,
  kAnalogComposite
};

/// Where a mode came from: the line of its text (its header, or the
/// modeline), or the EDID block and descriptor (both from 1); 0 where the
/// notation has no such place.
struct ModeOrigin {
  long number = 0;  // the mode's place among its input's modes, from 1
  long line = 0;
  int block = 0;
  int descriptor = 0;
  /// What named the mode, where a notation says: "DTD 1", "DMT 0x52",
  /// "VIC 16", "CVT"; empty where none does.
  std::array<char, 48> source{};
  bool preferred = false;  // the mode the monitor prefers
  bool native = false;     // a CTA-861 native mode

  void setSource(std::string_view text) {
    source.fill('\0');
    text.copy(source.data(), std::min(text.size(), source.size() - 1));
  }
  std::string_view sourceText() const { return source.data(); }
};

/// The mode that every notation reads into and writes from: what the
/// timing arithmetic forms from a timing record and the MGA.MON writer
/// puts out, and what the other notations say of a mode besides.
///
/// - The pixel clock is pixelClockKHz kHz and pixelClockHz Hz (0 to 999),
///   so that a modeline's clock of six decimals comes back as written; the
///   timing arithmetic gives whole kHz, which MGA.MON holds.
/// - The counts are 64 bits wide so that every count the arithmetic forms
///   is printed as it is.
/// - An interlaced mode (interlace not 0) gives the counts of one field,
///   its half line counted whole (the frame has twice its lines less one),
///   as MGA.MON, a timing file and an EDID do; or, with frameCounts, those
///   of the frame, as a modeline does, whose porches need not halve.
/// - A doublescan mode's vertical counts are the lines it draws, each
///   shown twice.
/// - interlace is MGA.MON's INTERLACE_ENABLE as read or formed, carried
///   through unchanged; 1 for an interlaced mode of another notation.
struct ModeRecord {
  HeaderText header{};
  int64_t pixelClockKHz = 0;
  int64_t hDisp = 0;
  int64_t hFrontPorch = 0;
  int64_t hSync = 0;
  int64_t hBackPorch = 0;
  PolarityCode hSyncPolarity = 0;
  int64_t vDisp = 0;
  int64_t vFrontPorch = 0;
  int64_t vSync = 0;
  int64_t vBackPorch = 0;
  PolarityCode vSyncPolarity = 0;
  float interlace = 0;
  int16_t pixelClockHz = 0;  // beyond pixelClockKHz: 0 to 999
  bool frameCounts = false;  // an interlaced mode's counts are the frame's
  bool doublescan = false;
  SyncKind sync = SyncKind::kSeparate;
  int64_t hBorder = 0;  // pixels on each side of the display, within it
  int64_t vBorder = 0;  // lines above and below it
  ModeOrigin origin;
};

}  // namespace vorelta

#endif  // VORELTA_MODE_MODE_H_
