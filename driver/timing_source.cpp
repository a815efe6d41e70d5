// SPDX-License-Identifier: MIT
#include "driver/timing_source.h"

#include <algorithm>
#include <string>

#include "checks/mode_checks.h"
#include "checks/precision_warning.h"
#include "checks/record_warning.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

// The walk under way, for a stop of the run.
TimingSource* walking = nullptr;

// The next character, without taking it; none when the stream is not good.
int look(InputStream& in) { return in.good() ? in.peek() : InputStream::kEnd; }

// "5, column 22"; a column of 0 is the whole line.
std::string placeText(const TextLocation& where) {
  std::string text = std::to_string(where.line);
  if (where.column > 0) {
    text += ", column ";
    text += std::to_string(where.column);
  }
  return text;
}

}  // namespace

// The checks' watch, and what the walk itself tells of a record: the
// look-alike characters read as they show, and where the line period was
// read as 0. Every event goes on to the checks as it is.
class TimingSource::Watch {
 public:
  explicit Watch(TimingSource& source)
      : source_(source), checks_(*source.checks_) {}

  void startRecord() {
    source_.readingStop_.reset();
    source_.linePeriodZeroAt_.reset();
    checks_.startRecord();
  }
  void startValues() { checks_.startValues(); }
  void equalsSign(int number, SkipEnd end) { checks_.equalsSign(number, end); }
  void numberStart(int number) {
    if (number == kLinePeriodField + 1) {
      source_.linePeriodStart_ = source_.in_.offset();
    }
    checks_.numberStart(number);
  }
  void number(int number, const float& field, NumberRead read) {
    checks_.number(number, field, read);
    if (number == kLinePeriodField + 1 && field == 0 && source_.in_.good()) {
      source_.noteLinePeriodZero(source_.linePeriodStart_);
    }
  }
  void polarity(int number, char c, PolarityCode code) {
    checks_.polarity(number, c, code);
  }
  void inputEnded(int number) { checks_.inputEnded(number); }
  void endValues() { checks_.endValues(); }
  void lookAlike(int number, LookAlike which) {
    source_.tellLookAlike(number, which);
  }

 private:
  TimingSource& source_;
  RecordChecks& checks_;
};

