// SPDX-License-Identifier: MIT
#ifndef VORELTA_TESTS_SUPPORT_EDID_BYTES_H_
#define VORELTA_TESTS_SUPPORT_EDID_BYTES_H_

// EDIDs made for tests: descriptors written from a mode's counts, blocks
// with their checksums, and the text forms in which EDIDs are passed
// around. Header-only, so that the fuzz targets can use it too.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "timing/records.h"

namespace vorelta_test {

using Bytes = std::vector<uint8_t>;

inline constexpr std::array<uint8_t, 8> kEdidHeader = {0x00, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0x00};

/// The 18 bytes of an EDID detailed timing for `mode`: digital separate
/// sync with its polarities (a code other than +1 counts as negative), the
/// interlace bit where the interlace value is not 0 (then the field's last
/// line, counted whole, is left out of the blanking).
/// Preconditions: the counts fit the fields (12, 10, 6 bits) and the clock
/// is a multiple of 10 kHz below 655360.
inline std::array<uint8_t, 18> detailedTiming(const vorelta::ModeRecord& m) {
  const bool interlaced = m.interlace != 0;
  const auto clock = static_cast<unsigned>(m.pixelClockKHz / 10);
  const auto ha = static_cast<unsigned>(m.hDisp);
  const auto hb = static_cast<unsigned>(m.hFrontPorch + m.hSync + m.hBackPorch);
  const auto hfp = static_cast<unsigned>(m.hFrontPorch);
  const auto hs = static_cast<unsigned>(m.hSync);
  const auto va = static_cast<unsigned>(m.vDisp);
  const auto vb = static_cast<unsigned>(m.vFrontPorch + m.vSync + m.vBackPorch -
                                        (interlaced ? 1 : 0));
  const auto vfp = static_cast<unsigned>(m.vFrontPorch);
  const auto vs = static_cast<unsigned>(m.vSync);
  uint8_t flags = 0x18;
  if (m.hSyncPolarity == 1.0f) flags |= 0x02;
  if (m.vSyncPolarity == 1.0f) flags |= 0x04;
  if (interlaced) flags |= 0x80;
  return {static_cast<uint8_t>(clock & 0xFF),
          static_cast<uint8_t>(clock >> 8),
          static_cast<uint8_t>(ha & 0xFF),
          static_cast<uint8_t>(hb & 0xFF),
          static_cast<uint8_t>((ha >> 8) << 4 | hb >> 8),
          static_cast<uint8_t>(va & 0xFF),
          static_cast<uint8_t>(vb & 0xFF),
          static_cast<uint8_t>((va >> 8) << 4 | vb >> 8),
          static_cast<uint8_t>(hfp & 0xFF),
          static_cast<uint8_t>(hs & 0xFF),
          static_cast<uint8_t>((vfp & 0x0F) << 4 | (vs & 0x0F)),
          static_cast<uint8_t>((hfp >> 8) << 6 | (hs >> 8) << 4 |
                               (vfp >> 4) << 2 | vs >> 4),
          0,
          0,
          0,
          0,
          0,
          flags};
}

/// The 20 bytes of a DisplayID Type I (clock in 10 kHz) or Type VII (kHz)
/// timing for `mode`, every value stored less one, the polarities in bit 15
/// of the offsets; an interlaced mode's vertical values are the frame's (a
/// field's doubled, the half lines of the two making one).
/// Preconditions: every count is at least 1 and fits 15 bits, the
/// blankings 16; the clock fits 24 bits in its unit.
inline std::array<uint8_t, 20> displayIdTiming(const vorelta::ModeRecord& m,
                                               bool typeSeven) {
  const bool interlaced = m.interlace != 0;
  const int64_t clock = typeSeven ? m.pixelClockKHz : m.pixelClockKHz / 10;
  const int64_t times = interlaced && !m.frameCounts ? 2 : 1;
  const int64_t vBlank =
      times * (m.vFrontPorch + m.vSync + m.vBackPorch) - (times - 1);
  std::array<uint8_t, 20> d{};
  auto put = [&](size_t at, int64_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      d[at + i] = static_cast<uint8_t>(value >> (8 * i) & 0xFF);
    }
  };
  put(0, clock - 1, 3);
  d[3] = interlaced ? 0x10 : 0x00;
  put(4, m.hDisp - 1, 2);
  put(6, m.hFrontPorch + m.hSync + m.hBackPorch - 1, 2);
  put(8, (m.hFrontPorch - 1) | (m.hSyncPolarity == 1.0f ? 0x8000 : 0), 2);
  put(10, m.hSync - 1, 2);
  put(12, times * m.vDisp - 1, 2);
  put(14, vBlank - 1, 2);
  put(16, (times * m.vFrontPorch - 1) | (m.vSyncPolarity == 1.0f ? 0x8000 : 0),
      2);
  put(18, times * m.vSync - 1, 2);
  return d;
}

/// Sets the last byte of each 128-byte block so that the block sums to 0.
inline void fixChecksums(Bytes& edid) {
  for (size_t block = 0; block + 128 <= edid.size(); block += 128) {
    unsigned sum = 0;
    for (size_t i = 0; i < 127; ++i) sum += edid[block + i];
    edid[block + 127] = static_cast<uint8_t>((256 - sum % 256) % 256);
  }
}

