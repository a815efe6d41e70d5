// SPDX-License-Identifier: MIT
#ifndef VORELTA_TEXT_INPUT_STREAM_H_
#define VORELTA_TEXT_INPUT_STREAM_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raw_io.h"

namespace vorelta {

/// Told of every byte the stream consumes, in order, before the stream lets
/// go of it: for a reader of messages that must quote or place the text
/// whatever the reads delivered. `bytes` are as they stood in the file
/// (carriage returns included, see InputStream::isDropped) and begin at the
/// consumed place `at` (InputStream::offset()).
class ConsumedText {
 public:
  virtual void consumed(std::string_view bytes, uint64_t at) = 0;

 protected:
  ~ConsumedText() = default;
};

/// The timing file, read front to back as text: every carriage return is
/// dropped wherever it stands, the first Ctrl-Z (0x1A) ends the input for
/// good, and every other byte (NUL and 0x80-0xFF included) is delivered as
/// it is. A failing read of the file counts as the end of the input; its
/// error number is kept for the caller to report.
///
/// The state is two flags, end of input and read failed, that nothing ever
/// clears. The reading operations built on this class do
/// nothing on a stream that is not good.
///
/// A UTF-8 byte-order mark at the very start is not delivered: an editor
/// that saves one must not hide the first record's "[".
class InputStream {
 public:
  static constexpr int kEnd = -1;

  /// One read of at most `capacity` bytes into `buffer`.
  using Source = std::function<ReadResult(char* buffer, size_t capacity)>;

  /// A stream over an open file descriptor, read in large blocks. The
  /// descriptor stays the caller's to close.
  static InputStream fromFile(int fd);
  /// A stream over whatever `source` delivers, read after read.
  static InputStream fromSource(Source source);
  /// A stream over bytes held in memory, read by the same text rules.
  static InputStream fromText(std::string_view bytes);

  /// Whether the text rules drop the byte `c` wherever it stands.
  static bool isDropped(char c) { return c == '\r'; }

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
  void setEndOfInput() { flags_ |= kEndOfInputFlag; }
  void setReadFailed() { flags_ |= kReadFailedFlag; }

  /// The system's error number of a failed read of the file, or 0.
  int readError() const { return readError_; }

  /// How many bytes the stream has consumed (carriage returns included):
  /// the place of the next one, for ConsumedText.
  uint64_t offset() const { return passed_ + position_; }

  /// From now on, `sink` (or nobody, when null) is told of every byte
  /// consumed from the next one on.
  void handConsumedTo(ConsumedText* sink);
  /// Tells the sink of what was consumed since it was last told.
  void handOver() {
    if (sink_ != nullptr && handed_ != position_) handOverNow();
  }

  /// Up to `count` of the characters that the text rules deliver from the
  /// next one on, ending before the first for which `stop` holds or at the
  /// end of the input. Consumes nothing, but reads on as far as it must, so
  /// it waits for a pipe or a terminal: for messages, never for reading.
  std::string lookAhead(size_t count, bool (*stop)(char));
  /// lookAhead up to the end of the `lines`th line from the next character
  /// on, its line feed included: it waits for no more than those lines.
  std::string lookAheadLines(size_t count, int lines);

 private:
  static constexpr size_t kBlockSize = 64 * 1024;
  static constexpr char kCtrlZ = 0x1A;
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
  // The refill of peek() and of lookAhead: keeps the bytes from position_
  // on; false when no byte is left.
  bool readMore();
  bool readAppending();
  void handOverNow();
  void skipByteOrderMark();
  // Looks for the carriage return and the Ctrl-Z of a new block.
  void findSpecials();
  void findCarriageReturn();
  size_t indexOfFirst(char c) const;

  std::vector<char> buffer_;
  uint64_t passed_ = 0;  // bytes of the blocks before this one
  size_t position_ = 0;
  size_t limit_ = 0;
  // The first carriage return and the first Ctrl-Z at or after position_
  // (or the block's end): no byte before them needs a rule. The first is
  // looked for again once position_ has passed it.
  size_t carriageReturnAt_ = 0;
  size_t ctrlZAt_ = 0;
  Source source_;                 // empty: nothing more to read
  bool sourceExhausted_ = false;  // Ctrl-Z met, or the file has no more bytes
  int readError_ = 0;
  // The two flags as bits of one byte: good() is one test.
  static constexpr uint8_t kEndOfInputFlag = 1;
  static constexpr uint8_t kReadFailedFlag = 2;
  uint8_t flags_ = 0;
  bool atStart_ = true;  // no block looked at yet
  ConsumedText* sink_ = nullptr;
  size_t handed_ = 0;  // buffer_[handed_] on are not yet told to sink_
};

}  // namespace vorelta

#endif  // VORELTA_TEXT_INPUT_STREAM_H_
