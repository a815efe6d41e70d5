// SPDX-License-Identifier: MIT
#ifndef VORELTA_TIMING_FORMAT_H_
#define VORELTA_TIMING_FORMAT_H_

#include <array>

#include "timing/records.h"

namespace vorelta {

/// What follows an "=" of a timing record.
enum class TimingValueKind { kRealNumber, kPolarity, kPassedOver };

/// One of the eighteen values of a timing record, each found after an "=".
struct TimingValue {
  TimingValueKind kind;
  float TimingRecord::*field;  // the value, or the polarity code; null if
                               // passed over
  const char* name;            // for messages: what the value fills
  const char* label;           // as the timing writer labels it
};

inline constexpr int kTimingValueCount = 18;

/// The values of a timing record in file order: the nth row is the value
/// after the nth "=". The reader, the timing writer and the tests walk it.
inline constexpr std::array<TimingValue, kTimingValueCount> kTimingValues = {{
    {TimingValueKind::kRealNumber, &TimingRecord::pixelClockMHz,
     "the pixel clock", "Pixel clock (MHz)"},
    {TimingValueKind::kPassedOver, nullptr, nullptr, "Horizontal frequency"},
    {TimingValueKind::kPassedOver, nullptr, nullptr, "Vertical frequency"},
    {TimingValueKind::kRealNumber, &TimingRecord::linePeriodUs,
     "the line period", "Line period (us)"},
    {TimingValueKind::kRealNumber, &TimingRecord::hDisplayUs, "H_DISP",
     "H display (us)"},
    {TimingValueKind::kPassedOver, nullptr, nullptr, "H blanking (us)"},
    {TimingValueKind::kRealNumber, &TimingRecord::hFrontPorchUs, "H_FPORCH",
     "H front porch (us)"},
    {TimingValueKind::kRealNumber, &TimingRecord::hSyncUs, "H_SYNC",
     "H sync width (us)"},
    {TimingValueKind::kRealNumber, &TimingRecord::hBackPorchUs, "H_BPORCH",
     "H back porch (us)"},
    {TimingValueKind::kPolarity, &TimingRecord::hSyncPolarity, "H_SYNC_POL",
     "H sync polarity"},
    {TimingValueKind::kPassedOver, nullptr, nullptr, "V total (lines)"},
    {TimingValueKind::kRealNumber, &TimingRecord::vDisplayUs, "V_DISP",
     "V display (us)"},
    {TimingValueKind::kPassedOver, nullptr, nullptr, "V blanking (us)"},
    {TimingValueKind::kRealNumber, &TimingRecord::vFrontPorchUs, "V_FPORCH",
     "V front porch (us)"},
    {TimingValueKind::kRealNumber, &TimingRecord::vSyncUs, "V_SYNC",
     "V sync width (us)"},
    {TimingValueKind::kRealNumber, &TimingRecord::vBackPorchUs, "V_BPORCH",
     "V back porch (us)"},
    {TimingValueKind::kPolarity, &TimingRecord::vSyncPolarity, "V_SYNC_POL",
     "V sync polarity"},
    {TimingValueKind::kRealNumber, &TimingRecord::interlace, "INTERLACE_ENABLE",
     "Interlace"},
}};

/// The eighteen values of a timing record by their place in kTimingValues.
enum TimingField {
  kPixelClockField,
  kHorizontalFrequencyField,  // not read
  kVerticalFrequencyField,    // not read
  kLinePeriodField,
  kHDisplayField,
  kHBlankingField,  // not read
  kHFrontPorchField,
  kHSyncField,
  kHBackPorchField,
  kHSyncPolarityField,
  kVTotalField,  // not read
  kVDisplayField,
  kVBlankingField,  // not read
  kVFrontPorchField,
  kVSyncField,
  kVBackPorchField,
  kVSyncPolarityField,
  kInterlaceField,
  kTimingFieldCount
};

static_assert(kTimingFieldCount == kTimingValueCount);

/// The value after the "=" no. `number` (1-18).
constexpr const TimingValue& timingValue(int number) {
  return kTimingValues[static_cast<size_t>(number - 1)];
}

}  // namespace vorelta

#endif  // VORELTA_TIMING_FORMAT_H_
