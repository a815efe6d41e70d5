// SPDX-License-Identifier: MIT
#include "standards/established.h"

#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "mode/values.h"
#include "standards/dmt.h"

namespace vorelta {
namespace {

// What E-EDID 1.4 says of each bit: its size, and the refresh it names it
// by, which the mode's lies within a hertz of (fields for the interlaced
// one).
struct Said {
  int byte;
  int bit;
  const char* size;
  int64_t hertz;
};

constexpr Said kSaidI[] = {
    {0x23, 7, "720x400", 70},  {0x23, 6, "720x400", 88},
    {0x23, 5, "640x480", 60},  {0x23, 4, "640x480", 67},
    {0x23, 3, "640x480", 72},  {0x23, 2, "640x480", 75},
    {0x23, 1, "800x600", 56},  {0x23, 0, "800x600", 60},
    {0x24, 7, "800x600", 72},  {0x24, 6, "800x600", 75},
    {0x24, 5, "832x624", 75},  {0x24, 4, "1024x768i", 87},
    {0x24, 3, "1024x768", 60}, {0x24, 2, "1024x768", 70},
    {0x24, 1, "1024x768", 75}, {0x24, 0, "1280x1024", 75},
    {0x25, 7, "1152x870", 75},
};

constexpr Said kSaidIII[] = {
    {6, 7, "640x350", 85},    {6, 6, "640x400", 85},
    {6, 5, "720x400", 85},    {6, 4, "640x480", 85},
    {6, 3, "848x480", 60},    {6, 2, "800x600", 85},
    {6, 1, "1024x768", 85},   {6, 0, "1152x864", 75},
    {7, 7, "1280x768", 60},   {7, 6, "1280x768", 60},
    {7, 5, "1280x768", 75},   {7, 4, "1280x768", 85},
    {7, 3, "1280x960", 60},   {7, 2, "1280x960", 85},
    {7, 1, "1280x1024", 60},  {7, 0, "1280x1024", 85},
    {8, 7, "1360x768", 60},   {8, 6, "1440x900", 60},
    {8, 5, "1440x900", 60},   {8, 4, "1440x900", 75},
    {8, 3, "1440x900", 85},   {8, 2, "1400x1050", 60},
    {8, 1, "1400x1050", 60},  {8, 0, "1400x1050", 75},
    {9, 7, "1400x1050", 85},  {9, 6, "1680x1050", 60},
    {9, 5, "1680x1050", 60},  {9, 4, "1680x1050", 75},
    {9, 3, "1680x1050", 85},  {9, 2, "1600x1200", 60},
    {9, 1, "1600x1200", 65},  {9, 0, "1600x1200", 70},
    {10, 7, "1600x1200", 75}, {10, 6, "1600x1200", 85},
    {10, 5, "1792x1344", 60}, {10, 4, "1792x1344", 75},
    {10, 3, "1856x1392", 60}, {10, 2, "1856x1392", 75},
    {10, 1, "1920x1200", 60}, {10, 0, "1920x1200", 60},
    {11, 7, "1920x1200", 75}, {11, 6, "1920x1200", 85},
    {11, 5, "1920x1440", 60}, {11, 4, "1920x1440", 75},
};

bool reducedBlanking(const ModeRecord& mode) {
  return std::string(headerName(mode)).find("reduced blanking") !=
         std::string::npos;
}

// The table holds exactly the bits E-EDID gives a mode, in its order, and
// each resolves to a mode of the size and refresh it says, of reduced
// blanking where its name says so.
template <size_t N>
void expectBitsResolve(std::span<const EstablishedTiming> table,
                       const Said (&said)[N], auto resolve) {
  ASSERT_EQ(table.size(), N);
  for (size_t i = 0; i < N; ++i) {
    const Said& s = said[i];
    SCOPED_TRACE(std::to_string(s.byte) + " bit " + std::to_string(s.bit));
    EXPECT_EQ(table[i].byte, s.byte);
    EXPECT_EQ(table[i].bit, s.bit);
    const std::optional<ModeRecord> mode = resolve(s.byte, s.bit);
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(modeSize(*mode), s.size);
    EXPECT_LT(std::abs(refreshMilliHertz(*mode) - s.hertz * 1000), 1000);
    const bool hasRb =
        std::string(table[i].name).find("reduced") != std::string::npos;
    EXPECT_EQ(reducedBlanking(*mode), hasRb);
  }
}

TEST(EstablishedTest, EveryBitOfIAndIIResolves) {
  expectBitsResolve(establishedTimings(), kSaidI, establishedTimingMode);
}

TEST(EstablishedTest, EveryBitOfIIIResolves) {
  expectBitsResolve(establishedTimingsIII(), kSaidIII,
                    establishedTimingIIIMode);
}

// The manufacturer's bits of 0x25, the reserved ones of III's byte 11 and
// any place outside the bytes name no mode.
TEST(EstablishedTest, BitsThatNameNoModeGiveNone) {
  for (int bit = 0; bit <= 6; ++bit) {
    EXPECT_FALSE(establishedTimingMode(0x25, bit).has_value());
  }
  for (int bit = 0; bit <= 3; ++bit) {
    EXPECT_FALSE(establishedTimingIIIMode(11, bit).has_value());
  }
  EXPECT_FALSE(establishedTimingMode(0x22, 7).has_value());
  EXPECT_FALSE(establishedTimingMode(0x23, 8).has_value());
  EXPECT_FALSE(establishedTimingIIIMode(5, 0).has_value());
  EXPECT_FALSE(establishedTimingIIIMode(12, 7).has_value());
}

// A bit of a DMT mode gives exactly that mode; the others give their
// makers' timings, whose counts and clock give the rates published.
TEST(EstablishedTest, EachBitGivesItsDmtModeOrItsOwnTiming) {
  int own = 0;
  for (auto table : {establishedTimings(), establishedTimingsIII()}) {
    for (const EstablishedTiming& timing : table) {
      SCOPED_TRACE(timing.name);
      const ModeRecord mode = modeOf(timing);
      if (timing.own == nullptr) {
        ASSERT_NE(dmtModeWithId(timing.dmtId), nullptr);
        EXPECT_EQ(headerName(mode), dmtModeWithId(timing.dmtId)->name);
        continue;
      }
      ++own;
      EXPECT_EQ(timing.dmtId, 0);
      EXPECT_EQ(headerName(mode), timing.name);
      EXPECT_EQ(pixelClockHertz(mode), timing.own->pixelClockHz);
      EXPECT_EQ(refreshMilliHertz(mode), timing.own->refreshMilliHertz);
      EXPECT_EQ(lineRateHertz(mode), timing.own->lineRateHertz);
    }
  }
  EXPECT_EQ(own, 5);
}

// The makers' timings as the public tables give them: X's and Linux's EDID
// readers for IBM's 720x400 (VGA's clock for 70 Hz, where they give 28.32
// MHz), Linux's MacOS modes for Apple's 1152x870; as sync starts and ends
// and totals, with the polarities.
TEST(EstablishedTest, TheMakersTimingsAreThePublishedOnes) {
  struct Case {
    int byte, bit;
    std::array<int64_t, 6> counts;  // hsync start, end, total; the same down
    char hPolarity, vPolarity;
  };
  for (const Case& c : {
           Case{0x23, 7, {738, 846, 900, 412, 414, 449}, '-', '+'},
           Case{0x23, 6, {738, 846, 900, 421, 423, 449}, '-', '-'},
           Case{0x25, 7, {1200, 1328, 1456, 873, 876, 915}, '+', '+'},
       }) {
    SCOPED_TRACE(std::to_string(c.byte) + " bit " + std::to_string(c.bit));
    const ModeRecord m = *establishedTimingMode(c.byte, c.bit);
    const int64_t hStart = m.hDisp + m.hFrontPorch;
    const int64_t vStart = m.vDisp + m.vFrontPorch;
    EXPECT_EQ(
        (std::array{hStart, hStart + m.hSync, hStart + m.hSync + m.hBackPorch,
                    vStart, vStart + m.vSync, vStart + m.vSync + m.vBackPorch}),
        c.counts);
    EXPECT_EQ(m.hSyncPolarity, polarityFromChar(c.hPolarity));
    EXPECT_EQ(m.vSyncPolarity, polarityFromChar(c.vPolarity));
  }
}

}  // namespace
}  // namespace vorelta
