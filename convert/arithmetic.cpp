// SPDX-License-Identifier: MIT
#include "convert/arithmetic.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/output_file.h"
#include "convert/output_stream.h"

namespace vorelta {
namespace {

constexpr float kKiloPerMega = 1000.0f;

FloatingPointStopHandler stopHandler = nullptr;

// Doubles from here on round to an infinity in single precision: halfway
// between the largest finite single, (2 - 2^-23) * 2^127, and 2^128.
constexpr double kSingleOverflowThreshold = 0x1.ffffffp127;

bool roundsToFiniteSingle(double value) {
  return std::fabs(value) < kSingleOverflowThreshold;
}

// The one rounding to single precision, to nearest with ties to even.
// Preconditions: `value` is finite.
float roundToSingle(double value) {
  if (!roundsToFiniteSingle(value)) stopOnFloatingPointFailure(kOverflow);
  return static_cast<float>(value);
}

// Preconditions: both operands finite.
double exactProduct(float a, float b) {
  // Two 24-bit significands give at most 48 bits: the double is exact.
  return static_cast<double>(a) * static_cast<double>(b);
}

// Whether the largest integer not above x fits the signed 64-bit range.
bool floorFitsInt64(float whole) {
  return whole < 0x1p63f && whole >= -0x1p63f;
}

// Preconditions: both operands finite.
float singleQuotient(float dividend, float divisor) {
  if (divisor == 0) {
    stopOnFloatingPointFailure(dividend == 0 ? kDomain : kDivideByZero);
  }
  // Rounded to 53 bits first; with 53 >= 2 * 24 + 2 the second rounding
  // still gives the correctly rounded single quotient.
  double quotient = static_cast<double>(dividend) / divisor;
  return roundToSingle(quotient);
}

// roundHalfUp without the stop: nothing when the count lies outside the
// signed 64-bit range. Integer steps in place of floor, which is a library
// call on many targets. Preconditions: x is finite.
std::optional<int64_t> roundedHalfUp(float x) {
  // From 2^23 on in magnitude a single is a whole number.
  if (std::fabs(x) >= 0x1p23f) {
    if (!floorFitsInt64(x)) return std::nullopt;
    return static_cast<int64_t>(x);
  }
  auto whole = static_cast<int64_t>(x);  // toward zero, exactly
  if (static_cast<float>(whole) > x) --whole;
  // whole + 0.5 is exact in double: the exact test x - whole >= 0.5.
  if (static_cast<double>(x) >= static_cast<double>(whole) + 0.5) ++whole;
  return whole;
}

}  // namespace

int64_t verticalCount(float timeUs, float linePeriodUs) {
  return roundHalfUp(singleQuotient(timeUs, linePeriodUs));
}

int64_t pixelClockCount(float pixelClockMHz) {
  return horizontalCount(pixelClockMHz, kKiloPerMega);
}

int64_t horizontalCount(float timeUs, float pixelClockMHz) {
  return roundHalfUp(roundToSingle(exactProduct(timeUs, pixelClockMHz)));
}

std::optional<int64_t> horizontalCountIfComplete(float timeUs,
                                                 float pixelClockMHz) {
  double product = exactProduct(timeUs, pixelClockMHz);
  if (!roundsToFiniteSingle(product)) return std::nullopt;
  return roundedHalfUp(static_cast<float>(product));
}

int64_t roundHalfUp(float x) {
  std::optional<int64_t> count = roundedHalfUp(x);
  if (!count) stopOnFloatingPointFailure(kDomain);
  return *count;
}

void computeHorizontalCounts(const TimingRecord& timing, ModeRecord& mode) {
  mode.header = timing.header;
  mode.hSyncPolarity = timing.hSyncPolarity;
  mode.vSyncPolarity = timing.vSyncPolarity;
  mode.interlace = timing.interlace;
  const float clock = timing.pixelClockMHz;
  mode.hBackPorch = horizontalCount(timing.hBackPorchUs, clock);
  mode.hSync = horizontalCount(timing.hSyncUs, clock);
  mode.hFrontPorch = horizontalCount(timing.hFrontPorchUs, clock);
  mode.hDisp = horizontalCount(timing.hDisplayUs, clock);
  mode.pixelClockKHz = pixelClockCount(clock);
}

void computeVerticalCounts(const TimingRecord& timing, ModeRecord& mode) {
  const float line = timing.linePeriodUs;
  mode.vBackPorch = verticalCount(timing.vBackPorchUs, line);
  mode.vSync = verticalCount(timing.vSyncUs, line);
  mode.vFrontPorch = verticalCount(timing.vFrontPorchUs, line);
  mode.vDisp = verticalCount(timing.vDisplayUs, line);
}

void computeModeRecord(const TimingRecord& timing, ModeRecord& mode) {
  computeHorizontalCounts(timing, mode);
  computeVerticalCounts(timing, mode);
}

void setFloatingPointStopHandler(FloatingPointStopHandler handler) {
  stopHandler = handler;
}

void stopOnFloatingPointFailure(const char* name) {
  if (stopHandler != nullptr) {
    stopHandler(name);
    std::abort();  // a handler that returns breaks its contract
  }
  // Standard error flushes standard output before its first write, so a
  // complete earlier record is not lost with the process.
  standardError().write(std::string("Floating point error: ") + name + ".\n");
  standardError().write("Abnormal program termination\n");
  // _Exit skips the handlers of a normal exit, the console's among them,
  // and the destructors that would remove a file being written whole.
  restoreConsole();
  abandonPendingReplacement();
  std::_Exit(kExitFloatingPointStop);
}

}  // namespace vorelta
