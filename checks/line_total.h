// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_LINE_TOTAL_H_
#define VORELTA_CHECKS_LINE_TOTAL_H_

#include <optional>

#include "checks/record_problem.h"
#include "timing/records.h"

namespace vorelta {

/// Checks a converted record against itself: H_DISP + H_FPORCH + H_SYNC +
/// H_BPORCH against the line period times the pixel clock, rounded as the
/// counts are. Times derived from whole counts add up exactly, so any
/// difference means a count is not the one meant. Returns a kLineTotal
/// problem (without a place) when they differ; nothing when they agree,
/// when a count is too large to add up (2^60 or more), or when the line's
/// count cannot be formed without a floating-point stop, which this check
/// never causes.
std::optional<RecordProblem> checkLineTotal(const TimingRecord& timing,
                                            const ModeRecord& mode);

}  // namespace vorelta

#endif  // VORELTA_CHECKS_LINE_TOTAL_H_
