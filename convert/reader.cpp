// SPDX-License-Identifier: MIT
#include "convert/reader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "number/extended_real.h"
#include "number/number_value.h"

namespace vorelta {
namespace {

constexpr int kEnd = InputStream::kEnd;

// Counts of digits and exponent values stop growing here. A number would
// need 10^17 characters before the limit could change its value, and every
// power of ten beyond 10^4932 is already infinite.
constexpr int64_t kCountLimit = 100'000'000'000'000'000;

bool isWhiteSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Consumes the white space at the start of the plain stretch at hand;
// returns whether something else follows it there.
bool skipWhiteSpaceInStretch(InputStream& in) {
  const std::string_view plain = in.plainText();
  size_t blanks = 0;
  while (blanks < plain.size() &&
         isWhiteSpace(static_cast<unsigned char>(plain[blanks]))) {
    ++blanks;
  }
  in.advanceBy(blanks);
  return blanks < plain.size();
}

// skipWhiteSpace on from the end of a plain stretch: past a carriage
// return, or into the next block. Rare, so kept out of the callers.
[[gnu::noinline]] bool skipWhiteSpaceAcrossStretches(InputStream& in) {
  for (;;) {
    int c = in.peek();
    if (c == kEnd) break;
    if (!isWhiteSpace(c) || skipWhiteSpaceInStretch(in)) return true;
  }
  in.setEndOfInput();
  in.setReadFailed();
  return false;
}

// Consumes white space. When the input ends first, sets the end-of-input
// and read-failed flags and returns false.
bool skipWhiteSpace(InputStream& in) {
  return skipWhiteSpaceInStretch(in) || skipWhiteSpaceAcrossStretches(in);
}

// The integer of all digits of a number, formed as value = value * 10 +
// digit, the product and the sum each rounded to the 64-bit significand.
class DigitAccumulator {
 public:
  void add(int digit) {
    // While the integer fits in 64 bits every step is exact in the 64-bit
    // significand, so plain integer arithmetic gives the same value.
    if (!extended_) {
      if (small_ < kLargestTenth ||
          (small_ == kLargestTenth && digit <= kLargestLastDigit)) {
        small_ = small_ * 10 + digit;
        return;
      }
      value_ = ExtendedReal::fromUint64(small_);
      extended_ = true;
    }
    value_ = value_ * ExtendedReal::fromUint64(10);
    value_ = value_ + ExtendedReal::fromUint64(digit);
  }

  ExtendedReal value() const {
    return extended_ ? value_ : ExtendedReal::fromUint64(small_);
  }

  // The integer, while it fits 64 bits; null after that.
  const uint64_t* exactInteger() const { return extended_ ? nullptr : &small_; }

 private:
  // small_ * 10 + digit fits 64 bits up to UINT64_MAX, 1844...1615.
  static constexpr uint64_t kLargestTenth = UINT64_MAX / 10;
  static constexpr int kLargestLastDigit = UINT64_MAX % 10;

