// Any bytes as a timing file: every record is read and written, and the
// record invariants hold. The mode arithmetic is left out, since a value it
// cannot convert ends the process by design.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "timing/reader.h"
#include "timing/records.h"
#include "timing/writer.h"

namespace {

bool isPolarityCode(float code) {
  uint32_t bits = std::bit_cast<uint32_t>(code);
  return bits == vorelta::kPolarityMinusBits ||
         bits == vorelta::kPolarityPlusBits ||
         bits == vorelta::kPolarityOtherBits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorelta;
  InputStream in = InputStream::fromText(
      std::string_view(reinterpret_cast<const char*>(data), size));
  OutputStream out([](std::string_view) { return 0; },
                   OutputStream::Mode::kBuffered);
  TimingRecord timing;
  while (in.good()) {
    if (in.peek() != '[') {
      skipThrough(in, '\n');
      continue;
    }
    readTimingRecord(in, timing);
    if (std::memchr(timing.header.data(), '\0', timing.header.size()) ==
            nullptr ||
        !isPolarityCode(timing.hSyncPolarity) ||
        !isPolarityCode(timing.vSyncPolarity)) {
      std::abort();
    }
    ModeRecord mode;
    mode.header = timing.header;
    mode.hSyncPolarity = timing.hSyncPolarity;
    mode.vSyncPolarity = timing.vSyncPolarity;
    mode.interlace = timing.interlace;
    writeModeRecord(mode, out);
  }
  return 0;
}
