// SPDX-License-Identifier: MIT
#include "standards/mode_name.h"

#include <charconv>
#include <variant>
#include <vector>

#include "mode/values.h"
#include "standards/cvt.h"
#include "standards/dmt.h"
#include "standards/gtf.h"
#include "standards/vic.h"

namespace vorelta {
namespace {

struct Word {
  std::string_view text;
  long column = 0;
};

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::vector<Word> wordsOf(std::string_view line) {
  std::vector<Word> words;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '#') break;
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < line.size() && !isBlank(line[i]) && line[i] != '#') ++i;
    words.push_back(
        {line.substr(start, i - start), static_cast<long>(start) + 1});
  }
  return words;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool named(std::string_view word, std::string_view name) {
  if (word.size() != name.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (lower(word[i]) != name[i]) return false;
  }
  return true;
}

// Nothing but digits, at most nine of them.
std::optional<int64_t> wholeNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  int64_t value = 0;
  const auto result =
      std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return value;
}

// "60", "59.94", "23.976": an exact rate.
std::optional<Rational> rateOf(std::string_view text) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos
                                        ? std::string_view{}
                                        : text.substr(point + 1);
  if (decimals.size() > 6 || (whole.empty() && decimals.empty())) {
    return std::nullopt;
  }
  const std::optional<int64_t> w = whole.empty() ? 0 : wholeNumber(whole);
  const std::optional<int64_t> d = decimals.empty() ? 0 : wholeNumber(decimals);
  if (!w || !d || (point != std::string_view::npos && decimals.empty())) {
    return std::nullopt;
  }
  int64_t scale = 1;
  for (size_t i = 0; i < decimals.size(); ++i) scale *= 10;
  return Rational(*w) + Rational::of(*d, scale);
}

// "1920x1080@60" or "1920x1080i@60".
struct SizeAndRate {
  int64_t width = 0;
  int64_t height = 0;
  bool interlaced = false;
  Rational rate;
};

std::optional<SizeAndRate> sizeAndRateOf(std::string_view text) {
  const size_t x = text.find_first_of("xX");
  const size_t at = text.find('@');
  if (x == std::string_view::npos || at == std::string_view::npos || at < x) {
    return std::nullopt;
  }
  SizeAndRate size;
  std::string_view height = text.substr(x + 1, at - x - 1);
  if (!height.empty() && lower(height.back()) == 'i') {
    size.interlaced = true;
    height.remove_suffix(1);
  }
  const std::optional<int64_t> w = wholeNumber(text.substr(0, x));
  const std::optional<int64_t> h = wholeNumber(height);
  const std::optional<Rational> rate = rateOf(text.substr(at + 1));
  if (!w || !h || !rate) return std::nullopt;
  size.width = *w;
  size.height = *h;
  size.rate = *rate;
  return size;
}

// The word in double quotes.
std::string quoted(std::string_view word) {
  std::string text(1, '"');
  text.append(word);
  text += '"';
  return text;
}

ModeNameLine problemAt(long column, std::string text) {
  ModeNameLine line;
  line.column = column;
  line.problem = std::move(text);
  return line;
}

// The formula's mode, its source the last word of its name ("CVT-RB").
ModeNameLine fromFormula(std::variant<ModeRecord, std::string> formed,
                         long column) {
  if (auto* problem = std::get_if<std::string>(&formed)) {
    return problemAt(column, *problem);
  }
  ModeNameLine line;
  line.mode = std::get<ModeRecord>(formed);
  const std::string_view name = headerName(*line.mode);
  line.mode->origin.setSource(name.substr(name.rfind(", ") + 2));
  return line;
}

// "0x52" or "82".
std::optional<int64_t> codeOf(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x') {
    int64_t value = 0;
    const std::string_view digits = text.substr(2);
    const auto result = std::from_chars(
        digits.data(), digits.data() + digits.size(), value, 16);
    if (result.ec != std::errc() ||
        result.ptr != digits.data() + digits.size()) {
      return std::nullopt;
    }
    return value;
  }
  return wholeNumber(text);
}

// "0x52": the form the standard numbers its modes in.
std::string hexCode(int64_t code) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  text += kDigits[code >> 4 & 0xF];
  text += kDigits[code & 0xF];
  return text;
}

ModeNameLine fromDmt(const std::vector<Word>& words) {
  if (words.size() != 2) {
    return problemAt(words[0].column, "\"dmt\" takes one ID: dmt 0x52");
  }
  const std::optional<int64_t> id = codeOf(words[1].text);
  const DmtMode* dmt = id ? dmtModeWithId(static_cast<int>(*id)) : nullptr;
  if (dmt == nullptr) {
    return problemAt(words[1].column,
                     quoted(words[1].text) + " is no DMT ID (0x01 to 0x58)");
  }
  ModeNameLine line;
  line.mode = modeOf(*dmt);
  setHeaderName(*line.mode, std::string(dmt->name) + ", DMT " + hexCode(*id));
  line.mode->origin.setSource("DMT " + hexCode(*id));
  return line;
}

