// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "driver/driver.h"
#include "driver/notations.h"
#include "driver/reporter.h"
#include "mon/writer.h"
#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::RecordingSink;

// The text that `write` puts on a buffered output stream.
template <typename Write>
std::string written(Write write) {
  RecordingSink sink;
  OutputStream out = sink.stream(OutputStream::Mode::kBuffered);
  write(out);
  out.flush();
  return sink.all();
}

struct Decoded {
  std::string timing;
  std::string warnings;
  int notDecoded = 0;
};

Decoded decodeText(const std::string& monitor) {
  InputStream in = InputStream::fromText(monitor);
  RecordingSink warnings;
  OutputStream warningStream =
      warnings.stream(OutputStream::Mode::kWriteThrough);
  Decoded decoded;
  Reporter reporter("in.mon", false, true, warningStream);
  TimingRecord record;
  decoded.timing = written([&](OutputStream& out) {
    const SourceInput input{-1, in, record};
    auto source = notationNamed("mon").source(input, reporter);
    auto sink = notationNamed("timing").sink(out, reporter);
    walkRecords(*source, *sink, out, reporter);
  });
  decoded.notDecoded = static_cast<int>(reporter.lost());
  decoded.warnings = warnings.all();
  return decoded;
}

std::string convertText(const std::string& timing) {
  return written([&](OutputStream& out) {
    InputStream in = InputStream::fromText(timing);
    TimingRecord record;
    convertTimingRecords(in, record, out);
  });
}

std::string monitorText(const ModeRecord& mode) {
  return written([&](OutputStream& out) { writeModeRecord(mode, out); });
}

// Kinds of records in the sample.
enum class Sample { kRealistic, kRandomCounts, kHighClock, kNearTwoTo24 };

// Raw draws only, so that the sample is the same with every standard
// library (the distributions of <random> are not).
class Draw {
 public:
  explicit Draw(uint64_t seed) : engine_(seed) {}
  // A number from `low` to `high`, both included.
  int64_t between(int64_t low, int64_t high) {
    return low + static_cast<int64_t>(engine_() %
                                      static_cast<uint64_t>(high - low + 1));
  }
  bool chance(int percent) { return between(1, 100) <= percent; }
  // 0 to 2^bits - 1, with the number of bits drawn first: small and large
  // counts alike.
  int64_t spread(int bits) {
    return between(0, (int64_t{1} << between(0, bits)) - 1);
  }
  float anyFiniteFloat() {
    for (;;) {
      uint32_t bits = static_cast<uint32_t>(engine_());
      float value;
      std::memcpy(&value, &bits, sizeof value);
      if (std::isfinite(value)) return value;
    }
  }

 private:
  std::mt19937_64 engine_;
};

PolarityCode polarity(Draw& draw) {
  const uint32_t bits[] = {kPolarityMinusBits, kPolarityPlusBits,
                           kPolarityOtherBits};
  PolarityCode code;
  std::memcpy(&code, &bits[draw.between(0, 2)], sizeof code);
  return code;
}

// Any bytes a header line can hold: no line end, NUL or Ctrl-Z.
void fillHeader(Draw& draw, HeaderText& header) {
  header.fill('\0');
  header[0] = '[';
  const int length = static_cast<int>(draw.between(0, kHeaderCapacity - 2));
  for (int i = 1; i <= length; ++i) {
    char c;
    do {
      c = static_cast<char>(draw.between(1, 255));
    } while (c == '\n' || c == '\r' || c == 0x1A);
    header[i] = c;
  }
}

float interlace(Draw& draw) {
  switch (draw.between(0, 4)) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return -1e-7f;  // written "-0"
    case 3:
      return static_cast<float>(draw.between(-1000, 1000)) / 8;
    default:
      return draw.anyFiniteFloat();
  }
}

int64_t nearTwoTo24(Draw& draw) {
  const int64_t count = (int64_t{1} << 24) - draw.between(0, 4095);
  return draw.chance(20) ? -count : count;
}

