// SPDX-License-Identifier: MIT
#include "modeline/writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "mode/values.h"
#include "modeline/vocabulary.h"

namespace vorelta {
namespace {

// " " and the flag, appended to `flags`.
void addFlag(std::string& flags, ModelineFlag flag) {
  flags += ' ';
  flags += spellingOf(flag);
}

// The flag of a polarity code, or none.
void addPolarityFlag(std::string& flags, PolarityCode code, ModelineFlag plus,
                     ModelineFlag minus) {
  if (code == 1.0f) addFlag(flags, plus);
  if (code == 0.0f) addFlag(flags, minus);
}

std::string flagsOf(const ModeRecord& mode) {
  std::string flags;
  if (mode.sync == SyncKind::kDigitalComposite) {
    addPolarityFlag(flags, mode.hSyncPolarity, ModelineFlag::kPlusCSync,
                    ModelineFlag::kMinusCSync);
    if (flags.empty()) addFlag(flags, ModelineFlag::kComposite);
  } else {
    addPolarityFlag(flags, mode.hSyncPolarity, ModelineFlag::kPlusHSync,
                    ModelineFlag::kMinusHSync);
  }
  // With a composite sync too, as a modeline may give it beside it.
  addPolarityFlag(flags, mode.vSyncPolarity, ModelineFlag::kPlusVSync,
                  ModelineFlag::kMinusVSync);
  if (mode.interlace != 0) addFlag(flags, ModelineFlag::kInterlace);
  if (mode.doublescan) addFlag(flags, ModelineFlag::kDoubleScan);
  return flags;
}

std::string nameOf(const ModeRecord& mode) {
  std::string name(headerName(mode));
  for (char& c : name) {
    if (c == '"') c = '\'';
  }
  return name;
}

std::string beyondCount(int64_t value) {
  std::string text = std::to_string(value);
  text += " is beyond ";
  text += kLargestModelineCountText;
  return text;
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
  }
  // The clock to the Hz, as the reader takes it.
  if (mode.pixelClockKHz > kLargestModelineClockHz / 1000 ||
      mode.pixelClockKHz * 1000 + mode.pixelClockHz > kLargestModelineClockHz) {
    std::string problem = "the pixel clock ";
    problem += clockMegahertzText(mode);
    problem += " MHz is beyond ";
    problem += kLargestModelineClockText;
    return {"", problem};
  }
  for (int64_t value : std::span(values).subspan(1)) {
    if (value > kLargestModelineCount) return {"", beyondCount(value)};
  }
  const FrameCounts frame = frameCountsOf(mode);
  if (frame.backPorch < 0) {
    return {"",
            "an interlaced field without a back porch makes no modeline, "
            "whose counts increase"};
  }
  const int64_t vSyncStart = frame.display + frame.frontPorch;
  const int64_t vSyncEnd = vSyncStart + frame.sync;
  const int64_t vTotal = vSyncEnd + frame.backPorch;
  const int64_t hSyncStart = mode.hDisp + mode.hFrontPorch;
  const int64_t hSyncEnd = hSyncStart + mode.hSync;
  const int64_t hTotal = hSyncEnd + mode.hBackPorch;
  if (hTotal > kLargestModelineCount || vTotal > kLargestModelineCount) {
    std::string problem = "the total of ";
    problem += beyondCount(std::max(hTotal, vTotal));
    return {"", problem};
  }

  ModelineText line;
  const std::string clock = clockMegahertzText(mode);
  line.text = std::string("# ") + modeSize(mode) + " " +
              thousandthsText(refreshMilliHertz(mode)) +
              " Hz hsync: " + thousandthsText(lineRateHertz(mode)) +
              " kHz; pclk: " + clock + " MHz\n";
  line.text += std::string("Modeline \"") + nameOf(mode) + "\" " + clock;
  for (int64_t count : {mode.hDisp, hSyncStart, hSyncEnd, hTotal, frame.display,
                        vSyncStart, vSyncEnd, vTotal}) {
    line.text += ' ';
    line.text += std::to_string(count);
  }
  line.text += flagsOf(mode);
  line.text += "\n";
  if (interlaced && mode.interlace != 1) {
    line.problem =
        "the interlace value is not 1; the modeline says only "
        "\"interlace\", which reads back as 1";
  }
  return line;
}

}  // namespace vorelta
