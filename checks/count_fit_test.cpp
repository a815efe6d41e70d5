// SPDX-License-Identifier: MIT
#include "checks/count_fit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "mode/values.h"
#include "mon/decoder.h"
#include "standards/dmt.h"
#include "tests/support/test_support.h"
#include "timing/arithmetic.h"
#include "timing/decimal_search.h"
#include "timing/reader.h"
#include "timing/writer.h"

namespace vorelta {
namespace {

// A record as the converter and its checks take it.
struct Weighed {
  WrittenTiming written;
  ConvertedCounts converted;
  PrecisionFindings findings;
};

Weighed weigh(const TimingText& text) {
  vorelta_test::RecordingSink sink;
  OutputStream out = sink.stream(OutputStream::Mode::kBuffered);
  writeTimingRecord(text, out);
  out.flush();
  InputStream in = InputStream::fromText(sink.all());
  TimingRecord timing;
  readTimingRecord(in, timing);
  ModeRecord mode;
  computeHorizontalCounts(timing, mode);
  const VerticalCounts v = formVerticalCounts(timing);
  Weighed weighed;
  weighed.converted = {
      {mode.hDisp, mode.hFrontPorch, mode.hSync, mode.hBackPorch},
      {v.display, v.frontPorch, v.sync, v.backPorch}};
  const TimingField fields[kModeValueCount] = {
      kPixelClockField, kLinePeriodField, kHDisplayField, kHFrontPorchField,
      kHSyncField,      kHBackPorchField, kVDisplayField, kVFrontPorchField,
      kVSyncField,      kVBackPorchField};
  for (int i = 0; i < kModeValueCount; ++i) {
    weighed.written.values[i] = writtenNumberOf(text.values[fields[i]]);
  }
  weighed.written.interlaced = timing.interlace != 0;
  weighed.findings = weighCounts(weighed.written, weighed.converted);
  return weighed;
}

// The mode's timing record with every value the converter reads at
// `decimals` decimals, each rounded from its exact value: the clock, the
// line period (the horizontal total over the clock), the horizontal times
// (counts over the clock) and the vertical ones (counts times the line).
TimingText writtenAt(const ModeRecord& mode, int decimals) {
  TimingText text = std::get<TimingText>(decodeMode(mode));
  const double clock = static_cast<double>(pixelClockHertz(mode)) / 1e6;
  const double line = static_cast<double>(horizontalTotal(mode)) / clock;
  auto set = [&](TimingField field, double value) {
    text.values[field] = fixedText(value, decimals);
  };
  set(kPixelClockField, clock);
  set(kLinePeriodField, line);
  set(kHDisplayField, static_cast<double>(mode.hDisp) / clock);
  set(kHFrontPorchField, static_cast<double>(mode.hFrontPorch) / clock);
  set(kHSyncField, static_cast<double>(mode.hSync) / clock);
  set(kHBackPorchField, static_cast<double>(mode.hBackPorch) / clock);
  set(kVDisplayField, static_cast<double>(mode.vDisp) * line);
  set(kVFrontPorchField, static_cast<double>(mode.vFrontPorch) * line);
  set(kVSyncField, static_cast<double>(mode.vSync) * line);
  set(kVBackPorchField, static_cast<double>(mode.vBackPorch) * line);
  return text;
}

RecordCounts countsOf(const ModeRecord& mode) {
  return {mode.hDisp, mode.hFrontPorch, mode.hSync, mode.hBackPorch,
          mode.vDisp, mode.vFrontPorch, mode.vSync, mode.vBackPorch};
}

const ModeRecord& dmtMode(int id) {
  static std::array<ModeRecord, 0x59> modes = [] {
    std::array<ModeRecord, 0x59> all{};
    for (const DmtMode& dmt : dmtModes()) all[dmt.id] = modeOf(dmt);
    return all;
  }();
  return modes[id];
}

// What fits, and the words of the warning that say so.
TEST(CountFitTest, NamesWhatFitsEveryValue) {
  struct Case {
    int dmt;
    std::string fits;
  };
  const Case cases[] = {
      // 1920x1080 at 60 Hz at two decimals: 45 and 149 pixels as
      // converted, and the line period lets more than one combination
      // through; DMT 0x52 (VIC 16, the same counts) alone fits.
      {0x52, "the digits fit DMT 0x52 1920x1080@60: H_SYNC 44, H_BPORCH 148"},
      // The counts converted are the standard's.
      {0x23, "the digits fit DMT 0x23 1280x1024@60, as converted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fits);
    const Weighed w = weigh(writtenAt(dmtMode(c.dmt), 2));
    ASSERT_GT(w.findings.openCount, 0);
    const CountFit fit = fitCounts(w.written, w.converted, w.findings);
    EXPECT_EQ(describeFit(fit, w.converted), c.fits);
    ASSERT_TRUE(fit.standard);
    EXPECT_EQ(fit.standard->counts, countsOf(dmtMode(c.dmt)));
    EXPECT_EQ(fit.standard->pixelClockKHz, dmtMode(c.dmt).pixelClockKHz);
  }
}

// DMT 0x15, 1152x864 at 75 Hz, with a back porch of 40 lines in place of
// 32, at two decimals: no standard mode fits, but of the counts that its
// times allow only one combination adds up to the line period.
TEST(CountFitTest, TheOneCombinationTheLinePeriodAllows) {
  ModeRecord mode = dmtMode(0x15);
  mode.vBackPorch = 40;
  const Weighed w = weigh(writtenAt(mode, 2));
  ASSERT_GT(w.findings.openCount, 0);
  const CountFit fit = fitCounts(w.written, w.converted, w.findings);
  EXPECT_FALSE(fit.standard);
  ASSERT_TRUE(fit.onlyCombination);
  EXPECT_EQ(*fit.onlyCombination, countsOf(mode));
  EXPECT_EQ(describeFit(fit, w.converted),
            "the digits and the line period fit only H_SYNC 128");
}

// A record no count of which is open, and one whose horizontal times
// cannot add up to the line period, are fitted to nothing.
TEST(CountFitTest, NothingWhereNothingIsOpenOrTheLineDisagrees) {
  Weighed exact = weigh(writtenAt(dmtMode(0x52), 3));
  EXPECT_EQ(exact.findings.openCount, 0);
  const CountFit none =
      fitCounts(exact.written, exact.converted, exact.findings);
  EXPECT_FALSE(none.onlyCombination);
  EXPECT_FALSE(none.standard);
  EXPECT_EQ(describeFit(none, exact.converted), "");

  TimingText text = writtenAt(dmtMode(0x52), 2);
  text.values[kLinePeriodField] = "15.81";
  const Weighed off = weigh(text);
  ASSERT_TRUE(off.findings.lineTotal);
  const CountFit fit = fitCounts(off.written, off.converted, off.findings);
  EXPECT_FALSE(fit.onlyCombination);
  EXPECT_FALSE(fit.standard);
}

// Values so loosely written ("0e1" us is 0 to 5 us) that VIC 16 (60 Hz,
// 2200 pixels a line) and VIC 31 (50 Hz, 2640) both fit, and other counts
// besides: no mode is named.
TEST(CountFitTest, NoStandardModeWhereModesOfOtherCountsFit) {
  TimingText text = writtenAt(dmtMode(0x52), 2);
  text.values[kHFrontPorchField] = "0e1";
  text.values[kLinePeriodField] = "2e1";
  text.values[kVDisplayField] = "2e4";
  text.values[kVFrontPorchField] = "1e2";
  text.values[kVSyncField] = "1e2";
  text.values[kVBackPorchField] = "1e3";
  const Weighed w = weigh(text);
  ASSERT_GT(w.findings.openCount, 0);
  ASSERT_FALSE(w.findings.lineTotal);
  const CountFit fit = fitCounts(w.written, w.converted, w.findings);
  EXPECT_FALSE(fit.standard);
  EXPECT_FALSE(fit.onlyCombination);
  EXPECT_EQ(describeFit(fit, w.converted), "");
}

// Every DMT mode written at two decimals: where the digits leave counts
// open, the line period settles some, the standards' tables more, and
// never to a mode other than the true one.
TEST(CountFitTest, DmtModesAtTwoDecimalsFitOnlyTheirOwnCounts) {
  int modes = 0, notAddingUp = 0, open = 0, convertedOff = 0, byLine = 0,
      byStandard = 0;
  for (const DmtMode& dmt : dmtModes()) {
    const ModeRecord& mode = dmtMode(dmt.id);
    ++modes;
    const Weighed w = weigh(writtenAt(mode, 2));
    notAddingUp += w.findings.lineTotal.has_value();
    if (w.findings.openCount == 0 || w.findings.lineTotal) continue;
    ++open;
    const RecordCounts truth = countsOf(mode);
    for (int i = 0; i < 8; ++i) {
      const std::optional<int64_t> made =
          i < 4 ? w.converted.horizontal[i] : w.converted.vertical[i - 4];
      if (made != truth[i]) {
        ++convertedOff;
        break;
      }
    }
    const CountFit fit = fitCounts(w.written, w.converted, w.findings);
    if (fit.onlyCombination) {
      ++byLine;
      EXPECT_EQ(*fit.onlyCombination, countsOf(mode)) << dmt.name;
    }
    if (fit.standard) {
      ++byStandard;
      EXPECT_EQ(fit.standard->counts, countsOf(mode)) << dmt.name;
      EXPECT_EQ(fit.standard->pixelClockKHz, mode.pixelClockKHz) << dmt.name;
    }
  }
  std::printf(
      "%d DMT modes at two decimals: %d whose times do not add up, %d with "
      "counts open (%d of them converted to other counts than the "
      "standard's), %d settled by the line period, %d by the one standard "
      "mode that fits\n",
      modes, notAddingUp, open, convertedOff, byLine, byStandard);
}

}  // namespace
}  // namespace vorelta
