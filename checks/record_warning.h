// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_RECORD_WARNING_H_
#define VORELTA_CHECKS_RECORD_WARNING_H_

#include <string>

#include "checks/record_problem.h"

namespace vorelta {

/// What a warning about `problem` says, without the place: which value (by
/// the label in front of its "=", or by the number of the "="), what was
/// met, what the record got instead and, where it helps, what to do.
std::string describeProblem(const RecordProblem& problem);

}  // namespace vorelta

#endif  // VORELTA_CHECKS_RECORD_WARNING_H_
