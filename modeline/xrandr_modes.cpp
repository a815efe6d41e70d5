// SPDX-License-Identifier: MIT
#include "modeline/xrandr_modes.h"

#include <array>
#include <vector>

#include "modeline/vocabulary.h"

namespace vorelta {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !isBlank(line[end])) ++end;
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

bool isNumber(std::string_view text) {
  if (text.empty()) return false;
  bool digit = false;
  for (char c : text) {
    if (isDigit(c)) {
      digit = true;
    } else if (c != '.') {
      return false;
    }
  }
  return digit;
}

bool isCount(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCase(std::string_view text) {
  std::string result;
  for (char c : text) result.push_back(lower(c));
  return result;
}

// The modeline flag that an xrandr word names, if any: its own spellings,
// and "CSync" for a composite sync of no polarity.
std::string_view flagOf(std::string_view word) {
  const std::string spelling = lowerCase(word);
  if (spelling == "csync") return spellingOf(ModelineFlag::kComposite);
  for (const ModelineFlagRow& row : kModelineFlags) {
    if (row.spelling == spelling) return row.spelling;
  }
  return {};
}

// "h: width 1920 start 2008 end 2052 total 2200 ..." (or "v: height"): the
// four counts, or nothing.
std::optional<std::string> countsOf(std::string_view line, std::string_view tag,
                                    std::string_view size) {
  const std::vector<std::string_view> words = wordsOf(line);
  constexpr std::array<std::string_view, 3> kNames = {"start", "end", "total"};
  if (words.size() < 9 || words[0] != tag || words[1] != size) return {};
  std::string counts;
  for (size_t i = 0; i < 4; ++i) {
    if (i > 0 && words[1 + 2 * i] != kNames[i - 1]) return {};
    if (!isCount(words[2 + 2 * i])) return {};
    counts += ' ';
    counts += words[2 + 2 * i];
  }
  return counts;
}

}  // namespace

bool XrandrModes::isHorizontalLine(std::string_view line) {
  return countsOf(line, "h:", "width").has_value();
}

std::optional<std::string> XrandrModes::take(std::string_view line,
                                             long number) {
  if (expect_ == Expect::kHorizontal) {
    if (std::optional<std::string> counts = countsOf(line, "h:", "width")) {
      horizontal_ = *counts;
      expect_ = Expect::kVertical;
      return {};
    }
  } else if (expect_ == Expect::kVertical) {
    if (std::optional<std::string> counts = countsOf(line, "v:", "height")) {
      expect_ = Expect::kMode;
      modeLine_ = pendingLine_;
      std::string modeline = "\"";
      modeline += name_;
      modeline += "\" ";
      modeline += clock_;
      modeline += horizontal_;
      modeline += *counts;
      modeline += flags_;
      return modeline;
    }
  }
  // "  1920x1080 (0x48) 148.500MHz +HSync +VSync *current +preferred"
  expect_ = Expect::kMode;
  const std::vector<std::string_view> words = wordsOf(line);
  if (words.size() < 3 || !words[1].starts_with("(0x") ||
      !words[1].ends_with(")") || !words[2].ends_with("MHz")) {
    return {};
  }
  const std::string_view clock = words[2].substr(0, words[2].size() - 3);
  if (!isNumber(clock) || words[0].find('"') != std::string_view::npos) {
    return {};
  }
  name_ = words[0];
  clock_ = clock;
  flags_.clear();
  for (size_t i = 3; i < words.size(); ++i) {
    if (const std::string_view flag = flagOf(words[i]); !flag.empty()) {
      flags_ += ' ';
      flags_ += flag;
    }
  }
  pendingLine_ = number;
  expect_ = Expect::kHorizontal;
  return {};
}

}  // namespace vorelta
