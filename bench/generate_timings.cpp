// SPDX-License-Identifier: MIT
// Writes a seeded, reproducible timing file for benchmarks and for comparing
// the output of builds on different platforms:
//
//   generate_timings SEED COUNT [realistic|mixed] > timings.txt
//
// "realistic" (the default) gives records laid out like a monitor manual's
// table: the common modes with small variations, times in microseconds with
// three decimals. "mixed" adds random modes and clocks, more decimals,
// exponents and signs, values on the line after their "=", several "=" on a
// line, odd polarity characters, comment lines, and times near the halfway
// points of the rounding. Either way every record converts: no value fails
// to read and no record stops the arithmetic. Line ends are LF or CR LF,
// chosen per record. The text is formed with integers only, so it is the
// same on every platform.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/seeded_random.h"

namespace {

using Random = vorelta_test::SeededRandom;

struct Mode {
  const char* name;
  uint32_t clockKHz;
  uint32_t h[4];  // display, front porch, sync, back porch, in pixels
  uint32_t v[4];  // the same, in lines
  char hPolarity;
  char vPolarity;
};

constexpr Mode kModes[] = {
    {"640x480 @ 60 Hz", 25175, {640, 16, 96, 48}, {480, 10, 2, 33}, '-', '-'},
    {"640x480 @ 75 Hz", 31500, {640, 16, 64, 120}, {480, 1, 3, 16}, '-', '-'},
    {"800x600 @ 60 Hz", 40000, {800, 40, 128, 88}, {600, 1, 4, 23}, '+', '+'},
    {"1024x768 @ 60 Hz",
     65000,
     {1024, 24, 136, 160},
     {768, 3, 6, 29},
     '-',
     '-'},
    {"1024x768 @ 75 Hz", 78750, {1024, 16, 96, 176}, {768, 1, 3, 28}, '+', '+'},
    {"1280x720 @ 60 Hz",
     74250,
     {1280, 110, 40, 220},
     {720, 5, 5, 20},
     '+',
     '+'},
    {"1280x1024 @ 60 Hz",
     108000,
     {1280, 48, 112, 248},
     {1024, 1, 3, 38},
     '+',
     '+'},
    {"1600x1200 @ 60 Hz",
     162000,
     {1600, 64, 192, 304},
     {1200, 1, 3, 46},
     '+',
     '+'},
    {"1920x1080 @ 60 Hz",
     148500,
     {1920, 88, 44, 148},
     {1080, 4, 5, 36},
     '+',
     '+'},
};

// Decimal text of numerator / denominator rounded half up to `decimals`.
std::string decimal(uint64_t numerator, uint64_t denominator,
                    unsigned decimals) {
  uint64_t scale = 1;
  for (unsigned i = 0; i < decimals; ++i) scale *= 10;
  // Preconditions: numerator * scale * 2 stays below 2^64, which holds for
  // the counts, clocks and decimals used here.
  uint64_t scaled = (numerator * scale * 2 + denominator) / (denominator * 2);
  std::string text = std::to_string(scaled / scale);
  if (decimals > 0) {
    std::string fraction = std::to_string(scaled % scale);
    text += '.' + std::string(decimals - fraction.size(), '0') + fraction;
  }
  return text;
}

class RecordWriter {
 public:
  RecordWriter(std::string& out, bool crlf) : out_(out), crlf_(crlf) {}
  void line(const std::string& text) {
    out_ += text;
    out_ += crlf_ ? "\r\n" : "\n";
  }
  void field(const char* label, const std::string& value) {
    line(std::string(label) + " = " + value);
  }

