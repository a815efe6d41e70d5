// SPDX-License-Identifier: MIT
#include "checks/count_precision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace vorelta {
namespace {

// Counts beyond this are not weighed: no display comes near them, and the
// doubles that find the candidates stay exact to far below one count.
constexpr double kLargestWeighedCount = 0x1p40;
// kLargestWeighedExponent keeps the products below within Wide.
// The doubles below are within a few roundings of the exact bounds; a bound
// this much (relatively) away from every integer is decided by them alone.
constexpr double kDoubleMargin = 1e-12;

// Unsigned integers of up to 512 bits, enough for the products of two
// 61-bit factors, a count, a line and 10^80: only multiplication and
// comparison, for the rare bound that lies too near an integer for doubles.
class Wide {
 public:
  explicit Wide(uint64_t value) {
    limbs_[0] = static_cast<uint32_t>(value);
    limbs_[1] = static_cast<uint32_t>(value >> 32);
  }

  void multiply(uint64_t factor) {
    Wide low = *this;
    low.multiplySmall(static_cast<uint32_t>(factor));
    multiplySmall(static_cast<uint32_t>(factor >> 32));
    shiftUpOneLimb();
    add(low);
  }

  void multiplyByPowerOfTen(int exponent) {
    constexpr uint32_t kBillion = 1'000'000'000;
    for (; exponent >= 9; exponent -= 9) multiplySmall(kBillion);
    uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 10;
    multiplySmall(rest);
  }

