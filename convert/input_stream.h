// SPDX-License-Identifier: MIT
#ifndef VORELTA_CONVERT_INPUT_STREAM_H_
#define VORELTA_CONVERT_INPUT_STREAM_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vorelta {

/// A place in a text file: lines and columns count from 1.
struct TextLocation {
  long line = 1;
  long column = 1;
};

/// The timing file, read front to back as text: every carriage return is
/// dropped wherever it stands, the first Ctrl-Z (0x1A) ends the input for
/// good, and every other byte (NUL and 0x80-0xFF included) is delivered as
/// it is. A failing read of the file counts as the end of the input; its
/// error number is kept for the caller to report.
///
/// The state is three flags, end of input, read failed and unusable, that
/// nothing ever clears. The reading operations built on this class do
/// nothing on a stream that is not good.
///
/// A UTF-8 byte-order mark at the very start is not delivered: an editor
/// that saves one must not hide the first record's "[".
class InputStream {
 public:
  static constexpr int kEnd = -1;

  /// A stream over an open file descriptor, read in large blocks. The
  /// descriptor stays the caller's to close.
  static InputStream fromFile(int fd);
  /// A stream over bytes held in memory, read by the same text rules.
  static InputStream fromText(std::string_view bytes);
  /// A stream that could not be opened: unusable from the start.
  static InputStream unusableStream();

  /// The next character that the text rules deliver, as an unsigned char
  /// value, or kEnd at the end of the input. Sets no flag.
  int peek() {
    if (position_ == limit_ || !isPlain(buffer_[position_])) return slowPeek();
    return static_cast<unsigned char>(buffer_[position_]);
  }
  /// Consumes the character that peek() delivered.
  /// Preconditions: peek() returned a character, not kEnd.
  void advance() { ++position_; }
  /// peek(), then consumes what it delivered.
  int get() {
    int c = peek();
    if (c != kEnd) advance();
    return c;
  }

  /// The characters from the next one on that stand in memory as the text
  /// rules deliver them: up to the next carriage return, Ctrl-Z or the end
  /// of the block. Empty when one of those is next. Consumes nothing.
  std::string_view plainText() {
    if (carriageReturnAt_ < position_) findCarriageReturn();
    const size_t end = std::min(carriageReturnAt_, ctrlZAt_);
    return {buffer_.data() + position_, end - position_};
  }
  /// Consumes the first `count` characters of plainText().
  void advanceBy(size_t count) { position_ += count; }

  /// How a skip ended: past its delimiter, at its limit, or at the end of
  /// the input.
  enum class SkipEnd { kDelimiter, kLimit, kEnd };
  /// Consumes characters through the first `delimiter`, or `limit` of them,
  /// whichever comes first; dropped carriage returns do not count. Sets no
  /// flag. Inline for a delimiter in the plain stretch at hand.
  SkipEnd skipThrough(char delimiter, int limit) {
    auto left = static_cast<size_t>(limit);
    if (skipThroughInStretch(delimiter, left)) return SkipEnd::kDelimiter;
    return skipThroughStretches(delimiter, left);
  }

  bool good() const { return flags_ == 0; }
  bool endOfInput() const { return (flags_ & kEndOfInputFlag) != 0; }
  bool readFailed() const { return (flags_ & kReadFailedFlag) != 0; }
  bool unusable() const { return (flags_ & kUnusableFlag) != 0; }
  void setEndOfInput() { flags_ |= kEndOfInputFlag; }
  void setReadFailed() { flags_ |= kReadFailedFlag; }

  /// The system's error number of a failed read of the file, or 0.
  int readError() const { return readError_; }

  /// Where the next character stands, as the text rules deliver it: lines
  /// and columns count from 1, carriage returns take no column. Counted
  /// only when asked, over what was consumed since the last question.
  TextLocation location();

  /// Marks the place of the next character, for markedLocation() to give
  /// later at the cost of a location() now: the stream resolves the mark
  /// when it next counts, before the place leaves memory.
  void markPlace() {
    mark_ = offset();
    markPending_ = true;
  }
  TextLocation markedLocation();

