// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_RECORD_CHECKS_H_
#define VORELTA_CHECKS_RECORD_CHECKS_H_

#include <array>
#include <cstdint>
#include <optional>

#include "checks/mode_checks.h"
#include "checks/record_problem.h"
#include "checks/record_text.h"
#include "text/input_stream.h"
#include "timing/reader.h"
#include "timing/records.h"

namespace vorelta {

/// Watches the records read from one stream (see QuietWatch for the
/// events) and tells `handler` of each problem where it is met, in the
/// order of the text, with its place and the text it quotes. The text comes
/// from a RecordText of its own, so the problems told are the same whatever
/// the reads of the stream delivered. A line beginning with "[" that a
/// record's values took in is found as that text is handed over, a block at
/// a time (see tellHeadersByRecord), and told before anything met after it;
/// finish() tells the last. The tests of a clean record are few and inline;
/// the telling is out of line.
class RecordChecks {
 public:
  RecordChecks(InputStream& in, const ProblemHandler& handler);

  void startRecord() {
    recordStart_ = in_.offset();
    text_.hold(RecordText::kRecordStart, recordStart_);
    text_.noteRecordStart(recordStart_);
    told_ = 0;
    ++records_;
    stopped_ = false;
  }
  // Only a header line of 80 bytes or more can have been cut.
  void startValues() {
    if (in_.offset() - recordStart_ >= kHeaderCapacity) noteCutHeader();
  }
  // The "=" at hand (sign_) is noted only on the way to a problem.
  void equalsSign(int number, SkipEnd end) {
    if (end != SkipEnd::kDelimiter) {
      sign_ = number;
      afterSkip(end);
    }
  }
  void numberStart(int) { text_.hold(RecordText::kValueStart, in_.offset()); }
  // The tests never look at the value, so that the reading goes on while it
  // is still being formed. Each number is kept by its "=", with no table
  // looked up on the way. Where a number is not of the common form, the
  // checks weigh its text, and keep where it stands.
  void number(int number, const float& field, NumberRead read) {
    scanned_[number - 1] = read;
    if (!read.plain || read.range != Range::kWithin) {
      unusualNumber(number, field, read);
    }
  }
  void polarity(int number, char c, PolarityCode code) {
    if (!in_.good() || (c != '+' && c != '-')) {
      sign_ = number;
      checkPolarity(code);
    }
  }
  void inputEnded(int);
  // The headers passed over are found as the text is handed over, a block
  // at a time, or each record's at its end when asked; those found by now
  // are told.
  void endValues() {
    if (headersByRecord_) in_.handOver();
    if (text_.anyHeaders()) tellHeaders();
  }

  /// The checks of the converted record (checkMode: what the digits of its
  /// numbers fix, its line total, whether it can be a display mode), once
  /// its counts are formed (the horizontal ones in `mode`); only for a
  /// record read without problems, as one read with problems is off for the
  /// reason told already.
  void checkCounts(const TimingRecord& timing, const ModeRecord& mode,
                   const VerticalCounts& vertical);

  /// The one standard mode that fits every value of the record last
  /// checked, where its digits leave counts open (see checkMode).
  const std::optional<StandardFit>& standardFit() const { return standard_; }

  /// Asks for the headers passed over in each record to be told at the end
  /// of its values, where its record is written next, rather than when the
  /// text is handed over (a block at a time, which costs less).
  void tellHeadersByRecord() { headersByRecord_ = true; }

  /// How many problems of the current record were told.
  int told() const { return told_; }

  /// The line of the current record's header. What is left to tell of the
  /// text consumed so far is told first, so that what is told of the record
  /// next comes after it.
  long recordLine() {
    in_.handOver();
    tellHeaders();
    return text_.locationOf(RecordText::kRecordStart).line;
  }
  /// Tells what is left to tell of all that was consumed: call it once the
  /// walk is over.
  void finish() {
    in_.handOver();
    tellHeaders();
  }
  /// The place of the stream's next character.
  TextLocation here();

 private:
  void afterSkip(SkipEnd end);
  void unusualNumber(int number, float field, NumberRead read);
  void checkPolarity(PolarityCode code);
  void noEqualsSign();
  void tellHeaders();
  void noteCutHeader();
  RecordProblem begin(ProblemKind kind);
  RecordProblem make(ProblemKind kind) const;
  void report(ProblemKind kind, float value);
  std::string labelBefore() const;
  void tell(const RecordProblem& problem);
  void tellOf(uint64_t record, const RecordProblem& problem);

  InputStream& in_;
  const ProblemHandler& handler_;
  RecordText text_;
  int sign_ = 1;
  int told_ = 0;
  int passedOver_ = 0;         // headers taken for values in one record:
  uint64_t passedOverIn_ = 0;  // the start of that record
  long records_ = 0;           // records begun
  bool stopped_ = false;
  bool headersByRecord_ = false;
  // Places as consumed offsets: where the record begins, and the text of
  // each number not of the common form.
  uint64_t recordStart_ = 0;
  struct Span {
    uint64_t from = 0;
    uint64_t to = 0;
  };
  std::array<Span, 18> numberText_{};
  // The numbers as the reader scanned them, by the "=" they follow.
  ScannedNumbers scanned_{};
  std::optional<StandardFit> standard_;
};

}  // namespace vorelta

#endif  // VORELTA_CHECKS_RECORD_CHECKS_H_