/// A base block with the manufacturer "VRL", product 0x2401, EDID 1.4, no
/// established or standard timings, `descriptors` (up to four 18-byte
/// ones; the rest dummy), and `extensions` as its extension count.
inline Bytes baseBlock(const std::vector<std::array<uint8_t, 18>>& descriptors,
                       uint8_t extensions = 0) {
  Bytes b(128, 0);
  std::copy(kEdidHeader.begin(), kEdidHeader.end(), b.begin());
  const unsigned id = ('V' - '@') << 10 | ('R' - '@') << 5 | ('L' - '@');
  b[8] = static_cast<uint8_t>(id >> 8);
  b[9] = static_cast<uint8_t>(id & 0xFF);
  b[10] = 0x01;
  b[11] = 0x24;
  b[18] = 1;
  b[19] = 4;
  for (size_t at = 38; at < 54; ++at) b[at] = 0x01;
  for (size_t i = 0; i < 4; ++i) {
    uint8_t* d = b.data() + 54 + 18 * i;
    if (i < descriptors.size()) {
      std::copy(descriptors[i].begin(), descriptors[i].end(), d);
    } else {
      d[3] = 0x10;  // dummy descriptor
    }
  }
  b[126] = extensions;
  fixChecksums(b);
  return b;
}

/// The display descriptor that names the monitor (up to 13 characters).
inline std::array<uint8_t, 18> monitorNameDescriptor(std::string_view name) {
  std::array<uint8_t, 18> d{};
  d[3] = 0xFC;
  for (size_t i = 0; i < 13; ++i) {
    d[5 + i] = i < name.size()    ? static_cast<uint8_t>(name[i])
               : i == name.size() ? 0x0A
                                  : 0x20;
  }
  return d;
}

/// A CTA-861 extension block holding `descriptors` (up to six), no data
/// blocks.
inline Bytes ctaBlock(const std::vector<std::array<uint8_t, 18>>& descriptors) {
  Bytes b(128, 0);
  b[0] = 0x02;
  b[1] = 0x03;
  b[2] = 4;
  for (size_t i = 0; i < descriptors.size() && i < 6; ++i) {
    std::copy(descriptors[i].begin(), descriptors[i].end(),
              b.begin() + 4 + 18 * static_cast<long>(i));
  }
  fixChecksums(b);
  return b;
}

/// A DisplayID extension block with one timing data block: Type I (tag
/// 0x03) or Type VII (tag 0x22), holding the 20-byte `timings`.
inline Bytes displayIdBlock(const std::vector<std::array<uint8_t, 20>>& timings,
                            bool typeSeven) {
  Bytes b(128, 0);
  b[0] = 0x70;
  b[1] = typeSeven ? 0x20 : 0x12;
  const size_t payload = 20 * timings.size();
  b[2] = static_cast<uint8_t>(3 + payload);
  b[5] = typeSeven ? 0x22 : 0x03;
  b[7] = static_cast<uint8_t>(payload);
  for (size_t i = 0; i < timings.size(); ++i) {
    std::copy(timings[i].begin(), timings[i].end(),
              b.begin() + 8 + 20 * static_cast<long>(i));
  }
  fixChecksums(b);
  return b;
}

/// One DisplayID data block: its tag, its revision byte and its payload.
struct DisplayIdDataBlock {
  uint8_t tag;
  uint8_t revision;
  Bytes payload;
};

/// A DisplayID extension block of `version` (0x12 for 1.2, 0x20 for 2.0)
/// holding `blocks`, with the section's checksum and the block's.
/// Preconditions: the data blocks fit the 121 bytes of the section.
inline Bytes displayIdSection(uint8_t version,
                              const std::vector<DisplayIdDataBlock>& blocks) {
  Bytes b(128, 0);
  b[0] = 0x70;
  b[1] = version;
  size_t at = 5;
  for (const DisplayIdDataBlock& block : blocks) {
    b[at] = block.tag;
    b[at + 1] = block.revision;
    b[at + 2] = static_cast<uint8_t>(block.payload.size());
    std::copy(block.payload.begin(), block.payload.end(),
              b.begin() + static_cast<long>(at) + 3);
    at += 3 + block.payload.size();
  }
  b[2] = static_cast<uint8_t>(at - 5);
  unsigned sum = 0;
  for (size_t i = 1; i < at; ++i) sum += b[i];
  b[at] = static_cast<uint8_t>((256 - sum % 256) % 256);
  fixChecksums(b);
  return b;
}

/// A VTB-EXT block (tag 0x10) holding `descriptors`, then the 3-byte CVT
/// codes of `cvtCodes` and the 2-byte standard timings of `standard`.
/// Preconditions: they fit the block's 122 bytes.
inline Bytes vtbBlock(const std::vector<std::array<uint8_t, 18>>& descriptors,
                      const Bytes& cvtCodes, const Bytes& standard) {
  Bytes b(128, 0);
  b[0] = 0x10;
  b[1] = 0x01;
  b[2] = static_cast<uint8_t>(descriptors.size());
  b[3] = static_cast<uint8_t>(cvtCodes.size() / 3);
  b[4] = static_cast<uint8_t>(standard.size() / 2);
  auto at = b.begin() + 5;
  for (const auto& d : descriptors) at = std::copy(d.begin(), d.end(), at);
  at = std::copy(cvtCodes.begin(), cvtCodes.end(), at);
  std::copy(standard.begin(), standard.end(), at);
  fixChecksums(b);
  return b;
}

/// Bytes as lower-case hex pairs, `perLine` to a line, each line begun
/// with `indent` and its pairs parted by `separator`; lines end in "\n".
inline std::string hexLines(const Bytes& bytes, size_t perLine,
                            std::string_view indent,
                            std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % perLine == 0) text += indent;
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text += pair;
    text += (i + 1) % perLine == 0 || i + 1 == bytes.size()
                ? "\n"
                : std::string(separator);
  }
  return text;
}

}  // namespace vorelta_test

#endif  // VORELTA_TESTS_SUPPORT_EDID_BYTES_H_
