// SPDX-License-Identifier: MIT
#include "standards/cvt.h"

#include <algorithm>
#include <optional>

#include "mode/values.h"
#include "standards/formula.h"

namespace vorelta {
namespace {

// The constants of the standard, as it names them.
constexpr int64_t kCellGranularity = 8;
constexpr int64_t kMinVPorch = 3;            // MIN_V_PORCH_RND, lines
constexpr int64_t kMinVBackPorch = 6;        // MIN_V_BPORCH, lines
constexpr int64_t kMinVSyncBackPorch = 550;  // MIN_VSYNC_BP, us
constexpr int64_t kHSyncPercent = 8;         // H_SYNC_PER
constexpr int64_t kCPrime = 30;              // C' of the default curve
constexpr int64_t kMPrime = 300;             // M'
constexpr int64_t kMinDutyCycle = 20;        // percent
constexpr int64_t kRbMinVBlank = 460;        // RB_MIN_V_BLANK, us
constexpr int64_t kRbHBlank = 160;
constexpr int64_t kRbHSync = 32;
constexpr int64_t kRbVFrontPorch = 3;
constexpr int64_t kRb2HBlank = 80;
constexpr int64_t kRb2HSync = 32;
constexpr int64_t kRb2HFrontPorch = 8;
constexpr int64_t kRb2VFrontPorch = 1;  // the least; the rest of the blanking
constexpr int64_t kRb2VSync = 8;
constexpr int64_t kRb3HBlankStep = 8;        // the extra blanking's steps
constexpr int64_t kRb3MostHBlank = 200;      // 80 and 120 more
constexpr int64_t kRb3LeastVBlank = 300;     // us
constexpr int64_t kRb3ShortVBlankEnd = 440;  // us; none up to 460
constexpr int64_t kRb3MostVBlank = 920;      // us
constexpr int64_t kMicrosecondsPerSecond = 1'000'000;

// The vertical sync of an aspect ratio, told by the size asked for.
int64_t vSyncForAspect(int64_t width, int64_t height) {
  struct Aspect {
    int64_t across, down, sync;
  };
  constexpr Aspect kAspects[] = {
      {4, 3, 4}, {16, 9, 5}, {16, 10, 6}, {5, 4, 7}, {15, 9, 7}};
  for (const Aspect& a : kAspects) {
    if (width * a.down == height * a.across) return a.sync;
  }
  return 10;
}

// "CVT", "CVT-RB", "CVT-RB2" or "CVT-RB3", the last with the options
// that are not its defaults.
std::string formulaOf(const CvtRequest& request) {
  switch (request.blanking) {
    case CvtBlanking::kReduced:
      return "CVT-RB";
    case CvtBlanking::kReducedV2:
      return "CVT-RB2";
    case CvtBlanking::kReducedV3: {
      const CvtRb3Options defaults;
      std::string name = "CVT-RB3";
      if (request.rb3.hBlank != defaults.hBlank) {
        name += " hblank=";
        name += std::to_string(request.rb3.hBlank);
      }
      if (request.rb3.vBlankMicroseconds != defaults.vBlankMicroseconds) {
        name += " vblank=";
        name += std::to_string(request.rb3.vBlankMicroseconds);
      }
      if (request.rb3.earlyVSync) name += " early-vsync";
      return name;
    }
    case CvtBlanking::kNormal:
      break;
  }
  return "CVT";
}

// Why version 3's options are not ones the standard offers; nothing where
// they are.
std::optional<std::string> rb3Problem(const CvtRb3Options& o) {
  if (o.hBlank < kRb2HBlank || o.hBlank > kRb3MostHBlank ||
      o.hBlank % kRb3HBlankStep != 0) {
    return std::string(
        "reduced blanking version 3's horizontal blanking is 80 to 200 "
        "pixels in steps of 8");
  }
  const int64_t v = o.vBlankMicroseconds;
  if (v < kRb3LeastVBlank || v > kRb3MostVBlank ||
      (v > kRb3ShortVBlankEnd && v < kRbMinVBlank)) {
    return std::string(
        "reduced blanking version 3's vertical blanking is 300 to 440 or "
        "460 to 920 us");
  }
  return std::nullopt;
}

// What the three blankings give: the mode's counts and clock. `exact` is
// false where a step's numbers went beyond what is formed exactly.
struct Counts {
  int64_t hActive = 0, hFront = 0, hSync = 0, hBack = 0;
  int64_t vActive = 0, vFront = 0, vSync = 0, vBack = 0;
  Rational clockMHz;
  char hPolarity = '-', vPolarity = '+';
  bool exact = true;

