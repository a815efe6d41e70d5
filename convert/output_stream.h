// SPDX-License-Identifier: MIT
#ifndef VORELTA_CONVERT_OUTPUT_STREAM_H_
#define VORELTA_CONVERT_OUTPUT_STREAM_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

namespace vorelta {

/// Where an OutputStream sends its text: one call per write to the sink,
/// returning 0 or the system's error number.
using Sink = std::function<int(std::string_view)>;

/// The sink for a file descriptor: one write of all the bytes.
Sink sinkFor(int fd);

/// A text stream of our own over standard output or standard error.
/// Write-through: every write goes to the sink at once. Buffered: text is
/// kept in a 512-byte buffer and goes to the sink when flushed (or when the
/// buffer is full).
///
/// After the first failed write to the sink, the stream drops all further
/// text, so the output is never a file with a piece missing in the middle;
/// firstError() tells what failed.
class OutputStream {
 public:
  enum class Mode { kWriteThrough, kBuffered };
  static constexpr size_t kCapacity = 512;

  /// `flushFirst`, when given, is flushed before this stream writes to its
  /// sink (standard output, for standard error).
  OutputStream(Sink sink, Mode mode, OutputStream* flushFirst = nullptr);

  void setMode(Mode mode) { mode_ = mode; }
  void setSink(Sink sink) { sink_ = std::move(sink); }

  void write(std::string_view text) {
    // The common case inline: buffered text that fits what is held.
    if (mode_ == Mode::kBuffered && text.size() <= kCapacity &&
        heldSize_ <= kCapacity - text.size()) {
      std::memcpy(held_.data() + heldSize_, text.data(), text.size());
      heldSize_ += text.size();
      return;
    }
    writeAnyText(text);
  }
  /// Room for `size` bytes after what is held, to be filled in place and
  /// then taken with keep(); nullptr when writing through or when the room
  /// is not free (then write() the text instead).
  char* roomFor(size_t size) {
    if (mode_ != Mode::kBuffered || size > kCapacity - heldSize_) {
      return nullptr;
    }
    return held_.data() + heldSize_;
  }
  /// Takes the first `size` bytes written into the room from roomFor().
  void keep(size_t size) { heldSize_ += size; }
  /// CR LF, the line end of the records, on every system.
  void writeLineEnd() { write("\r\n"); }
  /// Hands on whatever is held.
  void flush();

  /// The system's error number of the first failed write to the sink, or 0.
  int firstError() const { return firstError_; }

 private:
  void writeAnyText(std::string_view text);
  void writeToSink(std::string_view text);

  Sink sink_;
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

/// Chooses once, at start, whether standard output writes through, and
/// whether the dialogue on standard error ends its lines in CR LF.
void setUpStandardStreams(bool standardOutputIsTerminal, bool dialogueInCrLf);

}  // namespace vorelta

#endif  // VORELTA_CONVERT_OUTPUT_STREAM_H_