ModeRecord sampleRecord(Draw& draw, Sample kind) {
  ModeRecord mode;
  fillHeader(draw, mode.header);
  mode.hSyncPolarity = polarity(draw);
  mode.vSyncPolarity = polarity(draw);
  mode.interlace = interlace(draw);
  int64_t* counts[] = {&mode.hDisp,      &mode.hFrontPorch, &mode.hSync,
                       &mode.hBackPorch, &mode.vDisp,       &mode.vFrontPorch,
                       &mode.vSync,      &mode.vBackPorch};
  switch (kind) {
    case Sample::kRealistic:
      mode.pixelClockKHz = draw.between(5000, 600000);
      mode.hDisp = 8 * draw.between(40, 320);
      mode.hFrontPorch = draw.chance(20) ? 1 : draw.between(1, 100);
      mode.hSync = draw.between(1, 300);
      mode.hBackPorch = draw.chance(20) ? 1 : draw.between(1, 400);
      mode.vDisp = draw.between(200, 1600);
      mode.vFrontPorch = draw.chance(20) ? 1 : draw.between(0, 40);
      mode.vSync = draw.between(1, 10);
      mode.vBackPorch = draw.chance(20) ? 1 : draw.between(1, 60);
      break;
    case Sample::kRandomCounts:
      mode.pixelClockKHz = 1 + draw.spread(24);
      for (int64_t* count : counts) {
        *count = draw.spread(22);
        if (draw.chance(10)) *count = -*count;
      }
      break;
    case Sample::kHighClock:
      mode.pixelClockKHz = draw.between(int64_t{1} << 21, int64_t{1} << 24);
      for (int64_t* count : counts) {
        *count = draw.chance(50) ? 1 : draw.spread(12);
      }
      break;
    case Sample::kNearTwoTo24:
      mode.pixelClockKHz =
          draw.chance(30) ? nearTwoTo24(draw) : 1 + draw.spread(24);
      for (int64_t* count : counts) {
        *count = draw.chance(50) ? nearTwoTo24(draw) : draw.spread(22);
      }
      break;
  }
  return mode;
}

// Every count small enough that its nearest single and the ones next to it
// all lie well within half a unit of it, and a line period to divide by.
bool isComfortable(const ModeRecord& mode) {
  const int64_t counts[] = {
      mode.pixelClockKHz, mode.hDisp,      mode.hFrontPorch,
      mode.hSync,         mode.hBackPorch, mode.vDisp,
      mode.vFrontPorch,   mode.vSync,      mode.vBackPorch};
  for (int64_t count : counts) {
    if (count > (int64_t{1} << 22) || count < -(int64_t{1} << 22)) {
      return false;
    }
  }
  return mode.pixelClockKHz != 0 &&
         mode.hDisp + mode.hFrontPorch + mode.hSync + mode.hBackPorch != 0;
}

TEST(DecodeTest, DecodedRecordsConvertBackToTheSameBytes) {
  constexpr int kRecordsPerKind = 50000;
  struct Kind {
    Sample sample;
    const char* name;
  };
  const Kind kinds[] = {{Sample::kRealistic, "realistic"},
                        {Sample::kRandomCounts, "random counts"},
                        {Sample::kHighClock, "clocks of 2 to 16 GHz"},
                        {Sample::kNearTwoTo24, "counts near 2^24"}};
  Draw draw(20261222);
  int failures = 0;
  for (const Kind& kind : kinds) {
    int refused = 0;
    for (int i = 0; i < kRecordsPerKind && failures < 5; ++i) {
      const ModeRecord mode = sampleRecord(draw, kind.sample);
      const std::string monitor = monitorText(mode);
      const Decoded result = decodeText(monitor);
      if (result.notDecoded != 0) {
        ++refused;
        if (isComfortable(mode)) {
          ++failures;
          ADD_FAILURE() << "not decoded: " << result.warnings << monitor;
        }
        continue;
      }
      const std::string back = convertText(result.timing);
      if (back != monitor) {
        ++failures;
        ADD_FAILURE() << "from\n"
                      << monitor << "through\n"
                      << result.timing << "back to\n"
                      << back;
      }
    }
    std::printf("%s: %d records, %d converted back, %d refused\n", kind.name,
                kRecordsPerKind, kRecordsPerKind - refused, refused);
  }
}

TEST(DecodeTest, RecordsNotDecodedGiveOneWarningEachAndTheWalkGoesOn) {
  ModeRecord mode;
  std::strcpy(mode.header.data(), "[good]");
  mode.pixelClockKHz = 25175;
  mode.hDisp = 640;
  mode.hSync = 96;
  mode.vDisp = 480;
  mode.vSync = 2;
  const std::string good = monitorText(mode);
  std::string missing = good;
  missing.erase(missing.find("V_SYNC "), std::strlen("V_SYNC     = 2\r\n"));
  std::string beyond = good;
  beyond.replace(beyond.find("= 640"), 5, "= 16777217");
  const Decoded result =
      decodeText("; made by hand\n" + good + missing + beyond + good);
  EXPECT_EQ(result.notDecoded, 2);
  EXPECT_EQ(result.warnings,
            "in.mon:16: warning: record has no V_SYNC line; \"[good]\" is "
            "not converted\n"
            "in.mon:29: warning: \"[good]\": the line frequency 0.002 kHz "
            "(25.175 MHz over 16777313 pixels) is no display's (1 to 2000 "
            "kHz); horizontal times in ns?\n"
            "in.mon:29: warning: \"[good]\": H_DISP = 16777217 lies beyond "
            "16777216, where single precision no longer holds every whole "
            "number; not converted\n");
  EXPECT_EQ(convertText(result.timing), good + good);
  // The two records are parted by one empty line.
  EXPECT_NE(result.timing.find("Interlace              = 0\n\n[good]\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vorelta