  // The whole number not above `r`, kept track of.
  int64_t floorOf(Rational r) {
    exact = exact && !r.overflowed();
    return r.floor();
  }
};

ModeRecord modeOf(const CvtRequest& request, const Counts& c) {
  ModeRecord mode;
  setHeaderName(mode,
                formulaModeName(c.hActive, request.height, request.interlaced,
                                request.rate, formulaOf(request)));
  // The clock is a whole number of kHz (0.25 MHz, or 1 kHz, steps).
  mode.pixelClockKHz = (c.clockMHz * Rational(kKilohertzPerMegahertz)).floor();
  mode.hDisp = c.hActive;
  mode.hFrontPorch = c.hFront;
  mode.hSync = c.hSync;
  mode.hBackPorch = c.hBack;
  mode.vDisp = c.vActive;
  mode.vFrontPorch = c.vFront;
  mode.vSync = c.vSync;
  // A field's half line, counted whole at the end of its back porch.
  mode.vBackPorch = c.vBack + (request.interlaced ? 1 : 0);
  mode.interlace = request.interlaced ? 1.0f : 0.0f;
  mode.hSyncPolarity =
      polarityFromChar(static_cast<unsigned char>(c.hPolarity));
  mode.vSyncPolarity =
      polarityFromChar(static_cast<unsigned char>(c.vPolarity));
  return mode;
}

// The field rate asked for, and the half line of an interlaced field.
Rational fieldRateOf(const CvtRequest& request) {
  return request.interlaced ? request.rate * Rational(2) : request.rate;
}

Rational interlaceLines(const CvtRequest& request) {
  return request.interlaced ? Rational::of(1, 2) : Rational(0);
}

// A clock in MHz rounded down to `step`.
Rational clockInSteps(Counts& c, Rational exactMHz, Rational step) {
  return Rational(c.floorOf(exactMHz / step)) * step;
}

Counts normalBlanking(const CvtRequest& request) {
  Counts c;
  c.hActive = request.width / kCellGranularity * kCellGranularity;
  c.vActive = request.interlaced ? request.height / 2 : request.height;
  // H_PERIOD_EST, in us.
  const Rational linePeriod =
      (Rational(kMicrosecondsPerSecond) / fieldRateOf(request) -
       Rational(kMinVSyncBackPorch)) /
      (Rational(c.vActive + kMinVPorch) + interlaceLines(request));
  if (!(Rational(0) < linePeriod)) {
    c.exact = false;
    return c;
  }
  c.vSync = vSyncForAspect(request.width, request.height);
  const int64_t syncAndBackPorch =
      std::max(c.floorOf(Rational(kMinVSyncBackPorch) / linePeriod) + 1,
               c.vSync + kMinVBackPorch);
  c.vFront = kMinVPorch;
  c.vBack = syncAndBackPorch - c.vSync;
  // The ideal duty cycle, in percent, and the blanking in cells of 16.
  Rational duty =
      Rational(kCPrime) - Rational(kMPrime) * linePeriod / Rational(1000);
  if (duty < Rational(kMinDutyCycle)) duty = Rational(kMinDutyCycle);
  const int64_t cell = 2 * kCellGranularity;
  const int64_t blank = c.floorOf(Rational(c.hActive) * duty /
                                  (Rational(100) - duty) / Rational(cell)) *
                        cell;
  const int64_t total = c.hActive + blank;
  c.hSync =
      c.floorOf(Rational::of(kHSyncPercent * total, 100 * kCellGranularity)) *
      kCellGranularity;
  c.hBack = blank / 2;
  c.hFront = blank - c.hBack - c.hSync;
  c.clockMHz =
      clockInSteps(c, Rational(total) / linePeriod, Rational::of(1, 4));
  return c;
}

// Reduced blanking, all versions: a fixed horizontal blanking, and the
// least vertical blanking in whole lines of the estimated line period.
Counts reducedBlanking(const CvtRequest& request) {
  const bool v3 = request.blanking == CvtBlanking::kReducedV3;
  const bool v2 = request.blanking == CvtBlanking::kReducedV2 || v3;
  Counts c;
  // Version 2 takes any width; 1 and 3 whole cells.
  c.hActive = v2 && !v3 ? request.width
                        : request.width / kCellGranularity * kCellGranularity;
  c.vActive = request.interlaced ? request.height / 2 : request.height;
  const Rational fieldRate = fieldRateOf(request);
  const int64_t leastBlank = v3 ? request.rb3.vBlankMicroseconds : kRbMinVBlank;
  const Rational linePeriod =
      (Rational(kMicrosecondsPerSecond) / fieldRate - Rational(leastBlank)) /
      Rational(c.vActive);
  if (!(Rational(0) < linePeriod)) {
    c.exact = false;
    return c;
  }
  c.vSync = v2 ? kRb2VSync : vSyncForAspect(request.width, request.height);
  const int64_t frontPorch = v2 ? kRb2VFrontPorch : kRbVFrontPorch;
  const int64_t leastLines = c.floorOf(Rational(leastBlank) / linePeriod) + 1;
  const int64_t blankLines =
      std::max(leastLines, frontPorch + c.vSync + kMinVBackPorch);
  if (v3 && request.rb3.earlyVSync) {
    // The sync half way down the blanking the time asks for, the front
    // porch kept at its least.
    c.vBack = std::min(leastLines / 2, blankLines - c.vSync - frontPorch);
    c.vFront = blankLines - c.vSync - c.vBack;
  } else if (v2) {
    // Version 2 keeps the back porch at its least and lengthens the front.
    c.vBack = kMinVBackPorch;
    c.vFront = blankLines - c.vSync - c.vBack;
  } else {
    c.vFront = frontPorch;
    c.vBack = blankLines - c.vFront - c.vSync;
  }
  const int64_t blank = v3 ? request.rb3.hBlank : v2 ? kRb2HBlank : kRbHBlank;
  c.hSync = v2 ? kRb2HSync : kRbHSync;
  c.hBack = v2 ? blank - kRb2HFrontPorch - c.hSync : blank / 2;
  c.hFront = blank - c.hBack - c.hSync;
  const Rational totalLines =
      Rational(c.vActive + blankLines) + interlaceLines(request);
  Rational exact = fieldRate * totalLines * Rational(c.hActive + blank) /
                   Rational(kMicrosecondsPerSecond);
  if (v2 && request.videoOptimized) exact = exact * Rational::of(1000, 1001);
  if (v3) {
    // Rounded up, so that the rate is at least the one asked for.
    c.exact = c.exact && !exact.overflowed();
    c.clockMHz = Rational::of((exact * Rational(1000)).ceil(), 1000);
  } else {
    c.clockMHz =
        clockInSteps(c, exact, v2 ? Rational::of(1, 1000) : Rational::of(1, 4));
  }
  c.hPolarity = '+';
  c.vPolarity = '-';
  return c;
}

}  // namespace

std::variant<ModeRecord, std::string> cvtMode(const CvtRequest& request) {
  if (std::optional<std::string> problem =
          formulaRequestProblem("CVT", request.width, request.height,
                                request.rate, request.interlaced)) {
    return *problem;
  }
  if (request.videoOptimized && request.blanking != CvtBlanking::kReducedV2) {
    return std::string("the 1000/1001 clock is reduced blanking version 2's");
  }
  if (request.blanking == CvtBlanking::kReducedV3) {
    if (std::optional<std::string> problem = rb3Problem(request.rb3)) {
      return *problem;
    }
  }
  const Counts counts = request.blanking == CvtBlanking::kNormal
                            ? normalBlanking(request)
                            : reducedBlanking(request);
  // A rate so high that the blanking leaves no line for the picture.
  if (!counts.exact || counts.hActive == 0 ||
      !(Rational(0) < counts.clockMHz) || counts.hFront < 0 ||
      counts.vBack < 0) {
    return std::string("no CVT mode: the blanking leaves no time for ") +
           std::to_string(request.width) + "x" +
           std::to_string(request.height) + " at that rate";
  }
  return modeOf(request, counts);
}

}  // namespace vorelta
