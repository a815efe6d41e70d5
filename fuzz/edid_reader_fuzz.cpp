// SPDX-License-Identifier: MIT
// Any bytes as an EDID file, and any bytes as the descriptors of an EDID.
// The finder holds no more than the EDID's own bytes, whatever it is fed
// and in whatever pieces; every timing the reader makes has the counts that
// its descriptor's bytes say.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "edid/reader.h"
#include "tests/support/edid_bytes.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The largest EDID: the base block and 255 extensions.
constexpr size_t kLargestEdid = 256 * vorelta::kEdidBlockSize;

void findAndRead(std::string_view input, size_t piece) {
  vorelta::EdidFinder finder;
  for (size_t at = 0; at < input.size(); at += piece) {
    if (!finder.take(input.substr(at, piece))) break;
  }
  check(finder.expected() <= kLargestEdid);
  check(finder.bytes().size() <= finder.expected());
  if (!finder.found()) return;
  check(std::memcmp(finder.bytes().data(), vorelta_test::kEdidHeader.data(),
                    8) == 0);
  const vorelta::EdidContents contents = vorelta::readEdid(finder.bytes());
  for (const vorelta::ModeRecord& mode : contents.modes) {
    check(mode.header.back() == '\0');
    check(mode.hDisp >= 0 && mode.hFrontPorch >= 0 && mode.hSync >= 0 &&
          mode.hBackPorch >= 0 && mode.vDisp >= 0 && mode.vFrontPorch >= 0 &&
          mode.vSync >= 0 && mode.vBackPorch >= 0 && mode.pixelClockKHz >= 0);
  }
}

// Up to four descriptors of the base block and six of a CTA extension
// straight from the fuzzer's bytes, each decoded here a second way.
void readDescriptors(const uint8_t* data, size_t size) {
  std::vector<std::array<uint8_t, 18>> descriptors;
  for (size_t at = 0; at + 18 <= size && descriptors.size() < 10; at += 18) {
    std::array<uint8_t, 18> d;
    std::memcpy(d.data(), data + at, 18);
    // A display descriptor becomes a dummy one, so that no mode named by
    // code comes between the detailed timings checked here.
    if (d[0] == 0 && d[1] == 0) d[3] = 0x10;
    descriptors.push_back(d);
  }
  const std::vector<std::array<uint8_t, 18>> base(
      descriptors.begin(),
      descriptors.begin() +
          static_cast<long>(std::min<size_t>(4, descriptors.size())));
  const std::vector<std::array<uint8_t, 18>> cta(
      descriptors.begin() + static_cast<long>(base.size()), descriptors.end());
  vorelta_test::Bytes edid = vorelta_test::baseBlock(base, 1);
  const vorelta_test::Bytes extension = vorelta_test::ctaBlock(cta);
  edid.insert(edid.end(), extension.begin(), extension.end());

  // What each descriptor says, in the order the reader takes them: all of
  // the base block, then the extension's up to padding, all zero; a
  // descriptor of no clock is none. The borders lie in the blanking, the
  // sync offset counting from their end.
  std::vector<vorelta::ModeRecord> expected;
  bool ctaEnded = false;
  for (size_t i = 0; i < descriptors.size(); ++i) {
    const uint8_t* d = descriptors[i].data();
    const unsigned clock = d[0] | unsigned{d[1]} << 8;
    if (i >= 4 && std::all_of(d, d + 18, [](uint8_t x) { return x == 0; })) {
      ctaEnded = true;
    }
    if (clock == 0 || ctaEnded) continue;
    const int64_t hBlank = d[3] + ((d[4] & 0xF) << 8);
    const int64_t vBlank = d[6] + ((d[7] & 0xF) << 8);
    vorelta::ModeRecord m;
    m.pixelClockKHz = 10 * int64_t{clock};
    m.hDisp = d[2] + ((d[4] >> 4) << 8);
    m.vDisp = d[5] + ((d[7] >> 4) << 8);
    m.hFrontPorch = d[15] + d[8] + ((d[11] >> 6) << 8);
    m.hSync = d[9] + (((d[11] >> 4) & 3) << 8);
    m.vFrontPorch = d[16] + (d[10] >> 4) + (((d[11] >> 2) & 3) << 4);
    m.vSync = (d[10] & 0xF) + ((d[11] & 3) << 4);
    m.hBackPorch = hBlank - m.hFrontPorch - m.hSync;
    m.vBackPorch = vBlank - m.vFrontPorch - m.vSync + (d[17] >> 7);
    if (m.hBackPorch < 0 || vBlank - m.vFrontPorch - m.vSync < 0) continue;
    expected.push_back(m);
  }
  const vorelta::EdidContents contents = vorelta::readEdid(edid);
  check(contents.modes.size() == expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const vorelta::ModeRecord& a = contents.modes[i];
    const vorelta::ModeRecord& b = expected[i];
    check(a.pixelClockKHz == b.pixelClockKHz && a.hDisp == b.hDisp &&
          a.hFrontPorch == b.hFrontPorch && a.hSync == b.hSync &&
          a.hBackPorch == b.hBackPorch && a.vDisp == b.vDisp &&
          a.vFrontPorch == b.vFrontPorch && a.vSync == b.vSync &&
          a.vBackPorch == b.vBackPorch);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Pieces of any size: the first byte says which.
  findAndRead(input, size > 0 ? 1 + data[0] % 64 : 1);
  findAndRead(input, 4096);
  readDescriptors(data, size);
  return 0;
}
