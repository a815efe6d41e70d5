// SPDX-License-Identifier: MIT
// The pieces of a conversion in memory: one record read, the number reader
// on numbers of several kinds, the mode arithmetic, the fixed-point text of
// the interlace value, and the whole walk in records per second.

#include <benchmark/benchmark.h>

#include <string>

#include "driver/driver.h"
#include "mon/writer.h"
#include "timing/arithmetic.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

const char* const kRecord =
    "[640x480 @ 60 Hz]\n"
    "Pixel clock (MHz)  = 25.175\nH frequency = 31.469\nV frequency = 59.94\n"
    "Line period (us)   = 31.778\nH display = 25.422\nH blanking = 6.356\n"
    "H front porch = 0.636\nH sync = 3.813\nH back porch = 1.907\n"
    "H polarity = -\nV total = 525\nV display = 15253.4\nV blanking = 1430\n"
    "V front porch = 317.78\nV sync = 63.556\nV back porch = 1048.67\n"
    "V polarity = -\nInterlace = 0\n\n";

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// The walk as a run makes it; with warnings on, as by default, a listener
// to the records' problems is attached (a clean file gives it none).
void walk(benchmark::State& state, const ProblemHandler* onProblem) {
  const auto records = static_cast<int>(state.range(0));
  const std::string text = repeated(kRecord, records);
  for (auto _ : state) {
    InputStream in = InputStream::fromText(text);
    OutputStream out([](std::string_view) { return 0; },
                     OutputStream::Mode::kBuffered);
    TimingRecord record;
    convertTimingRecords(in, record, out, onProblem);
    out.flush();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(text.size()));
  state.SetItemsProcessed(state.iterations() * records);
}

void BM_WalkRecords(benchmark::State& state) { walk(state, nullptr); }
BENCHMARK(BM_WalkRecords)->Arg(1000);

void BM_WalkRecordsWithWarnings(benchmark::State& state) {
  const ProblemHandler ignore = [](const RecordProblem&) {};
  walk(state, &ignore);
}
BENCHMARK(BM_WalkRecordsWithWarnings)->Arg(1000);

void BM_ReadTimingRecord(benchmark::State& state) {
  constexpr int kRecords = 100;
  const std::string text = repeated(kRecord, kRecords);
  TimingRecord record;
  for (auto _ : state) {
    InputStream in = InputStream::fromText(text);
    for (int i = 0; i < kRecords; ++i) {
      readTimingRecord(in, record);
      skipThrough(in, '\n');  // the empty line between records
    }
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadTimingRecord);

// One kind of number, a hundred times over, blank-separated.
void readNumbers(benchmark::State& state, const std::string& number) {
  constexpr int kNumbers = 100;
  const std::string text = repeated(number + " ", kNumbers);
  float value = 0;
  for (auto _ : state) {
    InputStream in = InputStream::fromText(text);
    for (int i = 0; i < kNumbers; ++i) readReal(in, value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * kNumbers);
}
BENCHMARK_CAPTURE(readNumbers, short, std::string("1048.67"));
BENCHMARK_CAPTURE(readNumbers, 19_digits, std::string("0.1234567890123456789"));
BENCHMARK_CAPTURE(readNumbers, 25_digits,
                  std::string("1234567890123456789012345"));
BENCHMARK_CAPTURE(readNumbers, large_exponent, std::string("1.5e300"));

void BM_ComputeModeRecord(benchmark::State& state) {
  InputStream in = InputStream::fromText(kRecord);
  TimingRecord timing;
  readTimingRecord(in, timing);
  ModeRecord mode;
  for (auto _ : state) {
    benchmark::DoNotOptimize(timing);
    computeModeRecord(timing, mode);
    benchmark::DoNotOptimize(mode);
  }
}
BENCHMARK(BM_ComputeModeRecord);

void formatValue(benchmark::State& state, float value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(formatFixedReal(value));
  }
}
BENCHMARK_CAPTURE(formatValue, 123.456787, 123.456787f);
BENCHMARK_CAPTURE(formatValue, 0.5, 0.5f);
BENCHMARK_CAPTURE(formatValue, 1, 1.0f);
BENCHMARK_CAPTURE(formatValue, 1e-7, 1e-7f);
BENCHMARK_CAPTURE(formatValue, 3e9, 3e9f);

}  // namespace
}  // namespace vorelta
