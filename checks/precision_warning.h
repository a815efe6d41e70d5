// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_PRECISION_WARNING_H_
#define VORELTA_CHECKS_PRECISION_WARNING_H_

#include <string>

#include "checks/count_precision.h"

namespace vorelta {

/// The output key of the count that `value` gives ("H_SYNC", "PIXEL_CLK").
const char* keyOf(ModeValue value);

/// The text of a written number: "0.13", "25", "1e3".
std::string writtenText(const WrittenNumber& number);

/// What a warning about the open counts of a record says: each count, what
/// it may be and what the converter made of it, then how many decimals
/// would settle them:
///   H_SYNC 0.13 us at 241.5 MHz may be 31 or 32 pixels (30.2 to 32.6);
///   H_SYNC is 31; give 3 decimals
/// Empty when no count is open. Every value of an open count was weighed.
std::string describeOpenCounts(const PrecisionFindings& findings,
                               const WrittenTiming& written);

/// What a warning about horizontal counts that cannot add up to the line
/// period says.
std::string describeLineTotal(const LineTotalMismatch& mismatch,
                              const WrittenTiming& written);

}  // namespace vorelta

#endif  // VORELTA_CHECKS_PRECISION_WARNING_H_
