// SPDX-License-Identifier: MIT
#include "driver/timing_source.h"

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

bool neverStop(char) { return false; }

bool savedAsUtf16(InputStream& in) {
  const std::string start = in.lookAhead(2, neverStop);
  return start == "\xFF\xFE" || start == "\xFE\xFF";
}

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
      if (!report_.showing()) {
        report_.countUnshown();
        return;
      }
      report_.warning({problem.where.line, problem.where.column},
                      describeProblem(problem), false);
    };
    checks_.emplace(in_, warn_);
    if (besideRecords) checks_->tellHeadersByRecord();
    utf16_ = savedAsUtf16(in_);
    if (utf16_) {
      report_.warning({}, "saved as UTF-16; save it as UTF-8 or ASCII", false);
    }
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
  if (report_.listening() && records_ == 0 && !utf16_) {
    report_.warning({}, "no record: no line begins with \"[\"", false);
  }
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
