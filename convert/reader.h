// SPDX-License-Identifier: MIT
#ifndef VORELTA_CONVERT_READER_H_
#define VORELTA_CONVERT_READER_H_

#include <array>
#include <string>

#include "convert/input_stream.h"
#include "convert/record_problem.h"
#include "convert/records.h"

namespace vorelta {

/// How many characters a skip consumes at the most.
inline constexpr int kSkipLimit = 255;

/// The text of the number read after each "=" of a record (index 0 for
/// "=" no. 1), for the checks of what its digits fix; empty where no number
/// was read, or where its text did not stand whole in memory.
struct ValueTexts {
  std::array<std::string, 18> text;
};

/// Reads one record into `record`: the header line, then the values found
/// after the 1st, 4th, 5th, 7th-10th, 12th and 14th-18th "=" that follow
/// it, then the rest of the last value's line. Performs every step whatever
/// the earlier ones met; a field whose value does not read keeps its old
/// value. Problems show in the stream's flags and, when `onProblem` is
/// given, as calls of it, each where the problem is met; the reading is the
/// same either way. Returns how many problems `onProblem` was told of.
/// Preconditions: `in` is good and its next character is the "[" of a header.
/// With a listener, `texts` (when given) receives the text of each number.
int readTimingRecord(InputStream& in, TimingRecord& record,
                     const ProblemHandler* onProblem = nullptr,
                     ValueTexts* texts = nullptr);


/// The five operations of the input stream that a record is read with.
/// All but readText do nothing at all on a stream that is not good.

/// Stores characters into `text` until the next one is a line feed, the input
/// ends or 79 are stored; the line feed stays unread. Always NUL-terminates.
/// The end of the input sets the end-of-input flag, and the read-failed flag
/// too when nothing was stored. On a stream that is not good: the empty text.
void readText(InputStream& in, HeaderText& text);

/// Consumes one character; at the end of the input sets the end-of-input flag.
void takeChar(InputStream& in);

/// Consumes characters through `delimiter`, or kSkipLimit of them, whichever
/// comes first. The end of the input sets the end-of-input flag only.
void skipThrough(InputStream& in, char delimiter);

/// Skips white space, then reads a number ("-1.5", ".5", "5.", "2E+3") and
/// stores its value, rounded to single precision, in `field`; the first
/// character that cannot continue the number stays unread. An invalid
/// number leaves `field` alone and sets the read-failed flag (and the
/// end-of-input flag when the input ended); so does the end of the input
/// before the number. A value beyond the single-precision range is stored
/// as the largest finite single with its sign and sets errno to ERANGE, as
/// does a non-zero number that becomes zero.
void readReal(InputStream& in, float& field);

/// Skips white space, then consumes one character, whatever it is, into
/// `field`. The end of the input before it sets the end-of-input and
/// read-failed flags and leaves `field` alone.
void readNonBlankChar(InputStream& in, char& field);

}  // namespace vorelta

#endif  // VORELTA_CONVERT_READER_H_
