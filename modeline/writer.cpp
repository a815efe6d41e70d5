// SPDX-License-Identifier: MIT
#include "modeline/writer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "mode/values.h"

namespace vorelta {
namespace {

// The flag of a polarity code, or none.
std::string polarityFlag(PolarityCode code, std::string_view sync) {
  if (code == 1.0f) return std::string(" +") + std::string(sync);
  if (code == 0.0f) return std::string(" -") + std::string(sync);
  return "";
}

std::string nameOf(const ModeRecord& mode) {
  std::string name(headerName(mode));
  for (char& c : name) {
    if (c == '"') c = '\'';
  }
  return name;
}

}  // namespace

ModelineText modelineFor(const ModeRecord& mode) {
  const bool interlaced = mode.interlace != 0;
  const std::array<int64_t, 9> values = {
      mode.pixelClockKHz, mode.hDisp,      mode.hFrontPorch,
      mode.hSync,         mode.hBackPorch, mode.vDisp,
      mode.vFrontPorch,   mode.vSync,      mode.vBackPorch};
  for (int64_t value : values) {
    if (value < 0) {
      return {"", "a negative count makes no modeline, whose counts increase"};
    }
    if (value > kLargestModelineValue) {
      return {"", std::to_string(value) + " is beyond " +
                      std::to_string(kLargestModelineValue) +
                      ", the largest value a modeline is read with"};
    }
  }
  // A field's counts make the frame's: twice each, and the total twice less
  // the half line the field counts whole.
  const int64_t scale = interlaced ? 2 : 1;
  const int64_t vDisplay = scale * mode.vDisp;
  const int64_t vSyncStart = vDisplay + scale * mode.vFrontPorch;
  const int64_t vSyncEnd = vSyncStart + scale * mode.vSync;
  const int64_t vTotal = frameLines(mode);
  if (vTotal < vSyncEnd) {
    return {"",
            "an interlaced field without a back porch makes no modeline, "
            "whose counts increase"};
  }
  const int64_t hSyncStart = mode.hDisp + mode.hFrontPorch;
  const int64_t hSyncEnd = hSyncStart + mode.hSync;
  const int64_t hTotal = hSyncEnd + mode.hBackPorch;
  if (hTotal > kLargestModelineValue || vTotal > kLargestModelineValue) {
    return {"", "the total of " + std::to_string(std::max(hTotal, vTotal)) +
                    " is beyond " + std::to_string(kLargestModelineValue) +
                    ", the largest value a modeline is read with"};
  }

  ModelineText line;
  line.text = std::string("# ") + modeSize(mode) + " " +
              thousandthsText(refreshMilliHertz(mode)) +
              " Hz hsync: " + thousandthsText(lineRateHertz(mode)) +
              " kHz; pclk: " + thousandthsText(mode.pixelClockKHz) + " MHz\n";
  line.text += std::string("Modeline \"") + nameOf(mode) + "\" " +
               thousandthsText(mode.pixelClockKHz);
  for (int64_t count : {mode.hDisp, hSyncStart, hSyncEnd, hTotal, vDisplay,
                        vSyncStart, vSyncEnd, vTotal}) {
    line.text += ' ';
    line.text += std::to_string(count);
  }
  line.text += polarityFlag(mode.hSyncPolarity, "hsync");
  line.text += polarityFlag(mode.vSyncPolarity, "vsync");
  if (interlaced) line.text += " interlace";
  line.text += "\n";
  if (interlaced && mode.interlace != 1) {
    line.problem =
        "the interlace value is not 1; the modeline says only "
        "\"interlace\", which reads back as 1";
  }
  return line;
}

}  // namespace vorelta