  uint64_t small_ = 0;
  bool extended_ = false;
  ExtendedReal value_;
};

// What scanNumber took from the stream.
struct ScannedNumber {
  bool valid = false;
  bool negative = false;
  DigitAccumulator digits;
  int64_t fractionDigits = 0;  // digits after the point
  int64_t exponent = 0;        // the exponent part, with its sign
};

void countUp(int64_t& count) { count = std::min(count + 1, kCountLimit); }

// Consumes the digits that follow, adding each to `number`; returns whether
// there was one at least.
template <typename Source>
bool scanDigits(Source& in, ScannedNumber& number, bool fraction) {
  bool any = false;
  for (int c; isDigit(c = in.peek()); in.advance()) {
    number.digits.add(c - '0');
    if (fraction) countUp(number.fractionDigits);
    any = true;
  }
  return any;
}

// Consumes "e" or "E", an optional sign and the exponent's digits. Returns
// false, with what it accepted consumed, when no digit follows.
template <typename Source>
bool scanExponent(Source& in, ScannedNumber& number) {
  in.advance();  // the "e" or "E"
  int c = in.peek();
  bool negative = c == '-';
  if (c == '+' || c == '-') in.advance();
  if (!isDigit(in.peek())) return false;
  for (; isDigit(c = in.peek()); in.advance()) {
    number.exponent = std::min(number.exponent * 10 + (c - '0'), kCountLimit);
  }
  if (negative) number.exponent = -number.exponent;
  return true;
}

// Consumes a number: [sign] digits [. digits] [(e|E) [sign] digits], with
// one digit at least before or after the point.
template <typename Source>
ScannedNumber scanNumber(Source& in) {
  ScannedNumber number;
  int c = in.peek();
  if (c == '+' || c == '-') {
    number.negative = c == '-';
    in.advance();
  }
  bool anyDigit = scanDigits(in, number, false);
  if (in.peek() == '.') {
    in.advance();
    anyDigit |= scanDigits(in, number, true);
  }
  if (!anyDigit) return number;
  c = in.peek();
  if ((c == 'e' || c == 'E') && !scanExponent(in, number)) return number;
  number.valid = true;
  return number;
}

// The number's value, by the short road where it applies.
float singleOfInteger(bool negative, uint64_t digits, int64_t decimalExponent) {
  float single;
  if (singleOfShortDecimal(negative, digits, decimalExponent, single)) {
    return single;
  }
  return singleOfDecimal(negative, ExtendedReal::fromUint64(digits),
                         decimalExponent);
}

float singleOf(const ScannedNumber& number) {
  const int64_t decimalExponent = number.exponent - number.fractionDigits;
  if (const uint64_t* digits = number.digits.exactInteger()) {
    return singleOfInteger(number.negative, *digits, decimalExponent);
  }
  return singleOfDecimal(number.negative, number.digits.value(),
                         decimalExponent);
}

// Consumes the digits from `next` on into `digits`; returns where they
// end. Past 19 digits the integer wraps, and nobody uses it.
const char* scanDigitsInto(const char* next, const char* end,
                           uint64_t& digits) {
  for (; next != end && isDigit(static_cast<unsigned char>(*next)); ++next) {
    digits = digits * 10 + static_cast<unsigned>(*next - '0');
  }
  return next;
}

// Leading zeros leave the integer of the digits as it is.
const char* skipZeros(const char* next, const char* end) {
  while (next != end && *next == '0') ++next;
  return next;
}

// The common number, read from memory with its state in registers: no
// exponent part, at most 19 significant digits (which 64 bits hold exactly),
// and the character after it in the same plain stretch. Returns false,
// having consumed nothing, for any other text. Tells in `commaAfter` whether
// a "," follows the number.
bool readShortNumber(InputStream& in, float& field, bool& commaAfter) {
  constexpr int64_t kExactDigits = 19;
  const std::string_view plain = in.plainText();
  const char* next = plain.data();
  const char* const end = next + plain.size();
  bool negative = false;
  if (next != end && (*next == '+' || *next == '-')) {
    negative = *next == '-';
    ++next;
  }
  uint64_t digits = 0;
  const char* const integerStart = next;
  const char* significantStart = skipZeros(next, end);
  next = scanDigitsInto(significantStart, end, digits);
  int64_t significant = next - significantStart;
  bool anyDigit = next != integerStart;
  int64_t fractionDigits = 0;
  if (next != end && *next == '.') {
    const char* const fractionStart = next + 1;
    significantStart =
        digits == 0 ? skipZeros(fractionStart, end) : fractionStart;
    next = scanDigitsInto(significantStart, end, digits);
    significant += next - significantStart;
    fractionDigits = next - fractionStart;
    anyDigit |= fractionDigits > 0;
  }
  if (next == end || !anyDigit || significant > kExactDigits ||
      fractionDigits > kCountLimit || *next == 'e' || *next == 'E') {
    return false;
  }
  in.advanceBy(static_cast<size_t>(next - plain.data()));
  commaAfter = *next == ',';
  field = singleOfInteger(negative, digits, -fractionDigits);
  return true;
}

// The characters of a plain stretch in memory, read as the stream would
// deliver them; kEnd stands for whatever follows the stretch.
class PlainCursor {
 public:
  explicit PlainCursor(std::string_view text)
      : begin_(text.data()), next_(begin_), end_(begin_ + text.size()) {}
  int peek() const {
    return next_ == end_ ? kEnd : static_cast<unsigned char>(*next_);
  }
  void advance() { ++next_; }
  bool atEnd() const { return next_ == end_; }
  size_t consumed() const { return static_cast<size_t>(next_ - begin_); }

