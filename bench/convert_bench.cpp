// Throughput of the conversion: a large timing file read, converted and
// written to a sink that keeps nothing, and the two number conversions.

#include <benchmark/benchmark.h>

#include <string>

#include "driver/driver.h"
#include "timing/reader.h"
#include "timing/writer.h"

namespace vorelta {
namespace {

std::string timingFile(int records) {
  const std::string record =
      "[640x480 @ 60 Hz]\n"
      "Pixel clock (MHz)  = 25.175\nH frequency = 31.469\nV frequency = 59.94\n"
      "Line period (us)   = 31.778\nH display = 25.422\nH blanking = 6.356\n"
      "H front porch = 0.636\nH sync = 3.813\nH back porch = 1.907\n"
      "H polarity = -\nV total = 525\nV display = 15253.4\nV blanking = 1430\n"
      "V front porch = 317.78\nV sync = 63.556\nV back porch = 1048.67\n"
      "V polarity = -\nInterlace = 0\n\n";
  std::string text;
  for (int i = 0; i < records; ++i) text += record;
  return text;
}

// The walk as a run makes it; with warnings on, as by default, a listener
// to the records' problems is attached (a clean file gives it none).
void walk(benchmark::State& state, const ProblemHandler* onProblem) {
  const std::string text = timingFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    InputStream in = InputStream::fromText(text);
    OutputStream out([](std::string_view) { return 0; },
                     OutputStream::Mode::kBuffered);
    TimingRecord record;
    walkRecords(in, record, out, onProblem);
    out.flush();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(text.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WalkRecords(benchmark::State& state) { walk(state, nullptr); }
BENCHMARK(BM_WalkRecords)->Arg(1000);

void BM_WalkRecordsWithWarnings(benchmark::State& state) {
  const ProblemHandler ignore = [](const RecordProblem&) {};
  walk(state, &ignore);
}
BENCHMARK(BM_WalkRecordsWithWarnings)->Arg(1000);

void BM_ReadReal(benchmark::State& state) {
  const std::string text =
      "1048.67 25.175 0.000123456789 12345678901234567890123";
  for (auto _ : state) {
    InputStream in = InputStream::fromText(text);
    float value = 0;
    for (int i = 0; i < 4; ++i) readReal(in, value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ReadReal);

void BM_FormatFixedReal(benchmark::State& state) {
  float value = 123.456787f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatFixedReal(value));
  }
}
BENCHMARK(BM_FormatFixedReal);

}  // namespace
}  // namespace vorelta
