#ifndef VORELTA_TIMING_OUTPUT_STREAM_H_
#define VORELTA_TIMING_OUTPUT_STREAM_H_

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

namespace vorelta {

/// Where an OutputStream hands its text on to: one call per hand-on,
/// returning 0 or the system's error number.
using HandOn = std::function<int(std::string_view)>;

/// The hand-on for a file descriptor: one write of all the bytes.
HandOn handOnTo(int fd);

/// A text stream of our own over standard output or standard error.
/// Immediate: every write is handed on at once. Held: text is held in a
/// 512-byte buffer and handed on when flushed (or when the buffer is full).
///
/// After the first failure to hand text on, the stream drops all further
/// text, so the output is never a file with a piece missing in the middle;
/// firstError() tells what failed.
class OutputStream {
 public:
  enum class Mode { kImmediate, kHeld };
  static constexpr size_t kCapacity = 512;

  /// `flushFirst`, when given, is flushed before this stream hands anything
  /// on (standard output, for standard error).
  OutputStream(HandOn handOn, Mode mode, OutputStream* flushFirst = nullptr);

  void setMode(Mode mode) { mode_ = mode; }

  void write(std::string_view text);
  /// CR LF, the line end of the records, on every system.
  void writeLineEnd() { write("\r\n"); }
  /// Hands on whatever is held.
  void flush();

  /// The system's error number of the first failed hand-on, or 0.
  int firstError() const { return firstError_; }

 private:
  void handOnNow(std::string_view text);

  HandOn handOn_;
  Mode mode_;
  OutputStream* flushFirst_;
  std::array<char, kCapacity> held_;
  size_t heldSize_ = 0;
  int firstError_ = 0;
};

/// The process's standard output (held, unless set up as a terminal) and
/// standard error (immediate; flushes standard output before every write).
OutputStream& standardOutput();
OutputStream& standardError();

/// Chooses once, at start, how standard output hands text on.
void setUpStandardStreams(bool standardOutputIsTerminal);

}  // namespace vorelta

#endif  // VORELTA_TIMING_OUTPUT_STREAM_H_