 private:
  const char* begin_;
  const char* next_;
  const char* end_;
};

// readReal after the white space: the number and what it stores. The
// number is scanned in memory when the character after it stands in the
// same plain stretch, and from the stream otherwise. Returns true when the
// number took the short road and no "," follows it: then only errno can
// tell of a problem with it.
bool readNumber(InputStream& in, float& field) {
  bool commaAfter = false;
  if (readShortNumber(in, field, commaAfter)) return !commaAfter;
  PlainCursor cursor(in.plainText());
  ScannedNumber number = scanNumber(cursor);
  if (cursor.atEnd()) {
    number = scanNumber(in);
  } else {
    in.advanceBy(cursor.consumed());
  }
  if (!number.valid) {
    in.setReadFailed();
    if (in.peek() == kEnd) in.setEndOfInput();
    return false;
  }
  field = singleOf(number);
  return false;
}

enum class After { kRealNumber, kPolarity, kNothing };

struct EqualsSign {
  After what;
  float TimingRecord::*field;  // the value, or the polarity code
  const char* name;            // for messages: what the value fills
};

constexpr int kEqualsSignCount = 18;

// What follows each of the eighteen "=" of a record, in order.
constexpr EqualsSign kEqualsSigns[kEqualsSignCount] = {
    {After::kRealNumber, &TimingRecord::pixelClockMHz, "the pixel clock"},  // 1
    {After::kNothing, nullptr, nullptr},                                    // 2
    {After::kNothing, nullptr, nullptr},                                    // 3
    {After::kRealNumber, &TimingRecord::linePeriodUs, "the line period"},   // 4
    {After::kRealNumber, &TimingRecord::hDisplayUs, "H_DISP"},              // 5
    {After::kNothing, nullptr, nullptr},                                    // 6
    {After::kRealNumber, &TimingRecord::hFrontPorchUs, "H_FPORCH"},         // 7
    {After::kRealNumber, &TimingRecord::hSyncUs, "H_SYNC"},                 // 8
    {After::kRealNumber, &TimingRecord::hBackPorchUs, "H_BPORCH"},          // 9
    {After::kPolarity, &TimingRecord::hSyncPolarity, "H_SYNC_POL"},      // 10
    {After::kNothing, nullptr, nullptr},                                 // 11
    {After::kRealNumber, &TimingRecord::vDisplayUs, "V_DISP"},           // 12
    {After::kNothing, nullptr, nullptr},                                 // 13
    {After::kRealNumber, &TimingRecord::vFrontPorchUs, "V_FPORCH"},      // 14
    {After::kRealNumber, &TimingRecord::vSyncUs, "V_SYNC"},              // 15
    {After::kRealNumber, &TimingRecord::vBackPorchUs, "V_BPORCH"},       // 16
    {After::kPolarity, &TimingRecord::vSyncPolarity, "V_SYNC_POL"},      // 17
    {After::kRealNumber, &TimingRecord::interlace, "INTERLACE_ENABLE"},  // 18
};

// How a skip ended: at its delimiter, at its limit, at the end of the
// input, or not at all on a stream that was not good.
enum class SkipEnd { kDelimiter, kLimit, kEnd, kIdle };

// The "=" that a record's value follows, by its number from 1.
const EqualsSign& equalsSign(int number) { return kEqualsSigns[number - 1]; }

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The text up to the first white space.
std::string firstWord(std::string text) {
  auto end = std::find_if(text.begin(), text.end(), [](char c) {
    return isWhiteSpace(static_cast<unsigned char>(c));
  });
  text.erase(end, text.end());
  return text;
}

// Tells a listener about the problems of one record, found where they
// happen; does nothing but a test of the listener when nobody listens.
class ProblemReporter {
 public:
  ProblemReporter(InputStream& in, const ProblemHandler* handler)
      : in_(in), handler_(handler), errno_(&errno) {}

