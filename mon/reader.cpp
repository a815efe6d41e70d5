// SPDX-License-Identifier: MIT
#include "mon/reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "mon/decoder.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlankLine(std::string_view line) {
  for (char c : line) {
    if (!isBlank(c)) return false;
  }
  return true;
}

// The offset of the text between the blanks at either end, and its length.
std::string_view trimmed(std::string_view text, size_t& offset) {
  size_t begin = 0;
  while (begin < text.size() && isBlank(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && isBlank(text[end - 1])) --end;
  offset += begin;
  return text.substr(begin, end - begin);
}

// Where the digits from `from` on end.
size_t endOfDigits(std::string_view text, size_t from) {
  while (from < text.size() && isDigit(text[from])) ++from;
  return from;
}

bool isIntegerText(std::string_view text) {
  size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t end = endOfDigits(text, first);
  return end > first && end == text.size();
}

bool isFixedPointText(std::string_view text) {
  size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t end = endOfDigits(text, first);
  if (end == first) return false;
  if (end < text.size() && text[end] == '.') {
    size_t decimals = end + 1;
    end = endOfDigits(text, decimals);
    if (end == decimals) return false;
  }
  return end == text.size();
}

// The one form in which the writer puts a count: "0640" comes back as
// "640", "-0" as "0". Preconditions: isIntegerText(text).
std::string countForm(std::string_view text) {
  const bool negative = text[0] == '-';
  std::string_view digits = text.substr(negative ? 1 : 0);
  const size_t first =
      std::min(digits.find_first_not_of('0'), digits.size() - 1);
  digits.remove_prefix(first);
  std::string form = negative && digits != "0" ? "-" : "";
  form += digits;
  return form;
}

// Preconditions: isIntegerText(text). Nothing beyond the 64-bit range,
// which is far beyond every count a record can decode to.
std::optional<int64_t> countOf(std::string_view text) {
  int64_t count = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), count);
  if (result.ec == std::errc::result_out_of_range) return std::nullopt;
  return count;
}

// A value as the file has it, for a message: its first characters.
std::string quoted(std::string_view value) {
  constexpr size_t kQuoteLength = 24;
  std::string text(1, '\'');
  text.append(value.substr(0, kQuoteLength));
  if (value.size() > kQuoteLength) text.append("...");
  text.push_back('\'');
  return text;
}

std::optional<PolarityCode> polarityOf(std::string_view text) {
  for (const PolarityRow& row : kPolarities) {
    if (text == std::string_view(&row.monitorText, 1)) {
      return std::bit_cast<PolarityCode>(row.bits);
    }
  }
  return std::nullopt;
}

std::optional<MonitorKey> keyNamed(std::string_view name) {
  for (int key = 0; key < kMonitorKeyCount; ++key) {
    if (kMonitorKeys[key].name == name) return static_cast<MonitorKey>(key);
  }
  return std::nullopt;
}

// Builds one record from its lines, keeping the first problem met.
class RecordBuilder {
 public:
  RecordBuilder(std::string_view header, long line) {
    record_.headerLine = line;
    if (header.size() >= kHeaderCapacity) {
      fail(line, kHeaderCapacity, "header longer than 79 characters");
    }
    // The header ends at its first NUL on the way back.
    if (const size_t nul = header.find('\0'); nul != std::string_view::npos) {
      fail(line, nul + 1,
           "the header holds a NUL, where it would end when converted back: "
           "\"" +
               std::string(header.substr(0, nul)) + "\"");
    }
    header.copy(record_.mode.header.data(), kHeaderCapacity - 1);
  }

