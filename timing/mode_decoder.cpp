/*
 * Turns a monitor record of whole counts into the decimal texts of a timing record, choosing each
 * time so that the text, read back as a single, gives the same count again. The steps run in a
 * chain: the clock is settled first, the horizontal times are measured against the clock as read
 * back, the line period comes from their total, and the vertical times are measured against the
 * period as read back. The first count that cannot be given back ends the work with a Refusal at
 * its line in the record. Frequencies, totals and blanking are derived last, with no such check.
 */
#include "timing/mode_decoder.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "timing/arithmetic.h"
#include "timing/decimal_search.h"
#include "timing/writer.h"

namespace vorelta {
namespace {

// Ties a count's key in the record to its member and to the timing field that receives its text,
// so that one loop can check, convert and report all the counts of a direction.
struct CountRow {
  MonitorKey key;
  int64_t ModeRecord::*count;
  TimingField field;
};

// The horizontal counts, then the vertical ones; display first in each.
constexpr CountRow kCountRows[] = {
    {kHDispKey, &ModeRecord::hDisp, kHDisplayField},
    {kHFrontPorchKey, &ModeRecord::hFrontPorch, kHFrontPorchField},
    {kHSyncKey, &ModeRecord::hSync, kHSyncField},
    {kHBackPorchKey, &ModeRecord::hBackPorch, kHBackPorchField},
    {kVDispKey, &ModeRecord::vDisp, kVDisplayField},
    {kVFrontPorchKey, &ModeRecord::vFrontPorch, kVFrontPorchField},
    {kVSyncKey, &ModeRecord::vSync, kVSyncField},
    {kVBackPorchKey, &ModeRecord::vBackPorch, kVBackPorchField},
};
// The split relies on the order of kCountRows. Callers also take subspan(1) to drop the display
// row and keep only the blanking rows.
constexpr std::span<const CountRow> kHorizontalRows =
    std::span(kCountRows).first(4);
constexpr std::span<const CountRow> kVerticalRows =
    std::span(kCountRows).last(4);

constexpr int kInformationDecimals = 3;

// The decimals of the interlace value as the converter writes it.
constexpr size_t kFixedDecimals = 6;

std::string keyEquals(MonitorKey key, int64_t count) {
  return std::string(monitorKeyName(key)) + " = " + std::to_string(count);
}

Refusal refusalAt(const MonitorRecord& record, MonitorKey key,
                  const std::string& message) {
  return Refusal{record.keyLines[key], message};
}

// The limit itself passes: 16777216 is 2 to the 24th, while 16777217 as a single rounds to
// 16777216 and could not be told from it.
bool isBeyondExact(int64_t count) {
  return count > kLargestExactCount || count < -kLargestExactCount;
}

// Reports the first offender, the clock before the counts. Passing also bounds the later sums:
// four counts reach at most 67108864 in magnitude, which int64_t and double both hold exactly.
std::optional<Refusal> countBeyondExact(const MonitorRecord& record) {
  auto refusal = [&](MonitorKey key, int64_t count) {
    return refusalAt(record, key,
                     keyEquals(key, count) +
                         " lies beyond 16777216, where single precision no "
                         "longer holds every whole number");
  };
  if (isBeyondExact(record.mode.pixelClockKHz)) {
    return refusal(kPixelClockKey, record.mode.pixelClockKHz);
  }
  for (const CountRow& row : kCountRows) {
    if (isBeyondExact(record.mode.*row.count)) {
      return refusal(row.key, record.mode.*row.count);
    }
  }
  return std::nullopt;
}

// The sum of the counts of `rows`.
int64_t totalOf(const ModeRecord& mode, std::span<const CountRow> rows) {
  int64_t total = 0;
  for (const CountRow& row : rows) total += mode.*row.count;
  return total;
}

// The codes are compared exactly, so a value between 0 and 1 also reads as "?".
std::string_view polarityText(PolarityCode code) {
  if (code == 0.0f) return "-";
  if (code == 1.0f) return "+";
  return "?";
}

std::string informationText(double value, std::string_view unit = {}) {
  std::string text = fixedText(value, kInformationDecimals);
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  return text;
}

}  // namespace

// Finds a text that the converter turns back into `written`, keeping `written` itself where it
// already does.
std::string interlaceTimingText(std::string_view written) {
  if (formatFixedReal(readBack(written)) == written)
    return std::string(written);
  // Nudged away from zero by a hundredth of the sixth decimal, so that the
  // reader's single does not fall below 0.000001 in magnitude, where the
  // converter writes 0.
  std::string nudged(written);
  size_t point = nudged.find('.');
  if (point == std::string::npos) {
    point = nudged.size();
    nudged += '.';
  }
  // Pads or cuts to six decimals, so the two digits added next are always the seventh and eighth:
  // "0.000001" becomes "0.00000101", and "2" becomes "2.00000001".
  nudged.resize(point + 1 + kFixedDecimals, '0');
  nudged += "01";
  if (formatFixedReal(readBack(nudged)) == written) return nudged;
  // Neither text gives the value back, so it goes out as it came; an interlace value never causes
  // a refusal.
  return std::string(written);
}

std::variant<TimingText, Refusal> decodeMonitorRecord(
    const MonitorRecord& record) {
  // Has to come first, since the searches below compare counts that passed through single
  // precision.
  if (std::optional<Refusal> refusal = countBeyondExact(record)) {
    return *refusal;
  }
  const ModeRecord& mode = record.mode;
  TimingText timing;
  timing.header = mode.header;
  auto& values = timing.values;

  const int64_t kiloHertz = mode.pixelClockKHz;
  std::optional<std::string> clockText = decimalTextFor(
      static_cast<double>(kiloHertz) / 1000,
      [=](float clock) { return pixelClockCount(clock) == kiloHertz; });
  if (!clockText) {
    return refusalAt(record, kPixelClockKey,
                     "no clock in MHz gives " +
                         keyEquals(kPixelClockKey, kiloHertz) + " back");
  }
  values[kPixelClockField] = *clockText;
  // The value a reader of the text will get, not the exact quotient: 25175 kHz is written 25.175,
  // which no single holds exactly. Times fitted to the quotient could miss their counts.
  const float clock = readBack(*clockText);

  for (const CountRow& row : kHorizontalRows) {
    const int64_t count = mode.*row.count;
    // With a zero clock only zero counts pass, each with a time of 0, and the division below is
    // skipped.
    if (clock == 0 && count != 0) {
      return refusalAt(record, row.key,
                       "the pixel clock is 0, so no time gives " +
                           keyEquals(row.key, count) + " back");
    }
    std::optional<std::string> text = decimalTextFor(
        clock == 0 ? 0.0 : static_cast<double>(count) / clock,
        [=](float time) { return horizontalCount(time, clock) == count; });
    if (!text) {
      return refusalAt(record, row.key,
                       "no time in microseconds gives " +
                           keyEquals(row.key, count) + " back at " +
                           *clockText + " MHz");
    }
    values[row.field] = *text;
  }

  const int64_t hTotal = totalOf(mode, kHorizontalRows);
  // Guards the divisions by the total and by the clock that follow: a zero clock got here only
  // with counts that are all 0. Negative counts can cancel out to 0 as well.
  if (hTotal == 0) {
    return Refusal{record.headerLine,
                   "the horizontal counts add up to 0, so the record has no "
                   "line period"};
  }
  // The line period that gives the horizontal total back, so that the file
  // states the real one; where none does, any that is not zero serves.
  const double exactPeriod = static_cast<double>(hTotal) / clock;
  // For 2200 counts at 148.5 MHz the search aims at about 14.815 us.
  std::optional<std::string> periodText = decimalTextFor(
      exactPeriod,
      [=](float period) { return horizontalCount(period, clock) == hTotal; });
  if (!periodText) {
    periodText =
        decimalTextFor(exactPeriod, [](float period) { return period != 0; });
  }
  values[kLinePeriodField] = *periodText;
  const float period = readBack(*periodText);

  // The same search as for the horizontal times, with lines in place of pixels: 1080 lines of
  // about 14.815 us aim at 16000 us.
  for (const CountRow& row : kVerticalRows) {
    const int64_t count = mode.*row.count;
    std::optional<std::string> text = decimalTextFor(
        static_cast<double>(count) * period,
        [=](float time) { return verticalCount(time, period) == count; });
    if (!text) {
      return refusalAt(record, row.key,
                       "no time in microseconds gives " +
                           keyEquals(row.key, count) + " back at a line of " +
                           *periodText + " us");
    }
    values[row.field] = *text;
  }

  // An interlaced field is half a line shorter than its counts add up to. At 74.25 MHz and 2200
  // counts a line, the line rate is 33.75 kHz; 563 lines then make a field of 562.5, which gives
  // 60 Hz, and a frame of 2 * 563 - 1 = 1125 lines.
  const bool interlaced = mode.interlace != 0;
  const double halfLine = interlaced ? 0.5 : 0;
  const double lineKiloHertz = static_cast<double>(clock) * 1000 / hTotal;
  const int64_t vTotal = totalOf(mode, kVerticalRows);
  const double fieldLines = static_cast<double>(vTotal) - halfLine;
  values[kHorizontalFrequencyField] = informationText(lineKiloHertz, "kHz");
  // Only a progressive mode can have zero lines here, as the half line keeps an interlaced total
  // off 0.
  values[kVerticalFrequencyField] =
      fieldLines == 0
          ? "none"
          : informationText(lineKiloHertz * 1000 / fieldLines, "Hz");
  values[kHBlankingField] = informationText(
      static_cast<double>(totalOf(mode, kHorizontalRows.subspan(1))) / clock);
  values[kVTotalField] = std::to_string(interlaced ? 2 * vTotal - 1 : vTotal);
  values[kVBlankingField] = informationText(
      (static_cast<double>(totalOf(mode, kVerticalRows.subspan(1))) -
       halfLine) *
      period);
  values[kHSyncPolarityField] = polarityText(mode.hSyncPolarity);
  values[kVSyncPolarityField] = polarityText(mode.vSyncPolarity);
  // Starts from the record's own text, not from mode.interlace, because the aim is to get the same
  // digits back.
  values[kInterlaceField] = interlaceTimingText(record.interlaceText);
  return timing;
}

}  // namespace vorelta
