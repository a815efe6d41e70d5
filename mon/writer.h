// SPDX-License-Identifier: MIT
#ifndef VORELTA_MON_WRITER_H_
#define VORELTA_MON_WRITER_H_

#include <string>

#include "mode/mode.h"
#include "text/output_stream.h"

namespace vorelta {

/// The first half of a record in the MGA.MON form: the header line, the
/// PIXEL_CLK, H_DISP, H_FPORCH, H_SYNC and H_BPORCH lines, then
/// "H_SYNC_POL = " and the polarity character, without its line end. Every
/// line ends in CR LF; all but PIXEL_CLK's hand the text on.
void writeHorizontalLines(const ModeRecord& mode, OutputStream& out);

/// The second half: the line end of H_SYNC_POL, the V_DISP, V_FPORCH,
/// V_SYNC, V_BPORCH and V_SYNC_POL lines (each handed on), then the
/// INTERLACE_ENABLE line and an empty line, both held back.
void writeVerticalLines(const ModeRecord& mode, OutputStream& out);

/// Both halves: the whole record of fourteen lines.
void writeModeRecord(const ModeRecord& mode, OutputStream& out);

/// The fixed-point text of `value` with at most six decimals, trailing zeros
/// and a trailing point removed, formed in the 64-bit-significand format:
///   1 -> "1", 0.5 -> "0.5", 0.1f -> "0.1", 123.456789f -> "123.456787",
///   -0.0000001f -> "-0", 1/128 -> "0.007813", 3/128 -> "0.023437".
/// Halfway cases go whichever way the extended arithmetic takes them.
/// Preconditions: `value` is finite.
std::string formatFixedReal(float value);

/// The same text with every digit formed by ExtendedReal operations, as the
/// steps above are written; formatFixedReal forms them in integer steps that
/// give the same bits. Kept to hold it to that.
std::string formatFixedRealInExtendedSteps(float value);

}  // namespace vorelta

#endif  // VORELTA_MON_WRITER_H_
