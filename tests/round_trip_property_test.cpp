// SPDX-License-Identifier: MIT
// Generated modes through every notation and back: as EDID detailed timings
// and DisplayID timings, as modelines, and as the timing text that the
// converter turns back into counts.

#include <random>
#include <string>

#include "edid/reader.h"
#include "gtest/gtest.h"
#include "mode/values.h"
#include "modeline/reader.h"
#include "modeline/writer.h"
#include "mon/decoder.h"
#include "tests/support/edid_bytes.h"
#include "tests/support/test_support.h"
#include "text/input_stream.h"
#include "timing/arithmetic.h"
#include "timing/reader.h"
#include "timing/writer.h"

namespace vorelta {
namespace {

constexpr int kSamples = 20000;

uint32_t bitsOf(float f) { return vorelta_test::bitsOf(f); }

// What must come back: every count, both polarities and the interlace
// value.
void expectSameCounts(const ModeRecord& a, const ModeRecord& b) {
  EXPECT_EQ(a.pixelClockKHz, b.pixelClockKHz);
  EXPECT_EQ(a.hDisp, b.hDisp);
  EXPECT_EQ(a.hFrontPorch, b.hFrontPorch);
  EXPECT_EQ(a.hSync, b.hSync);
  EXPECT_EQ(a.hBackPorch, b.hBackPorch);
  EXPECT_EQ(a.vDisp, b.vDisp);
  EXPECT_EQ(a.vFrontPorch, b.vFrontPorch);
  EXPECT_EQ(a.vSync, b.vSync);
  EXPECT_EQ(a.vBackPorch, b.vBackPorch);
  EXPECT_EQ(bitsOf(a.hSyncPolarity), bitsOf(b.hSyncPolarity));
  EXPECT_EQ(bitsOf(a.vSyncPolarity), bitsOf(b.vSyncPolarity));
  EXPECT_EQ(a.interlace, b.interlace);
}

class ModeGenerator {
 public:
  explicit ModeGenerator(unsigned seed) : random_(seed) {}

  // A mode within the fields of an EDID detailed timing: clock a multiple
  // of 10 kHz, 12-bit active and blanking, 10-bit horizontal and 6-bit
  // vertical offset and sync; or, `wide`, within DisplayID's 16 bits (all
  // counts at least 1).
  ModeRecord next(bool wide) {
    ModeRecord mode;
    const int64_t lowest = wide ? 1 : 0;
    // Type VII holds up to 2^24 kHz.
    mode.pixelClockKHz = 10 * in(1, wide ? (1 << 24) / 10 : 65535);
    mode.hDisp = in(1, wide ? 32768 : 4095);
    mode.hFrontPorch = in(lowest, wide ? 8000 : 1023);
    mode.hSync = in(lowest, wide ? 8000 : 1023);
    mode.hBackPorch =
        in(lowest, (wide ? 32768 : 4095) - mode.hFrontPorch - mode.hSync);
    const bool interlaced = in(0, 3) == 0;
    mode.vDisp = in(1, wide ? 32768 : 4095);
    mode.vFrontPorch = in(lowest, wide ? 8000 : 63);
    mode.vSync = in(lowest, wide ? 8000 : 63);
    // An interlaced field counts its half line whole: one line at least.
    const int64_t firstBack =
        interlaced ? std::max<int64_t>(lowest, 1) : lowest;
    mode.vBackPorch = in(firstBack, (wide ? 32768 : 4095) - mode.vFrontPorch -
                                        mode.vSync + (interlaced ? 1 : 0));
    mode.interlace = interlaced ? 1.0f : 0.0f;
    mode.hSyncPolarity = polarityFromChar(in(0, 1) ? '+' : '-');
    mode.vSyncPolarity = polarityFromChar(in(0, 1) ? '+' : '-');
    setHeaderName(mode, modeSize(mode));
    return mode;
  }

 private:
  int64_t in(int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random_);
  }
  std::mt19937_64 random_;
};

TEST(NotationPropertyTest, ModesComeBackFromEdidDescriptors) {
  ModeGenerator generator(18);
  for (int i = 0; i < kSamples; ++i) {
    const ModeRecord mode = generator.next(false);
    const EdidContents contents =
        readEdid(vorelta_test::baseBlock({vorelta_test::detailedTiming(mode)}));
    ASSERT_EQ(contents.modes.size(), 1u);
    expectSameCounts(contents.modes[0], mode);
    if (HasFailure()) FAIL() << "sample " << i;
  }
}

TEST(NotationPropertyTest, ModesComeBackFromDisplayIdTimings) {
  ModeGenerator generator(1818);
  for (int i = 0; i < kSamples; ++i) {
    const ModeRecord mode = generator.next(true);
    const bool typeSeven = i % 2 == 1;
    const EdidContents contents = readEdid([&] {
      vorelta_test::Bytes edid = vorelta_test::baseBlock({}, 1);
      const vorelta_test::Bytes block = vorelta_test::displayIdBlock(
          {vorelta_test::displayIdTiming(mode, typeSeven)}, typeSeven);
      edid.insert(edid.end(), block.begin(), block.end());
      return edid;
    }());
    ASSERT_EQ(contents.modes.size(), 1u);
    // DisplayID holds an interlaced mode's frame; its fields are the mode's.
    expectSameCounts(fieldFormOf(contents.modes[0]).mode, mode);
    if (HasFailure()) FAIL() << "sample " << i;
  }
}

TEST(NotationPropertyTest, ModesComeBackFromModelines) {
  ModeGenerator generator(81);
  for (int i = 0; i < kSamples; ++i) {
    ModeRecord mode = generator.next(i % 2 == 1);
    if (i % 5 == 0) mode.vSyncPolarity = polarityFromChar('?');
    const std::string text = modelineFor(mode).text;
    const ModelineLine read = readModeline(text.substr(text.find('\n') + 1));
    ASSERT_TRUE(read.mode) << text;
    EXPECT_TRUE(read.warnings.empty()) << text;
    EXPECT_STREQ(read.mode->header.data(), mode.header.data());
    // The modeline holds the frame; its fields are the mode's again.
    expectSameCounts(fieldFormOf(*read.mode).mode, mode);
    if (HasFailure()) FAIL() << "sample " << i << ": " << text;
  }
}

// The timing text that --to timing writes for a mode converts back to it.
TEST(NotationPropertyTest, TimingTextOfAModeConvertsBackToIt) {
  ModeGenerator generator(8);
  for (int i = 0; i < kSamples; ++i) {
    const ModeRecord mode = generator.next(false);
    const auto decoded = decodeMode(mode);
    ASSERT_TRUE(std::holds_alternative<TimingText>(decoded));
    vorelta_test::RecordingSink sink;
    OutputStream out = sink.stream(OutputStream::Mode::kBuffered);
    writeTimingRecord(std::get<TimingText>(decoded), out);
    out.flush();
    InputStream in = InputStream::fromText(sink.all());
    TimingRecord timing;
    readTimingRecord(in, timing);
    ModeRecord converted;
    computeModeRecord(timing, converted);
    expectSameCounts(converted, mode);
    if (HasFailure()) FAIL() << "sample " << i << ":\n" << sink.all();
  }
}

}  // namespace
}  // namespace vorelta
