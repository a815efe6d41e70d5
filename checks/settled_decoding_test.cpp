// SPDX-License-Identifier: MIT
#include "checks/settled_decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "checks/record_checks.h"
#include "checks/record_warning.h"
#include "mode/values.h"
#include "standards/cvt.h"
#include "standards/dmt.h"
#include "standards/vic.h"
#include "tests/support/seeded_random.h"
#include "tests/support/test_support.h"
#include "timing/arithmetic.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

// What the converter, checks watching, makes of one decoded record.
struct ReadBack {
  ModeRecord mode;
  std::vector<std::string> problems;
};

ReadBack readBackWithChecks(const TimingText& text) {
  vorelta_test::RecordingSink sink;
  OutputStream out = sink.stream(OutputStream::Mode::kBuffered);
  writeTimingRecord(text, out);
  out.flush();
  InputStream in = InputStream::fromText(sink.all());
  ReadBack result;
  const ProblemHandler note = [&](const RecordProblem& problem) {
    result.problems.push_back(describeProblem(problem));
  };
  RecordChecks checks(in, note);
  TimingRecord timing;
  readTimingRecord(in, timing, checks);
  computeHorizontalCounts(timing, result.mode);
  const VerticalCounts vertical = formVerticalCounts(timing);
  checks.checkCounts(timing, result.mode, vertical);
  takeVerticalCounts(timing, vertical, result.mode);
  checks.finish();
  return result;
}

ModeRecord modeWith(int64_t kiloHertz, std::array<int64_t, 4> horizontal,
                    std::array<int64_t, 4> vertical) {
  ModeRecord mode;
  mode.pixelClockKHz = kiloHertz;
  mode.hDisp = horizontal[0];
  mode.hFrontPorch = horizontal[1];
  mode.hSync = horizontal[2];
  mode.hBackPorch = horizontal[3];
  mode.vDisp = vertical[0];
  mode.vFrontPorch = vertical[1];
  mode.vSync = vertical[2];
  mode.vBackPorch = vertical[3];
  mode.hSyncPolarity = polarityCode('+');
  mode.vSyncPolarity = polarityCode('+');
  setHeaderName(mode, modeSize(mode));
  return mode;
}

// How one mode fared: the most decimals its text took, and whether the
// text of decodeMode alone would have been warned of.
struct Outcome {
  int mostDecimals = 0;
  bool settledFurther = false;
};

int decimalsOfText(const std::string& text) {
  const size_t point = text.find('.');
  return point == std::string::npos ? 0
                                    : static_cast<int>(text.size() - point - 1);
}

// Decodes `mode`, reads the text back with the checks, and expects the
// same counts and no problem.
Outcome expectQuietRoundTrip(const ModeRecord& mode) {
  const auto decoded = decodeSettled(mode);
  EXPECT_TRUE(std::holds_alternative<TimingText>(decoded))
      << std::get<Refusal>(decoded).message;
  if (!std::holds_alternative<TimingText>(decoded)) return {};
  const TimingText& text = std::get<TimingText>(decoded);
  const ReadBack back = readBackWithChecks(text);
  EXPECT_EQ(back.mode.pixelClockKHz, mode.pixelClockKHz);
  EXPECT_EQ(back.mode.hDisp, mode.hDisp);
  EXPECT_EQ(back.mode.hFrontPorch, mode.hFrontPorch);
  EXPECT_EQ(back.mode.hSync, mode.hSync);
  EXPECT_EQ(back.mode.hBackPorch, mode.hBackPorch);
  EXPECT_EQ(back.mode.vDisp, mode.vDisp);
  EXPECT_EQ(back.mode.vFrontPorch, mode.vFrontPorch);
  EXPECT_EQ(back.mode.vSync, mode.vSync);
  EXPECT_EQ(back.mode.vBackPorch, mode.vBackPorch);
  for (const std::string& problem : back.problems) {
    ADD_FAILURE() << mode.header.data() << ": " << problem;
  }
  // Quiet because weighed: a value of more digits than the checks weigh
  // would be quiet for want of weighing.
  for (TimingField field :
       {kPixelClockField, kLinePeriodField, kHDisplayField, kHFrontPorchField,
        kHSyncField, kHBackPorchField, kVDisplayField, kVFrontPorchField,
        kVSyncField, kVBackPorchField}) {
    EXPECT_TRUE(writtenNumberOf(text.values[field])) << text.values[field];
  }
  Outcome outcome;
  for (TimingField field : {kLinePeriodField, kHDisplayField, kHFrontPorchField,
                            kHSyncField, kHBackPorchField, kVDisplayField,
                            kVFrontPorchField, kVSyncField, kVBackPorchField}) {
    outcome.mostDecimals =
        std::max(outcome.mostDecimals, decimalsOfText(text.values[field]));
  }
  const auto manual = decodeMode(mode);
  outcome.settledFurther =
      !readBackWithChecks(std::get<TimingText>(manual)).problems.empty();
  return outcome;
}

