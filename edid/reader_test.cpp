// SPDX-License-Identifier: MIT
#include "edid/reader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "mode/values.h"
#include "tests/support/edid_bytes.h"

namespace vorelta {
namespace {

using vorelta_test::baseBlock;
using vorelta_test::Bytes;
using vorelta_test::ctaBlock;
using vorelta_test::displayIdBlock;
using vorelta_test::monitorNameDescriptor;

Bytes hexBytes(std::string_view hex) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) {
    bytes.push_back(static_cast<uint8_t>(
        std::stoul(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

template <size_t N>
std::array<uint8_t, N> hexArray(std::string_view hex) {
  const Bytes bytes = hexBytes(hex);
  std::array<uint8_t, N> array{};
  std::copy(bytes.begin(), bytes.end(), array.begin());
  return array;
}

Bytes joined(std::initializer_list<Bytes> blocks) {
  Bytes all;
  for (const Bytes& block : blocks)
    all.insert(all.end(), block.begin(), block.end());
  return all;
}

enum class Source {
  kBase,
  kDisplayIdTypeI,
  kDisplayIdTypeII,
  kDisplayIdTypeVI,
  kDisplayIdTypeVII
};

// A published mode and the descriptor bytes that say it.
struct PublishedMode {
  Source source;
  const char* bytes;
  const char* header;
  int64_t clockKHz;
  std::array<int64_t, 4> horizontal;  // display, front porch, sync, back
  std::array<int64_t, 4> vertical;    // a field's for an interlaced mode
  char hPolarity;
  char vPolarity;
  bool interlaced;
};

// VESA DMT and CEA-861 modes (those of examples/dmt.txt among them; the
// 25.175 MHz of 640x480 is 25.17 in the 10 kHz of a descriptor), an
// interlaced field with its half line counted whole, a CVT reduced-blanking
// mode as DisplayID Type I, and CEA-861's 3840x2160 at 120 Hz, whose 1188
// MHz only DisplayID Type VII can carry.
const PublishedMode kPublishedModes[] = {
    {Source::kBase,
     "d5 09 80 a0 20 e0 2d 10 10 60 a2 00 00 00 00 00 00 18",
     "[640x480 @ 59.929 Hz, VRL 2401]",
     25170,
     {640, 16, 96, 48},
     {480, 10, 2, 33},
     '-',
     '-',
     false},
    {Source::kBase,
     "a0 0f 20 00 31 58 1c 20 28 80 14 00 00 00 00 00 00 1e",
     "[800x600 @ 60.317 Hz, VRL 2401]",
     40000,
     {800, 40, 128, 88},
     {600, 1, 4, 23},
     '+',
     '+',
     false},
    {Source::kBase,
     "64 19 00 40 41 00 26 30 18 88 36 00 00 00 00 00 00 18",
     "[1024x768 @ 60.004 Hz, VRL 2401]",
     65000,
     {1024, 24, 136, 160},
     {768, 3, 6, 29},
     '-',
     '-',
     false},
    {Source::kBase,
     "30 2a 00 98 51 00 2a 40 30 70 13 00 00 00 00 00 00 1e",
     "[1280x1024 @ 60.020 Hz, VRL 2401]",
     108000,
     {1280, 48, 112, 248},
     {1024, 1, 3, 38},
     '+',
     '+',
     false},
    {Source::kBase,
     "01 1d 00 72 51 d0 1e 20 6e 28 55 00 00 00 00 00 00 1e",
     "[1280x720 @ 60.000 Hz, VRL 2401]",
     74250,
     {1280, 110, 40, 220},
     {720, 5, 5, 20},
     '+',
     '+',
     false},
    {Source::kBase,
     "02 3a 80 18 71 38 2d 40 58 2c 45 00 00 00 00 00 00 1e",
     "[1920x1080 @ 60.000 Hz, VRL 2401]",
     148500,
     {1920, 88, 44, 148},
     {1080, 4, 5, 36},
     '+',
     '+',
     false},
    {Source::kBase,
     "48 3f 40 30 62 b0 32 40 40 c0 13 00 00 00 00 00 00 1e",
     "[1600x1200 @ 60.000 Hz, VRL 2401]",
     162000,
     {1600, 64, 192, 304},
     {1200, 1, 3, 46},
     '+',
     '+',
     false},
    {Source::kBase,
     "4e 0c 80 c8 20 e0 14 10 10 40 13 00 00 00 00 00 00 18",
     "[640x480 @ 75.000 Hz, VRL 2401]",
     31500,
     {640, 16, 64, 120},
     {480, 1, 3, 16},
     '-',
     '-',
     false},
    {Source::kBase,
     "c3 1e 00 20 41 00 20 30 10 60 13 00 00 00 00 00 00 1e",
     "[1024x768 @ 75.029 Hz, VRL 2401]",
     78750,
     {1024, 16, 96, 176},
     {768, 1, 3, 28},
     '+',
     '+',
     false},
    {Source::kBase,
     "01 1d 80 18 71 1c 16 20 58 2c 25 00 00 00 00 00 00 9e",
     "[1920x1080i @ 60.000 Hz, VRL 2401]",
     74250,
     {1920, 88, 44, 148},
     {540, 2, 5, 16},
     '+',
     '+',
     true},
    {Source::kBase,
     "8c 0a a0 14 51 f0 16 00 26 7c 43 00 00 00 00 00 00 98",
     "[1440x480i @ 59.940 Hz, VRL 2401]",
     27000,
     {1440, 38, 124, 114},
     {240, 4, 3, 16},
     '-',
     '-',
     true},
    {Source::kBase,
     "08 e8 00 30 f2 70 5a 80 b0 58 8a 00 00 00 00 00 00 1e",
     "[3840x2160 @ 60.000 Hz, VRL 2401]",
     594000,
     {3840, 176, 88, 296},
     {2160, 8, 10, 72},
     '+',
     '+',
     false},
    {Source::kDisplayIdTypeI,
     "55 5e 00 00 ff 09 9f 00 2f 80 1f 00 9f 05 28 00 02 00 04 00",
     "[2560x1440 @ 59.951 Hz, VRL 2401]",
     241500,
     {2560, 48, 32, 80},
     {1440, 3, 5, 33},
     '+',
     '-',
     false},
    {Source::kDisplayIdTypeVII,
     "9f 20 12 00 ff 0e 2f 02 af 80 57 00 6f 08 59 00 07 80 09 00",
     "[3840x2160 @ 120.000 Hz, VRL 2401]",
     1188000,
     {3840, 176, 88, 296},
     {2160, 8, 10, 72},
     '+',
     '+',
     false},
    // CVT's reduced-blanking 1920x1080 as DisplayID Type II, in cells of 8.
    {Source::kDisplayIdTypeII,
     "19 36 00 08 ef 26 53 37 04 1e 24",
     "[1920x1080 @ 59.934 Hz, VRL 2401]",
     138500,
     {1920, 48, 32, 80},
     {1080, 3, 5, 23},
     '+',
     '-',
     false},
    // The same as Type VI.
    {Source::kDisplayIdTypeVI,
     "03 1d 02 7f 87 37 04 9f 2f 00 1f 1e 02 04",
     "[1920x1080 @ 59.934 Hz, VRL 2401]",
     138500,
     {1920, 48, 32, 80},
     {1080, 3, 5, 23},
     '+',
     '-',
     false},
    // CTA-861's 1920x1080i (VIC 5) and 1440x480i (VICs 6 and 7): DisplayID
    // gives the frame's vertical values, 1080 lines and 45 of blanking.
    {Source::kDisplayIdTypeI,
     "00 1d 00 10 7f 07 17 01 57 80 2b 00 37 04 2c 00 03 80 09 00",
     "[1920x1080i @ 60.000 Hz, VRL 2401]",
     74250,
     {1920, 88, 44, 148},
     {540, 2, 5, 16},
     '+',
     '+',
     true},
    {Source::kDisplayIdTypeVII,
     "77 69 00 10 9f 05 13 01 25 00 7b 00 df 01 2c 00 07 00 05 00",
     "[1440x480i @ 59.940 Hz, VRL 2401]",
     27000,
     {1440, 38, 124, 114},
     {240, 4, 3, 16},
     '-',
     '-',
     true},
};

Bytes edidFor(const PublishedMode& mode) {
  if (mode.source == Source::kBase) {
    return baseBlock({hexArray<18>(mode.bytes)});
  }
  if (mode.source == Source::kDisplayIdTypeII ||
      mode.source == Source::kDisplayIdTypeVI) {
    const uint8_t tag = mode.source == Source::kDisplayIdTypeII ? 0x04 : 0x13;
    return joined(
        {baseBlock({}, 1), vorelta_test::displayIdSection(
                               0x12, {{tag, 0, hexBytes(mode.bytes)}})});
  }
  return joined({baseBlock({}, 1),
                 displayIdBlock({hexArray<20>(mode.bytes)},
                                mode.source == Source::kDisplayIdTypeVII)});
}

TEST(EdidReaderTest, DescriptorsGiveThePublishedModes) {
  for (const PublishedMode& published : kPublishedModes) {
    SCOPED_TRACE(published.header);
    const EdidContents contents = readEdid(edidFor(published));
    ASSERT_EQ(contents.modes.size(), 1u);
    // An interlaced mode as its fields: DisplayID's hold the frame.
    const ModeRecord mode = fieldFormOf(contents.modes[0]).mode;
    EXPECT_STREQ(mode.header.data(), published.header);
    EXPECT_EQ(mode.pixelClockKHz, published.clockKHz);
    EXPECT_EQ(
        (std::array{mode.hDisp, mode.hFrontPorch, mode.hSync, mode.hBackPorch}),
        published.horizontal);
    EXPECT_EQ(
        (std::array{mode.vDisp, mode.vFrontPorch, mode.vSync, mode.vBackPorch}),
        published.vertical);
    EXPECT_EQ(mode.hSyncPolarity, polarityFromChar(published.hPolarity));
    EXPECT_EQ(mode.vSyncPolarity, polarityFromChar(published.vPolarity));
    EXPECT_EQ(mode.interlace, published.interlaced ? 1.0f : 0.0f);
    EXPECT_TRUE(contents.messages.empty());
  }
}

const auto k1080p = hexArray<18>(kPublishedModes[5].bytes);
const auto k720p = hexArray<18>(kPublishedModes[4].bytes);

std::vector<std::string> headersOf(const EdidContents& contents) {
  std::vector<std::string> headers;
  for (const ModeRecord& mode : contents.modes) {
    headers.emplace_back(mode.header.data());
  }
  return headers;
}

TEST(EdidReaderTest, TimingsComeInBlockOrderNamedByTheMonitorAndMadeUnique) {
  const Bytes edid = joined(
      {baseBlock({k1080p, monitorNameDescriptor("ACME 2415"), k720p}, 2),
       ctaBlock({k1080p, k720p}),
       displayIdBlock({hexArray<20>(kPublishedModes[12].bytes)}, false)});
  EXPECT_EQ(headersOf(readEdid(edid)),
            (std::vector<std::string>{
                "[1920x1080 @ 60.000 Hz, ACME 2415]",
                "[1280x720 @ 60.000 Hz, ACME 2415]",
                "[1920x1080 @ 60.000 Hz, ACME 2415 #2]",
                "[1280x720 @ 60.000 Hz, ACME 2415 #2]",
                "[2560x1440 @ 59.951 Hz, ACME 2415]",
            }));
}

TEST(EdidReaderTest, ABlockWithAWrongChecksumWarnsAndIsReadAllTheSame) {
  Bytes edid = joined({baseBlock({k1080p}, 1), ctaBlock({k720p})});
  edid[128 + 127] = static_cast<uint8_t>(edid[128 + 127] - 1);
  const EdidContents contents = readEdid(edid);
  EXPECT_EQ(contents.modes.size(), 2u);
  ASSERT_EQ(contents.messages.size(), 1u);
  EXPECT_EQ(contents.messages[0].kind, EdidMessage::Kind::kWarning);
  char expected[80];
  std::snprintf(expected, sizeof expected,
                "EDID block 1 checksum is 0x%02x, should be 0x%02x", edid[255],
                (edid[255] + 1) & 0xFF);
  EXPECT_EQ(contents.messages[0].text, expected);
}

TEST(EdidReaderTest, NotesAndWarningsOfTimingsThatSayLessOrTooMuch) {
  auto analog = k1080p;
  analog[17] = 0x00;  // analog composite sync: no polarities
  auto beyond = k720p;
  beyond[9] = 0xFF;  // a sync of 511 pixels in a blanking of 370
  beyond[11] |= 0x10;
  Bytes base = baseBlock({analog, beyond});
  base[35] = 0x21;  // two established timings
  base[38] = 0xD1;  // one standard timing
  base[39] = 0xC0;
  vorelta_test::fixChecksums(base);
  const EdidContents contents = readEdid(base);
  // The detailed timing, then 640x480 and 800x600 of the established bits
  // and 1920x1080 of the standard timing.
  ASSERT_EQ(contents.modes.size(), 4u);
  EXPECT_EQ(contents.modes[0].hSyncPolarity, polarityFromChar('?'));
  EXPECT_EQ(contents.modes[0].vSyncPolarity, polarityFromChar('?'));
  ASSERT_EQ(contents.messages.size(), 2u);
  EXPECT_EQ(contents.messages[0].text,
            "block 0, detailed timing 1: the sync is analog composite, so "
            "it has no polarities; H_SYNC_POL and V_SYNC_POL are ?");
  EXPECT_EQ(contents.messages[1].text,
            "block 0, detailed timing 2: the sync (offset 110, width 511) "
            "lies beyond the horizontal blanking of 370; not converted");
  EXPECT_TRUE(contents.messages[1].timingNotConverted);
}

// The modes a base block names by code: established and standard timings
// (DMT's where DMT gives the code, else GTF's where no range limits say
// CVT), the established timings III and the CVT 3-byte codes; each
// written once, after the detailed timings.
TEST(EdidReaderTest, ModesNamedByCodeAreConvertedOnce) {
  std::array<uint8_t, 18> cvtCodes{};
  cvtCodes[3] = 0xF8;
  cvtCodes[5] = 0x01;
  cvtCodes[6] = 0x1B;  // 1080 lines: (0x21B + 1) * 2
  cvtCodes[7] = 0x24;  // 16:9
  cvtCodes[8] = 0x09;  // 60 Hz, and 60 Hz reduced blanking
  Bytes base = baseBlock({k1080p, cvtCodes});
  base[0x23] = 0x20;  // 640x480 @ 60 Hz
  base[38] = 0xD1;    // 1920x1080 @ 60 Hz: DMT 0x52, as the detailed one
  base[39] = 0xC0;
  base[40] = 0xA9;  // 1600x900 @ 70 Hz (16:9): no DMT mode
  base[41] = 0xCA;
  vorelta_test::fixChecksums(base);
  const EdidContents contents = readEdid(base);
  std::vector<std::string> headers;
  for (const ModeRecord& mode : contents.modes) {
    headers.emplace_back(mode.header.data());
  }
  EXPECT_EQ(headers, (std::vector<std::string>{
                         "[1920x1080 @ 60.000 Hz, VRL 2401]",
                         "[640x480 @ 59.940 Hz, VRL 2401, DMT 0x04]",
                         "[1600x900 @ 70.000 Hz, VRL 2401, GTF]",
                         "[1920x1080 @ 59.963 Hz, VRL 2401, CVT]",
                         "[1920x1080 @ 59.934 Hz, VRL 2401, CVT-RB]"}));
  ASSERT_EQ(contents.messages.size(), 1u);
  EXPECT_EQ(contents.messages[0].text,
            "1 mode is named again by another code; each is written once");
}

// A border lies in the blanking, and the sync offset counts from its end:
// DMT's 640x480 as a monitor gives it, with its borders of 8.
TEST(EdidReaderTest, BordersAreCountedInThePorches) {
  const std::array<uint8_t, 18> bordered = {0xd6, 0x09, 0x80, 0xa0, 0x20, 0xe0,
                                            0x2d, 0x10, 0x08, 0x60, 0x22, 0x00,
                                            0xdc, 0x0c, 0x11, 0x08, 0x08, 0x18};
  Bytes base = baseBlock({bordered});
  vorelta_test::fixChecksums(base);
  const EdidContents contents = readEdid(base);
  ASSERT_EQ(contents.modes.size(), 1u);
  const ModeRecord& m = contents.modes[0];
  EXPECT_EQ((std::array{m.hDisp, m.hFrontPorch, m.hSync, m.hBackPorch}),
            (std::array<int64_t, 4>{640, 16, 96, 48}));
  EXPECT_EQ((std::array{m.vDisp, m.vFrontPorch, m.vSync, m.vBackPorch}),
            (std::array<int64_t, 4>{480, 10, 2, 33}));
  EXPECT_EQ(m.hBorder, 8);
  EXPECT_EQ(m.vBorder, 8);
}

// A display descriptor (clock 0) between a CTA-861 block's detailed
// timings does not end them; padding, all zero, does.
TEST(EdidReaderTest, CtaTimingsGoOnPastADisplayDescriptor) {
  Bytes edid = joined(
      {baseBlock({k1080p}, 1),
       ctaBlock({k720p, vorelta_test::monitorNameDescriptor("X"), k1080p})});
  vorelta_test::fixChecksums(edid);
  EXPECT_EQ(readEdid(edid).modes.size(), 3u);
}

// A CTA-861 block's video data block names modes by VIC (the top bit of
// VICs 1 to 64 marking a native one), HDMI's vendor block 4K modes by HDMI
// VIC; each written once, after the block's detailed timings.
TEST(EdidReaderTest, VideoCodesAreConverted) {
  Bytes cta(128, 0);
  const uint8_t data[] = {
      0x43, 0x90, 0x04, 0x00,  // VICs 16 (native), 4, padding
      0x6B, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00,
      0x00, 0x20, 0x00, 0x20, 0x01,  // HDMI: video present, one HDMI VIC: 1
  };
  cta[0] = 0x02;
  cta[1] = 0x03;
  cta[2] = 4 + sizeof data;
  std::copy(std::begin(data), std::end(data), cta.begin() + 4);
  Bytes edid = joined({baseBlock({k1080p}, 1), cta});
  vorelta_test::fixChecksums(edid);
  const EdidContents contents = readEdid(edid);
  std::vector<std::string> headers;
  for (const ModeRecord& mode : contents.modes) {
    headers.emplace_back(mode.header.data());
  }
  EXPECT_EQ(headers, (std::vector<std::string>{
                         "[1920x1080 @ 60.000 Hz, VRL 2401]",
                         "[1280x720 @ 60.000 Hz, VRL 2401, VIC 4]",
                         "[3840x2160 @ 30.000 Hz, VRL 2401, HDMI VIC 1]"}));
  EXPECT_TRUE(contents.modes[0].origin.native);  // VIC 16 is the DTD
  ASSERT_EQ(contents.messages.size(), 1u);
}

// A standard timing DMT does not list is GTF's; a range limits
// descriptor's secondary curve takes over at its start frequency.
TEST(EdidReaderTest, StandardTimingsByGtfAndItsSecondaryCurve) {
  std::array<uint8_t, 18> limits{};
  limits[3] = 0xFD;
  limits[10] = 0x02;  // a secondary GTF curve
  limits[12] = 10;    // from 20 kHz
  limits[13] = 120;   // C = 60
  limits[14] = 0x58;  // M = 600
  limits[15] = 0x02;
  limits[16] = 128;  // K
  limits[17] = 40;   // J = 20
  for (const bool secondary : {false, true}) {
    Bytes base =
        baseBlock({k1080p, secondary ? limits : std::array<uint8_t, 18>{}});
    base[0x13] = 3;   // EDID 1.3
    base[38] = 0xA9;  // 1600x900 @ 70 Hz: no DMT mode
    base[39] = 0xCA;
    vorelta_test::fixChecksums(base);
    const EdidContents contents = readEdid(base);
    ASSERT_EQ(contents.modes.size(), 2u);
    EXPECT_STREQ(contents.modes[1].header.data(),
                 secondary ? "[1600x900 @ 70.000 Hz, VRL 2401, GTF secondary]"
                           : "[1600x900 @ 70.000 Hz, VRL 2401, GTF]");
    EXPECT_EQ(horizontalBlanking(contents.modes[1]), secondary ? 880 : 544)
        << secondary;
  }
}

// DisplayID's bitmaps of DMT IDs and of VICs, low bit first.
TEST(EdidReaderTest, DisplayIdBitmapsNameDmtModesAndVics) {
  Bytes displayId(128, 0);
  const uint8_t
      data[] = {0x07, 0x00, 0x0a, 0x08, 0x81, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // DMT 0x04, 0x09, 0x10
                0x08, 0x00, 0x08, 0x00, 0x80, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x00};  // VIC 16
  displayId[0] = 0x70;
  displayId[1] = 0x12;
  displayId[2] = sizeof data;
  std::copy(std::begin(data), std::end(data), displayId.begin() + 5);
  Bytes edid = joined({baseBlock({k1080p}, 1), displayId});
  vorelta_test::fixChecksums(edid);
  const EdidContents contents = readEdid(edid);
  std::vector<std::string> sources;
  for (const ModeRecord& mode : contents.modes) {
    sources.emplace_back(mode.origin.sourceText());
  }
  // VIC 16 is the detailed timing, named again.
  EXPECT_EQ(sources, (std::vector<std::string>{"DTD 1", "DMT 0x04", "DMT 0x09",
                                               "DMT 0x10"}));
}

// "1920x1080 @ 60.000 Hz, CVT-RB2": each mode's header less the monitor's
// name, and "DTD 1, block 1" where it names no source.
std::vector<std::string> namesOf(const EdidContents& contents) {
  std::vector<std::string> names;
  for (const ModeRecord& mode : contents.modes) {
    std::string name(headerName(mode));
    const size_t monitor = name.find(", VRL 2401");
    name.erase(monitor, std::string_view(", VRL 2401").size());
    if (name.find(", ") == std::string::npos) {
      name += ", ";
      name += mode.origin.sourceText();
    }
    names.push_back(name);
  }
  return names;
}

// DisplayID 1.3's Type III and V formula timings and Type IV codes, and 2.0's
// Type VIII codes and Type IX and X formula timings, as edid-decode reads
// the same bytes (Type X and Type IX's version 3 as its later versions do).
TEST(EdidReaderTest, DisplayIdCodesAndFormulaTimings) {
  using vorelta_test::displayIdSection;
  const Bytes typeThree = {
      0x84, 1920 / 8 - 1, 59,         // CVT, 16:9, preferred
      0x15, 1280 / 8 - 1, 59,         // reduced blanking, 16:10
      0x02, 1024 / 8 - 1, 0x80 | 59,  // 4:3, interlaced: 60 fields
      0x25, 640 / 8 - 1,  59};        // a formula DisplayID 1.3 reserves
  const Bytes typeNine = {0x00, 0x7f, 0x07, 0xaf, 0x04, 59,    // 1920x1200
                          0x02, 0xff, 0x09, 0x9f, 0x05, 119,   // RB2
                          0x03, 0xff, 0x0e, 0x6f, 0x08, 143};  // RB3
  const Bytes typeTen = {
      0x03, 0x7f, 0x07, 0x37, 0x04, 59, 0x00,  // RB3 1920x1080@60
      // RB3 with 160 + 2 x 8 pixels, 460 + 3 x 35 us, early vsync, 240 Hz
      0x1b, 0xff, 0x09, 0x9f, 0x05, 239, 2 << 2 | 3 << 5, 0x12, 0x7f, 0x07,
      0x37, 0x04, 59, 0x00};  // RB2, 1000/1001
  const Bytes edid =
      joined({baseBlock({}, 2),
              displayIdSection(
                  0x12, {{0x05, 0x00, typeThree},
                         {0x06, 0x00, {0x52}},
                         {0x11, 0x00, {0x00, 0, 0xff, 0x09, 0x9f, 0x05, 99}}}),
              displayIdSection(0x20, {{0x23, 0x48, {16, 0, 97, 0}},
                                      {0x24, 0x00, typeNine},
                                      {0x2a, 0x10, typeTen}})});
  const EdidContents contents = readEdid(edid);
  EXPECT_EQ(
      namesOf(contents),
      (std::vector<std::string>{
          "1920x1080 @ 59.963 Hz, CVT", "1280x800 @ 59.910 Hz, CVT-RB",
          "1024x768i @ 59.834 Hz, CVT", "1920x1080 @ 60.000 Hz, DMT 0x52",
          "2560x1440 @ 100.000 Hz, CVT-RB2",  // Type V
          "3840x2160 @ 60.000 Hz, VIC 97",    // VIC 16 is DMT 0x52
          "1920x1200 @ 59.885 Hz, CVT", "2560x1440 @ 120.000 Hz, CVT-RB2",
          "3840x2160 @ 144.000 Hz, CVT-RB3", "1920x1080 @ 60.000 Hz, CVT-RB3",
          "2560x1440 @ 240.000 Hz, CVT-RB3 hblank=176 vblank=565 "
          "early-vsync",
          "1920x1080 @ 59.940 Hz, CVT-RB2"}));
  const ModeRecord& early = contents.modes[10];
  EXPECT_EQ((std::array{early.hFrontPorch + early.hSync + early.hBackPorch,
                        early.vFrontPorch, early.vSync, early.vBackPorch}),
            (std::array<int64_t, 4>{176, 105, 8, 113}));
  ASSERT_FALSE(contents.messages.empty());
  EXPECT_EQ(contents.messages.back().text,
            "1 short timing names a mode no table here holds; not converted");
}

// A VTB-EXT block: its detailed timings, CVT codes and standard timings.
TEST(EdidReaderTest, VtbExtensionBlocksAreRead) {
  const Bytes cvt = {0x1b, 0x24, 0x08};             // 1080 lines, 16:9, 60 Hz
  const Bytes standard = {0xd1, 0xc0, 0x81, 0x80};  // DMT 0x52, 0x23
  const Bytes edid = joined(
      {baseBlock({}, 1), vorelta_test::vtbBlock({k720p}, cvt, standard)});
  EXPECT_EQ(namesOf(readEdid(edid)),
            (std::vector<std::string>{"1280x720 @ 60.000 Hz, DTD 1, block 1",
                                      "1920x1080 @ 59.963 Hz, CVT",
                                      "1920x1080 @ 60.000 Hz, DMT 0x52",
                                      "1280x1024 @ 60.020 Hz, DMT 0x23"}));
}

TEST(EdidReaderTest, OnlyCompleteBlocksAreRead) {
  const Bytes edid = joined({baseBlock({k1080p}, 1), ctaBlock({k720p})});
  EXPECT_EQ(readEdid(Bytes(edid.begin(), edid.begin() + 255)).modes.size(), 1u);
  EXPECT_TRUE(readEdid(Bytes(edid.begin(), edid.begin() + 127)).modes.empty());
}

// The finder, fed `text` in pieces of `piece` bytes.
EdidFinder found(std::string_view text, size_t piece = 7) {
  EdidFinder finder;
  for (size_t at = 0; at < text.size(); at += piece) {
    if (!finder.take(text.substr(at, piece))) break;
  }
  return finder;
}

std::string asText(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(EdidFinderTest, FindsTheSameBytesInEveryForm) {
  const Bytes edid = joined({baseBlock({k1080p}, 1), ctaBlock({k720p})});
  using vorelta_test::hexLines;
  const std::string forms[] = {
      asText(edid) + "trailing bytes",
      "edid-decode (hex):\n\n" +
          hexLines(Bytes(edid.begin(), edid.begin() + 128), 16, "", " ") +
          "\n" + hexLines(Bytes(edid.begin() + 128, edid.end()), 16, "", " ") +
          "\n----------------\n\nBlock 0, Base EDID:\n",
      "HDMI-1 connected 1920x1080+0+0\n\tEDID: \n" +
          hexLines(edid, 16, "\t\t", "") + "\tBroadcast RGB: Automatic\n",
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\x]\r\n"
      "\"EDID\"=hex:" +
          hexLines(edid, 25, "  ", ",").substr(2) + "\r\n",
      "see 0x" + hexLines(edid, 128, "", ", 0x"),
  };
  for (const std::string& form : forms) {
    SCOPED_TRACE(form.substr(0, 40));
    const EdidFinder finder = found(form);
    ASSERT_TRUE(finder.found());
    EXPECT_EQ(finder.bytes(), edid);
    EXPECT_EQ(finder.expected(), 256u);
  }
}

TEST(EdidFinderTest, ARunThatEndsEarlyIsCutShortAndNoHeaderIsNoEdid) {
  const Bytes edid = baseBlock({k1080p}, 1);
  const EdidFinder cut =
      found(vorelta_test::hexLines(edid, 16, "", " ") + "\nnot hex\n");
  ASSERT_TRUE(cut.found());
  EXPECT_EQ(cut.bytes().size(), 128u);
  EXPECT_EQ(cut.expected(), 256u);
  // A byte with one digit ends the run as well.
  EXPECT_EQ(found("00 ff ff ff ff ff ff 00 1 2").bytes().size(), 8u);
  EXPECT_FALSE(found("00 ff ff ff ff ff ff 01 00 ff ff").found());
  EXPECT_FALSE(found("").found());
  EXPECT_FALSE(found(std::string(1000, '\xff')).found());
}

}  // namespace
}  // namespace vorelta
