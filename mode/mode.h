// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODE_MODE_H_
#define VORELTA_MODE_MODE_H_

#include <array>
#include <cstdint>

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

/// The row of a code: compared exactly with +0.0 and +1.0, anything else
/// being the third.
const PolarityRow& polarityRowOf(PolarityCode code);

/// Room for the header line: 79 characters and the terminating NUL.
inline constexpr int kHeaderCapacity = 80;
using HeaderText = std::array<char, kHeaderCapacity>;

/// One converted record: the pixel clock in kHz, horizontal counts in
/// pixels and vertical counts in lines. The counts are 64 bits wide so that
/// every count the arithmetic forms is printed as it is. It is also the mode
/// that the readers and writers of the other notations share (notation/).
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
};

}  // namespace vorelta

#endif  // VORELTA_MODE_MODE_H_