TimingSource::TimingSource(InputStream& in, TimingRecord& record,
                           Reporter& report, bool besideRecords,
                           const ProblemHandler* problems)
    : ModeSource(true), in_(in), record_(record), report_(report) {
  if (problems != nullptr) {
    checks_.emplace(in_, *problems);
  } else if (report_.listening()) {
    // Past the cap a problem is only counted: not even worded.
    warn_ = [this](const RecordProblem& problem) {
      if (problem.kind == ProblemKind::kNotANumber ||
          problem.kind == ProblemKind::kInputEnded) {
        readingStop_ = problem;
      }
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
    if (records_ == 0 && warn_ && guess_.looking()) lookAtSkippedLine();
    skipThrough(in_, '\n');  // a line, or a 255-character piece of one
    c = look(in_);
  }
  if (!in_.good()) return false;
  if (records_ == 0 && warn_) lookAtFirstRecord();
  if (checks_) {
    Watch watch(*this);
    readTimingRecord(in_, record_, watch);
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
    if (snaps_) snap(mode);
  }
  ++records_;
  return true;
}

void TimingSource::snapToStandards() {
  snaps_ = true;
  if (!checks_) {
    unheard_ = [](const RecordProblem&) {};
    checks_.emplace(in_, unheard_);
  }
}

// The standard mode's clock and counts in place of the converter's; the
// note names what changed.
void TimingSource::snap(ModeRecord& mode) {
  const std::optional<StandardFit>& fit = checks_->standardFit();
  if (!fit) return;
  const RecordCounts converted = {mode.hDisp,
                                  mode.hFrontPorch,
                                  mode.hSync,
                                  mode.hBackPorch,
                                  vertical_.display.value_or(-1),
                                  vertical_.frontPorch.value_or(-1),
                                  vertical_.sync.value_or(-1),
                                  vertical_.backPorch.value_or(-1)};
  std::string changes;
  auto change = [&](const char* key, int64_t to, int64_t from) {
    if (to == from) return;
    changes += changes.empty() ? ": " : ", ";
    changes += key;
    changes += ' ';
    changes += std::to_string(to);
    changes += " for ";
    changes += std::to_string(from);
  };
  change("PIXEL_CLK", fit->pixelClockKHz, mode.pixelClockKHz);
  for (size_t i = 0; i < converted.size(); ++i) {
    change(keyOf(i < 4 ? kHorizontalTimes[i] : kVerticalTimes[i - 4]),
           fit->counts[i], converted[i]);
  }
  mode.pixelClockKHz = fit->pixelClockKHz;
  mode.hDisp = fit->counts[0];
  mode.hFrontPorch = fit->counts[1];
  mode.hSync = fit->counts[2];
  mode.hBackPorch = fit->counts[3];
  vertical_ = {fit->counts[4], fit->counts[5], fit->counts[6], fit->counts[7]};
  if (!report_.listening()) return;
  std::string text(1, '"');
  text += record_.header.data();
  text += "\" is written with the counts of ";
  text += fit->name;
  text += " (--snap)";
  text += changes.empty() ? ", the counts converted" : changes;
  report_.note({checks_->recordLine(), 0}, text);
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
  for (int i = 0; i < kLookAlikeCount; ++i) {
    if (lookAlikes_[i] > 1) {
      const LookAlikeRow& row = kLookAlikes[static_cast<size_t>(i)];
      std::string text = row.name;
      text += row.isDash ? " is read as \"-\" " : " is read as a space ";
      text += std::to_string(lookAlikes_[i] - 1);
      text += lookAlikes_[i] == 2 ? " more time" : " more times";
      report_.note({}, text);
    }
  }
  if (report_.listening() && records_ == 0) {
    std::string text = "no record: no line begins with \"[\"";
    if (const std::string suggestion = guess_.suggestion("timing");
        !suggestion.empty()) {
      text += "; ";
      text += suggestion;
    }
    report_.warning({}, text, false);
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

// As much of the line as stands in memory, at most a skip's worth: enough
// to see what it is.
void TimingSource::lookAtSkippedLine() {
  std::string_view plain = in_.plainText();
  plain = plain.substr(0, std::min<size_t>(plain.find('\n'), kSkipLimit));
  guess_.look(plain);
}

// An MGA.MON record read as timing values converts as the reader has
// always converted it, into nonsense: say so, once, at the first record.
void TimingSource::lookAtFirstRecord() {
  // The header line and the one after it, no further, so that a record
  // typed at a terminal is not waited for.
  const std::string start = in_.lookAheadLines(2 * kSkipLimit, 2);
  const size_t lineEnd = start.find('\n');
  if (lineEnd == std::string::npos) return;
  const std::string_view next = std::string_view(start).substr(lineEnd + 1);
  const char* what = nullptr;
  if (NotationGuess::isMonitorLine(next)) {
    what = "\" is an MGA.MON record; read MGA.MON with -d";
  } else if (NotationGuess::holdsEdidHeader(next)) {
    what =
        "\" is followed by an EDID, as in a .reg export; read it with "
        "--from edid";
  } else {
    return;
  }
  std::string text(1, '"');
  text += start.substr(0, std::min<size_t>(lineEnd, kHeaderCapacity - 1));
  text += what;
  report_.warning({checks_->here().line, 0}, text, false);
}

// The first of each kind is told where it stands; the file may hold many.
void TimingSource::tellLookAlike(int number, LookAlike which) {
  if (lookAlikes_[static_cast<size_t>(which)]++ > 0) return;
  const LookAlikeRow& row = lookAlikeRow(which);
  const TimingValue& value = timingValue(number);
  std::string text = row.name;
  text += row.isDash ? " as " : " before ";
  text += value.name;
  text += " (after \"=\" no. ";
  text += std::to_string(number);
  text += row.isDash ? ") is read as \"-\"" : ") is read as a space";
  const TextLocation where = checks_->here();
  report_.warning({where.line, where.column}, text, false);
}

// The line period's number ends here; it began `start` bytes on, in the
// same line.
void TimingSource::noteLinePeriodZero(uint64_t start) {
  TextLocation where = checks_->here();
  where.column -= static_cast<long>(in_.offset() - start);
  linePeriodZeroAt_ = where;
}

// Why the line period that a floating-point stop divides by is 0. A line
// period kept from a record before is never 0, as that record would have
// stopped: one not read is the first record's 0.
std::string TimingSource::whyTheLinePeriodIsZero() const {
  std::string text = "; the line period ";
  if (linePeriodZeroAt_) {
    text += "is written as 0 at line ";
    text += placeText(*linePeriodZeroAt_);
    return text;
  }
  if (readingStop_ && readingStop_->equalsSign == kLinePeriodField + 1 &&
      readingStop_->kind == ProblemKind::kNotANumber) {
    text += "at line ";
    text += placeText(readingStop_->where);
    text += " is not a number, so it stays 0";
    return text;
  }
  text += "is not read, so it stays 0";
  if (readingStop_) {
    text += ": the reading of the record stops at line ";
    text += placeText(readingStop_->where);
    text += readingStop_->kind == ProblemKind::kNotANumber
                ? ", where a value is not a number"
                : ", where the input ends";
  }
  return text;
}

void TimingSource::tellWhatTheWalkFound() {
  if (walking != nullptr && walking->checks_) walking->checks_->finish();
}

// Names the record and the value that stop the run, then stops it as the
// arithmetic does.
void TimingSource::noteStop(const char* failure) {
  TimingSource& source = *walking;
  std::string text(1, '"');
  text += source.record_.header.data();
  text += "\" cannot be converted: ";
  text += describeStop(source.record_);
  // A line period of 0 stops the first vertical count, unless a horizontal
  // one stopped before it.
  if (source.checks_ && source.record_.linePeriodUs == 0 &&
      text.ends_with(" has no count")) {
    text += source.whyTheLinePeriodIsZero();
  }
  source.report_.noteAlways(
      {source.checks_ ? source.checks_->recordLine() : 0, 0}, text);
  setFloatingPointStopHandler(source.previousStop_);
  source.notesStop_ = false;
  stopOnFloatingPointFailure(failure);
}

}  // namespace vorelta
