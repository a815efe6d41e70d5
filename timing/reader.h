// SPDX-License-Identifier: MIT
#ifndef VORELTA_TIMING_READER_H_
#define VORELTA_TIMING_READER_H_

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "number/number_value.h"
#include "text/input_stream.h"
#include "timing/format.h"
#include "timing/records.h"

namespace vorelta {

/// How many characters a skip consumes at the most.
inline constexpr int kSkipLimit = 255;

/// How a skip ended: past its delimiter, at its limit, at the end of the
/// input, or not at all on a stream that was not good.
enum class SkipEnd { kDelimiter, kLimit, kEnd, kIdle };

/// What readNumber tells of the number it read, beside its value: whether
/// it had the common form (no exponent, at most 19 significant digits) and
/// no "," after it, so that only its range can be wrong with it, and the
/// range. A number of the common form also tells its digits as written:
/// the integer of them and the decimal exponent of the last ("0.130" is
/// 130 and -3), for the checks of what they fix; any other, digits 0.
/// Sixteen bytes, so that it comes back in two registers: one stored and
/// read back in pieces costs a stall for every number.
struct NumberRead {
  uint64_t digits = 0;
  int32_t exponent = 0;
  Range range = Range::kWithin;
  bool plain = false;
  bool common = false;  // `digits` and `exponent` are set
  bool negative = false;
};
static_assert(sizeof(NumberRead) == 16);

/// A watcher of a record's reading is told of these events, in the order of
/// the text; each is a member function, and QuietWatch has them all, empty.
/// Places are consumed offsets of the stream (InputStream::offset()); a
/// watcher that needs the text itself has it handed over by the stream
/// (InputStream::handConsumedTo), so that it is the same whatever the reads
/// delivered. `number` is the number of the "=" concerned, 1-18
/// (timingValue(number) says what its value fills).
///
///   startRecord()    the "[" of the header line is next.
///   startValues()    the header line and the character after it are
///                    consumed; the eighteen "=" follow.
///   equalsSign(number, end)
///                    the skip to "=" no. `number` ended as `end`: past it,
///                    at the limit of 255 characters, at the end of the
///                    input, or idle on a stream no longer good.
///   numberStart(number)
///                    the white space after the "=" is consumed; the number
///                    for it begins at the stream's offset now.
///   number(number, field, read)
///                    the number was read: its text as written is what was
///                    consumed since numberStart, carriage returns dropped.
///                    `field` is the field it went to, read only when the
///                    watcher needs it (a copy would wait for the value);
///                    it kept its old value when the stream is no longer
///                    good (an invalid number). `read` tells its form and
///                    range (see NumberRead).
///   polarity(number, c, code)
///                    after the polarity character `c` was read into
///                    polarityChar and `code` set from it; told only when
///                    the stream was good before (when it is not good now,
///                    the input ended and `c` is the old character).
///   inputEnded(number)
///                    the white space after the "=" ran to the end of the
///                    input: the value keeps its old one.
///   endValues()      the last value is read; the rest of its line follows.
struct QuietWatch {
  void startRecord() {}
  void startValues() {}
  void equalsSign(int, SkipEnd) {}
  void numberStart(int) {}
  void number(int, const float&, NumberRead) {}
  void polarity(int, char, PolarityCode) {}
  void inputEnded(int) {}
  void endValues() {}
};

/// The five operations of the input stream that a record is read with.
/// All but readText do nothing at all on a stream that is not good.

/// Stores characters into `text` until the next one is a line feed, the input
/// ends or 79 are stored; the line feed stays unread. Always NUL-terminates.
/// The end of the input sets the end-of-input flag, and the read-failed flag
/// too when nothing was stored. On a stream that is not good: the empty text.
void readText(InputStream& in, HeaderText& text);

/// Consumes one character; at the end of the input sets the end-of-input flag.
inline void takeChar(InputStream& in) {
  if (in.good() && in.get() == InputStream::kEnd) in.setEndOfInput();
}

/// Consumes characters through `delimiter`, or kSkipLimit of them, whichever
/// comes first. The end of the input sets the end-of-input flag only.
inline SkipEnd skipThrough(InputStream& in, char delimiter) {
  if (!in.good()) return SkipEnd::kIdle;
  switch (in.skipThrough(delimiter, kSkipLimit)) {
    case InputStream::SkipEnd::kDelimiter:
      return SkipEnd::kDelimiter;
    case InputStream::SkipEnd::kLimit:
      return SkipEnd::kLimit;
    case InputStream::SkipEnd::kEnd:
      break;
  }
  in.setEndOfInput();
  return SkipEnd::kEnd;
}

/// Skips white space, then reads a number ("-1.5", ".5", "5.", "2E+3") and
/// stores its value, rounded to single precision, in `field`; the first
/// character that cannot continue the number stays unread. An invalid
/// number leaves `field` alone and sets the read-failed flag (and the
/// end-of-input flag when the input ended); so does the end of the input
/// before the number. A value beyond the single-precision range is stored
/// as the largest finite single with its sign and sets errno to ERANGE, as
/// does a non-zero number that becomes zero.
void readReal(InputStream& in, float& field);

/// The steps of readReal, for a reader that watches: skipWhiteSpace
/// consumes white space and, when the input ends first, sets the
/// end-of-input and read-failed flags and returns false; readNumber then
/// reads the number as readReal does, but tells its range instead of
/// setting errno.
inline bool skipWhiteSpaceInStretch(InputStream& in) {
  const std::string_view plain = in.plainText();
  size_t blanks = 0;
  while (blanks < plain.size() &&
         (plain[blanks] == ' ' ||
          (plain[blanks] >= '\t' && plain[blanks] <= '\r'))) {
    ++blanks;
  }
  in.advanceBy(blanks);
  return blanks < plain.size();
}
bool skipWhiteSpaceAcrossStretches(InputStream& in);
inline bool skipWhiteSpace(InputStream& in) {
  return skipWhiteSpaceInStretch(in) || skipWhiteSpaceAcrossStretches(in);
}
NumberRead readNumber(InputStream& in, float& field);

/// Skips white space, then consumes one character, whatever it is, into
/// `field`. The end of the input before it sets the end-of-input and
/// read-failed flags and leaves `field` alone.
inline void readNonBlankChar(InputStream& in, char& field) {
  if (!in.good() || !skipWhiteSpace(in)) return;
  field = static_cast<char>(in.get());
}

/// Characters of a text pasted from a PDF or a word processor that show as
/// a blank or a minus where a number or a polarity is read, and are read as
/// they show: the spaces as white space before a value, the dashes as the
/// polarity "-". Nothing else is read so: in labels and units they are
/// passed over as any text is.
enum class LookAlike {
  kNoBreakSpace,        // U+00A0 in UTF-8
  kLatin1NoBreakSpace,  // the byte A0
  kThinSpace,           // U+2009
  kNarrowNoBreakSpace,  // U+202F
  kMinusSign,           // U+2212
  kEnDash,              // U+2013
  kFigureDash,          // U+2012
};
inline constexpr int kLookAlikeCount = 7;

struct LookAlikeRow {
  std::string_view bytes;
  const char* name;
  bool isDash;  // read as "-" for a polarity; else a space
};
inline constexpr std::array<LookAlikeRow, kLookAlikeCount> kLookAlikes = {{
    {"\xC2\xA0", "a no-break space (U+00A0)", false},
    {"\xA0", "a no-break space in Latin-1 (the byte A0)", false},
    {"\xE2\x80\x89", "a thin space (U+2009)", false},
    {"\xE2\x80\xAF", "a narrow no-break space (U+202F)", false},
    {"\xE2\x88\x92", "a minus sign (U+2212)", true},
    {"\xE2\x80\x93", "an en dash (U+2013)", true},
    {"\xE2\x80\x92", "a figure dash (U+2012)", true},
}};
constexpr const LookAlikeRow& lookAlikeRow(LookAlike which) {
  return kLookAlikes[static_cast<size_t>(which)];
}

/// The look-alike space (or, for `polarity`, dash too) that the stream's
/// next characters are, if any; nothing is consumed.
std::optional<LookAlike> lookAlikeAt(InputStream& in, bool polarity);

/// A byte that may begin a look-alike: the test of the common path.
inline bool mayBeLookAlike(int c) { return c >= 0x80; }

/// Where white space ended at a byte that may begin a look-alike space:
/// consumes each look-alike space and the white space after it, telling
/// `watch` of each (lookAlike(number, which), when it has that event)
/// before it is consumed. False, with the flags set as skipWhiteSpace sets
/// them, when the input ends.
template <class Watch>
bool skipLookAlikeSpaces(InputStream& in, Watch& watch, int number) {
  while (const std::optional<LookAlike> which = lookAlikeAt(in, false)) {
    if constexpr (requires { watch.lookAlike(number, *which); }) {
      watch.lookAlike(number, *which);
    }
    for (size_t i = 0; i < lookAlikeRow(*which).bytes.size(); ++i) in.get();
    if (!skipWhiteSpace(in)) return false;
  }
  return true;
}

/// readNonBlankChar for a polarity: look-alike spaces are white space, and
/// a look-alike dash is read as "-".
template <class Watch>
void readPolarityChar(InputStream& in, char& field, Watch& watch, int number) {
  if (!in.good() || !skipWhiteSpace(in)) return;
  if (mayBeLookAlike(in.peek())) {
    if (!skipLookAlikeSpaces(in, watch, number)) return;
    if (const std::optional<LookAlike> which = lookAlikeAt(in, true)) {
      if constexpr (requires { watch.lookAlike(number, *which); }) {
        watch.lookAlike(number, *which);
      }
      for (size_t i = 0; i < lookAlikeRow(*which).bytes.size(); ++i) in.get();
      field = '-';
      return;
    }
  }
  field = static_cast<char>(in.get());
}

/// Reads one record into `record`: the header line, then the values found
/// after the 1st, 4th, 5th, 7th-10th, 12th and 14th-18th "=" that follow
/// it, then the rest of the last value's line. Look-alike characters are
/// read as they show (see LookAlike). Performs every step whatever
/// the earlier ones met; a field whose value does not read keeps its old
/// value. Problems show in the stream's flags, and to `watch` as the events
/// above; the reading is the same whatever watches it.
/// Preconditions: `in` is good and its next character is the "[" of a header.
template <class Watch>
void readTimingRecord(InputStream& in, TimingRecord& record, Watch& watch) {
  watch.startRecord();
  readText(in, record.header);
  takeChar(in);  // the header's line feed, or its 80th character
  watch.startValues();
  int number = 0;
  for (const TimingValue& value : kTimingValues) {
    ++number;
    watch.equalsSign(number, skipThrough(in, '='));
    switch (value.kind) {
      case TimingValueKind::kRealNumber: {
        if (!in.good()) break;
        if (!skipWhiteSpace(in) || (mayBeLookAlike(in.peek()) &&
                                    !skipLookAlikeSpaces(in, watch, number))) {
          watch.inputEnded(number);
          break;
        }
        watch.numberStart(number);
        const NumberRead read = readNumber(in, record.*value.field);
        if (read.range != Range::kWithin) errno = ERANGE;  // as readReal
        watch.number(number, record.*value.field, read);
        break;
      }
      case TimingValueKind::kPolarity: {
        const bool wasGood = in.good();
        // The code is set anew even when no character was read.
        readPolarityChar(in, record.polarityChar, watch, number);
        record.*value.field = polarityFromChar(record.polarityChar);
        if (wasGood) {
          watch.polarity(number, record.polarityChar, record.*value.field);
        }
        break;
      }
      case TimingValueKind::kPassedOver:
        break;
    }
  }
  watch.endValues();
  skipThrough(in, '\n');  // the rest of the last value's line
}

/// readTimingRecord watched by nobody.
void readTimingRecord(InputStream& in, TimingRecord& record);

/// The value that the timing reader stores for `text`: readReal on a stream
/// over it. Preconditions: `text` is a number that readReal accepts.
float readBack(std::string_view text);

}  // namespace vorelta

#endif  // VORELTA_TIMING_READER_H_
