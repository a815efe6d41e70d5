// SPDX-License-Identifier: MIT
// Any bytes as an MGA.MON file: every record that decodes gives a timing
// record that converts back to that record as the converter writes it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "driver/driver.h"
#include "mon/decoder.h"
#include "mon/reader.h"
#include "mon/writer.h"
#include "timing/decimal_search.h"
#include "timing/reader.h"
#include "timing/writer.h"

namespace {

// The text that `write` puts on an output stream.
template <typename Write>
std::string collected(Write write) {
  std::string text;
  vorelta::OutputStream out(
      [&text](std::string_view bytes) {
        text.append(bytes);
        return 0;
      },
      vorelta::OutputStream::Mode::kBuffered);
  write(out);
  out.flush();
  return text;
}

void checkRoundTrip(const vorelta::MonitorRecord& record,
                    const vorelta::TimingText& timing) {
  using namespace vorelta;
  const std::string timingText =
      collected([&](OutputStream& out) { writeTimingRecord(timing, out); });
  const std::string back = collected([&](OutputStream& out) {
    InputStream in = InputStream::fromText(timingText);
    TimingRecord converted;
    convertTimingRecords(in, converted, out);
  });
  // The interlace value goes through as the converter reads it.
  ModeRecord expected = record.mode;
  expected.interlace = readBack(timing.values[kInterlaceField]);
  const std::string want =
      collected([&](OutputStream& out) { writeModeRecord(expected, out); });
  if (back != want) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorelta;
  InputStream in = InputStream::fromText(
      std::string_view(reinterpret_cast<const char*>(data), size));
  MonitorReader reader(in);
  while (auto next = reader.next()) {
    const auto* record = std::get_if<MonitorRecord>(&*next);
    // A value spelt otherwise than the converter writes it is refused as it
    // is read.
    if (record == nullptr ||
        formatFixedReal(record->mode.interlace) != record->interlaceText) {
      continue;
    }
    const std::variant<TimingText, Refusal> decoded = decodeMode(record->mode);
    if (const auto* timing = std::get_if<TimingText>(&decoded)) {
      checkRoundTrip(*record, *timing);
    }
  }
  return 0;
}
