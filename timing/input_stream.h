#ifndef VORELTA_TIMING_INPUT_STREAM_H_
#define VORELTA_TIMING_INPUT_STREAM_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace vorelta {

/// The timing file, read front to back as text: every carriage return is
/// dropped wherever it stands, the first Ctrl-Z (0x1A) ends the input for
/// good, and every other byte (NUL and 0x80-0xFF included) is delivered as
/// it is. A failing read of the file counts as the end of the input; its
/// error number is kept for the caller to report.
///
/// The state is three flags, end of input, read failed and unusable, that
/// nothing ever clears. The reading operations built on this class do
/// nothing on a stream that is not good.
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

  bool good() const { return !endOfInputFlag_ && !readFailed_ && !unusable_; }
  bool endOfInput() const { return endOfInputFlag_; }
  bool readFailed() const { return readFailed_; }
  bool unusable() const { return unusable_; }
  void setEndOfInput() { endOfInputFlag_ = true; }
  void setReadFailed() { readFailed_ = true; }

  /// The system's error number of a failed read of the file, or 0.
  int readError() const { return readError_; }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;
  static constexpr char kCtrlZ = 0x1A;

  InputStream() = default;
  static bool isPlain(char c) { return c != '\r' && c != kCtrlZ; }
  int slowPeek();
  bool refill();

  std::vector<char> buffer_;
  size_t position_ = 0;
  size_t limit_ = 0;
  int fd_ = -1;                   // -1: nothing more to read
  bool sourceExhausted_ = false;  // Ctrl-Z met, or the file has no more bytes
  int readError_ = 0;
  bool endOfInputFlag_ = false;
  bool readFailed_ = false;
  bool unusable_ = false;
};

}  // namespace vorelta

#endif  // VORELTA_TIMING_INPUT_STREAM_H_
