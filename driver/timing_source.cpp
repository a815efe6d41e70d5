// SPDX-License-Identifier: MIT
#include "driver/timing_source.h"

#include <string>

#include "checks/mode_checks.h"
#include "checks/record_warning.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

// The walk under way, for a stop of the run.
TimingSource* walking = nullptr;

// The next character, without taking it; none when the stream is not good.
int look(InputStream& in) { return in.good() ? in.peek() : InputStream::kEnd; }

}  // namespace

TimingSource::TimingSource(InputStream& in, TimingRecord& record,
                           Reporter& report, bool besideRecords,
                           const ProblemHandler* problems)
    : ModeSource(true), in_(in), record_(record), report_(report) {
  if (problems != nullptr) {
    checks_.emplace(in_, *problems);
  } else if (report_.listening()) {
    // Past the cap a problem is only counted: not even worded.
    warn_ = [this](const RecordProblem& problem) {
      if (problem.kind == ProblemKind::kNotANumber) {
        stop_ = problem;
        return;
      }
      tell(problem);
    };
    checks_.emplace(in_, warn_);
    if (besideRecords) checks_->tellHeadersByRecord();
  }
  walking = this;
  notesStop_ = report_.showing();
  if (notesStop_) {
    previousStop_ = floatingPointStopHandler();
    setFloatingPointStopHandler(noteStop);
  }
}

TimingSource::~TimingSource() {
  if (notesStop_) setFloatingPointStopHandler(previousStop_);
  if (walking == this) walking = nullptr;
}

bool TimingSource::next(ModeRecord& mode) {
  int c = look(in_);
  if (records_ > 0) {
    if (c == 'n' || c == 'q') {
      stopCharacter_ = c;
      if (checks_) stopPlace_ = checks_->here();
      return false;
    }
  }
  while (c != '[' && in_.good()) {
    skipThrough(in_, '\n');  // a line, or a 255-character piece of one
    c = look(in_);
  }
  if (!in_.good()) return false;
  if (checks_) {
    readTimingRecord(in_, record_, *checks_);
    if (stop_) {
      tellStop(std::move(*stop_));
      stop_.reset();
    }
  } else {
    readTimingRecord(in_, record_);
  }
  // The checks see the counts before anything of the record is written;
  // the vertical counts are taken after its horizontal lines are out, so
  // that a failure there comes after them.
  computeHorizontalCounts(record_, mode);
  vertical_ = formVerticalCounts(record_);
  if (checks_) {
    checks_->checkCounts(record_, mode, vertical_);
    if (placesModes_) mode.origin.line = checks_->recordLine();
  }
  ++records_;
  return true;
}

void TimingSource::finish() {
  if (finished_) return;
  finished_ = true;
  if (checks_) checks_->finish();
  if (stopCharacter_ != 0) {
    report_.warning({stopPlace_.line, 0},
                    std::string("the conversion ends here (a line "
                                "beginning with \"") +
                        static_cast<char>(stopCharacter_) +
                        "\" right after a record); what follows is not "
                        "converted",
                    false);
  }
  if (report_.listening() && records_ == 0) {
    report_.warning({}, "no record: no line begins with \"[\"", false);
  }
}

void TimingSource::tell(const RecordProblem& problem) {
  // Past the cap a problem is only counted: not even worded.
  if (!report_.showing()) {
    report_.countUnshown();
    return;
  }
  report_.warning({problem.where.line, problem.where.column},
                  describeProblem(problem), false);
}

void TimingSource::tellStop(RecordProblem problem) {
  if (!report_.showing()) {
    report_.countUnshown();
    return;
  }
  std::string text = describeProblem(problem);
  if (countsRecordsLeft_) text += recordsLeft();
  report_.warning({problem.where.line, problem.where.column}, text, false);
}

// The records that the walk would have met after a value that did not
// read: lines beginning with "[", found as the walk finds them (a line, or
// each 255-character piece of a longer one). The text is read to its end,
// no longer handed to the checks, so that none of it is taken for a header
// passed over.
std::string TimingSource::recordsLeft() {
  checks_->finish();
  long line = checks_->here().line;
  in_.handConsumedTo(nullptr);
  // The rest of the line where the value stopped begins no record.
  InputStream::SkipEnd end = in_.skipThrough('\n', kSkipLimit);
  long records = 0;
  long firstLine = 0;
  std::string first;
  while (end != InputStream::SkipEnd::kEnd) {
    if (end == InputStream::SkipEnd::kDelimiter) ++line;
    if (in_.peek() == '[') {
      if (records++ == 0) {
        firstLine = line;
        while (first.size() < static_cast<size_t>(kHeaderCapacity - 1) &&
               in_.peek() != '\n' && in_.peek() != InputStream::kEnd) {
          first.push_back(static_cast<char>(in_.get()));
        }
      }
    }
    end = in_.skipThrough('\n', kSkipLimit);
  }
  if (records == 0) return {};
  std::string text = "; the conversion ends here: ";
  text += std::to_string(records);
  text += records == 1 ? " more record (\"" : " more records (the first \"";
  text += first;
  text += "\" at line ";
  text += std::to_string(firstLine);
  text += records == 1 ? ") is not converted" : ") are not converted";
  return text;
}

void TimingSource::tellWhatTheWalkFound() {
  if (walking != nullptr && walking->checks_) walking->checks_->finish();
}

// Names the record and the value that stop the run, then stops it as the
// arithmetic does.
void TimingSource::noteStop(const char* failure) {
  TimingSource& source = *walking;
  const std::string header(source.record_.header.data());
  source.report_.noteAlways(
      {source.checks_ ? source.checks_->recordLine() : 0, 0},
      "\"" + header +
          "\" cannot be converted: " + describeStop(source.record_));
  setFloatingPointStopHandler(source.previousStop_);
  source.notesStop_ = false;
  stopOnFloatingPointFailure(failure);
}

}  // namespace vorelta
