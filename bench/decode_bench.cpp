// SPDX-License-Identifier: MIT
// Throughput of the way back: MGA.MON records decoded into timing records
// written to a sink that keeps nothing, and the search for one value's
// decimal text.

#include <benchmark/benchmark.h>

#include <string>

#include "driver/driver.h"
#include "driver/notations.h"
#include "driver/reporter.h"
#include "timing/arithmetic.h"
#include "timing/decimal_search.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

std::string monitorFile(int records) {
  const std::string record =
      "[640x480 @ 60 Hz]\r\nPIXEL_CLK  = 25175\r\nH_DISP     = 640\r\n"
      "H_FPORCH   = 16\r\nH_SYNC     = 96\r\nH_BPORCH   = 48\r\n"
      "H_SYNC_POL = 0\r\nV_DISP     = 480\r\nV_FPORCH   = 10\r\n"
      "V_SYNC     = 2\r\nV_BPORCH   = 33\r\nV_SYNC_POL = 0\r\n"
      "INTERLACE_ENABLE = 0\r\n\r\n";
  std::string text;
  for (int i = 0; i < records; ++i) text += record;
  return text;
}

void BM_DecodeRecords(benchmark::State& state) {
  const std::string text = monitorFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    InputStream in = InputStream::fromText(text);
    OutputStream out([](std::string_view) { return 0; },
                     OutputStream::Mode::kBuffered);
    Reporter quiet("bench.mon", true, false);
    TimingRecord record;
    const SourceInput input{-1, in, record};
    auto source = notationNamed("mon").source(input, quiet);
    auto sink = notationNamed("timing").sink(out, quiet);
    benchmark::DoNotOptimize(walkRecords(*source, *sink, out, quiet));
    out.flush();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(text.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeRecords)->Arg(1000);

// One pixel at 16 GHz: three decimals do not do, five do.
void BM_DecimalTextFor(benchmark::State& state) {
  const float clock = readBack("16000.000");
  const Acceptance onePixel = [=](float time) {
    return horizontalCount(time, clock) == 1;
  };
  for (auto _ : state) {
    benchmark::DoNotOptimize(decimalTextFor(1 / 16000.0, onePixel));
  }
}
BENCHMARK(BM_DecimalTextFor);

}  // namespace
}  // namespace vorelta
