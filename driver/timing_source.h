// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_TIMING_SOURCE_H_
#define VORELTA_DRIVER_TIMING_SOURCE_H_

#include <array>
#include <optional>

#include "checks/record_checks.h"
#include "driver/notation_guess.h"
#include "driver/reporter.h"
#include "mode/notation.h"
#include "text/input_stream.h"
#include "timing/arithmetic.h"
#include "timing/reader.h"
#include "timing/records.h"

namespace vorelta {

/// The records of a timing file, walked as the converter has always walked
/// them: lines are skipped up to one that begins with "[", that record is
/// read into the run's `record` and its counts formed (the vertical ones
/// taken only in completeVertical), and the walk ends at the end of the
/// input, or at a line beginning with "n" or "q" right after a record.
///
/// While `report` listens, the records' problems are told as they are met
/// (RecordChecks), and finish() tells why the walk ended early, or that
/// there was no record. Unless the
/// report is quiet, a floating-point stop is preceded by a note that names
/// the record and the value that stop it.
class TimingSource final : public ModeSource {
 public:
  /// `besideRecords`: the warnings are read among the records written (one
  /// terminal, one file), so each record's are told before it is.
  /// `problems`, when given, is told of each problem in place of `report`,
  /// for a harness that looks at them as they are.
  TimingSource(InputStream& in, TimingRecord& record, Reporter& report,
               bool besideRecords, const ProblemHandler* problems = nullptr);
  ~TimingSource() override;
  TimingSource(const TimingSource&) = delete;
  TimingSource& operator=(const TimingSource&) = delete;

  /// Gives each mode its header's line (origin.line), for a sink that may
  /// tell of it; finding the line costs the walk a little.
  void placeModes() { placesModes_ = true; }

  /// Where a value that does not read ends the walk, its warning says
  /// what is left: the records of the rest of the input, read to its end
  /// for them. Not for a terminal, where the rest is still to be typed.
  void countRecordsLeft() { countsRecordsLeft_ = true; }
  /// Gives a record whose digits leave counts open the clock and counts of
  /// the one standard mode that fits every value (RecordChecks::
  /// standardFit), with a note; the checks run for it even when the report
  /// does not listen.
  void snapToStandards();

  bool next(ModeRecord& mode) override;
  void completeVertical(ModeRecord& mode) override {
    takeVerticalCounts(record_, vertical_, mode);
  }
  long lineOfMode(const ModeRecord&) override {
    return checks_ ? checks_->recordLine() : 0;
  }
  void finish() override;

  /// Tells what the walk under way found in the text consumed so far and
  /// has not told yet: for a stop of the run, which ends the walk on the way.
  static void tellWhatTheWalkFound();

 private:
  class Watch;
  [[noreturn]] static void noteStop(const char* failure);
  void tellLookAlike(int number, LookAlike which);
  void noteLinePeriodZero(uint64_t start);
  std::string whyTheLinePeriodIsZero() const;
  void tell(const RecordProblem& problem);
  void tellStop(RecordProblem problem);
  std::string recordsLeft();
  void lookAtSkippedLine();
  void lookAtFirstRecord();
  void snap(ModeRecord& mode);

  InputStream& in_;
  TimingRecord& record_;
  Reporter& report_;
  ProblemHandler warn_;
  std::optional<RecordChecks> checks_;
  VerticalCounts vertical_;
  long records_ = 0;
  bool notesStop_ = false;
  bool placesModes_ = false;
  bool countsRecordsLeft_ = false;
  // The lines before the first record, for what the text looks like when
  // it holds none.
  NotationGuess guess_;
  // A value that did not read ends the walk: its warning waits for the
  // end of the record, where what is left is known.
  std::optional<RecordProblem> stop_;
  // The look-alike characters read as they show: the first of each kind is
  // told, the others counted.
  std::array<long, kLookAlikeCount> lookAlikes_{};
  // What stopped the reading of the record at hand, and where its line
  // period was read as 0: for the note of a floating-point stop.
  std::optional<RecordProblem> readingStop_;
  std::optional<TextLocation> linePeriodZeroAt_;
  uint64_t linePeriodStart_ = 0;
  bool snaps_ = false;
  ProblemHandler unheard_;  // for checks that run only to snap
  // The stop handler before the walk's, put back after it, and called by
  // the walk's own once the note is told.
  FloatingPointStopHandler previousStop_ = nullptr;
  bool finished_ = false;
  int stopCharacter_ = 0;  // "n" or "q" where such a line ended the walk
  TextLocation stopPlace_;
};

}  // namespace vorelta

#endif  // VORELTA_DRIVER_TIMING_SOURCE_H_
