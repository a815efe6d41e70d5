// SPDX-License-Identifier: MIT
#include "checks/record_checks.h"

#include <algorithm>
#include <optional>
#include <string>

#include "checks/line_total.h"
#include "timing/format.h"

namespace vorelta {
namespace {

constexpr size_t kQuoteLength = 24;

bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }
bool isLineFeed(char c) { return c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

RecordChecks::RecordChecks(InputStream& in, const ProblemHandler& handler)
    : in_(in), handler_(handler), text_(in) {}

// A header line of more than 79 characters: its 80th character is consumed
// unexamined, and the rest of its line is passed over by the first skip.
void RecordChecks::noteCutHeader() {
  in_.handOver();  // the header line, to be looked at
  tellHeaders();   // those of the records before
  constexpr size_t kLength = kHeaderCapacity - 1;
  const uint64_t now = in_.offset();
  if (now > 0 && text_.bytesBetween(now - 1, now) == "\n") return;  // whole
  const std::string line = text_.after(RecordText::kRecordStart, kLength + 1);
  if (line.size() <= kLength || line.find('\n') != std::string::npos) return;
  RecordProblem problem = make(ProblemKind::kRecordCheck);
  problem.where = {recordLine(), 0};
  problem.text = "the header is cut after 79 characters: \"" +
                 line.substr(0, kLength) + "\"";
  if (in_.lookAhead(kSkipLimit, isLineFeed).find('=') != std::string::npos) {
    problem.text +=
        "; an \"=\" in the rest of its line counts as the record's first";
  }
  tell(problem);
}

// The skip for the current "=" did not end at it.
void RecordChecks::afterSkip(SkipEnd end) {
  if (end == SkipEnd::kLimit) {
    noEqualsSign();
  } else if (end == SkipEnd::kEnd || !stopped_) {
    inputEnded(sign_);  // here, or (not yet noticed) in the header's line
  }
}

void RecordChecks::noEqualsSign() {
  RecordProblem problem = begin(ProblemKind::kNoEqualsSign);
  problem.where = here();
  problem.text = in_.lookAhead(kQuoteLength, isWhiteSpace);
  tell(problem);
}

void RecordChecks::unusualNumber(int number, float field, NumberRead read) {
  sign_ = number;
  if (!read.common) {
    numberText_[number - 1] = {text_.placeOf(RecordText::kValueStart),
                               in_.offset()};
  }
  if (!in_.good()) {
    if (in_.endOfInput()) {
      inputEnded(sign_);
    } else {
      stopped_ = true;
      report(ProblemKind::kNotANumber, field);
    }
    return;
  }
  if (read.range != Range::kWithin) {
    report(read.range == Range::kBecameZero ? ProblemKind::kBecameZero
                                            : ProblemKind::kLimited,
           field);
  }
  if (in_.peek() == ',') {
    const std::string after = in_.lookAhead(2, isLineFeed);
    if (after.size() == 2 && isDigit(after[1])) {
      report(ProblemKind::kDecimalComma, field);
    }
  }
}

// A polarity character that is not a sign was just read, or the input
// ended before it.
void RecordChecks::checkPolarity(PolarityCode code) {
  if (!in_.good()) {
    inputEnded(sign_);
    return;
  }
  in_.handOver();
  text_.hold(RecordText::kValueStart, in_.offset() - 1);
  report(ProblemKind::kOddPolarity, code);
}

// The input ended at the current "=" or in white space after it: every
// value from there on keeps its old one.
void RecordChecks::inputEnded(int number) {
  sign_ = number;
  stopped_ = true;
  RecordProblem problem = begin(ProblemKind::kInputEnded);
  while (timingValue(problem.equalsSign).name == nullptr) {
    ++problem.equalsSign;
  }
  problem.field = timingValue(problem.equalsSign).name;
  problem.where = here();
  tell(problem);
}

void RecordChecks::checkCounts(const TimingRecord& timing,
                               const ModeRecord& mode,
                               const VerticalCounts& vertical) {
  standard_.reset();
  if (told_ != 0) return;
  // Nearly every record: the counts plainly what their digits fix. Every
  // number of a record told nothing of was scanned, and one not scanned in
  // the common form has digits 0, which the quick pass does not take.
  if (plainlyClean(timing, mode, vertical, scanned_)) return;
  in_.handOver();  // the text of the numbers not scanned
  // A record that took a header for values is off for that reason; the
  // headers are found as its text is handed over.
  tellHeaders();
  if (told_ != 0) return;
  WrittenTiming written;
  written.interlaced = timing.interlace != 0;
  for (int i = 0; i < kModeValueCount; ++i) {
    const int sign = kEqualsSignOf[i] - 1;
    // The reader scanned the common form already; the rest from its text.
    if (const NumberRead& read = scanned_[sign]; read.common) {
      written.values[i] =
          writtenNumberOf(read.negative, read.digits, read.exponent);
      continue;
    }
    std::string_view text =
        text_.bytesBetween(numberText_[sign].from, numberText_[sign].to);
    // The carriage return of a CR LF line end that the scan passed over
    // before it stopped at the line feed; one inside a number is dropped
    // too, but that is rare, and such a number is not weighed.
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.find('\r') == std::string_view::npos) {
      written.values[i] = writtenNumberOf(text);
    }
  }
  for (RecordProblem& problem :
       checkMode(timing, mode, vertical, written, &standard_)) {
    problem.where = {recordLine(), 0};
    tell(problem);
  }
}

// Every line beginning with "[" consumed since the last look is a header
// taken for values. Told before any other problem (see begin), so that the
// warnings keep the order of the text.
void RecordChecks::tellHeaders() {
  if (!text_.anyHeaders()) return;  // as for nearly every record
  in_.handOver();  // the rest of their lines, as far as consumed
  // A few are told each, the rest in one line, so that a record's warnings
  // stay a few lines.
  constexpr int kHeadersTold = 3;
  std::vector<RecordText::Header> headers = text_.takeHeaders();
  int untold = 0;
  long firstUntold = 0;
  auto tellUntold = [&] {
    if (untold == 0) return;
    RecordProblem problem = make(ProblemKind::kRecordCheck);
    problem.where = {firstUntold, 0};
    problem.text = "and " + std::to_string(untold) +
                   " more lines beginning with \"[\" from here on are read "
                   "as values of the record before them, and are not "
                   "converted";
    tellOf(passedOverIn_, problem);
    untold = 0;
  };
  for (RecordText::Header& header : headers) {
    if (header.record != passedOverIn_) {
      tellUntold();
      passedOverIn_ = header.record;
      passedOver_ = 0;
    }
    if (++passedOver_ > kHeadersTold) {
      if (untold++ == 0) firstUntold = header.line;
      continue;
    }
    RecordProblem problem = make(ProblemKind::kHeaderPassedOver);
    problem.where = {header.line, 0};
    if (!header.complete) {  // the rest of its line is still to come
      header.text +=
          in_.lookAhead(kHeaderCapacity - 1 - header.text.size(), isLineFeed);
    }
    problem.text = std::move(header.text);
    tellOf(header.record, problem);
  }
  tellUntold();
}

TextLocation RecordChecks::here() {
  in_.handOver();
  return text_.locationOf(in_.offset());
}

// A problem met at the current place: the headers passed over before it
// are told first.
RecordProblem RecordChecks::begin(ProblemKind kind) {
  in_.handOver();
  tellHeaders();
  return make(kind);
}

RecordProblem RecordChecks::make(ProblemKind kind) const {
  RecordProblem problem;
  problem.kind = kind;
  problem.equalsSign = sign_;
  problem.field = timingValue(sign_).name;
  problem.firstRecord = records_ == 1;
  return problem;
}

// A problem of the value that begins at the held value start: the text
// quoted is what was taken of it and the rest of its word.
void RecordChecks::report(ProblemKind kind, float value) {
  RecordProblem problem = begin(kind);
  problem.where = text_.locationOf(RecordText::kValueStart);
  std::string text = text_.after(RecordText::kValueStart, kQuoteLength);
  if (text.size() < kQuoteLength) {
    text += in_.lookAhead(kQuoteLength - text.size(), isWhiteSpace);
  }
  problem.text = std::move(text);
  problem.label = labelBefore();
  problem.value = value;
  tell(problem);
}

// The text in front of the "=" that the value follows, on the line of that
// "=", without the blanks around it; empty when there is no "=" just before
// the value.
std::string RecordChecks::labelBefore() const {
  std::string text =
      text_.before(RecordText::kValueStart, kHeaderCapacity + kSkipLimit);
  while (!text.empty() && isWhiteSpace(text.back())) text.pop_back();
  if (text.empty() || text.back() != '=') return {};
  text.pop_back();
  size_t from = text.find_last_of("\n=");
  text.erase(0, from == std::string::npos ? 0 : from + 1);
  while (!text.empty() && isBlankOrTab(text.back())) text.pop_back();
  size_t first = 0;
  while (first < text.size() && isBlankOrTab(text[first])) ++first;
  return text.substr(first);
}

void RecordChecks::tell(const RecordProblem& problem) {
  ++told_;
  handler_(problem);
}

// A problem of the record that begins at `record`: one of an earlier record
// is none of the current one's.
void RecordChecks::tellOf(uint64_t record, const RecordProblem& problem) {
  if (record == recordStart_) {
    tell(problem);
  } else {
    handler_(problem);
  }
}

}  // namespace vorelta