// 3840x2160 at 240 Hz: three decimals give the counts back, but "0.118"
// at 2376 MHz may be 280 or 281 pixels; the line period and the vertical
// times, weighed over the line of fixed horizontal counts, keep three.
TEST(SettledDecodingTest, TakesTheDecimalsThatFixEachCount) {
  const ModeRecord mode =
      modeWith(2376000, {3840, 176, 88, 280}, {2160, 8, 10, 72});
  const TimingText text = std::get<TimingText>(decodeSettled(mode));
  EXPECT_EQ(text.values[kPixelClockField], "2376.000");
  EXPECT_EQ(text.values[kHDisplayField], "1.6162");
  EXPECT_EQ(text.values[kHFrontPorchField], "0.0741");
  EXPECT_EQ(text.values[kHSyncField], "0.0370");
  EXPECT_EQ(text.values[kHBackPorchField], "0.1178");
  EXPECT_EQ(text.values[kLinePeriodField], "1.845");
  EXPECT_EQ(text.values[kVDisplayField], "3985.455");
  expectQuietRoundTrip(mode);
  // What three decimals give, and the checks warn of.
  const TimingText manual = std::get<TimingText>(decodeMode(mode));
  EXPECT_EQ(manual.values[kHBackPorchField], "0.118");
  EXPECT_FALSE(readBackWithChecks(manual).problems.empty());
}

// Modes a manual prints at three decimals keep them.
TEST(SettledDecodingTest, KeepsThreeDecimalsWhereTheyFixEveryCount) {
  for (const DmtMode& dmt : dmtModes()) {
    const ModeRecord mode = modeOf(dmt);
    if (mode.pixelClockKHz > 200000) continue;
    const auto settled = decodeSettled(mode);
    const auto manual = decodeMode(mode);
    EXPECT_EQ(std::get<TimingText>(settled).values,
              std::get<TimingText>(manual).values)
        << dmt.name;
  }
}

// Plausible display modes, seeded: clocks from 1 MHz to 4 GHz, line rates
// and refresh rates a display takes, one in eight interlaced.
class DisplayModeGenerator {
 public:
  explicit DisplayModeGenerator(uint64_t seed) : random_(seed) {}

