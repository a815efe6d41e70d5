// SPDX-License-Identifier: MIT
#ifndef VORELTA_MODELINE_VOCABULARY_H_
#define VORELTA_MODELINE_VOCABULARY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorelta {

/// The words of a modeline that the reader takes and the writer writes,
/// one table for both.

/// The flags after the counts, in the order the writer puts them; the
/// reader takes them in any order and any case.
enum class ModelineFlag {
  kPlusHSync,
  kMinusHSync,
  kPlusVSync,
  kMinusVSync,
  kPlusCSync,  // digital composite sync, and its polarity
  kMinusCSync,
  kComposite,  // composite sync of no polarity given
  kInterlace,
  kDoubleScan,
};

struct ModelineFlagRow {
  std::string_view spelling;
  ModelineFlag flag;
};

inline constexpr std::array<ModelineFlagRow, 9> kModelineFlags = {{
    {"+hsync", ModelineFlag::kPlusHSync},
    {"-hsync", ModelineFlag::kMinusHSync},
    {"+vsync", ModelineFlag::kPlusVSync},
    {"-vsync", ModelineFlag::kMinusVSync},
    {"+csync", ModelineFlag::kPlusCSync},
    {"-csync", ModelineFlag::kMinusCSync},
    {"composite", ModelineFlag::kComposite},
    {"interlace", ModelineFlag::kInterlace},
    {"doublescan", ModelineFlag::kDoubleScan},
}};

constexpr std::string_view spellingOf(ModelineFlag flag) {
  for (const ModelineFlagRow& row : kModelineFlags) {
    if (row.flag == flag) return row.spelling;
  }
  return {};
}

/// The limits of a modeline's values, the same for the reader and the
/// writer: a count (a total too) has at most nine digits, and the clock at
/// most nine digits of whole MHz and six decimals, to the Hz.
inline constexpr size_t kLongestModelineWhole = 9;
inline constexpr int64_t kLargestModelineCount = 999'999'999;
inline constexpr int64_t kLargestModelineClockHz = 999'999'999'999'999;
/// How the messages of the reader and the writer name the limits.
inline constexpr std::string_view kLargestModelineCountText =
    "999999999, the largest count a modeline holds";
inline constexpr std::string_view kLargestModelineClockText =
    "999999999.999999 MHz, the largest clock a modeline holds";
/// The clock's decimals kept exactly: to the Hz.
inline constexpr size_t kModelineClockDecimals = 6;

}  // namespace vorelta

#endif  // VORELTA_MODELINE_VOCABULARY_H_
