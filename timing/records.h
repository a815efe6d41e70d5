// SPDX-License-Identifier: MIT
#ifndef VORELTA_TIMING_RECORDS_H_
#define VORELTA_TIMING_RECORDS_H_

#include "mode/mode.h"

namespace vorelta {

/// One record of the timing input file, as read. Times are in microseconds,
/// the pixel clock in MHz. A new record is all zero: empty header, NUL
/// polarity character, +0.0 everywhere.
struct TimingRecord {
  HeaderText header{};    // NUL-terminated, at most 79 characters
  char polarityChar = 0;  // the polarity character read last
  float pixelClockMHz = 0;
  float linePeriodUs = 0;  // the vertical times are divided by it
  float hDisplayUs = 0;
  float hFrontPorchUs = 0;
  float hSyncUs = 0;
  float hBackPorchUs = 0;
  PolarityCode hSyncPolarity = 0;
  float vDisplayUs = 0;
  float vFrontPorchUs = 0;
  float vSyncUs = 0;
  float vBackPorchUs = 0;
  PolarityCode vSyncPolarity = 0;
  float interlace = 0;
};

}  // namespace vorelta

#endif  // VORELTA_TIMING_RECORDS_H_
