// SPDX-License-Identifier: MIT
#include "timing/arithmetic.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/output_file.h"
#include "text/output_stream.h"

namespace vorelta {
namespace {

constexpr auto kKiloPerMega = static_cast<float>(kKilohertzPerMegahertz);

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

// The quotient rounded to 53 bits first; with 53 >= 2 * 24 + 2 the second
// rounding still gives the correctly rounded single quotient.
// Preconditions: both operands finite, the divisor not 0.
double quotientBeforeRounding(float dividend, float divisor) {
  return static_cast<double>(dividend) / divisor;
}

// Why verticalCount(timeUs, linePeriodUs) stops the run, where it does.
const char* verticalFailure(float timeUs, float linePeriodUs) {
  if (linePeriodUs == 0) return timeUs == 0 ? kDomain : kDivideByZero;
  if (!roundsToFiniteSingle(quotientBeforeRounding(timeUs, linePeriodUs))) {
    return kOverflow;
  }
  return kDomain;  // a count beyond the signed 64-bit range
}

// The vertical count formed of timeUs over linePeriodUs; where it is empty,
// the stop that forming it meets.
int64_t verticalCountOrStop(const std::optional<int64_t>& count, float timeUs,
                            float linePeriodUs) {
  if (!count) stopOnFloatingPointFailure(verticalFailure(timeUs, linePeriodUs));
  return *count;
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

// roundHalfUp(single(a x b)), the one rounding of a horizontal count and of
// the clock's. Inline, as the horizontal stage forms five of them in a row.
inline int64_t productCount(float a, float b) {
  return roundHalfUp(roundToSingle(exactProduct(a, b)));
}

}  // namespace

std::optional<int64_t> verticalCountIfComplete(float timeUs,
                                               float linePeriodUs) {
  if (linePeriodUs == 0) return std::nullopt;
  const double quotient = quotientBeforeRounding(timeUs, linePeriodUs);
  if (!roundsToFiniteSingle(quotient)) return std::nullopt;
  return roundedHalfUp(static_cast<float>(quotient));
}

int64_t verticalCount(float timeUs, float linePeriodUs) {
  return verticalCountOrStop(verticalCountIfComplete(timeUs, linePeriodUs),
                             timeUs, linePeriodUs);
}

int64_t pixelClockCount(float pixelClockMHz) {
  return productCount(pixelClockMHz, kKiloPerMega);
}

int64_t horizontalCount(float timeUs, float pixelClockMHz) {
  return productCount(timeUs, pixelClockMHz);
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
  mode.hBackPorch = productCount(timing.hBackPorchUs, clock);
  mode.hSync = productCount(timing.hSyncUs, clock);
  mode.hFrontPorch = productCount(timing.hFrontPorchUs, clock);
  mode.hDisp = productCount(timing.hDisplayUs, clock);
  mode.pixelClockKHz = productCount(clock, kKiloPerMega);
}

VerticalCounts formVerticalCounts(const TimingRecord& timing) {
  const float line = timing.linePeriodUs;
  return {verticalCountIfComplete(timing.vDisplayUs, line),
          verticalCountIfComplete(timing.vFrontPorchUs, line),
          verticalCountIfComplete(timing.vSyncUs, line),
          verticalCountIfComplete(timing.vBackPorchUs, line)};
}

void takeVerticalCounts(const TimingRecord& timing,
                        const VerticalCounts& counts, ModeRecord& mode) {
  const float line = timing.linePeriodUs;
  auto take = [line](const std::optional<int64_t>& count, float timeUs) {
    return verticalCountOrStop(count, timeUs, line);
  };
  mode.vBackPorch = take(counts.backPorch, timing.vBackPorchUs);
  mode.vSync = take(counts.sync, timing.vSyncUs);
  mode.vFrontPorch = take(counts.frontPorch, timing.vFrontPorchUs);
  mode.vDisp = take(counts.display, timing.vDisplayUs);
}

void computeVerticalCounts(const TimingRecord& timing, ModeRecord& mode) {
  takeVerticalCounts(timing, formVerticalCounts(timing), mode);
}

void computeModeRecord(const TimingRecord& timing, ModeRecord& mode) {
  computeHorizontalCounts(timing, mode);
  computeVerticalCounts(timing, mode);
}

FloatingPointStopHandler floatingPointStopHandler() { return stopHandler; }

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