  void takeKeyLine(std::string_view line, long lineNumber) {
    if (problem_) return;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      fail(lineNumber, 1, "expected KEY = value");
      return;
    }
    size_t keyColumn = 1;
    std::string_view name = trimmed(line.substr(0, equals), keyColumn);
    size_t valueColumn = equals + 2;
    std::string_view value = trimmed(line.substr(equals + 1), valueColumn);
    std::optional<MonitorKey> key = keyNamed(name);
    if (!key) {
      fail(lineNumber, keyColumn, "unknown key " + quoted(name));
    } else if (record_.keyLines[*key] != 0) {
      fail(lineNumber, keyColumn, std::string(name) + " given twice");
    } else {
      record_.keyLines[*key] = lineNumber;
      takeValue(kMonitorKeys[*key], value, lineNumber, valueColumn);
    }
  }

  // Keeps the first problem met.
  void fail(long line, size_t column, std::string message) {
    if (!problem_) {
      problem_ = MonitorProblem{line, static_cast<long>(column), message, {}};
    }
  }

  std::variant<MonitorRecord, MonitorProblem> finish() {
    for (int key = 0; key < kMonitorKeyCount && !problem_; ++key) {
      if (record_.keyLines[key] == 0) {
        fail(record_.headerLine, 0,
             "record has no " + std::string(kMonitorKeys[key].name) + " line");
      }
    }
    if (problem_) {
      problem_->header = record_.mode.header.data();
      return *problem_;
    }
    return record_;
  }

 private:
  void takeValue(const MonitorKeyRow& row, std::string_view value, long line,
                 size_t column) {
    const std::string name(row.name);
    switch (row.kind) {
      case MonitorValueKind::kCount:
        if (!isIntegerText(value)) {
          fail(line, column, name + " is not a whole number");
          return;
        }
        if (std::optional<int64_t> count = countOf(value)) {
          record_.mode.*row.count = *count;
        } else {
          fail(line, column,
               name + " " + quoted(value) + " lies beyond every count");
          return;
        }
        if (std::string form = countForm(value); form != value) {
          fail(line, column,
               name + " = " + std::string(value) + " would come back as " +
                   form);
        }
        return;
      case MonitorValueKind::kPolarity:
        if (std::optional<PolarityCode> code = polarityOf(value)) {
          record_.mode.*row.polarity = *code;
        } else {
          fail(line, column, name + " is not 0, 1 or ?");
        }
        return;
      case MonitorValueKind::kInterlace:
        if (!isFixedPointText(value)) {
          fail(line, column, name + " is not a fixed-point number");
          return;
        }
        // The single that the converter writes back as `value`, where one
        // does: below 0.000001 the nearest one falls short of it.
        record_.interlaceText = std::string(value);
        record_.mode.interlace = readBack(interlaceTimingText(value));
        return;
    }
  }

  MonitorRecord record_;
  std::optional<MonitorProblem> problem_;
};

}  // namespace

bool MonitorReader::peekLine() {
  if (pending_) return true;
  if (!in_.good() || in_.peek() == InputStream::kEnd) return false;
  readLine();
  if (look_) look_(line_);
  pending_ = true;
  pendingLine_ = ++linesRead_;
  return true;
}

// A stretch at a time, as the stream holds it in memory.
void MonitorReader::readLine() {
  line_.clear();
  cut_ = false;
  for (;;) {
    const std::string_view text = in_.plainText();
    if (text.empty()) {
      // A carriage return, Ctrl-Z or block end is next: one character.
      const int c = in_.get();
      if (c == InputStream::kEnd || c == '\n') return;
      const char character = static_cast<char>(c);
      keep(std::string_view(&character, 1));
      continue;
    }
    const size_t end = text.find('\n');
    const std::string_view piece = text.substr(0, end);
    keep(piece);
    in_.advanceBy(piece.size() + (end == std::string_view::npos ? 0 : 1));
    if (end != std::string_view::npos) return;
  }
}

void MonitorReader::keep(std::string_view piece) {
  const size_t room = kLongestLine - line_.size();
  line_.append(piece.substr(0, room));
  if (piece.size() > room &&
      piece.find_first_not_of(" \t", room) != std::string_view::npos) {
    cut_ = true;
  }
}

std::optional<std::variant<MonitorRecord, MonitorProblem>>
MonitorReader::next() {
  while (peekLine() && !pendingIsHeader()) {
    takeLine();  // not part of a record
  }
  if (!peekLine()) return std::nullopt;
  RecordBuilder builder(line_, pendingLine_);
  takeLine();
  while (peekLine() && !pendingIsHeader()) {
    takeLine();
    if (isBlankLine(line_) && !cut_) break;
    if (cut_) {
      builder.fail(
          pendingLine_, kLongestLine + 1,
          "line longer than " + std::to_string(kLongestLine) + " characters");
    }
    builder.takeKeyLine(line_, pendingLine_);
  }
  return builder.finish();
}

}  // namespace vorelta
