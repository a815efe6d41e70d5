// SPDX-License-Identifier: MIT
#include "modeline/reader.h"

#include <array>
#include <cstdint>

#include "mode/values.h"

namespace vorelta {
namespace {

struct Token {
  std::string_view text;  // a quoted name without its quotes
  long column = 0;
  bool quoted = false;
  bool closed = true;  // a quoted token's closing quote was there
};

bool isBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');  // tab, line ends, vt, ff
}

// The words of the line up to a "#" outside quotes.
std::vector<Token> tokensOf(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Token token;
    token.column = static_cast<long>(i) + 1;
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      token.quoted = true;
      token.closed = end != std::string_view::npos;
      const size_t stop = token.closed ? end : line.size();
      token.text = line.substr(i + 1, stop - i - 1);
      i = token.closed ? stop + 1 : stop;
    } else {
      size_t end = i;
      while (end < line.size() && !isBlank(line[end]) && line[end] != '#') {
        ++end;
      }
      token.text = line.substr(i, end - i);
      i = end;
    }
    tokens.push_back(token);
  }
  return tokens;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Counts and clocks above this are not read: nine digits.
constexpr int64_t kLargestValue = 999'999'999;
constexpr size_t kLongestWhole = 9;

constexpr std::array<std::string_view, 8> kCountNames = {
    "hdisp", "hsyncstart", "hsyncend", "htotal",
    "vdisp", "vsyncstart", "vsyncend", "vtotal"};

class LineReading {
 public:
  explicit LineReading(std::string_view line)
      : line_(line), tokens_(tokensOf(line)) {}

