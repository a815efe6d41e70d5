// SPDX-License-Identifier: MIT
#include "checks/mode_checks.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "checks/line_total.h"
#include "checks/precision_warning.h"
#include "mode/values.h"
#include "timing/arithmetic.h"

namespace vorelta {
namespace {

// What a display takes: from 1 MHz (the slowest text modes run at several)
// to 10 GHz (beyond 8K at 240 Hz); lines from 1 kHz to 2 MHz (15.7 kHz for
// television, some 270 kHz for 8K at 120 Hz); frames from 1 to 1000 Hz.
constexpr double kSlowestClockMHz = 1;
constexpr double kFastestClockMHz = 10'000;
constexpr double kSlowestLineKHz = 1;
constexpr double kFastestLineKHz = 2'000;
constexpr double kSlowestFrameHz = 1;
constexpr double kFastestFrameHz = 1'000;

bool within(double value, double low, double high) {
  return value >= low && value <= high;
}

// within(n / d, low, high) for d > 0, told without the division where the
// quotient is plainly inside, by a margin far beyond the products'
// roundings, as for nearly every record.
bool quotientWithin(double n, double d, double low, double high) {
  constexpr double kMargin = 1e-9;
  if (n >= low * d * (1 + kMargin) && n <= high * d * (1 - kMargin)) {
    return true;
  }
  return within(n / d, low, high);
}

ConvertedCounts convertedCounts(const ModeRecord& m, const VerticalCounts& v) {
  return {{m.hDisp, m.hFrontPorch, m.hSync, m.hBackPorch},
          {v.display, v.frontPorch, v.sync, v.backPorch}};
}

// A value for a message: at most three decimals, no trailing zeros; the
// shortest text that reads back for the very large.
std::string plain(double value) {
  if (!(std::fabs(value) < 1e12)) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
  }
  const auto thousandths = static_cast<int64_t>(std::llround(value * 1000));
  const int64_t magnitude = thousandths < 0 ? -thousandths : thousandths;
  std::string text = thousandths < 0 ? "-" : "";
  text.append(std::to_string(magnitude / 1000));
  std::string fraction = std::to_string(magnitude % 1000);
  fraction = std::string(3 - fraction.size(), '0').append(fraction);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text.append(".").append(fraction);
  return text;
}

RecordProblem checkProblem(std::string text) {
  RecordProblem problem;
  problem.kind = ProblemKind::kRecordCheck;
  problem.text = std::move(text);
  return problem;
}

double lineKHzOf(double clock, double pixels) { return clock * 1e3 / pixels; }

double frameHzOf(double clock, double pixels, double lines) {
  return clock * 1e6 / (pixels * lines);
}

// The problems below are formed only for a value out of its range: the
// caller tests that first, as nearly every record is within all of them.

// `shown` is the clock as written.
std::string clockProblem(double clock, const std::string& shown) {
  std::string text =
      "the pixel clock " + shown + " MHz is no display's (1 MHz to 10 GHz)";
  if (within(clock / 1e3, kSlowestClockMHz, kFastestClockMHz)) {
    text +=
        "; given in kHz? " + shown + " kHz is " + plain(clock / 1e3) + " MHz";
  } else if (within(clock / 1e6, kSlowestClockMHz, kFastestClockMHz)) {
    text += "; given in Hz? " + shown + " Hz is " + plain(clock / 1e6) + " MHz";
  }
  return text;
}

std::string lineProblem(double clock, double pixels) {
  const double lineKHz = lineKHzOf(clock, pixels);
  std::string text = "the line frequency " + plain(lineKHz) + " kHz (" +
                     plain(clock) + " MHz over " + plain(pixels) +
                     " pixels) is no display's (1 to 2000 kHz)";
  if (within(lineKHz * 1e3, kSlowestLineKHz, kFastestLineKHz)) {
    text += "; horizontal times in ns?";
  }
  return text;
}

std::string frameProblem(double clock, double pixels, double lines) {
  const double frameHz = frameHzOf(clock, pixels, lines);
  std::string text = "the refresh rate " + plain(frameHz) + " Hz (" +
                     plain(clock) + " MHz over " + plain(pixels) + " x " +
                     plain(lines) + ") is no display's (1 to 1000 Hz)";
  if (within(frameHz / 1e3, kSlowestFrameHz, kFastestFrameHz)) {
    text += "; vertical times in ms?";
  }
  return text;
}

bool isZero(const std::optional<int64_t>& count) {
  return count && *count == 0;
}

// The display and sync counts of 0, named.
std::string emptyCounts(const ModeRecord& mode, const VerticalCounts& counts) {
  std::string names;
  int found = 0;
  auto note = [&](const char* key, std::optional<int64_t> count) {
    if (!isZero(count)) return;
    names += (found++ == 0 ? "" : ", ");
    names += key;
  };
  note("H_DISP", mode.hDisp);
  note("H_SYNC", mode.hSync);
  note("V_DISP", counts.display);
  note("V_SYNC", counts.sync);
  return names + (found == 1 ? " is 0" : " are 0") +
         ": a display mode has a display and a sync";
}

// What keeps a record from being a display mode, as a monitor sees it: its
// clock, its line or frame frequency, or a display or sync of nothing; the
// first of them met.
enum class Implausible { kNothing, kClock, kLine, kFrame, kEmptyCount };

struct ModeSize {
  double clock = 0;  // MHz
  // Summed as doubles, which no count can overflow: exact up to 2^53, far
  // beyond every display.
  double pixels = 0;  // of a line
  double lines = 0;   // of a frame, of the counts formed
};

// The counts read one at a time where the converter left them, as they
// were just stored so.
ModeSize sizeOf(const TimingRecord& timing, const ModeRecord& mode,
                const VerticalCounts& counts) {
  ModeSize size;
  size.clock = timing.pixelClockMHz;
  for (const int64_t count :
       {mode.hDisp, mode.hFrontPorch, mode.hSync, mode.hBackPorch}) {
    size.pixels += static_cast<double>(count);
  }
  for (const std::optional<int64_t>* count :
       {&counts.display, &counts.frontPorch, &counts.sync, &counts.backPorch}) {
    size.lines += static_cast<double>(count->value_or(0));
  }
  return size;
}

Implausible implausibility(const ModeSize& size, const ModeRecord& mode,
                           const VerticalCounts& counts) {
  if (!within(size.clock, kSlowestClockMHz, kFastestClockMHz)) {
    return Implausible::kClock;
  }
  if (size.pixels > 0) {
    // lineKHzOf and frameHzOf, as quotients.
    if (!quotientWithin(size.clock * 1e3, size.pixels, kSlowestLineKHz,
                        kFastestLineKHz)) {
      return Implausible::kLine;
    }
    if (size.lines > 0 &&
        !quotientWithin(size.clock * 1e6, size.pixels * size.lines,
                        kSlowestFrameHz, kFastestFrameHz)) {
      return Implausible::kFrame;
    }
  }
  if (mode.hDisp == 0 || mode.hSync == 0 || isZero(counts.display) ||
      isZero(counts.sync)) {
    return Implausible::kEmptyCount;
  }
  return Implausible::kNothing;
}

// Why the record cannot be a display mode, if it cannot.
std::optional<std::string> plausibility(const TimingRecord& timing,
                                        const ModeRecord& mode,
                                        const VerticalCounts& counts,
                                        const WrittenNumber* clockWritten) {
  const ModeSize size = sizeOf(timing, mode, counts);
  switch (implausibility(size, mode, counts)) {
    case Implausible::kNothing:
      return std::nullopt;
    case Implausible::kClock:
      return clockProblem(size.clock, clockWritten ? writtenText(*clockWritten)
                                                   : plain(size.clock));
    case Implausible::kLine:
      return lineProblem(size.clock, size.pixels);
    case Implausible::kFrame:
      return frameProblem(size.clock, size.pixels, size.lines);
    case Implausible::kEmptyCount:
      return emptyCounts(mode, counts);
  }
  return std::nullopt;
}

bool everyTextKept(const WrittenTiming& written) {
  for (const std::optional<WrittenNumber>& value : written.values) {
    if (!value) return false;
  }
  return true;
}

std::string shortest(float value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The least clock of a monitor's detailed timing: the slowest mode of an
// EDID's own tables runs at 25.175 MHz.
constexpr double kSlowestDetailedClockMHz = 10;

// What the mode checks say of a mode's place: an EDID's block and
// descriptor, where its text has no line.
std::string placeText(const ModeRecord& mode) {
  std::string text = quotedHeader(mode) + ": ";
  if (mode.origin.block > 0) {
    text = "block " + std::to_string(mode.origin.block - 1) + ", descriptor " +
           std::to_string(mode.origin.descriptor) + ", " + text;
  }
  return text;
}

}  // namespace

void checkModeRecord(const ModeRecord& m, Report& report) {
  if (!report.listening()) return;
  const Place place{m.origin.line, 0};
  const FieldForm form = inFieldForm(m) ? FieldForm{m, {}, {}} : fieldFormOf(m);
  const ModeRecord& mode = form.mode;
  const VerticalCounts vertical{mode.vDisp, mode.vFrontPorch, mode.vSync,
                                mode.vBackPorch};
  ModeSize size;
  size.clock = static_cast<double>(m.pixelClockKHz) / 1e3 +
               static_cast<double>(m.pixelClockHz) / 1e6;
  for (const int64_t count :
       {mode.hDisp, mode.hFrontPorch, mode.hSync, mode.hBackPorch}) {
    size.pixels += static_cast<double>(count);
  }
  for (const int64_t count :
       {mode.vDisp, mode.vFrontPorch, mode.vSync, mode.vBackPorch}) {
    size.lines += static_cast<double>(count);
  }
  std::optional<std::string> problem;
  switch (implausibility(size, mode, vertical)) {
    case Implausible::kNothing:
      break;
    case Implausible::kClock:
      problem = clockProblem(size.clock, plain(size.clock));
      break;
    case Implausible::kLine:
      problem = lineProblem(size.clock, size.pixels);
      break;
    case Implausible::kFrame:
      problem = frameProblem(size.clock, size.pixels, size.lines);
      break;
    case Implausible::kEmptyCount:
      problem = emptyCounts(mode, vertical);
      break;
  }
  if (problem) report.warning(place, placeText(m) + *problem);
  const std::pair<const char*, int64_t> porches[] = {
      {"H_FPORCH", mode.hFrontPorch}, {"H_SYNC", mode.hSync},
      {"H_BPORCH", mode.hBackPorch},  {"V_FPORCH", mode.vFrontPorch},
      {"V_SYNC", mode.vSync},         {"V_BPORCH", mode.vBackPorch}};
  for (const auto& [key, count] : porches) {
    if (count < 0) {
      report.warning(place, placeText(m) + key + " is " +
                                std::to_string(count) +
                                ": the sync lies beyond the blanking");
      break;
    }
  }
  if (m.origin.block > 0 && size.clock < kSlowestDetailedClockMHz &&
      size.clock >= kSlowestClockMHz) {
    report.warning(place, placeText(m) + "the pixel clock " +
                              plain(size.clock) +
                              " MHz is below 10 MHz, slower than any "
                              "monitor's detailed timing");
  }
}

std::string describeStop(const TimingRecord& t) {
  const float clock = t.pixelClockMHz;
  const std::pair<const char*, float> horizontal[] = {
      {"H_BPORCH", t.hBackPorchUs},
      {"H_SYNC", t.hSyncUs},
      {"H_FPORCH", t.hFrontPorchUs},
      {"H_DISP", t.hDisplayUs}};
  for (const auto& [key, time] : horizontal) {
    if (!horizontalCountIfComplete(time, clock)) {
      return std::string(key) + " " + shortest(time) + " us at " +
             shortest(clock) + " MHz is beyond every count";
    }
  }
  if (!horizontalCountIfComplete(clock, 1000)) {
    return "the pixel clock " + shortest(clock) + " MHz is beyond every count";
  }
  const std::pair<const char*, float> vertical[] = {
      {"V_BPORCH", t.vBackPorchUs},
      {"V_SYNC", t.vSyncUs},
      {"V_FPORCH", t.vFrontPorchUs},
      {"V_DISP", t.vDisplayUs}};
  for (const auto& [key, time] : vertical) {
    if (!verticalCountIfComplete(time, t.linePeriodUs)) {
      const std::string what = std::string(key) + " " + shortest(time) +
                               " us over a line period of " +
                               shortest(t.linePeriodUs) + " us";
      return what +
             (t.linePeriodUs == 0 ? " has no count" : " is beyond every count");
    }
  }
  return {};
}

bool plainlyClean(const TimingRecord& timing, const ModeRecord& mode,
                  const VerticalCounts& vertical,
                  const ScannedNumbers& numbers) {
  if (!plainlyFixed(numbers, mode, vertical)) return false;
  // The quick pass takes only counts below 2^20, every one of them formed:
  // summed as whole numbers, as sizeOf would.
  const int64_t pixels =
      mode.hDisp + mode.hFrontPorch + mode.hSync + mode.hBackPorch;
  const int64_t lines = *vertical.display + *vertical.frontPorch +
                        *vertical.sync + *vertical.backPorch;
  const ModeSize size = {timing.pixelClockMHz, static_cast<double>(pixels),
                         static_cast<double>(lines)};
  return implausibility(size, mode, vertical) == Implausible::kNothing;
}

std::vector<RecordProblem> checkMode(const TimingRecord& timing,
                                     const ModeRecord& mode,
                                     const VerticalCounts& vertical,
                                     const WrittenTiming& written,
                                     std::optional<StandardFit>* standard) {
  std::vector<RecordProblem> problems;
  const ConvertedCounts counts = convertedCounts(mode, vertical);
  // A record that cannot be a display mode is told so, and nothing more.
  if (std::optional<std::string> problem = plausibility(
          timing, mode, vertical,
          written[ModeValue::kPixelClock] ? &*written[ModeValue::kPixelClock]
                                          : nullptr)) {
    problems.push_back(checkProblem(*problem));
    return problems;
  }
  if (!everyTextKept(written)) {
    if (std::optional<RecordProblem> total = checkLineTotal(timing, mode)) {
      problems.push_back(*total);
    }
    return problems;
  }
  // Most records are plainly fixed by their digits, and are told so
  // quickly; the rest are weighed exactly.
  if (plainlyFixed(written, counts)) return problems;
  const PrecisionFindings findings = weighCounts(written, counts);
  if (findings.lineTotal) {
    problems.push_back(
        checkProblem(describeLineTotal(*findings.lineTotal, written)));
  }
  if (findings.openCount > 0) {
    std::string text = describeOpenCounts(findings, written);
    CountFit fit = fitCounts(written, counts, findings);
    if (std::string fits = describeFit(fit, counts); !fits.empty()) {
      text += "; ";
      text += fits;
    }
    if (standard != nullptr) *standard = std::move(fit.standard);
    problems.push_back(checkProblem(std::move(text)));
  }
  return problems;
}

}  // namespace vorelta