 private:
  std::string& out_;
  bool crlf_;
};

struct Timing {
  uint32_t clockKHz;
  uint32_t h[4];
  uint32_t v[4];
  char hPolarity;
  char vPolarity;
};

Timing varied(const Mode& mode, Random& random) {
  Timing t{mode.clockKHz, {}, {}, mode.hPolarity, mode.vPolarity};
  for (int i = 0; i < 4; ++i) {
    t.h[i] = mode.h[i];
    t.v[i] = mode.v[i];
  }
  if (random.chance(50)) {
    t.clockKHz += static_cast<uint32_t>(random.between(0, 2000)) - 1000;
    t.h[1] += static_cast<uint32_t>(random.between(0, 8));
    t.v[3] += static_cast<uint32_t>(random.between(0, 4));
  }
  return t;
}

Timing randomTiming(Random& random) {
  Timing t{};
  t.clockKHz = static_cast<uint32_t>(random.between(5000, 600000));
  t.h[0] = static_cast<uint32_t>(random.between(1, 8192));
  for (int i = 1; i < 4; ++i) {
    t.h[i] = static_cast<uint32_t>(random.between(1, 600));
  }
  t.v[0] = static_cast<uint32_t>(random.between(1, 4096));
  for (int i = 1; i < 4; ++i) {
    t.v[i] = static_cast<uint32_t>(random.between(1, 100));
  }
  const char polarities[] = "+-+-?p0";
  t.hPolarity = polarities[random.between(0, 6)];
  t.vPolarity = polarities[random.between(0, 6)];
  return t;
}

// A time of `count` units of `unit` (a fraction of microseconds given as
// numerator and denominator), written as a manual would, or in the odd forms
// the reader also takes.
std::string timeText(uint64_t count, uint64_t unitNumerator,
                     uint64_t unitDenominator, bool odd, Random& random) {
  if (!odd) return decimal(count * unitNumerator, unitDenominator, 3);
  switch (random.between(0, 4)) {
    case 0:  // many decimals
      return decimal(count * unitNumerator, unitDenominator,
                     static_cast<unsigned>(random.between(4, 6)));
    case 1:  // near the halfway point between two counts
      return decimal((2 * count + 1) * unitNumerator, 2 * unitDenominator,
                     static_cast<unsigned>(random.between(3, 6)));
    case 2:  // in nanoseconds, with an exponent
      return decimal(count * unitNumerator * 1000, unitDenominator, 0) +
             (random.chance(50) ? "e-3" : "E-03");
    case 3:  // a sign and a unit after the value
      // Appended, not "+" + ...: g++ 12 warns (-Wrestrict) on the inlined
      // insert of a literal in front of a temporary string.
      return std::string("+")
          .append(decimal(count * unitNumerator, unitDenominator, 3))
          .append("us");
    default:  // one decimal only
      return decimal(count * unitNumerator, unitDenominator, 1);
  }
}

void writeRecord(std::string& out, const char* name, const Timing& t, bool odd,
                 Random& random) {
  RecordWriter w(out, random.chance(50));
  const uint64_t hTotal = t.h[0] + t.h[1] + t.h[2] + t.h[3];
  const uint64_t vTotal = t.v[0] + t.v[1] + t.v[2] + t.v[3];
  // One pixel lasts 1000 / clockKHz us; one line hTotal times that.
  const uint64_t pixel = 1000;
  const uint64_t line = hTotal * 1000;
  auto h = [&](int i) {
    return timeText(t.h[i], pixel, t.clockKHz, odd, random);
  };
  auto v = [&](int i) {
    return timeText(t.v[i], line, t.clockKHz, odd, random);
  };

  w.line(std::string("[") + name + "]");
  w.field("Pixel clock (MHz)     ", decimal(t.clockKHz, 1000, 3));
  w.field("Horizontal frequency  ", decimal(t.clockKHz, hTotal, 3) + " kHz");
  w.field("Vertical frequency    ",
          decimal(t.clockKHz * uint64_t{1000}, hTotal * vTotal, 2) + " Hz");
  w.field("Line period (us)      ", decimal(line, t.clockKHz, odd ? 6 : 3));
  if (odd && random.chance(20)) {
    w.line("H display (us)         =");  // the value on the next line
    w.line("    " + h(0));
  } else {
    w.field("H display (us)        ", h(0));
  }
  w.field("H blanking (us)       ",
          decimal((hTotal - t.h[0]) * pixel, t.clockKHz, 3));
  if (odd && random.chance(20)) {  // two values on one line
    w.line("H front porch, sync (us) = " + h(1) + "  = " + h(2));
  } else {
    w.field("H front porch (us)    ", h(1));
    w.field("H sync width (us)     ", h(2));
  }
  w.field("H back porch (us)     ", h(3));
  w.field("H sync polarity       ", std::string(1, t.hPolarity));
  w.field("V total (lines)       ", std::to_string(vTotal));
  w.field("V display (us)        ", v(0));
  w.field("V blanking (us)       ",
          decimal((vTotal - t.v[0]) * line, t.clockKHz, 3));
  w.field("V front porch (us)    ", v(1));
  w.field("V sync width (us)     ", v(2));
  w.field("V back porch (us)     ", v(3));
  w.field("V sync polarity       ", std::string(1, t.vPolarity));
  w.field("Interlace             ", odd && random.chance(10) ? "0.5" : "0");
  if (odd && random.chance(20)) w.line("; a comment line between records");
  w.line("");
}

int usage() {
  std::fputs("usage: generate_timings SEED COUNT [realistic|mixed]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return usage();
  char* end = nullptr;
  const uint64_t seed = std::strtoull(argv[1], &end, 10);
  if (*end != '\0') return usage();
  const uint64_t count = std::strtoull(argv[2], &end, 10);
  if (*end != '\0') return usage();
  const bool mixed = argc == 4 && std::strcmp(argv[3], "mixed") == 0;
  if (argc == 4 && !mixed && std::strcmp(argv[3], "realistic") != 0) {
    return usage();
  }

  Random random(seed);
  std::string out = "Generated display timings, one record per mode.\n\n";
  for (uint64_t i = 0; i < count; ++i) {
    if (mixed && random.chance(40)) {
      std::string name = "random mode " + std::to_string(i);
      writeRecord(out, name.c_str(), randomTiming(random), true, random);
    } else {
      const Mode& mode = kModes[random.between(0, std::size(kModes) - 1)];
      writeRecord(out, mode.name, varied(mode, random),
                  mixed && random.chance(30), random);
    }
    if (out.size() >= (1 << 16) || i + 1 == count) {
      if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
        std::perror("generate_timings");
        return 1;
      }
      out.clear();
    }
  }
  if (std::fflush(stdout) != 0) {
    std::perror("generate_timings");
    return 1;
  }
  return 0;
}
