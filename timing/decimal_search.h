// SPDX-License-Identifier: MIT
#ifndef VORELTA_TIMING_DECIMAL_SEARCH_H_
#define VORELTA_TIMING_DECIMAL_SEARCH_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorelta {

/// The fewest and the most decimals of a text that decimalTextFor gives.
inline constexpr int kFewestDecimals = 3;
inline constexpr int kMostDecimals = 20;

/// How many singles either side of the one nearest a value decimalTextFor
/// tries.
inline constexpr int kSearchWindow = 8;

/// `value` rounded to `decimals` decimals (ties to even on the binary value),
/// in fixed-point notation; a zero is written without a sign:
///   fixedText(31.46875, 3) -> "31.469", fixedText(-0.0001, 3) -> "0.000".
/// Preconditions: `value` is finite; 0 <= decimals <= kMostDecimals.
std::string fixedText(double value, int decimals);

/// Whether a value, as the reader stores it, gives a record's count back
/// through the arithmetic.
using Acceptance = std::function<bool(float)>;

/// The decimal text of a timing value whose exact value is `exact`: `exact`
/// rounded to three decimals, or to the fewest further decimals where
/// readBack of three does not give a value that `accepts` takes:
///   25.175, accepting singles that give 25175 kHz         -> "25.175"
///   1 / 16000, accepting times that give 1 pixel at 16 GHz -> "0.00006"
/// Where the single nearest `exact` is not accepted, the accepted single
/// nearest to it (within kSearchWindow units in the last place) is rounded
/// the same way, tried after `exact` at each number of decimals. Empty when
/// no single in that window is accepted: then no decimal text gives the
/// count back.
/// `fewest` raises the decimals tried first, for a value whose digits must
/// say more than its count.
/// Preconditions: `exact` is finite and below 2^64 in magnitude; `accepts`
/// can be called on every single in the window without stopping the run;
/// kFewestDecimals <= fewest <= kMostDecimals.
std::optional<std::string> decimalTextFor(double exact,
                                          const Acceptance& accepts,
                                          int fewest = kFewestDecimals);

}  // namespace vorelta

#endif  // VORELTA_TIMING_DECIMAL_SEARCH_H_
