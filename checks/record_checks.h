// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_RECORD_CHECKS_H_
#define VORELTA_CHECKS_RECORD_CHECKS_H_

#include "checks/record_problem.h"
#include "checks/record_text.h"
#include "convert/input_stream.h"
#include "convert/reader.h"
#include "convert/records.h"

namespace vorelta {

/// Watches the records read from one stream (see QuietWatch for the
/// events) and tells `handler` of each problem where it is met, in the
/// order of the text, with its place and the text it quotes. The text comes
/// from a RecordText of its own, so the problems told are the same whatever
/// the reads of the stream delivered. The tests of a clean record are few
/// and inline; the telling is out of line.
class RecordChecks {
 public:
  RecordChecks(InputStream& in, const ProblemHandler& handler);

  void startRecord() {
    text_.hold(RecordText::kRecordStart, in_.offset());
    told_ = 0;
    stopped_ = false;
  }
  // The header line is no header passed over.
  void startValues() { text_.lookForHeadersFrom(in_.offset()); }
  void equalsSign(int number, SkipEnd end) {
    sign_ = number;
    if (end != SkipEnd::kDelimiter) afterSkip(end);
  }
  void numberStart(int) { text_.hold(RecordText::kValueStart, in_.offset()); }
  // The tests never look at the value, so that the reading goes on while it
  // is still being formed.
  void number(int, const float& field, NumberRead read) {
    if (!read.plain || read.range != Range::kWithin) checkNumber(field, read);
  }
  void polarity(int, char c, PolarityCode code) {
    if (!in_.good() || (c != '+' && c != '-')) checkPolarity(code);
  }
  void inputEnded(int);
  void endValues();

  /// The check of the horizontal counts against the line period, after
  /// they are formed; only for a record read without problems, as one read
  /// with problems adds up wrong for the reason told already.
  void checkCounts(const TimingRecord& timing, const ModeRecord& mode);

  /// How many problems of the current record were told.
  int told() const { return told_; }

 private:
  void afterSkip(SkipEnd end);
  void checkNumber(float field, NumberRead read);
  void checkPolarity(PolarityCode code);
  void noEqualsSign();
  void tellHeaders();
  TextLocation here();
  RecordProblem begin(ProblemKind kind);
  RecordProblem make(ProblemKind kind) const;
  void report(ProblemKind kind, float value);
  std::string labelBefore() const;
  void tell(const RecordProblem& problem);

  InputStream& in_;
  const ProblemHandler& handler_;
  RecordText text_;
  int sign_ = 1;
  int told_ = 0;
  bool stopped_ = false;
};

}  // namespace vorelta

#endif  // VORELTA_CHECKS_RECORD_CHECKS_H_
