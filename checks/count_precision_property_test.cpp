// SPDX-License-Identifier: MIT
// Generated display modes, written as a manual prints them (the clock in
// MHz to the kHz, every time at 1 to 5 decimals) and converted: no count may
// differ from the mode's own without a word, and no record whose digits fix
// every count may draw one. The number of modes comes from
// VORELTA_PROPERTY_MODES (a small sample when it is not set); each is written
// at every number of decimals.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "checks/count_precision.h"
#include "tests/support/seeded_random.h"
#include "text/input_stream.h"
#include "timing/arithmetic.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

constexpr uint64_t kDefaultModes = 3000;
constexpr int kMostDecimals = 5;

using Random = vorelta_test::SeededRandom;

struct Mode {
  uint64_t clockKHz;
  std::array<uint64_t, 4> h;  // display, front porch, sync, back porch
  std::array<uint64_t, 4> v;
  uint64_t hTotal() const { return h[0] + h[1] + h[2] + h[3]; }
};

// Clocks of 25 MHz to 1.2 GHz, porches of 1 to 300 pixels and lines, a
// fifth of the vertical porches up to 4,000 lines.
Mode randomMode(Random& random) {
  Mode m;
  m.clockKHz = random.between(25'000, 1'200'000);
  m.h[0] = random.between(320, 7680);
  m.v[0] = random.between(1, 4000);
  for (int i = 1; i < 4; ++i) {
    m.h[i] = random.between(1, 300);
    m.v[i] = random.between(1, random.between(0, 4) == 0 ? 4000 : 300);
  }
  return m;
}

// numerator / denominator rounded half up to `decimals` decimals.
std::string decimal(uint64_t numerator, uint64_t denominator, int decimals) {
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const uint64_t scaled =
      (numerator * scale * 2 + denominator) / (denominator * 2);
  std::string fraction = std::to_string(scaled % scale);
  return std::to_string(scaled / scale) + "." +
         std::string(static_cast<size_t>(decimals) - fraction.size(), '0') +
         fraction;
}

float readValue(const std::string& text) {
  InputStream in = InputStream::fromText(text);
  float value = 0;
  readReal(in, value);
  return value;
}

// What a record of the mode written at `decimals` gives.
struct Written {
  std::array<std::string, kModeValueCount> texts;
  WrittenTiming timing;
  ConvertedCounts converted;
};

Written write(const Mode& m, int decimals) {
  Written w;
  const uint64_t line = m.hTotal() * 1000;
  w.texts[0] = decimal(m.clockKHz, 1000, 3);  // in kHz, exactly
  w.texts[1] = decimal(line, m.clockKHz, decimals);
  for (int i = 0; i < 4; ++i) {
    w.texts[2 + i] = decimal(m.h[i] * 1000, m.clockKHz, decimals);
    w.texts[6 + i] = decimal(m.v[i] * line, m.clockKHz, decimals);
  }
  std::array<float, kModeValueCount> values{};
  for (int i = 0; i < kModeValueCount; ++i) {
    w.timing.values[i] = writtenNumberOf(w.texts[i]);
    values[i] = readValue(w.texts[i]);
  }
  for (int i = 0; i < 4; ++i) {
    w.converted.horizontal[i] = horizontalCount(values[2 + i], values[0]);
    w.converted.vertical[i] = verticalCount(values[6 + i], values[1]);
  }
  return w;
}

// An oracle apart from the unit: in doubles, whether the digits clearly fix
// every count to the mode's own (the bounds more than a millionth of a
// count inside the neighbours). Records too near to tell are left out.
enum class Oracle { kFixed, kOpen, kTooNear };

Oracle fixesEveryCount(const Mode& m, const Written& w) {
  constexpr double kNear = 1e-6;
  auto bounds = [&](int i) {
    const double value = std::stod(w.texts[i]);
    const double half =
        0.5 * std::pow(10.0, -static_cast<double>(w.texts[i].size() -
                                                  w.texts[i].find('.') - 1));
    return std::array<double, 2>{value - half, value + half};
  };
  Oracle verdict = Oracle::kFixed;
  auto judge = [&](double low, double high, uint64_t count) {
    const auto n = static_cast<double>(count);
    if (low > n - 1 + kNear && high < n + 1 - kNear) return;
    if (low < n - 1 - kNear || high > n + 1 + kNear) {
      if (verdict == Oracle::kFixed) verdict = Oracle::kOpen;
    } else {
      verdict = Oracle::kTooNear;
    }
  };
  // The line period within a whole unit of its last digit.
  auto line = bounds(1);
  const double half = (line[1] - line[0]) / 2;
  line = {line[0] - half, line[1] + half};
  const double clock = std::stod(w.texts[0]);
  for (int i = 0; i < 4; ++i) {
    const auto t = bounds(2 + i);
    judge(t[0] * clock, t[1] * clock, m.h[i]);
  }
  if (verdict != Oracle::kFixed) return verdict;
  const auto pixels = static_cast<double>(m.hTotal());
  const double shortest = std::max(line[0], pixels / clock);
  const double longest = std::min(line[1], pixels / clock);
  for (int i = 0; i < 4; ++i) {
    const auto t = bounds(6 + i);
    judge(t[0] / longest, t[1] / shortest, m.v[i]);
  }
  return verdict;
}

struct Figures {
  uint64_t records = 0;
  uint64_t exact = 0;
  uint64_t warned = 0;
  uint64_t wrong = 0;
  uint64_t wrongWithoutWarning = 0;
  uint64_t wrongExactAsWritten = 0;
  uint64_t fixedByDigits = 0;
  uint64_t falseAlarms = 0;
  uint64_t tooNear = 0;
};

bool listed(const PrecisionFindings& findings, ModeValue value) {
  for (int i = 0; i < findings.openCount; ++i) {
    if (findings.open[i].value == value) return true;
  }
  return false;
}

void weigh(const Mode& m, int decimals, Figures& figures) {
  const Written w = write(m, decimals);
  const PrecisionFindings findings = weighCounts(w.timing, w.converted);
  ++figures.records;
  figures.exact += findings.exact;
  const bool warned = findings.openCount > 0 || findings.lineTotal;
  figures.warned += warned;
  // The quick pass that the checks take first clears no record that the
  // weighing warns of.
  if (plainlyFixed(w.timing, w.converted) && warned) {
    ADD_FAILURE() << "plainly fixed, but weighed with a warning: " << w.texts[0]
                  << " MHz, " << decimals << " decimals";
  }
  bool wrong = false;
  bool silent = false;
  for (int i = 0; i < 4; ++i) {
    const bool hWrong =
        w.converted.horizontal[i] != static_cast<int64_t>(m.h[i]);
    const bool vWrong = w.converted.vertical[i] != static_cast<int64_t>(m.v[i]);
    wrong = wrong || hWrong || vWrong;
    silent = silent || (hWrong && !listed(findings, kHorizontalTimes[i])) ||
             (vWrong && !listed(findings, kVerticalTimes[i]));
  }
  figures.wrong += wrong;
  if (silent && findings.exact) {
    ++figures.wrongExactAsWritten;
  } else if (silent) {
    ++figures.wrongWithoutWarning;
    std::cout << "wrong without a word:";
    for (const std::string& text : w.texts) std::cout << " " << text;
    std::cout << "\n";
  }
  switch (fixesEveryCount(m, w)) {
    case Oracle::kFixed:
      if (wrong) break;  // the converter's own rounding: a right warning
      ++figures.fixedByDigits;
      figures.falseAlarms += warned;
      break;
    case Oracle::kOpen:
      break;
    case Oracle::kTooNear:
      ++figures.tooNear;
      break;
  }
}

uint64_t modesToGenerate() {
  const char* asked = std::getenv("VORELTA_PROPERTY_MODES");
  return asked ? std::strtoull(asked, nullptr, 10) : kDefaultModes;
}

TEST(CountPrecisionPropertyTest, NoWrongCountWithoutAWordAndNoFalseAlarm) {
  std::array<Figures, kMostDecimals + 1> figures{};
  Random random(20261224);
  const uint64_t modes = modesToGenerate();
  for (uint64_t i = 0; i < modes; ++i) {
    const Mode m = randomMode(random);
    for (int decimals = 1; decimals <= kMostDecimals; ++decimals) {
      weigh(m, decimals, figures[decimals]);
    }
  }
  std::cout << "modes: " << modes << "\n"
            << "decimals records exact warned wrong wrong-silent "
               "wrong-exact-as-written fixed-by-digits false-alarms "
               "too-near\n";
  for (int decimals = 1; decimals <= kMostDecimals; ++decimals) {
    const Figures& f = figures[decimals];
    std::cout << decimals << " " << f.records << " " << f.exact << " "
              << f.warned << " " << f.wrong << " " << f.wrongWithoutWarning
              << " " << f.wrongExactAsWritten << " " << f.fixedByDigits << " "
              << f.falseAlarms << " " << f.tooNear << "\n";
    EXPECT_EQ(f.wrongWithoutWarning, 0u) << decimals << " decimals";
    EXPECT_EQ(f.falseAlarms, 0u) << decimals << " decimals";
  }
}

}  // namespace
}  // namespace vorelta
