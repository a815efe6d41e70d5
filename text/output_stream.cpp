// SPDX-License-Identifier: MIT
#include "text/output_stream.h"

#include <cstring>
#include <string>
#include <utility>

#include "platform/raw_io.h"

namespace vorelta {
namespace {

// Set at start when standard output was not open: the descriptor is held
// by a stand-in then, and nothing written to it must seem to have gone out.
int closedStandardOutputError = 0;

}  // namespace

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
    : sink_(std::move(sink)),
      mode_(mode),
      flushFirst_(flushFirst),
      block_(mode == Mode::kBlocks ? new char[kBlockCapacity] : nullptr),
      held_(block_ ? block_.get() : small_.data()),
      capacity_(block_ ? kBlockCapacity : kCapacity) {}

void OutputStream::writeAnyText(std::string_view text) {
  if (mode_ == Mode::kWriteThrough) {
    handOnAll();  // anything held from before a change of mode goes first
    writeToSink(text);
    return;
  }
  if (heldSize_ + text.size() > capacity_) handOnAll();
  if (text.size() > capacity_) {
    writeToSink(text);
    return;
  }
  std::memcpy(held_ + heldSize_, text.data(), text.size());
  heldSize_ += text.size();
}

void OutputStream::handOnAll() {
  if (heldSize_ == 0) return;
  size_t size = std::exchange(heldSize_, 0);
  writeToSink(std::string_view(held_, size));
}

void OutputStream::writeToSink(std::string_view text) {
  if (flushFirst_ != nullptr) flushFirst_->flush();
  handedOn_ += text.size();
  if (firstError_ != 0 || text.empty()) return;
  firstError_ = sink_(text);
}

OutputStream& standardOutput() {
  static OutputStream stream(
      [](std::string_view bytes) {
        if (closedStandardOutputError != 0) return closedStandardOutputError;
        return writeAll(kStandardOutput, bytes);
      },
      OutputStream::Mode::kBuffered);
  return stream;
}

OutputStream& standardError() {
  static OutputStream stream(sinkFor(kStandardError),
                             OutputStream::Mode::kWriteThrough,
                             &standardOutput());
  return stream;
}

void setUpStandardStreams(bool standardOutputIsTerminal, bool dialogueInCrLf,
                          int standardOutputError) {
  closedStandardOutputError = standardOutputError;
  standardOutput().setMode(standardOutputIsTerminal
                               ? OutputStream::Mode::kWriteThrough
                               : OutputStream::Mode::kBuffered);
  // Made now, so that nothing is made during a stop.
  OutputStream& dialogue = standardError();
  if (dialogueInCrLf) dialogue.setSink(crLfSinkFor(kStandardError));
}

}  // namespace vorelta