// "vic 16" or "hdmi-vic 1".
ModeNameLine fromVic(const std::vector<Word>& words, bool hdmi) {
  const char* what = hdmi ? "hdmi-vic" : "vic";
  if (words.size() != 2) {
    return problemAt(words[0].column, quoted(what) + " takes one code: " +
                                          what + (hdmi ? " 1" : " 16"));
  }
  const std::optional<int64_t> code = wholeNumber(words[1].text);
  const VicMode* vic = nullptr;
  if (code && *code <= 255) {
    vic = hdmi ? hdmiVicMode(static_cast<int>(*code))
               : vicModeWithCode(static_cast<int>(*code));
  }
  if (vic == nullptr) {
    return problemAt(
        words[1].column,
        quoted(words[1].text) + (hdmi ? " is no HDMI VIC (1 to 4)"
                                      : " is no VIC (1 to 127, 193 to 219)"));
  }
  ModeNameLine line;
  line.mode = modeOf(*vic);
  const std::string source =
      std::string(hdmi ? "HDMI VIC " : "VIC ") + std::to_string(*code);
  line.mode->origin.setSource(source);
  if (hdmi) {
    std::string name(headerName(*line.mode));
    name = name.substr(0, name.rfind(", ")) + ", " + source;
    setHeaderName(*line.mode, name);
  }
  return line;
}

// "hblank=160", "vblank=500" or "early-vsync", in any case, into `options`;
// false, and `options` as it was, where the word is none of them.
bool readRb3Option(std::string_view word, CvtRb3Options& options) {
  if (named(word, "early-vsync")) {
    options.earlyVSync = true;
    return true;
  }
  const size_t equals = word.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = word.substr(0, equals);
  const std::optional<int64_t> value = wholeNumber(word.substr(equals + 1));
  if (!value) return false;
  if (named(key, "hblank")) {
    options.hBlank = *value;
  } else if (named(key, "vblank")) {
    options.vBlankMicroseconds = *value;
  } else {
    return false;
  }
  return true;
}

}  // namespace

ModeNameLine readModeName(std::string_view text) {
  const std::vector<Word> words = wordsOf(text);
  if (words.empty()) return {};
  const Word& first = words[0];
  if (named(first.text, "dmt")) return fromDmt(words);
  if (named(first.text, "vic")) return fromVic(words, false);
  if (named(first.text, "hdmi-vic")) return fromVic(words, true);
  const std::optional<SizeAndRate> size = sizeAndRateOf(first.text);
  if (!size) {
    return problemAt(first.column,
                     quoted(first.text) +
                         " names no mode (WIDTHxHEIGHT@RATE, with rb, "
                         "rb2, rb3 or gtf after it)");
  }
  std::vector<std::string_view> options;
  for (size_t i = 1; i < words.size(); ++i) options.push_back(words[i].text);
  auto only = [&](size_t count) { return options.size() <= count; };
  if (options.empty() || named(options[0], "cvt")) {
    if (!only(1)) return problemAt(words[2].column, "one formula a line");
    return fromFormula(cvtMode({size->width, size->height, size->rate,
                                size->interlaced, CvtBlanking::kNormal}),
                       first.column);
  }
  if (named(options[0], "rb") || named(options[0], "rb2")) {
    CvtRequest request{size->width, size->height, size->rate, size->interlaced,
                       named(options[0], "rb") ? CvtBlanking::kReduced
                                               : CvtBlanking::kReducedV2};
    if (options.size() == 2 && named(options[0], "rb2") &&
        named(options[1], "video")) {
      request.videoOptimized = true;
    } else if (!only(1)) {
      return problemAt(
          words[2].column,
          quoted(options[1]) + " is not known here (video, after rb2)");
    }
    return fromFormula(cvtMode(request), first.column);
  }
  if (named(options[0], "rb3")) {
    CvtRequest request{size->width, size->height, size->rate, size->interlaced,
                       CvtBlanking::kReducedV3};
    for (size_t i = 2; i < words.size(); ++i) {
      if (!readRb3Option(words[i].text, request.rb3)) {
        return problemAt(words[i].column,
                         quoted(words[i].text) +
                             " is not known here (hblank=PIXELS, "
                             "vblank=MICROSECONDS, early-vsync, after rb3)");
      }
    }
    return fromFormula(cvtMode(request), first.column);
  }
  if (named(options[0], "gtf")) {
    if (!only(1)) return problemAt(words[2].column, "one formula a line");
    return fromFormula(
        gtfMode({size->width, size->height, size->rate, size->interlaced, {}}),
        first.column);
  }
  return problemAt(
      words[1].column,
      quoted(options[0]) + " is no formula (cvt, rb, rb2, rb3, gtf)");
}

}  // namespace vorelta
