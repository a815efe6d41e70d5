// SPDX-License-Identifier: MIT
#include "modeline/reader.h"

#include <array>
#include <cstdint>

#include "mode/values.h"
#include "modeline/vocabulary.h"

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
    int64_t clockHz = 0;
    if (!readClock(at++, clockHz)) return std::move(result_);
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
    mode.pixelClockKHz = clockHz / 1000;
    mode.pixelClockHz = static_cast<int16_t>(clockHz % 1000);
    mode.hDisp = counts[0];
    mode.hFrontPorch = counts[1] - counts[0];
    mode.hSync = counts[2] - counts[1];
    mode.hBackPorch = counts[3] - counts[2];
    mode.hSyncPolarity = polarityCode(flags.hPolarity);
    mode.vSyncPolarity = polarityCode(flags.vPolarity);
    mode.sync = flags.sync;
    // The counts of the frame, as written, and the flags that say how it is
    // drawn; each writer makes of them what its notation holds.
    mode.vDisp = counts[4];
    mode.vFrontPorch = counts[5] - counts[4];
    mode.vSync = counts[6] - counts[5];
    mode.vBackPorch = counts[7] - counts[6];
    mode.doublescan = flags.doublescan;
    if (flags.interlace) {
      mode.interlace = 1.0f;
      mode.frameCounts = true;
    }
    result_.mode = mode;
    return std::move(result_);
  }

 private:
  struct Flags {
    char hPolarity = '?';
    char vPolarity = '?';
    SyncKind sync = SyncKind::kSeparate;
    bool interlace = false;
    bool doublescan = false;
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

  // A clock in MHz: digits, with a point and decimals or without; exact to
  // the Hz.
  void beyondClock(const Token& token) {
    std::string message("the clock ");
    message += token.text;
    message += " MHz is beyond ";
    message += kLargestModelineClockText;
    problem(token.column, message);
  }

  bool readClock(size_t at, int64_t& hertz) {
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
    if (whole.size() - firstDigit > kLongestModelineWhole) {
      beyondClock(token);
      return false;
    }
    int64_t value = 0;
    for (char c : whole) value = value * 10 + (c - '0');
    constexpr size_t kept = kModelineClockDecimals;
    for (size_t i = 0; i < kept; ++i) {
      value = value * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    }
    // Beyond the Hz: halves go up, and only digits that are not all zero
    // change the value.
    if (decimals.size() > kept && decimals.substr(kept).find_first_not_of(
                                      '0') != std::string_view::npos) {
      if (decimals[kept] >= '5') ++value;
      ModeRecord rounded;
      rounded.pixelClockKHz = value / 1000;
      rounded.pixelClockHz = static_cast<int16_t>(value % 1000);
      result_.warnings.push_back(
          {token.column, std::string("the clock ") + std::string(text) +
                             " MHz has more than six decimals; it is rounded "
                             "to " +
                             clockMegahertzText(rounded) + " MHz"});
    }
    // Rounded to the Hz, the largest clock can round up past the limit.
    if (value > kLargestModelineClockHz) {
      beyondClock(token);
      return false;
    }
    hertz = value;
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
    if (text.size() - firstDigit > kLongestModelineWhole) {
      std::string message(name);
      message += " ";
      message += text;
      message += " is beyond ";
      message += kLargestModelineCountText;
      problem(token.column, message);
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
      const ModelineFlagRow* row = flagRowOf(token.text);
      if (row == nullptr) {
        result_.warnings.push_back(
            {token.column, std::string("the flag \"") +
                               std::string(token.text) +
                               "\" is not known here and is passed over"});
        continue;
      }
      switch (row->flag) {
        case ModelineFlag::kPlusHSync:
          flags.hPolarity = '+';
          break;
        case ModelineFlag::kMinusHSync:
          flags.hPolarity = '-';
          break;
        case ModelineFlag::kPlusVSync:
          flags.vPolarity = '+';
          break;
        case ModelineFlag::kMinusVSync:
          flags.vPolarity = '-';
          break;
        case ModelineFlag::kPlusCSync:
        case ModelineFlag::kMinusCSync:
          // The one polarity of a composite sync stands for the line's.
          flags.sync = SyncKind::kDigitalComposite;
          flags.hPolarity = row->flag == ModelineFlag::kPlusCSync ? '+' : '-';
          break;
        case ModelineFlag::kComposite:
          flags.sync = SyncKind::kDigitalComposite;
          break;
        case ModelineFlag::kInterlace:
          flags.interlace = true;
          break;
        case ModelineFlag::kDoubleScan:
          flags.doublescan = true;
          break;
      }
    }
    return flags;
  }

  static const ModelineFlagRow* flagRowOf(std::string_view word) {
    for (const ModelineFlagRow& row : kModelineFlags) {
      if (equalsIgnoringCase(word, row.spelling)) return &row;
    }
    return nullptr;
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