  bool listening() const { return handler_ != nullptr; }
  int told() const { return told_; }

  // From here on, each "=" of the record begins with startEqualsSign(),
  // and endValues() follows the last value.
  void startValues() { scanned_ = in_.offset(); }
  void endValues() { passBrackets(); }
  void startEqualsSign(int number) { sign_ = number; }

  // The skip for the current "=" did not end at it.
  void afterSkip(SkipEnd end) {
    if (end == SkipEnd::kLimit) {
      noEqualsSign();
    } else if (end == SkipEnd::kEnd || !stopped_) {
      inputEnded();  // here, or (not yet noticed) in the header's line
    }
  }

  // A skip for "=" stopped at its limit.
  void noEqualsSign() {
    RecordProblem problem = begin(ProblemKind::kNoEqualsSign);
    problem.where = in_.location();
    problem.text = firstWord(in_.textAfter(kQuoteLength));
    tell(problem);
  }

  // A number was read from the mark `start` on, into `field`; `plain`
  // says that it took the short road and no "," follows it. The tests of
  // an ordinary number are few, so they stay apart from the telling; they
  // never look at the value, so that the reading goes on while the value is
  // still being formed: `field` is taken by reference, as a copy would load
  // the value at once and wait for it. Only a limited value, or one become
  // zero, sets errno to ERANGE.
  void afterNumber(uint64_t start, const float& field, bool plain) {
    if (!plain || *errno_ == ERANGE) {
      checkNumber(start, field);
    }
  }

  void checkNumber(uint64_t start, float field) {
    if (!in_.good()) {
      if (in_.endOfInput()) {
        inputEnded();
      } else {
        stopped_ = true;
        report(ProblemKind::kNotANumber, start, field);
      }
      return;
    }
    if ((field == 0 || std::fabs(field) == FLT_MAX) && errno == ERANGE) {
      errno = 0;
      report(field == 0 ? ProblemKind::kBecameZero : ProblemKind::kLimited,
             start, field);
    }
    if (in_.peek() == ',') {
      std::string after = in_.textAfter(2);
      if (after.size() == 2 && isDigit(static_cast<unsigned char>(after[1]))) {
        report(ProblemKind::kDecimalComma, start, field);
      }
    }
  }

  // A polarity character was just read into `c` from a stream that was
  // good before.
  void afterPolarity(char c, float code) {
    if (!in_.good()) {
      inputEnded();
    } else if (c != '+' && c != '-') {
      report(ProblemKind::kOddPolarity, in_.offset() - 1, code);
    }
  }

  // The input ended at the current "=" or in white space after it: every
  // value from there on keeps its old one.
  void inputEnded() {
    stopped_ = true;
    RecordProblem problem = begin(ProblemKind::kInputEnded);
    while (equalsSign(problem.equalsSign).name == nullptr) {
      ++problem.equalsSign;
    }
    problem.field = equalsSign(problem.equalsSign).name;
    problem.where = in_.location();
    tell(problem);
  }

 private:
  static constexpr size_t kQuoteLength = 24;
  static constexpr int kHeadersTold = 3;
  static constexpr size_t kHeaderLength = kHeaderCapacity - 1;

  // Every "[" consumed since the last look: one that begins a line is a
  // header taken for values. Looked for once a record, and before any other
  // problem (see begin), so that the warnings keep the order of the text.
  void passBrackets() {
    if (in_.consumedSince('[', scanned_)) lookAtBrackets();
    scanned_ = in_.offset();
    if (untold_ > 0) {
      RecordProblem problem = make(ProblemKind::kRecordCheck);
      problem.where = {firstUntold_.line, 0};
      problem.text = "and " + std::to_string(untold_) +
                     " more lines beginning with \"[\" from here on are "
                     "read as values of the record before them, and are not "
                     "converted";
      untold_ = 0;
      tell(problem);
    }
  }

