// SPDX-License-Identifier: MIT
#ifndef VORELTA_STANDARDS_FORMULA_H_
#define VORELTA_STANDARDS_FORMULA_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "standards/rational.h"

namespace vorelta {

/// What the formulas (CVT, GTF) share of a mode asked for.

/// Why the size or rate asked for is not one `formula` forms ("CVT"): 1 to
/// 65536 pixels and lines (2 interlaced), a rate above 0 and at most
/// 1000 Hz; nothing where it is.
std::optional<std::string> formulaRequestProblem(std::string_view formula,
                                                 int64_t width, int64_t height,
                                                 Rational rate,
                                                 bool interlaced);

/// The name of a formula's mode: its size as formed (the width rounded to
/// its cell) and the rate asked for, "1360x768i @ 59.940 Hz, CVT-RB".
std::string formulaModeName(int64_t width, int64_t height, bool interlaced,
                            Rational rate, std::string_view formula);

}  // namespace vorelta

#endif  // VORELTA_STANDARDS_FORMULA_H_