  /// The location of the consumed place `at`: exact while it is not yet
  /// counted past (no location() asked for since, no block read), else that
  /// of the next character.
  TextLocation locationAt(uint64_t at);

  /// How many bytes the stream has consumed (carriage returns included):
  /// a mark for the text functions below.
  uint64_t offset() const { return passed_ + position_; }

  /// Delivered characters for messages about the text, never for reading
  /// it, and only as far as the block in memory holds them: up to `count`
  /// before the mark `end`, those from the mark `begin` up to the next
  /// character (at most `limit`), and up to `count` from the next character
  /// on. None of them
  /// consumes anything.
  std::string textBefore(uint64_t end, size_t count) const;
  std::string textSince(uint64_t begin, size_t limit = SIZE_MAX) const;
  std::string textAfter(size_t count) const;
  /// The mark of the first `c` from the mark `from` up to the mark `to`, as
  /// far as the block holds them, or `to` when there is none.
  uint64_t findInBlock(char c, uint64_t from, uint64_t to) const;
  /// Whether a `c` was consumed from the mark `from` on, as far as the block
  /// holds it: the quick test before findInBlock, for a reader that looks
  /// for what it should not have passed.
  bool consumedSince(char c, uint64_t from) const {
    const size_t begin =
        from < passed_ ? 0 : static_cast<size_t>(from - passed_);
    return begin < position_ &&
           std::memchr(buffer_.data() + begin, c, position_ - begin) != nullptr;
  }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;
  static constexpr char kCtrlZ = 0x1A;

  InputStream() = default;
  static bool isPlain(char c) { return c != '\r' && c != kCtrlZ; }
  int slowPeek();
  // The skip within the plain stretch at hand: true when past the
  // delimiter; else what it looked at consumed and taken from `left`.
  bool skipThroughInStretch(char delimiter, size_t& left) {
    const std::string_view plain = plainText();
    const size_t length = std::min(plain.size(), left);
    if (length == 0) return false;  // memchr wants a real pointer
    if (const void* found = std::memchr(plain.data(), delimiter, length)) {
      const auto* at = static_cast<const char*>(found);
      position_ += static_cast<size_t>(at - plain.data()) + 1;
      return true;
    }
    position_ += length;
    left -= length;
    return false;
  }
  SkipEnd skipThroughStretches(char delimiter, size_t left);
  bool refill();
  void skipByteOrderMark();
  // Looks for the carriage return and the Ctrl-Z of a new block.
  void findSpecials();
  void findCarriageReturn();
  size_t indexOfFirst(char c) const;
  size_t indexOf(uint64_t offset) const;
  // Brings line_ and column_ forward to buffer_[end], resolving the mark
  // on the way.
  void countThrough(size_t end);
  void countRange(size_t end);

  std::vector<char> buffer_;
  uint64_t passed_ = 0;  // bytes of the blocks before this one
  size_t position_ = 0;
  size_t limit_ = 0;
  // The first carriage return and the first Ctrl-Z at or after position_
  // (or the block's end): no byte before them needs a rule. The first is
  // looked for again once position_ has passed it.
  size_t carriageReturnAt_ = 0;
  size_t ctrlZAt_ = 0;
  int fd_ = -1;                   // -1: nothing more to read
  bool sourceExhausted_ = false;  // Ctrl-Z met, or the file has no more bytes
  int readError_ = 0;
  // The three flags as bits of one byte: good() is one test.
  static constexpr uint8_t kEndOfInputFlag = 1;
  static constexpr uint8_t kReadFailedFlag = 2;
  static constexpr uint8_t kUnusableFlag = 4;
  uint8_t flags_ = 0;
  bool atStart_ = true;  // no block looked at yet
  // The location of buffer_[counted_]; what lies before it is counted.
  size_t counted_ = 0;
  long line_ = 1;
  long column_ = 1;
  uint64_t mark_ = 0;
  bool markPending_ = false;
  TextLocation markLocation_;
};

}  // namespace vorelta

#endif  // VORELTA_CONVERT_INPUT_STREAM_H_
