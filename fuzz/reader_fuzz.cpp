// SPDX-License-Identifier: MIT
// Any bytes as a timing file: every record is read and written, and the
// record invariants hold. The mode arithmetic is left out, since a value it
// cannot convert ends the process by design. Each record is read a second
// time, watched by the checks that turn its problems into warnings, which
// must change nothing of the reading; where its horizontal counts form, the
// checks of the converted record (what its digits fix, its line total, its
// plausibility) run on them too.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "checks/record_checks.h"
#include "checks/record_warning.h"
#include "driver/warning.h"
#include "mon/writer.h"
#include "timing/arithmetic.h"
#include "timing/reader.h"
#include "timing/records.h"

namespace {

bool isPolarityCode(float code) {
  uint32_t bits = std::bit_cast<uint32_t>(code);
  return bits == vorelta::kPolarityMinusBits ||
         bits == vorelta::kPolarityPlusBits ||
         bits == vorelta::kPolarityOtherBits;
}

// The thirteen reals of a record lie side by side.
static_assert(offsetof(vorelta::TimingRecord, interlace) -
                  offsetof(vorelta::TimingRecord, pixelClockMHz) ==
              12 * sizeof(float));

bool sameReading(const vorelta::TimingRecord& a,
                 const vorelta::TimingRecord& b) {
  return std::memcmp(a.header.data(), b.header.data(), a.header.size()) == 0 &&
         a.polarityChar == b.polarityChar &&
         std::memcmp(&a.pixelClockMHz, &b.pixelClockMHz, sizeof(float) * 13) ==
             0;
}

void checkWarning(const vorelta::RecordProblem& problem) {
  if (problem.where.line < 1 || problem.where.column < 0) std::abort();
  std::string text =
      vorelta::formatWarning("f", problem.where.line, problem.where.column,
                             vorelta::describeProblem(problem));
  if (text.empty() || text.back() != '\n') std::abort();
}

// The horizontal counts and the clock in kHz, where none would stop the run.
bool formsHorizontalCounts(const vorelta::TimingRecord& t,
                           vorelta::ModeRecord& mode) {
  using vorelta::horizontalCountIfComplete;
  const float clock = t.pixelClockMHz;
  std::optional<int64_t> counts[] = {
      horizontalCountIfComplete(t.hDisplayUs, clock),
      horizontalCountIfComplete(t.hFrontPorchUs, clock),
      horizontalCountIfComplete(t.hSyncUs, clock),
      horizontalCountIfComplete(t.hBackPorchUs, clock),
      horizontalCountIfComplete(clock, 1000)};
  for (const std::optional<int64_t>& count : counts) {
    if (!count) return false;
  }
  mode.hDisp = *counts[0];
  mode.hFrontPorch = *counts[1];
  mode.hSync = *counts[2];
  mode.hBackPorch = *counts[3];
  mode.pixelClockKHz = *counts[4];
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorelta;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  InputStream in = InputStream::fromText(bytes);
  InputStream listened = InputStream::fromText(bytes);
  const ProblemHandler onProblem = checkWarning;
  RecordChecks checks(listened, onProblem);
  TimingRecord listenedTiming;
  OutputStream out([](std::string_view) { return 0; },
                   OutputStream::Mode::kBuffered);
  TimingRecord timing;
  while (in.good()) {
    if (in.peek() != '[') {
      skipThrough(in, '\n');
      skipThrough(listened, '\n');
      continue;
    }
    readTimingRecord(in, timing);
    readTimingRecord(listened, listenedTiming, checks);
    if (!sameReading(timing, listenedTiming) ||
        in.offset() != listened.offset() || in.good() != listened.good()) {
      std::abort();
    }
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
    if (formsHorizontalCounts(timing, mode)) {
      checks.checkCounts(listenedTiming, mode,
                         formVerticalCounts(listenedTiming));
    }
    writeModeRecord(mode, out);
  }
  checks.finish();
  return 0;
}
