/*
 * Hands text to a HandOn call either directly or through the held_ buffer. Both ways end in
 * handOnNow, which flushes flushFirst_ beforehand, so output written earlier also appears before
 * an error message. Changing the mode sends nothing by itself: text still held waits for the next
 * write or flush.
 */
#include "timing/output_stream.h"

#include <cstring>
#include <utility>

#include "platform/raw_io.h"

namespace vorelta {

HandOn handOnTo(int fd) {
  return [fd](std::string_view bytes) { return writeAll(fd, bytes); };
}

OutputStream::OutputStream(HandOn handOn, Mode mode, OutputStream* flushFirst)
    : handOn_(std::move(handOn)), mode_(mode), flushFirst_(flushFirst) {}

void OutputStream::write(std::string_view text) {
  if (mode_ == Mode::kImmediate) {
    flush();  // anything held from before a change of mode goes first
    handOnNow(text);
    return;
  }
  // Held text leaves first to keep the order: with 500 bytes held, 12 more still fit, while 13
  // cause a flush.
  if (heldSize_ + text.size() > kCapacity) flush();
  if (text.size() > kCapacity) {
    handOnNow(text);
    return;
  }
  std::memcpy(held_.data() + heldSize_, text.data(), text.size());
  heldSize_ += text.size();
}

void OutputStream::flush() {
  if (heldSize_ == 0) return;
  size_t size = std::exchange(heldSize_, 0);
  handOnNow(std::string_view(held_.data(), size));
}

void OutputStream::handOnNow(std::string_view text) {
  if (flushFirst_ != nullptr) flushFirst_->flush();
  // The other stream has been flushed by now, even if this one failed earlier or the text is
  // empty.
  if (firstError_ != 0 || text.empty()) return;
  firstError_ = handOn_(text);
}

OutputStream& standardOutput() {
  static OutputStream stream(handOnTo(kStandardOutput),
                             OutputStream::Mode::kHeld);
  return stream;
}

OutputStream& standardError() {
  static OutputStream stream(handOnTo(kStandardError),
                             OutputStream::Mode::kImmediate, &standardOutput());
  return stream;
}

void setUpStandardStreams(bool standardOutputIsTerminal) {
  standardOutput().setMode(standardOutputIsTerminal
                               ? OutputStream::Mode::kImmediate
                               : OutputStream::Mode::kHeld);
  standardError();  // made now, so that nothing is made during a stop
}

}  // namespace vorelta