  // -1, 0 or 1 as a is below, equal to or above b.
  friend int compare(const Wide& a, const Wide& b) {
    for (int i = kLimbs - 1; i >= 0; --i) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  static constexpr int kLimbs = 16;

  void multiplySmall(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs_) {
      const uint64_t product = uint64_t{limb} * factor + carry;
      limb = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
  }

  void shiftUpOneLimb() {
    for (int i = kLimbs - 1; i > 0; --i) limbs_[i] = limbs_[i - 1];
    limbs_[0] = 0;
  }

  void add(const Wide& other) {
    uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const uint64_t sum = uint64_t{limbs_[i]} + other.limbs_[i] + carry;
      limbs_[i] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
  }

  std::array<uint32_t, kLimbs> limbs_{};
};

// A bound: numerator[0] x numerator[1] x 10^exponent over denominator[0] x
// denominator[1], every factor below 2^62 and the denominator not zero.
struct Ratio {
  uint64_t numerator[2];
  uint64_t denominator[2];
  int exponent;
};

// 10^exponent within a rounding or two (exact from 10^0 to 10^22).
double powerOfTen(int exponent) {
  static constexpr double kPowers[] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  static constexpr double kTenths[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,
                                       1e-6,  1e-7,  1e-8,  1e-9,  1e-10, 1e-11,
                                       1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17,
                                       1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
  const int magnitude = std::abs(exponent);
  if (magnitude <= 22) {
    return exponent < 0 ? kTenths[magnitude] : kPowers[magnitude];
  }
  double power = kPowers[22];
  for (int i = 22; i < magnitude; ++i) power *= 10;
  return exponent < 0 ? 1 / power : power;
}

// A factor as a double; below 2^62, it converts as a signed integer, in
// one instruction.
double real(uint64_t factor) {
  return static_cast<double>(static_cast<int64_t>(factor));
}

// The ratio within a few roundings.
double approximate(const Ratio& r) {
  return real(r.numerator[0]) * real(r.numerator[1]) * powerOfTen(r.exponent) /
         (real(r.denominator[0]) * real(r.denominator[1]));
}

// The same for two ratios of one denominator and exponent, sharing the
// scale.
void approximateBoth(const Ratio& low, const Ratio& high, double& from,
                     double& to) {
  if (low.exponent != high.exponent ||
      low.denominator[0] != high.denominator[0] ||
      low.denominator[1] != high.denominator[1]) {
    from = approximate(low);
    to = approximate(high);
    return;
  }
  const double scale = powerOfTen(low.exponent) /
                       (real(low.denominator[0]) * real(low.denominator[1]));
  from = real(low.numerator[0]) * real(low.numerator[1]) * scale;
  to = real(high.numerator[0]) * real(high.numerator[1]) * scale;
}

// -1, 0 or 1 as the count n (not negative) is below, equal to or above r.
int compareExactly(int64_t n, const Ratio& r) {
  Wide left(static_cast<uint64_t>(n));
  left.multiply(r.denominator[0]);
  left.multiply(r.denominator[1]);
  Wide right(r.numerator[0]);
  right.multiply(r.numerator[1]);
  if (r.exponent < 0) {
    left.multiplyByPowerOfTen(-r.exponent);
  } else {
    right.multiplyByPowerOfTen(r.exponent);
  }
  return compare(left, right);
}

// The bounds lie from 0 up to kLargestWeighedCount: a conversion to an
// integer is their floor.
int64_t floorOf(double value) { return static_cast<int64_t>(value); }

bool nearAnInteger(double value) {
  const double fraction = value - static_cast<double>(floorOf(value));
  const double margin = value * kDoubleMargin;
  return fraction <= margin || 1 - fraction <= margin;
}

// The least count not below r.
int64_t lowestAtLeast(const Ratio& r, double approximation) {
  if (!nearAnInteger(approximation)) return floorOf(approximation) + 1;
  const auto nearest = static_cast<int64_t>(std::llround(approximation));
  return compareExactly(nearest, r) >= 0 ? nearest : nearest + 1;
}

// The greatest count not above r.
int64_t highestAtMost(const Ratio& r, double approximation) {
  if (!nearAnInteger(approximation)) return floorOf(approximation);
  const auto nearest = static_cast<int64_t>(std::llround(approximation));
  return compareExactly(nearest, r) <= 0 ? nearest : nearest - 1;
}

std::optional<CountRange> rangeBetween(const Ratio& low, const Ratio& high) {
  CountRange range;
  approximateBoth(low, high, range.from, range.to);
  if (!(range.to < kLargestWeighedCount) || !(range.from >= 0)) {
    return std::nullopt;
  }
  range.lowest = lowestAtLeast(low, range.from);
  range.highest = highestAtMost(high, range.to);
  return range;
}

bool isZero(const WrittenNumber& n) { return n.digits == 0; }
bool isPositive(const WrittenNumber& n) { return !n.negative && !isZero(n); }

// Twice the number, less or more one unit of its last place: the bounds of
// what it stands for, in halves of that unit. A zero's lower bound is zero,
// as no time is negative.
uint64_t twiceBelow(const WrittenNumber& n) {
  return n.digits == 0 ? 0 : 2 * n.digits - 1;
}
uint64_t twiceAbove(const WrittenNumber& n) { return 2 * n.digits + 1; }

// The same for a line period, within a whole unit of its last digit: it is
// often worked out from a rounded line frequency and then rounded again
// (1 / 35.522 kHz = 28.1516 us, written 28.152, for a line of 28.1514).
uint64_t twiceBelowLine(const WrittenNumber& n) {
  return n.digits > 1 ? 2 * n.digits - 2 : twiceBelow(n);
}
uint64_t twiceAboveLine(const WrittenNumber& n) { return 2 * n.digits + 2; }

bool isTime(const WrittenNumber& n) { return !n.negative || isZero(n); }

// Whether `r` is the whole number `n`, exactly.
bool isExactly(const Ratio& r, int64_t& n) {
  const double value = approximate(r);
  if (!(value < kLargestWeighedCount)) return false;
  n = static_cast<int64_t>(std::llround(value));
  if (std::fabs(value - static_cast<double>(n)) > 1e-6) return false;
  return compareExactly(n, r) == 0;
}

// The counts of a record whose every value is exact (see
// PrecisionFindings::exact), in the order of kHorizontalTimes and then
// kVerticalTimes; nothing for any other record.
std::optional<std::array<int64_t, 8>> exactCounts(const WrittenTiming& w,
                                                  bool inLines) {
  const WrittenNumber& clock = *w[ModeValue::kPixelClock];
  const WrittenNumber& line = *w[ModeValue::kLinePeriod];
  std::array<int64_t, 8> counts{};
  int64_t total = 0;
  for (int i = 0; i < 4; ++i) {
    const WrittenNumber& t = *w[kHorizontalTimes[i]];
    if (!isTime(t)) return std::nullopt;
    if (!isExactly(
            {{t.digits, clock.digits}, {1, 1}, t.exponent + clock.exponent},
            counts[i])) {
      return std::nullopt;
    }
    total += counts[i];
  }
  int64_t lineCount = 0;
  if (!inLines && (!isExactly({{line.digits, clock.digits},
                               {1, 1},
                               line.exponent + clock.exponent},
                              lineCount) ||
                   lineCount != total)) {
    return std::nullopt;
  }
  for (int i = 0; i < 4; ++i) {
    const WrittenNumber& t = *w[kVerticalTimes[i]];
    if (!isTime(t)) return std::nullopt;
    const Ratio count = inLines ? Ratio{{t.digits, 1}, {1, 1}, t.exponent}
                                : Ratio{{t.digits, 1},
                                        {line.digits, 1},
                                        t.exponent - line.exponent};
    if (!isExactly(count, counts[4 + i])) return std::nullopt;
  }
  return counts;
}

bool everyValueWeighed(const WrittenTiming& w) {
  return std::all_of(w.values.begin(), w.values.end(),
                     [](const auto& value) { return value.has_value(); });
}

// The least number of decimals from `after` + 1 on (at most 12) at which the
// width that `widthAt` gives is below one count, whatever the true value;
// 0 when none is.
template <typename Width>
int decimalsBelowOneCount(int after, Width widthAt) {
  constexpr int kMostDecimals = 12;
  for (int decimals = after + 1; decimals <= kMostDecimals; ++decimals) {
    if (widthAt(powerOfTen(-decimals)) < 1) return decimals;
  }
  return 0;
}

double valueOf(const WrittenNumber& n) {
  return static_cast<double>(n.digits) * powerOfTen(n.exponent);
}

int horizontalDecimalsToSettle(const WrittenNumber& time,
                               const WrittenNumber& clock) {
  const double c = valueOf(clock);
  return decimalsBelowOneCount(decimalsOf(time),
                               [&](double unit) { return unit * c; });
}

int verticalDecimalsToSettle(const WrittenNumber& time,
                             const WrittenNumber& line,
                             const ImpliedLine* implied) {
  const double lines = valueOf(time) / valueOf(line);
  const double l = valueOf(line);
  const int after = std::max(decimalsOf(time), decimalsOf(line));
  // Over the line the horizontal counts make, only the time's own digits
  // count; over the written one, the line period's too.
  return decimalsBelowOneCount(after, [&](double unit) {
    return (implied ? 0 : lines * unit / l) + unit / l;
  });
}

bool overlap(const CountRange& a, const CountRange& b) {
  return a.lowest <= b.highest && b.lowest <= a.highest &&
         a.lowest <= a.highest && b.lowest <= b.highest;
}

// `decimalsToSettle` is asked only for a count that is open.
template <typename Decimals>
void noteIfOpen(PrecisionFindings& findings, ModeValue value,
                const CountRange& possible, int64_t converted,
                Decimals decimalsToSettle) {
  if (possible.fixed() && possible.lowest == converted) return;
  findings.open[findings.openCount++] = {value, possible, converted,
                                         decimalsToSettle()};
}

void weighExactRecord(const std::array<int64_t, 8>& counts,
                      const ConvertedCounts& converted,
                      PrecisionFindings& findings) {
  findings.exact = true;
  for (int i = 0; i < 8; ++i) {
    const std::optional<int64_t> made =
        i < 4 ? converted.horizontal[i] : converted.vertical[i - 4];
    if (!made) continue;
    const auto count = static_cast<double>(counts[i]);
    noteIfOpen(findings, i < 4 ? kHorizontalTimes[i] : kVerticalTimes[i - 4],
               {counts[i], counts[i], count, count}, *made, [] { return 0; });
  }
}

// Whether a range that no whole number fits holds a half: the porches of
// an interlaced mode may be half a line. Only a choice of what to tell.
bool holdsHalfLine(const CountRange& range) {
  return range.empty() && std::floor(2 * range.to) >= std::ceil(2 * range.from);
}

// A vertical value given in lines: the whole numbers within half a unit.
std::optional<CountRange> wholeLines(const WrittenNumber& time) {
  return rangeBetween({{twiceBelow(time), 1}, {2, 1}, time.exponent},
                      {{twiceAbove(time), 1}, {2, 1}, time.exponent});
}

// The quick pass, in whole numbers. Each interval of counts is (a - h) / q
// to (a + h) / q for whole numbers a, h and q, and each test compares whole
// numbers exactly. The tests are strict where the exact weighing's are
// not, so that a bound that falls on a whole number leaves the record to
// the weighing. The pass takes a record whose values are all positive,
// with digits of at most 2^31 and exponents from -6 to 0, and whose counts
// are below 2^20: then each product below stays under 2^64, or is tested
// against a largest factor first.
constexpr uint64_t kQuickDigits = uint64_t{1} << 31;
constexpr int kQuickDecimals = 6;
constexpr uint64_t kQuickCount = uint64_t{1} << 20;

// 10^k for the k of two values together, 0 to 12.
constexpr std::array<uint64_t, 2 * kQuickDecimals + 1> kPowersOfTen = [] {
  std::array<uint64_t, 2 * kQuickDecimals + 1> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// 2 x 10^k, the denominator of a horizontal count's bounds.
constexpr std::array<uint64_t, 2 * kQuickDecimals + 1> kTwicePowersOfTen = [] {
  std::array<uint64_t, 2 * kQuickDecimals + 1> twice{};
  for (size_t k = 0; k < twice.size(); ++k) twice[k] = 2 * kPowersOfTen[k];
  return twice;
}();

// The largest x for which x 10^k stays below 2^62.
constexpr std::array<uint64_t, 2 * kQuickDecimals + 1> kLargestFactors = [] {
  std::array<uint64_t, 2 * kQuickDecimals + 1> factors{};
  for (size_t k = 0; k < factors.size(); ++k) {
    factors[k] = (uint64_t{1} << 62) / kPowersOfTen[k];
  }
  return factors;
}();

// A vertical time over the written line period, by the time's exponent
// less the line's, from -6 to 6 (the index less 6): the power of ten goes
// to the time where it is positive, to the count where it is negative.
struct LineScales {
  uint64_t time = 1;
  uint64_t count = 1;
};
constexpr std::array<LineScales, 2 * kQuickDecimals + 1> kLineScales = [] {
  std::array<LineScales, 2 * kQuickDecimals + 1> scales{};
  for (int k = -kQuickDecimals; k <= kQuickDecimals; ++k) {
    scales[k + kQuickDecimals] = {kPowersOfTen[k > 0 ? k : 0],
                                  kPowersOfTen[k < 0 ? -k : 0]};
  }
  return scales;
}();

uint64_t distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

// Whether 0 < x < limit, in one comparison: 0 wraps to the largest.
bool strictlyWithin(uint64_t x, uint64_t limit) { return x - 1 < limit - 1; }

// Whether n, given as nq = n q, is the one whole number from (a - h) / q to
// (a + h) / q, an interval no wider than a count (2h <= q): n lies within
// h / q of a / q, that is, a + h - nq from 0 to 2h (a negative one wraps
// beyond), and its neighbours lie beyond then. A wider interval is left to
// the weighing.
bool fixesOnly(uint64_t a, uint64_t h, uint64_t q, uint64_t nq) {
  return 2 * h <= q && strictlyWithin(a + h - nq, 2 * h);
}

// Whether every value is one the pass takes (see above), gathered over the
// ten without a branch: the digits less one (0 wraps to the largest), and
// the exponents as unsigned decimals (a positive one counts as very many).
// `at` gives the value of each ModeValue, where it is kept.
template <class At>
bool quicklyWeighed(At at) {
  uint64_t digitsBelow = 0;
  uint32_t decimals = 0;
  bool negative = false;
  for (int i = 0; i < kModeValueCount; ++i) {
    const auto& n = at(static_cast<ModeValue>(i));
    digitsBelow |= n.digits - 1;
    decimals = std::max(decimals, -static_cast<uint32_t>(n.exponent));
    negative |= n.negative;
  }
  return (digitsBelow < kQuickDigits) & (decimals <= kQuickDecimals) &
         !negative;
}

// Whether the count m of a vertical time over the written line period is
// fixed: the lines from (time - half a unit) / (line + a unit) to (time +
// half a unit) / (line - a unit), that is, with the digits t and L, from
// (2t - 1) / (2L + 2) to (2t + 1) / (2L - 2) times 10^(e_t - e_L), the
// power going to the side it multiplies, lie above m - 1, around m and
// below m + 1. Preconditions: both values taken by the pass, L >= 2, and
// (m + 1) (2L + 2) at most kLargestFactors[6].
template <class Number>
bool fixedOverWrittenLine(const Number& time, const Number& line, uint64_t m) {
  const LineScales& s =
      kLineScales[time.exponent - line.exponent + kQuickDecimals];
  const uint64_t twice = 2 * time.digits * s.time;
  const uint64_t below = (2 * line.digits + 2) * s.count;
  const uint64_t above = (2 * line.digits - 2) * s.count;
  // (m - 1) below < 2t - 1 < m below, and m above < 2t + 1 < (m + 1) above.
  const bool lowFits =
      strictlyWithin(twice - s.time + below - m * below, below);
  const bool highFits = strictlyWithin(twice + s.time - m * above, above);
  return lowFits && highFits;
}

// The counts where the converter leaves them, in the order of
// kHorizontalTimes and kVerticalTimes.
constexpr int64_t ModeRecord::*kHorizontalCounts[] = {
    &ModeRecord::hDisp, &ModeRecord::hFrontPorch, &ModeRecord::hSync,
    &ModeRecord::hBackPorch};
constexpr std::optional<int64_t> VerticalCounts::*kVerticalCounts[] = {
    &VerticalCounts::display, &VerticalCounts::frontPorch,
    &VerticalCounts::sync, &VerticalCounts::backPorch};

// The quick pass over the ten values, each given by `at` where it is kept
// (a WrittenNumber or a NumberRead: what counts is its digits, exponent
// and sign).
template <class At>
bool plainlyFixedAt(At at, const ModeRecord& mode,
                    const VerticalCounts& verticalCounts) {
  if (!quicklyWeighed(at)) return false;
  const auto& clock = at(ModeValue::kPixelClock);
  const auto& line = at(ModeValue::kLinePeriod);
  // A line period of 1 may give the vertical values in lines, and one of
  // digit 1 is taken within half a unit below: the exact pass decides.
  if (line.digits <= 1 || line.digits == kPowersOfTen[-line.exponent]) {
    return false;
  }
  // Every count below kQuickCount (a negative one is a large unsigned one),
  // and the vertical ones small enough for the line period's digits.
  uint64_t horizontal = 0;
  uint64_t vertical = 0;
  for (int i = 0; i < 4; ++i) {
    const std::optional<int64_t>& count = verticalCounts.*kVerticalCounts[i];
    if (!count) return false;
    horizontal |= static_cast<uint64_t>(mode.*kHorizontalCounts[i]);
    vertical |= static_cast<uint64_t>(*count);
  }
  if ((horizontal | vertical) >= kQuickCount ||
      (vertical + 1) * (2 * line.digits + 2) >
          kLargestFactors[kQuickDecimals]) {
    return false;
  }
  const uint64_t c = clock.digits;
  // Each horizontal count n: time x clock, within half a unit of the time,
  // is from (2t - 1) c to (2t + 1) c over 2 x 10^k, with the time's digits
  // t, the clock's c, and k the decimals of the two together.
  const uint64_t* const twicePowers = &kTwicePowersOfTen[-clock.exponent];
  uint64_t pixels = 0;
  for (int i = 0; i < 4; ++i) {
    const auto& t = at(kHorizontalTimes[i]);
    const auto n = static_cast<uint64_t>(mode.*kHorizontalCounts[i]);
    const uint64_t q = twicePowers[-t.exponent];
    if (!fixesOnly(2 * t.digits * c, c, q, n * q)) return false;
    pixels += n;
  }
  // The line total: line period x clock, within a whole unit of the line
  // period, holds the pixels: L c lies within c of pixels x 10^k.
  const uint64_t lineScale = kPowersOfTen[-(line.exponent + clock.exponent)];
  if (pixels == 0 || !(distance(line.digits * c, pixels * lineScale) < c)) {
    return false;
  }
  // Each vertical count m. The line the horizontal counts make lies within
  // a unit of the written line period (the line total above), so a count
  // that the written line period fixes is fixed over that line too, or no
  // whole number fits over it and the written one decides. Manuals work the
  // vertical times out from the written line period, so that is tried
  // first. Otherwise, over the line the horizontal counts make: time x
  // clock / pixels is from (2t - 1) c to (2t + 1) c over 2 pixels 10^k.
  for (int i = 0; i < 4; ++i) {
    const auto& t = at(kVerticalTimes[i]);
    const auto m = static_cast<uint64_t>(*(verticalCounts.*kVerticalCounts[i]));
    if (fixedOverWrittenLine(t, line, m)) continue;
    const int k = -(t.exponent + clock.exponent);
    if ((m + 1) * pixels > kLargestFactors[k]) return false;
    const uint64_t q = 2 * pixels * kPowersOfTen[k];
    if (!fixesOnly(2 * t.digits * c, c, q, m * q)) return false;
  }
  return true;
}

}  // namespace

bool plainlyFixed(const WrittenTiming& w, const ConvertedCounts& converted) {
  for (const std::optional<WrittenNumber>& value : w.values) {
    if (!value) return false;
  }
  ModeRecord mode;
  mode.hDisp = converted.horizontal[0];
  mode.hFrontPorch = converted.horizontal[1];
  mode.hSync = converted.horizontal[2];
  mode.hBackPorch = converted.horizontal[3];
  const auto& [display, frontPorch, sync, backPorch] = converted.vertical;
  return plainlyFixedAt(
      [&w](ModeValue value) -> const WrittenNumber& { return *w[value]; }, mode,
      {display, frontPorch, sync, backPorch});
}

bool plainlyFixed(const ScannedNumbers& numbers, const ModeRecord& mode,
                  const VerticalCounts& vertical) {
  return plainlyFixedAt(
      [&numbers](ModeValue value) -> const NumberRead& {
        return numbers[kEqualsSignOf[static_cast<int>(value)] - 1];
      },
      mode, vertical);
}

std::optional<WrittenNumber> writtenNumberOf(std::string_view text) {
  const char* next = text.data();
  const char* const end = next + text.size();
  auto digitAt = [&](const char* at) {
    return at != end ? static_cast<unsigned>(*at - '0') : 10u;
  };
  WrittenNumber number;
  if (next != end && (*next == '+' || *next == '-')) {
    number.negative = *next == '-';
    ++next;
  }
  int significant = 0;
  int fractionDigits = 0;
  const char* const digitsStart = next;
  // The digits from `next` on into number.digits, leading zeros skipped.
  auto takeDigits = [&](bool fraction) {
    for (unsigned digit; (digit = digitAt(next)) < 10; ++next) {
      fractionDigits += fraction;
      if (number.digits == 0 && digit == 0) continue;
      if (++significant > kMostWeighedDigits) return false;
      number.digits = number.digits * 10 + digit;
    }
    return true;
  };
  if (!takeDigits(false)) return std::nullopt;
  bool anyDigit = next != digitsStart;
  if (next != end && *next == '.') {
    ++next;
    const char* const fractionStart = next;
    if (!takeDigits(true)) return std::nullopt;
    anyDigit = anyDigit || next != fractionStart;
  }
  if (!anyDigit) return std::nullopt;
  int exponent = 0;
  if (next != end && (*next == 'e' || *next == 'E')) {
    ++next;
    bool negative = false;
    if (next != end && (*next == '+' || *next == '-')) {
      negative = *next == '-';
      ++next;
    }
    if (digitAt(next) >= 10) return std::nullopt;
    for (unsigned digit; (digit = digitAt(next)) < 10; ++next) {
      exponent = exponent * 10 + static_cast<int>(digit);
      if (exponent > 2 * kLargestWeighedExponent) return std::nullopt;
    }
    if (negative) exponent = -exponent;
  }
  number.exponent = exponent - fractionDigits;
  if (std::abs(number.exponent) > kLargestWeighedExponent) return std::nullopt;
  return number;
}

int decimalsOf(const WrittenNumber& number) {
  return std::max(0, -number.exponent);
}

bool isExactlyOne(const WrittenNumber& number) {
  if (number.negative || number.exponent > 0) return false;
  uint64_t one = 1;
  for (int i = 0; i < -number.exponent; ++i) one *= 10;
  return number.digits == one;
}

bool givesLines(const WrittenTiming& written, const CountRange& summed) {
  const std::optional<WrittenNumber>& line = written[ModeValue::kLinePeriod];
  const std::optional<WrittenNumber>& clock = written[ModeValue::kPixelClock];
  if (!line || !clock || !isExactlyOne(*line)) return false;
  for (ModeValue value : kVerticalTimes) {
    const std::optional<WrittenNumber>& time = written[value];
    int64_t whole = 0;
    if (!time || !isTime(*time) ||
        !isExactly({{time->digits, 1}, {1, 1}, time->exponent}, whole)) {
      return false;
    }
  }
  std::optional<CountRange> oneMicrosecond = lineCountRange(*line, *clock);
  return !oneMicrosecond || summed.highest < oneMicrosecond->lowest ||
         summed.lowest > oneMicrosecond->highest;
}

std::optional<CountRange> horizontalCountRange(const WrittenNumber& time,
                                               const WrittenNumber& clock) {
  if (!isTime(time) || !isPositive(clock)) return std::nullopt;
  const int exponent = time.exponent + clock.exponent;
  return rangeBetween({{twiceBelow(time), clock.digits}, {2, 1}, exponent},
                      {{twiceAbove(time), clock.digits}, {2, 1}, exponent});
}

std::optional<CountRange> lineCountRange(const WrittenNumber& linePeriod,
                                         const WrittenNumber& clock) {
  if (!isPositive(linePeriod) || !isPositive(clock)) return std::nullopt;
  const int exponent = linePeriod.exponent + clock.exponent;
  return rangeBetween(
      {{twiceBelowLine(linePeriod), clock.digits}, {2, 1}, exponent},
      {{twiceAboveLine(linePeriod), clock.digits}, {2, 1}, exponent});
}

std::optional<CountRange> verticalCountRange(const WrittenNumber& time,
                                             const WrittenNumber& linePeriod,
                                             const ImpliedLine* implied) {
  if (!isTime(time) || !isPositive(linePeriod)) return std::nullopt;
  // The line the horizontal counts make is exact, and lies within the
  // written one where the caller gives it (their line totals agree), so the
  // counts over it are those over both. Manuals often work the vertical
  // times out from the rounded line period; where those fit no line over
  // the exact one, the written one decides alone.
  if (implied != nullptr && implied->pixels > 0 && isPositive(implied->clock)) {
    const auto pixels = static_cast<uint64_t>(implied->pixels);
    const int exponent = time.exponent + implied->clock.exponent;
    std::optional<CountRange> overImplied = rangeBetween(
        {{twiceBelow(time), implied->clock.digits}, {2, pixels}, exponent},
        {{twiceAbove(time), implied->clock.digits}, {2, pixels}, exponent});
    if (overImplied && !overImplied->empty()) return overImplied;
  }
  const int exponent = time.exponent - linePeriod.exponent;
  return rangeBetween(
      {{twiceBelow(time), 1}, {twiceAboveLine(linePeriod), 1}, exponent},
      {{twiceAbove(time), 1}, {twiceBelowLine(linePeriod), 1}, exponent});
}

PrecisionFindings weighCounts(const WrittenTiming& written,
                              const ConvertedCounts& converted) {
  PrecisionFindings findings;
  const std::optional<WrittenNumber>& clock = written[ModeValue::kPixelClock];
  const std::optional<WrittenNumber>& line = written[ModeValue::kLinePeriod];
  if (!clock || !line || !isPositive(*clock) || !isPositive(*line)) {
    return findings;
  }
  std::array<std::optional<CountRange>, 4> horizontal{};
  bool everyHorizontal = true;
  bool everyFixed = true;
  CountRange summed{0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const std::optional<WrittenNumber>& time = written[kHorizontalTimes[i]];
    if (time) horizontal[i] = horizontalCountRange(*time, *clock);
    // A count that no whole number fits is told as such; it adds up to
    // nothing.
    if (!horizontal[i] || horizontal[i]->empty()) {
      everyHorizontal = everyFixed = false;
      continue;
    }
    everyFixed = everyFixed && horizontal[i]->fixed();
    summed.lowest += horizontal[i]->lowest;
    summed.highest += horizontal[i]->highest;
  }
  findings.inLines = everyHorizontal && givesLines(written, summed);
  if (everyValueWeighed(written)) {
    if (std::optional<std::array<int64_t, 8>> counts =
            exactCounts(written, findings.inLines)) {
      weighExactRecord(*counts, converted, findings);
      return findings;
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (!horizontal[i]) continue;
    noteIfOpen(findings, kHorizontalTimes[i], *horizontal[i],
               converted.horizontal[i], [&] {
                 return horizontalDecimalsToSettle(
                     *written[kHorizontalTimes[i]], *clock);
               });
  }
  if (everyHorizontal && !findings.inLines) {
    std::optional<CountRange> lineRange = lineCountRange(*line, *clock);
    if (lineRange && !overlap(summed, *lineRange)) {
      findings.lineTotal = LineTotalMismatch{summed, *lineRange, everyFixed};
    }
  }
  const bool useImplied =
      everyFixed && everyHorizontal && !findings.inLines && !findings.lineTotal;
  if (useImplied) findings.impliedLine = ImpliedLine{summed.lowest, *clock};
  const ImpliedLine* impliedLine =
      findings.impliedLine ? &*findings.impliedLine : nullptr;
  // Over a line period that the horizontal counts do not make, the vertical
  // counts are off for the reason told already.
  if (findings.lineTotal) return findings;
  for (int i = 0; i < 4; ++i) {
    const std::optional<WrittenNumber>& time = written[kVerticalTimes[i]];
    if (!time || !converted.vertical[i]) continue;
    std::optional<CountRange> range =
        findings.inLines ? wholeLines(*time)
                         : verticalCountRange(*time, *line, impliedLine);
    if (!range || (written.interlaced && holdsHalfLine(*range))) continue;
    noteIfOpen(
        findings, kVerticalTimes[i], *range, *converted.vertical[i], [&] {
          return findings.inLines
                     ? 0
                     : verticalDecimalsToSettle(*time, *line, impliedLine);
        });
  }
  return findings;
}

}  // namespace vorelta
