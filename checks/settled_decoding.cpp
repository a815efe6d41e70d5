// SPDX-License-Identifier: MIT
#include "checks/settled_decoding.h"

#include <span>

#include "checks/count_precision.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

// The timing value each ModeValue is written as.
constexpr TimingField kFieldOf[kModeValueCount] = {
    kPixelClockField, kLinePeriodField, kHDisplayField, kHFrontPorchField,
    kHSyncField,      kHBackPorchField, kVDisplayField, kVFrontPorchField,
    kVSyncField,      kVBackPorchField,
};

TimingField fieldOf(ModeValue value) {
  return kFieldOf[static_cast<int>(value)];
}

bool isVertical(ModeValue value) { return value >= ModeValue::kVDisplay; }

// The written numbers of the text, as the checks take them from the file.
WrittenTiming writtenTimingOf(const TimingText& text) {
  WrittenTiming written;
  for (int i = 0; i < kModeValueCount; ++i) {
    written.values[i] = writtenNumberOf(text.values[kFieldOf[i]]);
  }
  // As the reader takes it: a "-0" decoded with a nudge reads as not 0.
  written.interlaced = readBack(text.values[kInterlaceField]) != 0;
  return written;
}

ConvertedCounts countsOf(const ModeRecord& mode) {
  return {{mode.hDisp, mode.hFrontPorch, mode.hSync, mode.hBackPorch},
          {mode.vDisp, mode.vFrontPorch, mode.vSync, mode.vBackPorch}};
}

// One more decimal for `field`; false when it has the most already.
bool raise(FieldDecimals& fewest, TimingField field) {
  if (fewest[field] >= kMostDecimals) return false;
  ++fewest[field];
  return true;
}

// Raises the values whose digits leave a count open, as the type comment
// of decodeSettled says; false when none can be raised.
bool raiseOpenValues(const PrecisionFindings& findings, FieldDecimals& fewest) {
  bool raised = false;
  if (findings.lineTotal) raised = raise(fewest, kLinePeriodField);
  if (findings.openCount == 0) return raised;
  std::span<const OpenCount> open(findings.open.data(),
                                  static_cast<size_t>(findings.openCount));
  // The vertical counts wait for the horizontal ones: until those are
  // fixed, they are weighed over the written line period, which the
  // horizontal counts then change.
  if (!isVertical(open.front().value)) {
    for (const OpenCount& count : open) {
      if (!isVertical(count.value)) {
        raised = raise(fewest, fieldOf(count.value)) || raised;
      }
    }
    return raised;
  }
  // Over the line the fixed horizontal counts make, a time of three
  // decimals fixes its count; one is open where the decoder could not
  // write it so: the count times that line does not give the count back
  // over the line period written, which is too far from the line. More
  // decimals of the line period bring it near.
  if (raise(fewest, kLinePeriodField)) return true;
  for (const OpenCount& count : open) {
    raised = raise(fewest, fieldOf(count.value)) || raised;
  }
  return raised;
}

}  // namespace

std::variant<TimingText, Refusal> decodeSettled(const ModeRecord& mode) {
  FieldDecimals fewest = kManualDecimals;
  const ConvertedCounts counts = countsOf(mode);
  for (;;) {
    std::variant<TimingText, Refusal> decoded = decodeMode(mode, fewest);
    const auto* text = std::get_if<TimingText>(&decoded);
    if (text == nullptr) return decoded;
    const WrittenTiming written = writtenTimingOf(*text);
    if (plainlyFixed(written, counts)) return decoded;
    const PrecisionFindings findings = weighCounts(written, counts);
    if (findings.openCount == 0 && !findings.lineTotal) return decoded;
    if (!raiseOpenValues(findings, fewest)) return decoded;
  }
}

}  // namespace vorelta