  void lookAtBrackets() {
    const uint64_t now = in_.offset();
    for (uint64_t at = in_.findInBlock('[', scanned_, now); at < now;
         at = in_.findInBlock('[', at + 1, now)) {
      if (in_.textBefore(at, 1) == "\n") headerPassedOver(at);
    }
  }

  // A few of them are told each, the rest once, at the end of the values,
  // so that a record's warnings stay a few lines.
  void headerPassedOver(uint64_t at) {
    if (++passedOver_ > kHeadersTold) {
      if (untold_++ == 0) firstUntold_ = in_.locationAt(at);
      return;
    }
    RecordProblem problem = make(ProblemKind::kHeaderPassedOver);
    problem.where = {in_.locationAt(at).line, 0};
    problem.text = in_.textSince(at, kHeaderLength);
    if (problem.text.size() < kHeaderCapacity - 1) {
      problem.text += in_.textAfter(kHeaderCapacity - 1 - problem.text.size());
    }
    problem.text.erase(std::min(problem.text.find('\n'), problem.text.size()));
    problem.text.resize(std::min(problem.text.size(), kHeaderLength));
    tell(problem);
  }

  void tell(const RecordProblem& problem) {
    ++told_;
    (*handler_)(problem);
  }

  // A problem met at the current place: the headers passed over before it
  // are told first, while their places are still counted exactly.
  RecordProblem begin(ProblemKind kind) {
    passBrackets();
    return make(kind);
  }

  RecordProblem make(ProblemKind kind) const {
    RecordProblem problem;
    problem.kind = kind;
    problem.equalsSign = sign_;
    problem.field = equalsSign(sign_).name;
    return problem;
  }

  // A problem of the value that begins at the mark `start`.
  void report(ProblemKind kind, uint64_t start, float value) {
    RecordProblem problem = begin(kind);
    std::string taken = in_.textSince(start);
    problem.where = in_.location();
    problem.where.column -= static_cast<long>(taken.size());
    std::string rest = firstWord(in_.textAfter(kQuoteLength));
    problem.text = (taken + rest).substr(0, kQuoteLength);
    problem.label = labelBefore(start);
    problem.value = value;
    tell(problem);
  }

  // The text in front of the "=" that the value at `start` follows, on the
  // line of that "=", without the blanks around it; empty when there is no
  // "=" just before the value.
  std::string labelBefore(uint64_t start) const {
    std::string text = in_.textBefore(start, kHeaderCapacity + kSkipLimit);
    while (!text.empty() &&
           isWhiteSpace(static_cast<unsigned char>(text.back()))) {
      text.pop_back();
    }
    if (text.empty() || text.back() != '=') return {};
    text.pop_back();
    size_t from = text.find_last_of("\n=");
    text.erase(0, from == std::string::npos ? 0 : from + 1);
    while (!text.empty() && isBlankOrTab(text.back())) text.pop_back();
    size_t first = 0;
    while (first < text.size() && isBlankOrTab(text[first])) ++first;
    return text.substr(first);
  }

