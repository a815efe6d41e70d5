// SPDX-License-Identifier: MIT
#include "mon/decoder.h"

#include <cstdint>
#include <optional>
#include <span>

#include "mode/values.h"
#include "mon/writer.h"
#include "timing/arithmetic.h"
#include "timing/decimal_search.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

// A count of an MGA.MON record and the timing value it decodes to.
struct CountRow {
  MonitorKey key;
  int64_t ModeRecord::*count;
  TimingField field;
};

constexpr CountRow countRow(MonitorKey key, TimingField field) {
  return {key, kMonitorKeys[key].count, field};
}

// The horizontal counts, then the vertical ones; display first in each.
constexpr CountRow kCountRows[] = {
    countRow(kHDispKey, kHDisplayField),
    countRow(kHFrontPorchKey, kHFrontPorchField),
    countRow(kHSyncKey, kHSyncField),
    countRow(kHBackPorchKey, kHBackPorchField),
    countRow(kVDispKey, kVDisplayField),
    countRow(kVFrontPorchKey, kVFrontPorchField),
    countRow(kVSyncKey, kVSyncField),
    countRow(kVBackPorchKey, kVBackPorchField),
};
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

bool isBeyondExact(int64_t count) {
  return count > kLargestExactCount || count < -kLargestExactCount;
}

std::optional<Refusal> countBeyondExact(const ModeRecord& mode) {
  auto refusal = [&](MonitorKey key, int64_t count) {
    return Refusal{key, keyEquals(key, count) + " lies beyond " +
                            std::to_string(kLargestExactCount) +
                            ", where single precision no longer holds every "
                            "whole number"};
  };
  if (isBeyondExact(mode.pixelClockKHz)) {
    return refusal(kPixelClockKey, mode.pixelClockKHz);
  }
  for (const CountRow& row : kCountRows) {
    if (isBeyondExact(mode.*row.count)) {
      return refusal(row.key, mode.*row.count);
    }
  }
  return std::nullopt;
}

std::string polarityText(PolarityCode code) {
  return std::string(1, polarityRowOf(code).timingText);
}

std::string informationText(double value, std::string_view unit = {}) {
  std::string text = fixedText(value, kInformationDecimals);
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  return text;
}

// Decodes one record, value by value, in the order in which each needs the
// one before: the clock, the horizontal times, the line period, the
// vertical times.
class RecordDecoder {
 public:
  // Preconditions: no count of `mode` lies beyond kLargestExactCount.
  RecordDecoder(const ModeRecord& mode, const FieldDecimals& fewest)
      : mode_(mode), fewest_(fewest) {
    timing_.header = mode_.header;
  }

  std::variant<TimingText, Refusal> decode() {
    if (decodeClock() && decodeHorizontalTimes() && decodeLinePeriod() &&
        decodeVerticalTimes()) {
      fillInformation();
      return timing_;
    }
    return *refusal_;
  }

 private:
  bool decodeClock() {
    const int64_t kiloHertz = mode_.pixelClockKHz;
    std::optional<std::string> text = decimalTextFor(
        static_cast<double>(kiloHertz) / kKilohertzPerMegahertz,
        [=](float clock) { return pixelClockCount(clock) == kiloHertz; },
        fewest_[kPixelClockField]);
    if (!text) {
      return refuse(kPixelClockKey, "no clock in MHz gives " +
                                        keyEquals(kPixelClockKey, kiloHertz) +
                                        " back");
    }
    clockText_ = *text;
    clock_ = keep(kPixelClockField, clockText_);
    return true;
  }

  bool decodeHorizontalTimes() {
    const float clock = clock_;
    for (const CountRow& row : kHorizontalRows) {
      const int64_t count = mode_.*row.count;
      if (clock == 0 && count != 0) {
        return refuse(row.key, "the pixel clock is 0, so no time gives " +
                                   keyEquals(row.key, count) + " back");
      }
      if (!decodeTime(
              row, clock == 0 ? 0.0 : static_cast<double>(count) / clock,
              [=](float time) { return horizontalCount(time, clock) == count; },
              "at " + clockText_ + " MHz")) {
        return false;
      }
    }
    return true;
  }

  // The line period that gives the horizontal total back, so that the file
  // states the real one; where none does, any that is not zero serves.
  bool decodeLinePeriod() {
    const int64_t total = horizontalTotal(mode_);
    if (total == 0) {
      return refuse(kHDispKey,
                    "the horizontal counts add up to 0, so the record has no "
                    "line period");
    }
    const float clock = clock_;
    const double exact = static_cast<double>(total) / clock;
    const int fewest = fewest_[kLinePeriodField];
    std::optional<std::string> text = decimalTextFor(
        exact,
        [=](float period) { return horizontalCount(period, clock) == total; },
        fewest);
    if (!text) {
      text = decimalTextFor(
          exact, [](float period) { return period != 0; }, fewest);
    }
    periodText_ = *text;
    period_ = keep(kLinePeriodField, periodText_);
    return true;
  }