  ModelineLine read() {
    size_t at = 0;
    if (!findName(at)) return std::move(result_);
    result_.isModeline = true;
    if (missing(at, "name")) return std::move(result_);
    const Token name = tokens_[at++];
    if (name.quoted && !name.closed) {
      problem(name.column, "the name's closing quote is missing");
      return std::move(result_);
    }
    int64_t clockKHz = 0;
    if (!readClock(at++, clockKHz)) return std::move(result_);
    std::array<int64_t, 8> counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
      if (!readCount(at++, kCountNames[i], counts[i])) {
        return std::move(result_);
      }
    }
    if (!countsIncrease(counts, at - 8)) return std::move(result_);
    Flags flags = readFlags(at);
    ModeRecord mode;
    setHeaderName(mode, name.text);
    mode.pixelClockKHz = clockKHz;
    mode.hDisp = counts[0];
    mode.hFrontPorch = counts[1] - counts[0];
    mode.hSync = counts[2] - counts[1];
    mode.hBackPorch = counts[3] - counts[2];
    mode.hSyncPolarity = polarityCode(flags.hPolarity);
    mode.vSyncPolarity = polarityCode(flags.vPolarity);
    std::array<int64_t, 4> vertical = {counts[4], counts[5], counts[6],
                                       counts[7]};
    if (flags.doublescan) {
      for (int64_t& count : vertical) count *= 2;
      result_.notes.push_back(
          {tokens_[flags.doublescanToken].column,
           "a doublescan mode shows each line twice: its vertical counts are "
           "doubled"});
    }
    if (flags.interlace) {
      setFieldCounts(mode, vertical, tokens_[at - 4].column);
    } else {
      mode.vDisp = vertical[0];
      mode.vFrontPorch = vertical[1] - vertical[0];
      mode.vSync = vertical[2] - vertical[1];
      mode.vBackPorch = vertical[3] - vertical[2];
    }
    result_.mode = mode;
    return std::move(result_);
  }

 private:
  struct Flags {
    char hPolarity = '?';
    char vPolarity = '?';
    bool interlace = false;
    bool doublescan = false;
    size_t doublescanToken = 0;
  };

  // The index of the name: after "Modeline" or "xrandr --newmode", or a
  // quoted first word.
  bool findName(size_t& at) const {
    if (tokens_.empty()) return false;
    const Token& first = tokens_[0];
    if (!first.quoted && equalsIgnoringCase(first.text, "modeline")) {
      at = 1;
    } else if (!first.quoted && first.text == "xrandr" && tokens_.size() > 1 &&
               tokens_[1].text == "--newmode") {
      at = 2;
    } else if (first.quoted) {
      at = 0;
    } else {
      return false;
    }
    return true;
  }

  // The one problem of a line that does not read.
  void problem(long column, const std::string& message) {
    result_.mode.reset();
    result_.warnings = {{column, message + "; the line is skipped"}};
  }

  long endColumn() const { return static_cast<long>(line_.size()) + 1; }

  bool missing(size_t at, std::string_view what) {
    if (at < tokens_.size()) return false;
    problem(endColumn(),
            std::string("the modeline ends before its ") + std::string(what));
    return true;
  }

  // A clock in MHz: digits, with a point and decimals or without.
  bool readClock(size_t at, int64_t& kiloHertz) {
    if (missing(at, "clock")) return false;
    const Token& token = tokens_[at];
    const std::string_view text = token.text;
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos
                                          ? std::string_view{}
                                          : text.substr(point + 1);
    auto allDigits = [](std::string_view digits) {
      for (char c : digits) {
        if (!isDigit(c)) return false;
      }
      return true;
    };
    if (token.quoted || (whole.empty() && decimals.empty()) ||
        !allDigits(whole) || !allDigits(decimals)) {
      problem(token.column, std::string("\"") + std::string(text) +
                                "\" is not a clock in MHz");
      return false;
    }
    size_t firstDigit = whole.find_first_not_of('0');
    if (firstDigit == std::string_view::npos) firstDigit = whole.size();
    if (whole.size() - firstDigit > kLongestWhole) {
      problem(token.column, std::string("the clock ") + std::string(text) +
                                " MHz is beyond " +
                                std::to_string(kLargestValue) + " MHz");
      return false;
    }
    int64_t value = 0;
    for (char c : whole) value = value * 10 + (c - '0');
    for (size_t i = 0; i < 3; ++i) {
      value = value * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    }
    // Beyond the third decimal: halves go up, and only digits that are not
    // all zero change the value.
    if (decimals.size() > 3 &&
        decimals.substr(3).find_first_not_of('0') != std::string_view::npos) {
      if (decimals[3] >= '5') ++value;
      result_.warnings.push_back(
          {token.column, std::string("the clock ") + std::string(text) +
                             " MHz has more than three decimals; PIXEL_CLK "
                             "is rounded to " +
                             std::to_string(value) + " kHz"});
    }
    kiloHertz = value;
    return true;
  }

  bool readCount(size_t at, std::string_view name, int64_t& count) {
    if (missing(at, name)) return false;
    const Token& token = tokens_[at];
    bool digits = !token.text.empty() && !token.quoted;
    for (char c : token.text) digits = digits && isDigit(c);
    if (!digits) {
      problem(token.column, std::string("\"") + std::string(token.text) +
                                "\" is not a " + std::string(name) + " count");
      return false;
    }
    const std::string_view text = token.text;
    size_t firstDigit = text.find_first_not_of('0');
    if (firstDigit == std::string_view::npos) firstDigit = text.size();
    if (text.size() - firstDigit > kLongestWhole) {
      problem(token.column, std::string(name) + " " + std::string(text) +
                                " is beyond " + std::to_string(kLargestValue));
      return false;
    }
    count = 0;
    for (char c : text) count = count * 10 + (c - '0');
    return true;
  }

  // Each count of a line or frame is at or after the one before.
  bool countsIncrease(const std::array<int64_t, 8>& counts, size_t first) {
    for (size_t i = 0; i < counts.size(); ++i) {
      if (i % 4 == 0) continue;
      if (counts[i] < counts[i - 1]) {
        problem(tokens_[first + i].column,
                std::string("the counts do not increase: ") +
                    std::string(kCountNames[i]) + " " +
                    std::to_string(counts[i]) + " is below " +
                    std::string(kCountNames[i - 1]) + " " +
                    std::to_string(counts[i - 1]));
        return false;
      }
    }
    return true;
  }

  Flags readFlags(size_t at) {
    Flags flags;
    for (; at < tokens_.size(); ++at) {
      const Token& token = tokens_[at];
      const std::string_view flag = token.text;
      if (equalsIgnoringCase(flag, "+hsync")) {
        flags.hPolarity = '+';
      } else if (equalsIgnoringCase(flag, "-hsync")) {
        flags.hPolarity = '-';
      } else if (equalsIgnoringCase(flag, "+vsync")) {
        flags.vPolarity = '+';
      } else if (equalsIgnoringCase(flag, "-vsync")) {
        flags.vPolarity = '-';
      } else if (equalsIgnoringCase(flag, "interlace")) {
        flags.interlace = true;
      } else if (equalsIgnoringCase(flag, "doublescan")) {
        flags.doublescan = true;
        flags.doublescanToken = at;
      } else {
        result_.warnings.push_back(
            {token.column, std::string("the flag \"") + std::string(flag) +
                               "\" is not known here and is passed over"});
      }
    }
    return flags;
  }

  // A frame of two fields, each with half its lines: the field's total is
  // (vtotal + 1) / 2, its half line counted whole.
  void setFieldCounts(ModeRecord& mode, const std::array<int64_t, 4>& frame,
                      long column) {
    const int64_t display = frame[0];
    const int64_t front = frame[1] - frame[0];
    const int64_t sync = frame[2] - frame[1];
    const int64_t total = frame[3];
    mode.vDisp = display / 2;
    mode.vFrontPorch = front / 2;
    mode.vSync = sync / 2;
    const int64_t fieldTotal = (total + 1) / 2;
    mode.vBackPorch = fieldTotal - mode.vDisp - mode.vFrontPorch - mode.vSync;
    mode.interlace = 1.0f;
    if (display % 2 != 0 || front % 2 != 0 || sync % 2 != 0 || total % 2 == 0 ||
        mode.vBackPorch < 0) {
      result_.warnings.push_back(
          {column,
           "the interlaced frame does not halve into two fields "
           "(its display, front porch and sync even, its total odd); "
           "the field's counts are rounded down"});
    }
  }

  std::string_view line_;
  std::vector<Token> tokens_;
  ModelineLine result_;
};

}  // namespace

ModelineLine readModeline(std::string_view line) {
  return LineReading(line).read();
}

}  // namespace vorelta