  InputStream& in_;
  const ProblemHandler* handler_;
  int* errno_;  // errno, looked up once
  int sign_ = 1;
  int told_ = 0;
  bool stopped_ = false;
  uint64_t scanned_ = 0;  // the "[" before this mark are looked at
  int passedOver_ = 0;    // headers taken for values in this record
  int untold_ = 0;        // of them, not yet told
  TextLocation firstUntold_;
};

// skipThrough; returns what ended it.
SkipEnd skipToLimit(InputStream& in, char delimiter) {
  if (!in.good()) return SkipEnd::kIdle;
  switch (in.skipThrough(delimiter, kSkipLimit)) {
    case InputStream::SkipEnd::kDelimiter:
      return SkipEnd::kDelimiter;
    case InputStream::SkipEnd::kLimit:
      return SkipEnd::kLimit;
    case InputStream::SkipEnd::kEnd:
      break;
  }
  in.setEndOfInput();
  return SkipEnd::kEnd;
}

// readReal, telling `problems` about the number it reads and keeping its
// text in `text`, when given.
void readRealNoting(InputStream& in, float& field, ProblemReporter& problems,
                    std::string* text) {
  if (!in.good()) return;  // told already
  if (!skipWhiteSpace(in)) {
    problems.inputEnded();
    return;
  }
  uint64_t start = in.offset();
  const bool plainNumber = readNumber(in, field);
  problems.afterNumber(start, field, plainNumber);
  if (text != nullptr && in.good()) {
    *text = in.textSince(start);
    // Cut by a block, or with a carriage return in it: not the number whole.
    if (text->size() != in.offset() - start) text->clear();
  }
}

// readTimingRecord after the header line; the checks for problems are
// compiled in only where someone listens, so that the plain reading stays
// as fast as it was.
template <bool kListening>
int readValues(InputStream& in, TimingRecord& record,
               const ProblemHandler* onProblem, ValueTexts* texts) {
  ProblemReporter problems(in, onProblem);
  if constexpr (kListening) {
    errno = 0;
    problems.startValues();
  }
  [[maybe_unused]] int number = 0;
  for (const EqualsSign& sign : kEqualsSigns) {
    if constexpr (kListening) problems.startEqualsSign(++number);
    [[maybe_unused]] SkipEnd skipped = skipToLimit(in, '=');
    if constexpr (kListening) {
      if (skipped != SkipEnd::kDelimiter) problems.afterSkip(skipped);
    }
    switch (sign.what) {
      case After::kRealNumber:
        if constexpr (kListening) {
          readRealNoting(in, record.*sign.field, problems,
                         texts ? &texts->text[number - 1] : nullptr);
        } else {
          readReal(in, record.*sign.field);
        }
        break;
      case After::kPolarity: {
        [[maybe_unused]] bool wasGood = in.good();
        // The code is set anew even when no character was read.
        readNonBlankChar(in, record.polarityChar);
        record.*sign.field = polarityFromChar(record.polarityChar);
        if constexpr (kListening) {
          if (wasGood) {
            problems.afterPolarity(record.polarityChar, record.*sign.field);
          }
        }
        break;
      }
      case After::kNothing:
        break;
    }
  }
  if constexpr (kListening) problems.endValues();
  skipThrough(in, '\n');  // the rest of the last value's line
  return problems.told();
}

}  // namespace

// A plain stretch in memory at a time, as in skipWhiteSpace.
void readText(InputStream& in, HeaderText& text) {
  const size_t capacity = text.size() - 1;
  size_t stored = 0;
  while (in.good() && stored < capacity) {
    const std::string_view plain = in.plainText();
    const size_t length = std::min(plain.size(), capacity - stored);
    size_t taken = 0;
    while (taken < length && plain[taken] != '\n') ++taken;
    std::copy_n(plain.data(), taken, text.data() + stored);
    stored += taken;
    in.advanceBy(taken);
    if (taken < plain.size() || stored == capacity) break;
    if (in.peek() == kEnd) {  // else past a carriage return, or a new block
      in.setEndOfInput();
      if (stored == 0) in.setReadFailed();
    }
  }
  text[stored] = '\0';
}

void takeChar(InputStream& in) {
  if (in.good() && in.get() == kEnd) in.setEndOfInput();
}

void skipThrough(InputStream& in, char delimiter) {
  skipToLimit(in, delimiter);
}

void readReal(InputStream& in, float& field) {
  if (!in.good() || !skipWhiteSpace(in)) return;
  readNumber(in, field);
}

void readNonBlankChar(InputStream& in, char& field) {
  if (!in.good() || !skipWhiteSpace(in)) return;
  field = static_cast<char>(in.get());
}

int readTimingRecord(InputStream& in, TimingRecord& record,
                     const ProblemHandler* onProblem, ValueTexts* texts) {
  readText(in, record.header);
  takeChar(in);  // the header's line feed, or its 80th character
  if (onProblem == nullptr) {
    return readValues<false>(in, record, nullptr, nullptr);
  }
  if (texts) {
    for (std::string& text : texts->text) text.clear();
  }
  return readValues<true>(in, record, onProblem, texts);
}

}  // namespace vorelta
