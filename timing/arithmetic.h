// SPDX-License-Identifier: MIT
#ifndef VORELTA_TIMING_ARITHMETIC_H_
#define VORELTA_TIMING_ARITHMETIC_H_

#include <cstdint>
#include <optional>

#include "timing/records.h"

namespace vorelta {

/// The exit status of a run stopped by a floating-point failure.
inline constexpr int kExitFloatingPointStop = 3;

/// The names of the floating-point failures, as the stop message gives them.
inline constexpr const char* kDomain = "Domain";
inline constexpr const char* kDivideByZero = "Divide by 0";
inline constexpr const char* kOverflow = "Overflow";

/// Fills `mode` from `timing`: copies the header, both polarity codes and the
/// interlace value, then forms hBackPorch, hSync, hFrontPorch, hDisp and
/// pixelClockKHz, in this order. Each count is a time times the pixel clock
/// in MHz (the clock times 1000), rounded once to single precision and then
/// by roundHalfUp. A failure stops the run.
void computeHorizontalCounts(const TimingRecord& timing, ModeRecord& mode);

/// Forms vBackPorch, vSync, vFrontPorch and vDisp, in this order: each a
/// time divided by the line period, rounded once to single precision and
/// then by roundHalfUp. A failure stops the run.
void computeVerticalCounts(const TimingRecord& timing, ModeRecord& mode);

/// The vertical stage in two steps, for a caller that looks at the counts
/// before they are taken: formVerticalCounts forms each one as
/// computeVerticalCounts does, but leaves empty a count that would stop the
/// run; takeVerticalCounts puts them into `mode`, stopping the run where
/// computeVerticalCounts would, at the first count, in its order, that is
/// empty. computeVerticalCounts is the two in a row.
struct VerticalCounts {
  std::optional<int64_t> display, frontPorch, sync, backPorch;
};
VerticalCounts formVerticalCounts(const TimingRecord& timing);
void takeVerticalCounts(const TimingRecord& timing,
                        const VerticalCounts& counts, ModeRecord& mode);

/// Both stages, one after the other.
void computeModeRecord(const TimingRecord& timing, ModeRecord& mode);

/// One horizontal count: roundHalfUp(single(timeUs * pixelClockMHz)).
/// A failure stops the run.
int64_t horizontalCount(float timeUs, float pixelClockMHz);

/// horizontalCount(timeUs, pixelClockMHz) where it gives a count; nothing
/// where it would stop the run. For checks that must never stop it.
std::optional<int64_t> horizontalCountIfComplete(float timeUs,
                                                 float pixelClockMHz);

/// One vertical count: roundHalfUp(single(timeUs / linePeriodUs)).
/// A failure stops the run.
int64_t verticalCount(float timeUs, float linePeriodUs);

/// verticalCount(timeUs, linePeriodUs) where it gives a count; nothing
/// where it would stop the run.
std::optional<int64_t> verticalCountIfComplete(float timeUs,
                                               float linePeriodUs);

/// The pixel clock in kHz: roundHalfUp(single(pixelClockMHz * 1000)).
/// A failure stops the run.
int64_t pixelClockCount(float pixelClockMHz);

/// The nearest integer, halves going up (toward positive infinity):
///   roundHalfUp(2.5f) -> 3, roundHalfUp(-2.5f) -> -2,
///   roundHalfUp(0.49999997f) -> 0.
/// Stops the run with "Domain" when x lies outside the signed 64-bit range.
/// Preconditions: x is finite.
int64_t roundHalfUp(float x);

/// Hands on what standard output holds, writes "Floating point error:
/// <name>." and "Abnormal program termination" to standard error and ends
/// the process with kExitFloatingPointStop; or, when a stop handler is set,
/// calls that instead.
[[noreturn]] void stopOnFloatingPointFailure(const char* name);

/// Something to do in place of ending the process, for a harness that runs
/// many conversions in one process: it is called with the failure's name
/// and must not return (it throws, say). The program never sets one.
using FloatingPointStopHandler = void (*)(const char* name);

/// The handler set, or nullptr.
FloatingPointStopHandler floatingPointStopHandler();

/// Sets the handler; nullptr puts the default back.
void setFloatingPointStopHandler(FloatingPointStopHandler handler);

}  // namespace vorelta

#endif  // VORELTA_TIMING_ARITHMETIC_H_
