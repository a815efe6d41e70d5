// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_MODE_CHECKS_H_
#define VORELTA_CHECKS_MODE_CHECKS_H_

#include <string>
#include <vector>

#include "checks/count_fit.h"
#include "checks/count_precision.h"
#include "checks/record_problem.h"
#include "mode/notation.h"
#include "timing/arithmetic.h"
#include "timing/records.h"

namespace vorelta {

/// The checks of a record whose values all read, made once its counts are
/// formed (the horizontal ones in `mode`) and before anything of it is
/// written: what its digits fix (one problem that lists every count they
/// leave open), whether its horizontal counts can add up to the line
/// period, and whether it can be a display mode at all. `written` are the
/// numbers as written; where one is not known, only the line total is checked,
/// from the values. Where the digits leave counts open, the problem says
/// what fits them all (fitCounts), and `standard`, when given, is set to
/// the one standard mode that fits, if one does. The problems come without
/// a place; the checks never stop the run.
std::vector<RecordProblem> checkMode(
    const TimingRecord& timing, const ModeRecord& mode,
    const VerticalCounts& vertical, const WrittenTiming& written,
    std::optional<StandardFit>* standard = nullptr);

/// Whether checkMode finds nothing, told quickly: true only for a record
/// that can be a display mode and whose digits plainly fix every count
/// (plainlyFixed); false where that cannot be told so quickly. `numbers`
/// are its numbers as scanned, its ten values each among them.
bool plainlyClean(const TimingRecord& timing, const ModeRecord& mode,
                  const VerticalCounts& vertical,
                  const ScannedNumbers& numbers);

/// The checks of a mode of any notation, each told to `report` at the
/// mode's line: whether it can be a display mode at all (its clock, line
/// rate and refresh, a display and a sync of nothing), whether its sync
/// lies beyond its blanking (a porch of fewer than 0), and, for a detailed
/// timing of an EDID, a clock below 10 MHz. A timing file's records get
/// the same, weighed against their digits, from checkMode.
void checkModeRecord(const ModeRecord& mode, Report& report);

/// What stops the conversion of `timing` with a floating-point failure:
/// the first count, in the order the converter forms them, that cannot be
/// formed, with the values it comes from ("H_DISP 1e+38 us at 25 MHz is
/// beyond every count"); empty when every count can be formed.
std::string describeStop(const TimingRecord& timing);

}  // namespace vorelta

#endif  // VORELTA_CHECKS_MODE_CHECKS_H_
