// SPDX-License-Identifier: MIT
#ifndef VORELTA_MON_FORMAT_H_
#define VORELTA_MON_FORMAT_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "mode/mode.h"

namespace vorelta {

/// The twelve keys of an MGA.MON record, in the order the writer puts them.
enum MonitorKey {
  kPixelClockKey,
  kHDispKey,
  kHFrontPorchKey,
  kHSyncKey,
  kHBackPorchKey,
  kHSyncPolarityKey,
  kVDispKey,
  kVFrontPorchKey,
  kVSyncKey,
  kVBackPorchKey,
  kVSyncPolarityKey,
  kInterlaceKey,
  kMonitorKeyCount
};

/// What a key's value is.
enum class MonitorValueKind { kCount, kPolarity, kInterlace };

/// One key of an MGA.MON record.
struct MonitorKeyRow {
  std::string_view name;   // "H_DISP"
  std::string_view label;  // as the writer begins the line: "H_DISP     = "
  MonitorValueKind kind;
  int64_t ModeRecord::*count;          // for a count
  PolarityCode ModeRecord::*polarity;  // for a polarity
};

/// The keys by MonitorKey. The writer, the reader of MGA.MON, the decoder
/// and the tests walk it; every count's label has the same width.
inline constexpr std::array<MonitorKeyRow, kMonitorKeyCount> kMonitorKeys = {{
    {"PIXEL_CLK", "PIXEL_CLK  = ", MonitorValueKind::kCount,
     &ModeRecord::pixelClockKHz, nullptr},
    {"H_DISP", "H_DISP     = ", MonitorValueKind::kCount, &ModeRecord::hDisp,
     nullptr},
    {"H_FPORCH", "H_FPORCH   = ", MonitorValueKind::kCount,
     &ModeRecord::hFrontPorch, nullptr},
    {"H_SYNC", "H_SYNC     = ", MonitorValueKind::kCount, &ModeRecord::hSync,
     nullptr},
    {"H_BPORCH", "H_BPORCH   = ", MonitorValueKind::kCount,
     &ModeRecord::hBackPorch, nullptr},
    {"H_SYNC_POL", "H_SYNC_POL = ", MonitorValueKind::kPolarity, nullptr,
     &ModeRecord::hSyncPolarity},
    {"V_DISP", "V_DISP     = ", MonitorValueKind::kCount, &ModeRecord::vDisp,
     nullptr},
    {"V_FPORCH", "V_FPORCH   = ", MonitorValueKind::kCount,
     &ModeRecord::vFrontPorch, nullptr},
    {"V_SYNC", "V_SYNC     = ", MonitorValueKind::kCount, &ModeRecord::vSync,
     nullptr},
    {"V_BPORCH", "V_BPORCH   = ", MonitorValueKind::kCount,
     &ModeRecord::vBackPorch, nullptr},
    {"V_SYNC_POL", "V_SYNC_POL = ", MonitorValueKind::kPolarity, nullptr,
     &ModeRecord::vSyncPolarity},
    {"INTERLACE_ENABLE", "INTERLACE_ENABLE = ", MonitorValueKind::kInterlace,
     nullptr, nullptr},
}};

/// The key as a record spells it: monitorKeyName(kHDispKey) -> "H_DISP".
constexpr std::string_view monitorKeyName(MonitorKey key) {
  return kMonitorKeys[key].name;
}

/// The width of every count's label.
inline constexpr size_t kCountLabelSize = 13;

constexpr bool countLabelsHaveOneWidth() {
  for (const MonitorKeyRow& row : kMonitorKeys) {
    if (row.kind != MonitorValueKind::kInterlace &&
        row.label.size() != kCountLabelSize) {
      return false;
    }
  }
  return true;
}
static_assert(countLabelsHaveOneWidth());

}  // namespace vorelta

#endif  // VORELTA_MON_FORMAT_H_
