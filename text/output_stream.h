// SPDX-License-Identifier: MIT
#ifndef VORELTA_TEXT_OUTPUT_STREAM_H_
#define VORELTA_TEXT_OUTPUT_STREAM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace vorelta {

/// Where an OutputStream sends its text: one call per write to the sink,
/// returning 0 or the system's error number.
using Sink = std::function<int(std::string_view)>;

/// The sink for a file descriptor: one write of all the bytes.
Sink sinkFor(int fd);

/// A text stream of our own over standard output, standard error or a file.
/// Write-through: every write goes to the sink at once. Buffered: text is
/// kept in a 512-byte buffer and goes to the sink when flushed (or when the
/// buffer is full). Blocks: text goes to the sink in blocks of 64 KiB; a
/// flush does nothing, since the flushing points are kept for a terminal
/// and for what a stop leaves on standard output, and a file the program
/// owns needs neither; handOnAll() hands on the rest.
///
/// After the first failed write to the sink, the stream drops all further
/// text, so the output is never a file with a piece missing in the middle;
/// firstError() tells what failed.
class OutputStream {
 public:
  enum class Mode { kWriteThrough, kBuffered, kBlocks };
  static constexpr size_t kCapacity = 512;
  static constexpr size_t kBlockCapacity = 64 * 1024;

  /// `flushFirst`, when given, is flushed before this stream writes to its
  /// sink (standard output, for standard error).
  OutputStream(Sink sink, Mode mode, OutputStream* flushFirst = nullptr);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  /// Between write-through and buffered only: a stream of blocks is made so.
  void setMode(Mode mode) { mode_ = mode; }
  void setSink(Sink sink) { sink_ = std::move(sink); }

  void write(std::string_view text) {
    // The common case inline: buffered text that fits what is held.
    if (mode_ != Mode::kWriteThrough && text.size() <= capacity_ &&
        heldSize_ <= capacity_ - text.size()) {
      std::memcpy(held_ + heldSize_, text.data(), text.size());
      heldSize_ += text.size();
      return;
    }
    writeAnyText(text);
  }
  /// Room for `size` bytes after what is held, to be filled in place and
  /// then taken with keep(); nullptr when writing through or when the room
  /// is not free (then write() the text instead).
  char* roomFor(size_t size) {
    if (mode_ == Mode::kWriteThrough || size > capacity_ - heldSize_) {
      return nullptr;
    }
    return held_ + heldSize_;
  }
  /// Takes the first `size` bytes written into the room from roomFor().
  void keep(size_t size) { heldSize_ += size; }
  /// CR LF, the line end of the records, on every system.
  void writeLineEnd() { write("\r\n"); }
  /// A flushing point: hands on whatever is held, except in blocks.
  void flush() {
    if (mode_ != Mode::kBlocks) handOnAll();
  }
  /// Hands on whatever is held, in every mode.
  void handOnAll();

  /// How many bytes were written to the stream, held ones included.
  uint64_t written() const { return handedOn_ + heldSize_; }

  /// The system's error number of the first failed write to the sink, or 0.
  int firstError() const { return firstError_; }

 private:
  void writeAnyText(std::string_view text);
  void writeToSink(std::string_view text);

  Sink sink_;
  Mode mode_;
  OutputStream* flushFirst_;
  std::array<char, kCapacity> small_;
  std::unique_ptr<char[]> block_;  // the buffer of a stream of blocks
  char* held_;
  size_t capacity_;
  size_t heldSize_ = 0;
  uint64_t handedOn_ = 0;
  int firstError_ = 0;
};

/// The process's standard output (held, unless set up as a terminal) and
/// standard error (immediate; flushes standard output before every write).
OutputStream& standardOutput();
OutputStream& standardError();

/// Chooses once, at start, whether standard output writes through, and
/// whether the dialogue on standard error ends its lines in CR LF. When
/// `standardOutputError` is not 0, standard output was not open when the
/// program started: every write to it fails with that error.
void setUpStandardStreams(bool standardOutputIsTerminal, bool dialogueInCrLf,
                          int standardOutputError = 0);

}  // namespace vorelta

#endif  // VORELTA_TEXT_OUTPUT_STREAM_H_