  ModeRecord next() {
    for (;;) {
      ModeRecord mode;
      mode.hDisp = in(16, 16384);
      mode.hFrontPorch = in(0, 600);
      mode.hSync = in(1, 800);
      mode.hBackPorch = in(0, 1200);
      const bool interlaced = random_.chance(12);
      mode.vDisp = in(16, 8640);
      mode.vFrontPorch = in(0, 60);
      mode.vSync = in(1, 20);
      mode.vBackPorch = in(interlaced ? 1 : 0, 120);
      mode.interlace = interlaced ? 1.0f : 0.0f;
      mode.hSyncPolarity = polarityCode(random_.chance(50) ? '+' : '-');
      mode.vSyncPolarity = polarityCode(random_.chance(50) ? '+' : '-');
      // A clock spread evenly over its decades: 10^(3 to 6.6) kHz.
      const double exponent = 3 + 3.6 * static_cast<double>(in(0, 1 << 20)) /
                                      static_cast<double>(1 << 20);
      mode.pixelClockKHz = static_cast<int64_t>(std::pow(10.0, exponent));
      const double clockMHz = static_cast<double>(mode.pixelClockKHz) / 1e3;
      const double lineKHz =
          clockMHz * 1e3 / static_cast<double>(horizontalTotal(mode));
      const double frameHz =
          lineKHz * 1e3 / static_cast<double>(verticalTotal(mode));
      if (lineKHz < 2 || lineKHz > 1900 || frameHz < 2 || frameHz > 900) {
        continue;
      }
      setHeaderName(mode, modeSize(mode));
      return mode;
    }
  }

 private:
  int64_t in(int64_t low, int64_t high) {
    return static_cast<int64_t>(random_.between(static_cast<uint64_t>(low),
                                                static_cast<uint64_t>(high)));
  }
  vorelta_test::SeededRandom random_;
};

struct Figures {
  int modes = 0;
  int settledFurther = 0;  // warned of as decodeMode writes them
  std::array<int, kMostDecimals + 1> byDecimals{};

  void add(const Outcome& outcome) {
    ++modes;
    settledFurther += outcome.settledFurther;
    ++byDecimals[static_cast<size_t>(outcome.mostDecimals)];
  }
  void print(const char* what) const {
    std::printf(
        "%s: %d modes, %d of them warned of as decodeMode writes them; most "
        "decimals taken:",
        what, modes, settledFurther);
    for (size_t d = 0; d < byDecimals.size(); ++d) {
      if (byDecimals[d] > 0) {
        std::printf(" %d: %d", static_cast<int>(d), byDecimals[d]);
      }
    }
    std::printf("\n");
  }
};

TEST(SettledDecodingTest, GeneratedModesReadBackWithoutAWarning) {
  DisplayModeGenerator generator(2376);
  Figures figures;
  for (int i = 0; i < 20000; ++i) {
    const ModeRecord mode = generator.next();
    figures.add(expectQuietRoundTrip(mode));
    if (HasFailure()) FAIL() << "sample " << i << ": " << mode.header.data();
  }
  figures.print("generated");
}

// The standards' modes: every DMT mode and VIC, and CVT's three blankings
// over common sizes at rates from 24 to 480 Hz, up to 4 GHz.
TEST(SettledDecodingTest, StandardModesReadBackWithoutAWarning) {
  Figures figures;
  auto check = [&](const ModeRecord& mode) {
    const ModeRecord field = inFieldForm(mode) ? mode : fieldFormOf(mode).mode;
    figures.add(expectQuietRoundTrip(field));
    if (HasFailure()) FAIL() << mode.header.data();
  };
  for (const DmtMode& dmt : dmtModes()) check(modeOf(dmt));
  for (const VicMode& vic : vicModes()) check(modeOf(vic));
  const std::pair<int64_t, int64_t> sizes[] = {
      {640, 480},   {1024, 768},  {1280, 720},  {1920, 1080}, {2560, 1440},
      {3440, 1440}, {3840, 2160}, {5120, 2160}, {5120, 2880}, {7680, 4320}};
  for (const auto& [width, height] : sizes) {
    for (int64_t rate : {24, 30, 48, 50, 60, 75, 85, 100, 120, 144, 165, 200,
                         240, 300, 360, 480}) {
      for (CvtBlanking blanking : {CvtBlanking::kNormal, CvtBlanking::kReduced,
                                   CvtBlanking::kReducedV2}) {
        const auto cvt =
            cvtMode({width, height, Rational(rate), false, blanking, false});
        const auto* mode = std::get_if<ModeRecord>(&cvt);
        if (mode == nullptr || mode->pixelClockKHz > 4000000) continue;
        check(*mode);
      }
    }
  }
  figures.print("standard");
}

}  // namespace
}  // namespace vorelta
