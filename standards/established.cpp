// SPDX-License-Identifier: MIT
#include "standards/established.h"

#include <algorithm>
#include <array>

#include "mode/values.h"
#include "standards/dmt.h"

namespace vorelta {
namespace {

// The modes that DMT does not list. IBM's 720x400 at 70 Hz is VGA's
// 400-line text mode (VGA's 28.322 MHz, -hsync +vsync); at 88 Hz its
// vertical sync comes 21 lines after the display, both syncs negative, as
// the public tables of X and of Linux's EDID reader give it. The Apple
// modes' clocks and counts are Apple's (the Macintosh video timing notes);
// 1152x870's totals are those its published 68.681 kHz and 75.062 Hz give,
// its porches and positive syncs those of the MacOS mode table that Linux
// keeps (macmodes.c).
constexpr EstablishedOwnTiming kIbmVga720x400{
    28322000, 720, 18, 108, 54, 400, 12, 2, 35, '-', '+', 70087, 31469};
constexpr EstablishedOwnTiming kIbmXga720x400{
    35500000, 720, 18, 108, 54, 400, 21, 2, 26, '-', '-', 87850, 39444};
constexpr EstablishedOwnTiming kApple640x480{
    30240000, 640, 64, 64, 96, 480, 3, 3, 39, '-', '-', 66667, 35000};
constexpr EstablishedOwnTiming kApple832x624{
    57283200, 832, 32, 64, 224, 624, 1, 3, 39, '-', '-', 74550, 49725};
constexpr EstablishedOwnTiming kApple1152x870{
    100000000, 1152, 48, 128, 128, 870, 3, 3, 39, '+', '+', 75062, 68681};

// E-EDID 1.4, the established timings I and II of bytes 0x23 to 0x25.
constexpr std::array<EstablishedTiming, 17> kEstablished = {{
    {0x23, 7, 0, &kIbmVga720x400, "720x400 @ 70 Hz, IBM VGA"},
    {0x23, 6, 0, &kIbmXga720x400, "720x400 @ 88 Hz, IBM XGA2"},
    {0x23, 5, 0x04, nullptr, "640x480 @ 60 Hz, IBM VGA"},
    {0x23, 4, 0, &kApple640x480, "640x480 @ 67 Hz, Apple Mac II"},
    {0x23, 3, 0x05, nullptr, "640x480 @ 72 Hz, VESA"},
    {0x23, 2, 0x06, nullptr, "640x480 @ 75 Hz, VESA"},
    {0x23, 1, 0x08, nullptr, "800x600 @ 56 Hz, VESA"},
    {0x23, 0, 0x09, nullptr, "800x600 @ 60 Hz, VESA"},
    {0x24, 7, 0x0A, nullptr, "800x600 @ 72 Hz, VESA"},
    {0x24, 6, 0x0B, nullptr, "800x600 @ 75 Hz, VESA"},
    {0x24, 5, 0, &kApple832x624, "832x624 @ 75 Hz, Apple Mac II"},
    {0x24, 4, 0x0F, nullptr, "1024x768 @ 87 Hz interlaced, IBM"},
    {0x24, 3, 0x10, nullptr, "1024x768 @ 60 Hz, VESA"},
    {0x24, 2, 0x11, nullptr, "1024x768 @ 70 Hz, VESA"},
    {0x24, 1, 0x12, nullptr, "1024x768 @ 75 Hz, VESA"},
    {0x24, 0, 0x24, nullptr, "1280x1024 @ 75 Hz, VESA"},
    {0x25, 7, 0, &kApple1152x870, "1152x870 @ 75 Hz, Apple Mac II"},
}};

// E-EDID 1.4, the established timings III of the descriptor of tag 0xF7:
// every one a DMT mode.
constexpr std::array<EstablishedTiming, 44> kEstablishedIII = {{
    {6, 7, 0x01, nullptr, "640x350 @ 85 Hz"},
    {6, 6, 0x02, nullptr, "640x400 @ 85 Hz"},
    {6, 5, 0x03, nullptr, "720x400 @ 85 Hz"},
    {6, 4, 0x07, nullptr, "640x480 @ 85 Hz"},
    {6, 3, 0x0E, nullptr, "848x480 @ 60 Hz"},
    {6, 2, 0x0C, nullptr, "800x600 @ 85 Hz"},
    {6, 1, 0x13, nullptr, "1024x768 @ 85 Hz"},
    {6, 0, 0x15, nullptr, "1152x864 @ 75 Hz"},
    {7, 7, 0x16, nullptr, "1280x768 @ 60 Hz, reduced blanking"},
    {7, 6, 0x17, nullptr, "1280x768 @ 60 Hz"},
    {7, 5, 0x18, nullptr, "1280x768 @ 75 Hz"},
    {7, 4, 0x19, nullptr, "1280x768 @ 85 Hz"},
    {7, 3, 0x20, nullptr, "1280x960 @ 60 Hz"},
    {7, 2, 0x21, nullptr, "1280x960 @ 85 Hz"},
    {7, 1, 0x23, nullptr, "1280x1024 @ 60 Hz"},
    {7, 0, 0x25, nullptr, "1280x1024 @ 85 Hz"},
    {8, 7, 0x27, nullptr, "1360x768 @ 60 Hz"},
    {8, 6, 0x2E, nullptr, "1440x900 @ 60 Hz, reduced blanking"},
    {8, 5, 0x2F, nullptr, "1440x900 @ 60 Hz"},
    {8, 4, 0x30, nullptr, "1440x900 @ 75 Hz"},
    {8, 3, 0x31, nullptr, "1440x900 @ 85 Hz"},
    {8, 2, 0x29, nullptr, "1400x1050 @ 60 Hz, reduced blanking"},
    {8, 1, 0x2A, nullptr, "1400x1050 @ 60 Hz"},
    {8, 0, 0x2B, nullptr, "1400x1050 @ 75 Hz"},
    {9, 7, 0x2C, nullptr, "1400x1050 @ 85 Hz"},
    {9, 6, 0x39, nullptr, "1680x1050 @ 60 Hz, reduced blanking"},
    {9, 5, 0x3A, nullptr, "1680x1050 @ 60 Hz"},
    {9, 4, 0x3B, nullptr, "1680x1050 @ 75 Hz"},
    {9, 3, 0x3C, nullptr, "1680x1050 @ 85 Hz"},
    {9, 2, 0x33, nullptr, "1600x1200 @ 60 Hz"},
    {9, 1, 0x34, nullptr, "1600x1200 @ 65 Hz"},
    {9, 0, 0x35, nullptr, "1600x1200 @ 70 Hz"},
    {10, 7, 0x36, nullptr, "1600x1200 @ 75 Hz"},
    {10, 6, 0x37, nullptr, "1600x1200 @ 85 Hz"},
    {10, 5, 0x3E, nullptr, "1792x1344 @ 60 Hz"},
    {10, 4, 0x3F, nullptr, "1792x1344 @ 75 Hz"},
    {10, 3, 0x41, nullptr, "1856x1392 @ 60 Hz"},
    {10, 2, 0x42, nullptr, "1856x1392 @ 75 Hz"},
    {10, 1, 0x44, nullptr, "1920x1200 @ 60 Hz, reduced blanking"},
    {10, 0, 0x45, nullptr, "1920x1200 @ 60 Hz"},
    {11, 7, 0x46, nullptr, "1920x1200 @ 75 Hz"},
    {11, 6, 0x47, nullptr, "1920x1200 @ 85 Hz"},
    {11, 5, 0x49, nullptr, "1920x1440 @ 60 Hz"},
    {11, 4, 0x4A, nullptr, "1920x1440 @ 75 Hz"},
}};

ModeRecord modeOfOwn(const EstablishedOwnTiming& t, const char* name) {
  ModeRecord mode;
  setHeaderName(mode, name);
  mode.pixelClockKHz = t.pixelClockHz / kHertzPerKilohertz;
  mode.pixelClockHz = static_cast<int16_t>(t.pixelClockHz % kHertzPerKilohertz);
  mode.hDisp = t.hActive;
  mode.hFrontPorch = t.hFrontPorch;
  mode.hSync = t.hSync;
  mode.hBackPorch = t.hBackPorch;
  mode.hSyncPolarity = polarityCode(t.hSyncPolarity);
  mode.vDisp = t.vActive;
  mode.vFrontPorch = t.vFrontPorch;
  mode.vSync = t.vSync;
  mode.vBackPorch = t.vBackPorch;
  mode.vSyncPolarity = polarityCode(t.vSyncPolarity);
  return mode;
}

std::optional<ModeRecord> modeOfBit(std::span<const EstablishedTiming> table,
                                    int byte, int bit) {
  const auto found =
      std::find_if(table.begin(), table.end(), [=](const EstablishedTiming& t) {
        return t.byte == byte && t.bit == bit;
      });
  if (found == table.end()) return std::nullopt;
  return modeOf(*found);
}

}  // namespace

std::span<const EstablishedTiming> establishedTimings() { return kEstablished; }

std::span<const EstablishedTiming> establishedTimingsIII() {
  return kEstablishedIII;
}

ModeRecord modeOf(const EstablishedTiming& timing) {
  if (timing.own != nullptr) return modeOfOwn(*timing.own, timing.name);
  return modeOf(*dmtModeWithId(timing.dmtId));
}

std::optional<ModeRecord> establishedTimingMode(int byte, int bit) {
  return modeOfBit(kEstablished, byte, bit);
}

std::optional<ModeRecord> establishedTimingIIIMode(int byte, int bit) {
  return modeOfBit(kEstablishedIII, byte, bit);
}

}  // namespace vorelta
