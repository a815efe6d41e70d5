// SPDX-License-Identifier: MIT
#include "checks/count_fit.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "checks/precision_warning.h"
#include "mode/values.h"
#include "standards/cvt.h"
#include "standards/dmt.h"
#include "standards/vic.h"

namespace vorelta {
namespace {

// Beyond this many combinations of open counts none is looked for: the
// digits then say too little for one to stand out.
constexpr int64_t kMostCombinations = int64_t{1} << 16;

bool holds(const CountRange& range, int64_t count) {
  return count >= range.lowest && count <= range.highest;
}

// What the digits allow of each horizontal count and of the line.
struct HorizontalRanges {
  std::array<CountRange, 4> counts;
  CountRange line;
};

std::optional<HorizontalRanges> horizontalRanges(const WrittenTiming& w) {
  const WrittenNumber& clock = *w[ModeValue::kPixelClock];
  HorizontalRanges ranges;
  for (int i = 0; i < 4; ++i) {
    std::optional<CountRange> range =
        horizontalCountRange(*w[kHorizontalTimes[i]], clock);
    if (!range || range->empty()) return std::nullopt;
    ranges.counts[i] = *range;
  }
  std::optional<CountRange> line =
      lineCountRange(*w[ModeValue::kLinePeriod], clock);
  if (!line || line->empty()) return std::nullopt;
  ranges.line = *line;
  return ranges;
}

// Whether `count` fits the vertical time `value` over the line of `pixels`
// at `clock`. An interlaced field's porch may be half a line, which its
// whole count is half a line from.
bool verticalFits(const WrittenTiming& w, ModeValue value,
                  const WrittenNumber& clock, int64_t pixels, int64_t count) {
  const ImpliedLine line{pixels, clock};
  std::optional<CountRange> range =
      verticalCountRange(*w[value], *w[ModeValue::kLinePeriod], &line);
  if (!range) return false;
  if (holds(*range, count)) return true;
  const auto n = static_cast<double>(count);
  return w.interlaced && range->empty() && n >= range->from - 0.5 &&
         n <= range->to + 0.5;
}

// The vertical counts over the line of `pixels`, where each is fixed.
std::optional<std::array<int64_t, 4>> fixedVerticalCounts(
    const WrittenTiming& w, int64_t pixels) {
  const ImpliedLine line{pixels, *w[ModeValue::kPixelClock]};
  std::array<int64_t, 4> counts{};
  for (int i = 0; i < 4; ++i) {
    std::optional<CountRange> range = verticalCountRange(
        *w[kVerticalTimes[i]], *w[ModeValue::kLinePeriod], &line);
    if (!range || !range->fixed()) return std::nullopt;
    counts[i] = range->lowest;
  }
  return counts;
}

int64_t widthOf(const CountRange& range) {
  return range.highest - range.lowest + 1;
}

std::optional<RecordCounts> onlyCombination(const WrittenTiming& w,
                                            const HorizontalRanges& ranges) {
  const auto& [display, front, sync, back] = ranges.counts;
  int64_t combinations = 1;
  for (const CountRange& range : ranges.counts) {
    combinations *= widthOf(range);
    if (combinations > kMostCombinations) return std::nullopt;
  }
  std::optional<RecordCounts> found;
  for (int64_t a = display.lowest; a <= display.highest; ++a) {
    for (int64_t b = front.lowest; b <= front.highest; ++b) {
      for (int64_t c = sync.lowest; c <= sync.highest; ++c) {
        for (int64_t d = back.lowest; d <= back.highest; ++d) {
          if (!holds(ranges.line, a + b + c + d)) continue;
          if (found) return std::nullopt;
          found = RecordCounts{a, b, c, d};
        }
      }
    }
  }
  if (!found) return std::nullopt;
  const auto& counts = *found;
  const std::optional<std::array<int64_t, 4>> vertical =
      fixedVerticalCounts(w, counts[0] + counts[1] + counts[2] + counts[3]);
  if (!vertical) return std::nullopt;
  for (int i = 0; i < 4; ++i) (*found)[4 + i] = (*vertical)[i];
  return found;
}

// Whether a clock of `hertz` lies within half a unit of the written clock's
// last digit, compared in whole numbers: |2 hertz - 2 digits 10^k| <= 10^k
// for the clock's digits in units of 10^k Hz. Only clocks of up to six
// decimals and 2^40 digits are compared, so that nothing overflows.
bool clockFits(const WrittenNumber& clock, int64_t hertz) {
  const int k = clock.exponent + 6;
  if (clock.negative || k < 0 || k > 6 || clock.digits >= (uint64_t{1} << 40)) {
    return false;
  }
  int64_t unit = 1;
  for (int i = 0; i < k; ++i) unit *= 10;
  const int64_t written = 2 * static_cast<int64_t>(clock.digits) * unit;
  const int64_t difference = 2 * hertz - written;
  return (difference < 0 ? -difference : difference) <= unit;
}

RecordCounts countsOf(const ModeRecord& mode) {
  return {mode.hDisp, mode.hFrontPorch, mode.hSync, mode.hBackPorch,
          mode.vDisp, mode.vFrontPorch, mode.vSync, mode.vBackPorch};
}

// The clock of a mode as a written number: its Hz, six decimals of MHz.
WrittenNumber clockOf(const ModeRecord& mode) {
  return {static_cast<uint64_t>(pixelClockHertz(mode)), -6, false};
}

// Whether the standard's mode, in field form, fits every written value:
// its clock lies within the written clock's precision, and each of its
// counts within what the written value allows at that clock, the line
// period its horizontal total and the vertical counts over its own line.
bool standardFits(const WrittenTiming& w, const ModeRecord& mode) {
  if ((mode.interlace != 0) != w.interlaced || mode.pixelClockKHz <= 0 ||
      !clockFits(*w[ModeValue::kPixelClock], pixelClockHertz(mode))) {
    return false;
  }
  const WrittenNumber clock = clockOf(mode);
  const RecordCounts counts = countsOf(mode);
  int64_t pixels = 0;
  for (int i = 0; i < 4; ++i) {
    std::optional<CountRange> range =
        horizontalCountRange(*w[kHorizontalTimes[i]], clock);
    if (!range || !holds(*range, counts[i])) return false;
    pixels += counts[i];
  }
  std::optional<CountRange> line =
      lineCountRange(*w[ModeValue::kLinePeriod], clock);
  if (!line || !holds(*line, pixels)) return false;
  for (int i = 0; i < 4; ++i) {
    if (!verticalFits(w, kVerticalTimes[i], clock, pixels, counts[4 + i])) {
      return false;
    }
  }
  return true;
}

// "59.940" -> "59.94", "60.000" -> "60".
std::string withoutTrailingZeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// "1920x1080 @ 60 Hz, reduced blanking" -> "1920x1080@60 rb", as the mode
// notation names it; a name of another form is kept.
std::string compactName(std::string_view name) {
  const size_t at = name.find(" @ ");
  const size_t hertz = name.find(" Hz");
  if (at == std::string_view::npos || hertz == std::string_view::npos ||
      hertz < at) {
    return std::string(name);
  }
  std::string text(name.substr(0, at));
  text += '@';
  text +=
      withoutTrailingZeros(std::string(name.substr(at + 3, hertz - at - 3)));
  if (name.find("reduced blanking v2") != std::string_view::npos) {
    text += " rb2";
  } else if (name.find("reduced blanking") != std::string_view::npos) {
    text += " rb";
  }
  return text;
}

std::string hexId(int id) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  text += kDigits[(id >> 4) & 0xF];
  text += kDigits[id & 0xF];
  return text;
}

struct Candidate {
  std::string name;
  ModeRecord mode;  // in field form
};

ModeRecord fieldModeOf(const ModeRecord& mode) {
  return inFieldForm(mode) ? mode : fieldFormOf(mode).mode;
}

// The CVT modes of the record's display size at its refresh rate to the
// hertz: the rate a manual names its mode by.
void addCvtCandidates(const WrittenTiming& w, const ConvertedCounts& converted,
                      std::vector<Candidate>& candidates) {
  if (w.interlaced) return;
  const auto& [hDisp, hFront, hSync, hBack] = converted.horizontal;
  const auto& vertical = converted.vertical;
  for (const std::optional<int64_t>& count : vertical) {
    if (!count) return;
  }
  const double pixels = static_cast<double>(hDisp + hFront + hSync + hBack);
  const double lines = static_cast<double>(*vertical[0] + *vertical[1] +
                                           *vertical[2] + *vertical[3]);
  const WrittenNumber& clock = *w[ModeValue::kPixelClock];
  const double hertz = static_cast<double>(clock.digits) *
                       std::pow(10.0, clock.exponent + 6) / (pixels * lines);
  if (!(hertz >= 1 && hertz <= 1000)) return;
  const auto rate = static_cast<int64_t>(std::llround(hertz));
  for (CvtBlanking blanking :
       {CvtBlanking::kNormal, CvtBlanking::kReduced, CvtBlanking::kReducedV2}) {
    const auto cvt =
        cvtMode({hDisp, *vertical[0], Rational(rate), false, blanking, false});
    if (const auto* mode = std::get_if<ModeRecord>(&cvt)) {
      // "1920x1080 @ 60 Hz, CVT-RB" -> "CVT-RB 1920x1080@60".
      const std::string_view name = headerName(*mode);
      const size_t comma = name.rfind(", ");
      std::string text(comma == std::string_view::npos
                           ? std::string_view("CVT")
                           : name.substr(comma + 2));
      text += ' ';
      text += compactName(name.substr(0, comma));
      candidates.push_back({text, fieldModeOf(*mode)});
    }
  }
}

// Every DMT mode and VIC, made once.
std::vector<Candidate> tableCandidates() {
  std::vector<Candidate> candidates;
  for (const DmtMode& dmt : dmtModes()) {
    std::string name = "DMT ";
    name += hexId(dmt.id);
    name += ' ';
    name += compactName(dmt.name);
    candidates.push_back({name, modeOf(dmt)});
  }
  for (const VicMode& vic : vicModes()) {
    const ModeRecord mode = modeOf(vic);
    std::string name = "VIC ";
    name += std::to_string(vic.vic);
    name += ' ';
    name += modeSize(mode);
    name += '@';
    name += withoutTrailingZeros(thousandthsText(vic.vFrequencyMilliHz));
    candidates.push_back({name, fieldModeOf(mode)});
  }
  return candidates;
}

int64_t kiloHertzOf(const ModeRecord& mode) {
  return (pixelClockHertz(mode) + 500) / 1000;
}

std::optional<StandardFit> onlyStandard(const WrittenTiming& w,
                                        const ConvertedCounts& converted) {
  static const std::vector<Candidate> kTables = tableCandidates();
  std::vector<Candidate> formulas;
  addCvtCandidates(w, converted, formulas);
  std::optional<StandardFit> found;
  bool another = false;  // a mode of other counts fits too
  auto consider = [&](const Candidate& candidate) {
    if (another || !standardFits(w, candidate.mode)) return;
    StandardFit fit{candidate.name, kiloHertzOf(candidate.mode),
                    countsOf(candidate.mode)};
    if (!found) {
      found = std::move(fit);
    } else if (found->counts != fit.counts ||
               found->pixelClockKHz != fit.pixelClockKHz) {
      another = true;
    }  // else the same mode under another standard's name
  };
  for (const Candidate& candidate : kTables) consider(candidate);
  for (const Candidate& candidate : formulas) consider(candidate);
  if (another) return std::nullopt;
  return found;
}

// "H_SYNC 44, H_BPORCH 148": the counts of `counts` that the converter made
// otherwise.
std::string differences(const RecordCounts& counts,
                        const ConvertedCounts& converted) {
  std::string text;
  for (int i = 0; i < 8; ++i) {
    const std::optional<int64_t> made =
        i < 4 ? converted.horizontal[i] : converted.vertical[i - 4];
    if (made && *made == counts[i]) continue;
    if (!text.empty()) text += ", ";
    text += keyOf(i < 4 ? kHorizontalTimes[i] : kVerticalTimes[i - 4]);
    text += ' ';
    text += std::to_string(counts[i]);
  }
  return text;
}

}  // namespace

