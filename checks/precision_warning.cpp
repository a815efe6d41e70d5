// SPDX-License-Identifier: MIT
#include "checks/precision_warning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorelta {
namespace {

bool isHorizontal(ModeValue value) {
  return value >= ModeValue::kHDisplay && value <= ModeValue::kHBackPorch;
}

// `value` with `decimals` decimals, rounded; the same on every platform.
std::string fixed(double value, int decimals) {
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const auto scaled = static_cast<int64_t>(std::llround(value * scale));
  std::string text = std::to_string(scaled / scale);
  if (decimals > 0) {
    const std::string fraction = std::to_string(scaled % scale);
    text.push_back('.');
    text.append(static_cast<size_t>(decimals) - fraction.size(), '0');
    text.append(fraction);
  }
  return text;
}

// The bounds with one decimal, or as many more as tell them apart.
std::string bounds(const CountRange& range) {
  int decimals = 1;
  const double width = range.to - range.from;
  while (decimals < 4 && width < 2 * std::pow(10.0, -decimals)) ++decimals;
  return fixed(range.from, decimals) + " to " + fixed(range.to, decimals);
}

std::string counts(const CountRange& range) {
  std::string text = std::to_string(range.lowest);
  if (range.highest == range.lowest + 1) {
    text += " or " + std::to_string(range.highest);
  } else if (range.highest > range.lowest) {
    text += " to " + std::to_string(range.highest);
  }
  return text;
}

// "H_SYNC 0.13 us at 241.5 MHz", "V_SYNC 63.6 us over a line of 31.778 us".
std::string whatWasWritten(const OpenCount& count,
                           const PrecisionFindings& findings,
                           const WrittenTiming& written) {
  std::string text = std::string(keyOf(count.value)) + " " +
                     writtenText(*written[count.value]) + " us";
  if (isHorizontal(count.value)) {
    return text + " at " + writtenText(*written[ModeValue::kPixelClock]) +
           " MHz";
  }
  const WrittenNumber& line = *written[ModeValue::kLinePeriod];
  if (findings.inLines) {
    return std::string(keyOf(count.value)) + " " +
           writtenText(*written[count.value]);
  }
  text += " over a line of " + writtenText(line) + " us";
  if (const std::optional<ImpliedLine>& implied = findings.impliedLine) {
    text += " (" + std::to_string(implied->pixels) + " pixels at " +
            writtenText(implied->clock) + " MHz)";
  }
  return text;
}

std::string describeOne(const OpenCount& count,
                        const PrecisionFindings& findings,
                        const WrittenTiming& written) {
  const char* unit = isHorizontal(count.value) ? " pixels" : " lines";
  const std::string made = std::string("; ") + keyOf(count.value) + " is " +
                           std::to_string(count.converted);
  std::string text = whatWasWritten(count, findings, written);
  if (count.possible.empty()) {
    return text + " is " + bounds(count.possible) + unit + ", no whole number" +
           made;
  }
  if (count.possible.fixed()) {
    return text + " is " + counts(count.possible) + unit + " (" +
           bounds(count.possible) + ")" + made;
  }
  return text + " may be " + counts(count.possible) + unit + " (" +
         bounds(count.possible) + ")" + made;
}

// What would settle the open counts, or nothing where more digits would not
// help: a record exact as written, or a count that no whole number fits.
std::string advice(const PrecisionFindings& findings) {
  if (findings.exact) return {};
  int decimals = 0;
  for (int i = 0; i < findings.openCount; ++i) {
    const OpenCount& count = findings.open[i];
    if (!count.possible.empty()) {
      decimals = std::max(decimals, count.decimalsToSettle);
    }
  }
  if (decimals == 0) return {};
  return "; give " + std::to_string(decimals) + " decimals";
}

}  // namespace

const char* keyOf(ModeValue value) {
  switch (value) {
    case ModeValue::kPixelClock:
      return "PIXEL_CLK";
    case ModeValue::kLinePeriod:
      return "the line period";
    case ModeValue::kHDisplay:
      return "H_DISP";
    case ModeValue::kHFrontPorch:
      return "H_FPORCH";
    case ModeValue::kHSync:
      return "H_SYNC";
    case ModeValue::kHBackPorch:
      return "H_BPORCH";
    case ModeValue::kVDisplay:
      return "V_DISP";
    case ModeValue::kVFrontPorch:
      return "V_FPORCH";
    case ModeValue::kVSync:
      return "V_SYNC";
    case ModeValue::kVBackPorch:
      return "V_BPORCH";
  }
  return "";
}

std::string writtenText(const WrittenNumber& number) {
  std::string digits = std::to_string(number.digits);
  std::string text = number.negative ? "-" : "";
  if (number.exponent > 0) {
    return text + digits + "e" + std::to_string(number.exponent);
  }
  const auto decimals = static_cast<size_t>(-number.exponent);
  if (decimals == 0) return text + digits;
  if (digits.size() <= decimals) {
    digits = std::string(decimals + 1 - digits.size(), '0').append(digits);
  }
  text.append(digits, 0, digits.size() - decimals);
  text.push_back('.');
  text.append(digits, digits.size() - decimals, decimals);
  return text;
}

std::string describeOpenCounts(const PrecisionFindings& findings,
                               const WrittenTiming& written) {
  std::string text;
  for (int i = 0; i < findings.openCount; ++i) {
    if (i > 0) text += "; ";
    text += describeOne(findings.open[i], findings, written);
  }
  if (text.empty()) return text;
  return text + advice(findings);
}

std::string describeLineTotal(const LineTotalMismatch& mismatch,
                              const WrittenTiming& written) {
  std::string text =
      "the times do not add up: H_DISP + H_FPORCH + H_SYNC + H_BPORCH = " +
      counts(mismatch.summed) + " pixels, but the line period " +
      writtenText(*written[ModeValue::kLinePeriod]) + " us at " +
      writtenText(*written[ModeValue::kPixelClock]) + " MHz is ";
  text += mismatch.line.fixed() ? counts(mismatch.line)
          : mismatch.line.empty()
              ? bounds(mismatch.line)
              : counts(mismatch.line) + " (" + bounds(mismatch.line) + ")";
  text += " pixels";
  if (mismatch.everyCountFixed)
    return text + "; the line period is likely wrong";
  return text + "; a time or the line period is wrong";
}

}  // namespace vorelta
