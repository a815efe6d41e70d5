// SPDX-License-Identifier: MIT
// Any bytes as a timing file, walked twice by the driver with warnings on:
// once from memory in one block, once through a source that hands the text
// over in short reads of random sizes (1 to 13 bytes, now and then a long
// one), the sizes drawn from the input's first eight bytes. The records
// written, the warnings worded (with their places) and whether any was
// told, which makes the status of --strict, must be the same bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "checks/record_warning.h"
#include "driver/driver.h"
#include "driver/timing_source.h"
#include "driver/warning.h"
#include "timing/arithmetic.h"

namespace {

using vorelta::InputStream;
using vorelta::OutputStream;

struct FloatingPointStop {};

// As the program stops: what the walk found is told first.
[[noreturn]] void throwStop(const char*) {
  vorelta::TimingSource::tellWhatTheWalkFound();
  throw FloatingPointStop{};
}

// What a walk gave: standard output, standard error's warnings, and how
// it ended.
struct Walk {
  std::string written;
  std::string warnings;
  int told = 0;
  bool stopped = false;
  bool operator==(const Walk&) const = default;
};

Walk walk(InputStream in) {
  Walk result;
  OutputStream out(
      [&result](std::string_view text) {
        result.written.append(text);
        return 0;
      },
      OutputStream::Mode::kBuffered);
  const vorelta::ProblemHandler warn = [&](const vorelta::RecordProblem& p) {
    ++result.told;
    result.warnings += vorelta::formatWarning("f", p.where.line, p.where.column,
                                              vorelta::describeProblem(p));
  };
  vorelta::TimingRecord record;
  try {
    vorelta::convertTimingRecords(in, record, out, &warn);
  } catch (const FloatingPointStop&) {
    result.stopped = true;
  }
  out.flush();
  return result;
}

// Reads of random sizes over `text`, drawn by a xorshift generator.
InputStream shortReads(std::string_view text, uint64_t seed) {
  uint64_t state = seed | 1;
  size_t next = 0;
  return InputStream::fromSource([=](char* buffer, size_t capacity) mutable {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    size_t size = state % 64 == 0 ? 1 + state % 70000 : 1 + state % 13;
    size = std::min({size, capacity, text.size() - next});
    std::memcpy(buffer, text.data() + next, size);
    next += size;
    return vorelta::ReadResult{size, 0};
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vorelta::setFloatingPointStopHandler(throwStop);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t seed = 0;
  const size_t seedSize = std::min(size, sizeof seed);
  std::memcpy(&seed, data, seedSize);
  const std::string_view text(reinterpret_cast<const char*>(data) + seedSize,
                              size - seedSize);
  const Walk whole = walk(InputStream::fromText(text));
  const Walk pieces = walk(shortReads(text, seed));
  if (!(whole == pieces)) std::abort();
  return 0;
}
