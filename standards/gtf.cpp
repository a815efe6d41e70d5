// SPDX-License-Identifier: MIT
#include "standards/gtf.h"

#include "mode/values.h"
#include "standards/formula.h"

namespace vorelta {
namespace {

constexpr int64_t kCellGranularity = 8;
constexpr int64_t kMinPorch = 1;             // MIN_PORCH, lines
constexpr int64_t kVSync = 3;                // V_SYNC_RQD, lines
constexpr int64_t kMinVSyncBackPorch = 550;  // MIN_VSYNC_BP, us
constexpr int64_t kHSyncPercent = 8;         // H_SYNC_PER
constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr int64_t kHertzPerMegahertz = 1'000'000;

}  // namespace

std::variant<ModeRecord, std::string> gtfMode(const GtfRequest& request) {
  if (std::optional<std::string> problem =
          formulaRequestProblem("GTF", request.width, request.height,
                                request.rate, request.interlaced)) {
    return *problem;
  }
  bool exact = true;
  auto round = [&exact](Rational r) {
    exact = exact && !r.overflowed();
    return r.roundHalfUp();
  };
  const Rational interlace =
      request.interlaced ? Rational::of(1, 2) : Rational(0);
  const Rational fieldRate =
      request.interlaced ? request.rate * Rational(2) : request.rate;
  const int64_t hActive =
      round(Rational::of(request.width, kCellGranularity)) * kCellGranularity;
  const int64_t vActive = request.interlaced
                              ? round(Rational::of(request.height, 2))
                              : request.height;
  // The estimated line period, in us, and the sync and back porch in lines.
  const Rational estimate = (Rational(kMicrosecondsPerSecond) / fieldRate -
                             Rational(kMinVSyncBackPorch)) /
                            (Rational(vActive + kMinPorch) + interlace);
  if (!(Rational(0) < estimate)) exact = false;
  const int64_t syncAndBackPorch =
      exact ? round(Rational(kMinVSyncBackPorch) / estimate) : 0;
  const Rational totalLines =
      Rational(vActive + syncAndBackPorch + kMinPorch) + interlace;
  // The line period that gives the field rate asked for.
  const Rational linePeriod =
      Rational(kMicrosecondsPerSecond) / (fieldRate * totalLines);
  const GtfCurve& curve = request.curve;
  const Rational cPrime =
      (curve.c - curve.j) * curve.k / Rational(256) + curve.j;
  const Rational mPrime = curve.k / Rational(256) * curve.m;
  const Rational duty = cPrime - mPrime * linePeriod / Rational(1000);
  const int64_t cell = 2 * kCellGranularity;
  const int64_t blank = round(Rational(hActive) * duty /
                              (Rational(100) - duty) / Rational(cell)) *
                        cell;
  const int64_t total = hActive + blank;
  const int64_t hSync =
      round(Rational::of(kHSyncPercent * total, 100 * kCellGranularity)) *
      kCellGranularity;
  const int64_t clockHz =
      round(Rational(total) / linePeriod * Rational(kHertzPerMegahertz));
  if (!exact || blank < 0 || hSync > blank / 2 || clockHz <= 0 ||
      syncAndBackPorch < kVSync) {
    return std::string("no GTF mode: the blanking leaves no time for ") +
           std::to_string(request.width) + "x" +
           std::to_string(request.height) + " at that rate";
  }
  ModeRecord mode;
  setHeaderName(mode, formulaModeName(hActive, request.height,
                                      request.interlaced, request.rate, "GTF"));
  mode.pixelClockKHz = clockHz / kHertzPerKilohertz;
  mode.pixelClockHz = static_cast<int16_t>(clockHz % kHertzPerKilohertz);
  mode.hDisp = hActive;
  mode.hBackPorch = blank / 2;
  mode.hSync = hSync;
  mode.hFrontPorch = blank / 2 - hSync;
  mode.vDisp = vActive;
  mode.vFrontPorch = kMinPorch;
  mode.vSync = kVSync;
  // A field's half line, counted whole at the end of its back porch.
  mode.vBackPorch = syncAndBackPorch - kVSync + (request.interlaced ? 1 : 0);
  mode.interlace = request.interlaced ? 1.0f : 0.0f;
  mode.hSyncPolarity = polarityFromChar('-');
  mode.vSyncPolarity = polarityFromChar('+');
  return mode;
}

}  // namespace vorelta