  // Each time as a manual prints it, the count times the line that the
  // horizontal counts make (their total over the clock) at three decimals,
  // where that gives the count back over the line period written; else
  // the count times that line period.
  bool decodeVerticalTimes() {
    const float period = period_;
    const double line = static_cast<double>(horizontalTotal(mode_)) *
                        kKilohertzPerMegahertz /
                        static_cast<double>(mode_.pixelClockKHz);
    for (const CountRow& row : kVerticalRows) {
      const int64_t count = mode_.*row.count;
      const Acceptance accepts = [=](float time) {
        return verticalCount(time, period) == count;
      };
      if (mode_.pixelClockKHz != 0) {
        std::string text =
            fixedText(static_cast<double>(count) * line, fewest_[row.field]);
        if (accepts(readBack(text))) {
          timing_.values[row.field] = std::move(text);
          continue;
        }
      }
      if (!decodeTime(row, static_cast<double>(count) * period, accepts,
                      "at a line of " + periodText_ + " us")) {
        return false;
      }
    }
    return true;
  }

  bool decodeTime(const CountRow& row, double exact, const Acceptance& accepts,
                  const std::string& where) {
    std::optional<std::string> text =
        decimalTextFor(exact, accepts, fewest_[row.field]);
    if (!text) {
      return refuse(row.key, "no time in microseconds gives " +
                                 keyEquals(row.key, mode_.*row.count) +
                                 " back " + where);
    }
    timing_.values[row.field] = *text;
    return true;
  }

  // The values the converter passes over, and the polarities and interlace
  // value, which it takes as they are.
  void fillInformation() {
    auto& values = timing_.values;
    const bool interlaced = mode_.interlace != 0;
    const double halfLine = interlaced ? 0.5 : 0;
    const double lineKiloHertz =
        static_cast<double>(clock_) * 1000 / horizontalTotal(mode_);
    const int64_t vTotal = verticalTotal(mode_);
    const double fieldLines = static_cast<double>(vTotal) - halfLine;
    values[kHorizontalFrequencyField] = informationText(lineKiloHertz, "kHz");
    values[kVerticalFrequencyField] =
        fieldLines == 0
            ? "none"
            : informationText(lineKiloHertz * 1000 / fieldLines, "Hz");
    values[kHBlankingField] = informationText(
        static_cast<double>(horizontalBlanking(mode_)) / clock_);
    values[kVTotalField] = std::to_string(interlaced ? 2 * vTotal - 1 : vTotal);
    // Over the line the horizontal counts make, as the vertical times.
    values[kVBlankingField] = informationText(
        (static_cast<double>(verticalBlanking(mode_)) - halfLine) *
        static_cast<double>(horizontalTotal(mode_)) / clock_);
    values[kHSyncPolarityField] = polarityText(mode_.hSyncPolarity);
    values[kVSyncPolarityField] = polarityText(mode_.vSyncPolarity);
    values[kInterlaceField] =
        interlaceTimingText(formatFixedReal(mode_.interlace));
  }

  // Keeps `text` as the value of `field`; gives what the reader makes of it.
  float keep(TimingField field, const std::string& text) {
    timing_.values[field] = text;
    return readBack(text);
  }

  bool refuse(MonitorKey key, std::string message) {
    refusal_ = Refusal{key, std::move(message)};
    return false;
  }

  const ModeRecord& mode_;
  const FieldDecimals& fewest_;
  TimingText timing_;
  std::string clockText_;
  float clock_ = 0;
  std::string periodText_;
  float period_ = 0;
  std::optional<Refusal> refusal_;
};

}  // namespace

std::string interlaceTimingText(std::string_view written) {
  if (formatFixedReal(readBack(written)) == written) {
    return std::string(written);
  }
  // Nudged away from zero by a hundredth of the sixth decimal, so that the
  // reader's single does not fall below 0.000001 in magnitude, where the
  // converter writes 0.
  std::string nudged(written);
  size_t point = nudged.find('.');
  if (point == std::string::npos) {
    point = nudged.size();
    nudged += '.';
  }
  nudged.resize(point + 1 + kFixedDecimals, '0');
  nudged += "01";
  if (formatFixedReal(readBack(nudged)) == written) return nudged;
  return std::string(written);
}

std::variant<TimingText, Refusal> decodeMode(const ModeRecord& mode,
                                             const FieldDecimals& fewest) {
  if (std::optional<Refusal> refusal = countBeyondExact(mode)) {
    return *refusal;
  }
  return RecordDecoder(mode, fewest).decode();
}

}  // namespace vorelta