CountFit fitCounts(const WrittenTiming& written,
                   const ConvertedCounts& converted,
                   const PrecisionFindings& findings) {
  CountFit fit;
  if (findings.openCount == 0 || findings.lineTotal || findings.inLines) {
    return fit;
  }
  for (const std::optional<WrittenNumber>& value : written.values) {
    if (!value) return fit;
  }
  // Where every open count is fixed, to another count than the
  // converter's, the warning says so already: there is nothing to choose.
  bool anyChoice = false;
  for (int i = 0; i < findings.openCount; ++i) {
    const CountRange& possible = findings.open[i].possible;
    anyChoice = anyChoice || possible.highest > possible.lowest;
  }
  if (anyChoice) {
    if (std::optional<HorizontalRanges> ranges = horizontalRanges(written)) {
      fit.onlyCombination = onlyCombination(written, *ranges);
    }
  }
  fit.standard = onlyStandard(written, converted);
  return fit;
}

std::string describeFit(const CountFit& fit, const ConvertedCounts& converted) {
  if (fit.standard) {
    const std::string differ = differences(fit.standard->counts, converted);
    std::string text = "the digits fit ";
    text += fit.standard->name;
    text += differ.empty() ? ", as converted" : ": ";
    return text += differ;
  }
  if (fit.onlyCombination) {
    const std::string differ = differences(*fit.onlyCombination, converted);
    std::string text = "the digits and the line period fit only ";
    return text += differ.empty() ? "the counts converted" : differ;
  }
  return {};
}

}  // namespace vorelta
