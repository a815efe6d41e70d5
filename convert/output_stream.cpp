// SPDX-License-Identifier: MIT
#include "convert/output_stream.h"

#include <cstring>
#include <string>
#include <utility>

#include "platform/raw_io.h"

namespace vorelta {

Sink sinkFor(int fd) {
  return [fd](std::string_view bytes) { return writeAll(fd, bytes); };
}

namespace {

// The sink of a dialogue whose lines end in CR LF.
Sink crLfSinkFor(int fd) {
  return [fd](std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
      if (c == '\n') text.push_back('\r');
      text.push_back(c);
    }
    return writeAll(fd, text);
  };
}

}  // namespace

OutputStream::OutputStream(Sink sink, Mode mode, OutputStream* flushFirst)
    : sink_(std::move(sink)), mode_(mode), flushFirst_(flushFirst) {}

void OutputStream::writeAnyText(std::string_view text) {
  if (mode_ == Mode::kWriteThrough) {
    flush();  // anything held from before a change of mode goes first
    writeToSink(text);
    return;
  }
  if (heldSize_ + text.size() > kCapacity) flush();
  if (text.size() > kCapacity) {
    writeToSink(text);
    return;
  }
  std::memcpy(held_.data() + heldSize_, text.data(), text.size());
  heldSize_ += text.size();
}

void OutputStream::flush() {
  if (heldSize_ == 0) return;
  size_t size = std::exchange(heldSize_, 0);
  writeToSink(std::string_view(held_.data(), size));
}

void OutputStream::writeToSink(std::string_view text) {
  if (flushFirst_ != nullptr) flushFirst_->flush();
  if (firstError_ != 0 || text.empty()) return;
  firstError_ = sink_(text);
}

OutputStream& standardOutput() {
  static OutputStream stream(sinkFor(kStandardOutput),
                             OutputStream::Mode::kBuffered);
  return stream;
}

OutputStream& standardError() {
  static OutputStream stream(sinkFor(kStandardError),
                             OutputStream::Mode::kWriteThrough,
                             &standardOutput());
  return stream;
}

void setUpStandardStreams(bool standardOutputIsTerminal,
                          bool dialogueInCrLf) {
  standardOutput().setMode(standardOutputIsTerminal
                               ? OutputStream::Mode::kWriteThrough
                               : OutputStream::Mode::kBuffered);
  // Made now, so that nothing is made during a stop.
  OutputStream& dialogue = standardError();
  if (dialogueInCrLf) dialogue.setSink(crLfSinkFor(kStandardError));
}

}  // namespace vorelta
