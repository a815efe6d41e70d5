// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_SETTLED_DECODING_H_
#define VORELTA_CHECKS_SETTLED_DECODING_H_

#include <variant>

#include "mode/mode.h"
#include "mon/decoder.h"

namespace vorelta {

/// The timing record of `mode` as decodeMode writes it, with each value at
/// the fewest decimals (three at least) that give its count back and whose
/// digits fix that count by the rules the timing file's checks weigh them
/// by (weighCounts): so the text read back is warned of for nothing its
/// digits leave open. 2376 MHz needs four decimals where 280 pixels are
/// 0.11785 us: "0.118" may be 280 or 281 pixels, "0.1178" only 280.
///
/// The values are raised a decimal at a time, those of an open count
/// only: a horizontal time; the line period where the horizontal counts do
/// not add up to it, or where a vertical count is open once they are fixed
/// (its time, the count times the line they make, did not give the count
/// back over a line period that far from that line); a vertical time only
/// where the line period has the most decimals. Where no more decimals
/// settle a count (each value at kMostDecimals), the text is the last
/// tried.
/// Refused as decodeMode refuses.
/// Preconditions: as decodeMode's.
std::variant<TimingText, Refusal> decodeSettled(const ModeRecord& mode);

}  // namespace vorelta

#endif  // VORELTA_CHECKS_SETTLED_DECODING_H_
