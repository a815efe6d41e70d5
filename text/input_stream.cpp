// SPDX-License-Identifier: MIT
#include "text/input_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/raw_io.h"

namespace vorelta {

InputStream InputStream::fromFile(int fd) {
  return fromSource([fd](char* buffer, size_t capacity) {
    return readSome(fd, buffer, capacity);
  });
}

InputStream InputStream::fromSource(Source source) {
  InputStream stream;
  stream.source_ = std::move(source);
  stream.buffer_.resize(kBlockSize);
  return stream;
}

InputStream InputStream::fromText(std::string_view bytes) {
  InputStream stream;
  stream.buffer_.assign(bytes.begin(), bytes.end());
  stream.limit_ = stream.buffer_.size();
  stream.skipByteOrderMark();
  stream.handed_ = stream.position_;
  stream.findSpecials();
  return stream;
}

// The rare cases of peek(): an empty buffer, a carriage return to drop, or
// a Ctrl-Z that ends the input.
int InputStream::slowPeek() {
  for (;;) {
    if (position_ == limit_ && !refill()) return kEnd;
    char c = buffer_[position_];
    if (c == kCtrlZ) {
      sourceExhausted_ = true;  // nothing after it is ever delivered
      handOver();
      passed_ += position_;
      position_ = limit_ = handed_ = 0;
      carriageReturnAt_ = ctrlZAt_ = 0;
      return kEnd;
    }
    if (c != '\r') return static_cast<unsigned char>(c);
    ++position_;
  }
}

bool InputStream::refill() {
  while (position_ == limit_) {
    if (!readMore()) return false;
  }
  return true;
}

// Hands over what was consumed, moves the bytes not yet consumed to the
// block's start and reads after them.
bool InputStream::readMore() {
  if (sourceExhausted_ || !source_) return false;
  handOver();
  const size_t kept = limit_ - position_;
  std::memmove(buffer_.data(), buffer_.data() + position_, kept);
  passed_ += position_;
  position_ = handed_ = 0;
  limit_ = kept;
  const bool read = readAppending();
  // A mark cut by the reads is looked at whole.
  while (read && atStart_ && limit_ < kByteOrderMark.size() &&
         kByteOrderMark.starts_with(std::string_view(buffer_.data(), limit_)) &&
         readAppending()) {
  }
  skipByteOrderMark();
  handed_ = position_;
  findSpecials();
  return read;
}

bool InputStream::readAppending() {
  if (sourceExhausted_) return false;
  if (limit_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
  ReadResult result = source_(buffer_.data() + limit_, buffer_.size() - limit_);
  if (result.count == 0) {
    readError_ = result.error;
    sourceExhausted_ = true;
    return false;
  }
  limit_ += result.count;
  return true;
}

void InputStream::handConsumedTo(ConsumedText* sink) {
  handOver();
  sink_ = sink;
  handed_ = position_;
}

void InputStream::handOverNow() {
  sink_->consumed({buffer_.data() + handed_, position_ - handed_},
                  passed_ + handed_);
  handed_ = position_;
}

std::string InputStream::lookAhead(size_t count, bool (*stop)(char)) {
  std::string text;
  for (size_t i = position_; text.size() < count; ++i) {
    while (i == limit_) {
      const size_t from = i - position_;
      if (!readMore()) return text;
      i = position_ + from;
    }
    const char c = buffer_[i];
    if (c == kCtrlZ || (!isDropped(c) && stop(c))) break;
    if (!isDropped(c)) text.push_back(c);
  }
  return text;
}

std::string InputStream::lookAheadLines(size_t count, int lines) {
  std::string text;
  for (size_t i = position_; text.size() < count && lines > 0; ++i) {
    while (i == limit_) {
      const size_t from = i - position_;
      if (!readMore()) return text;
      i = position_ + from;
    }
    const char c = buffer_[i];
    if (c == kCtrlZ) break;
    if (isDropped(c)) continue;
    text.push_back(c);
    if (c == '\n') --lines;
  }
  return text;
}

void InputStream::findSpecials() {
  findCarriageReturn();
  ctrlZAt_ = indexOfFirst(kCtrlZ);
}

void InputStream::findCarriageReturn() {
  carriageReturnAt_ = indexOfFirst('\r');
}

// The index of the first `c` from position_ on, or the block's end.
size_t InputStream::indexOfFirst(char c) const {
  if (position_ == limit_) return limit_;  // memchr wants a real pointer
  const char* from = buffer_.data() + position_;
  const void* found = std::memchr(from, c, limit_ - position_);
  if (found == nullptr) return limit_;
  return static_cast<size_t>(static_cast<const char*>(found) - buffer_.data());
}

// skipThrough on from the end of a plain stretch; the rules for the bytes
// between the stretches are peek()'s.
InputStream::SkipEnd InputStream::skipThroughStretches(char delimiter,
                                                       size_t left) {
  while (left > 0) {
    if (plainText().empty()) {
      if (peek() == kEnd) return SkipEnd::kEnd;
      continue;
    }
    if (skipThroughInStretch(delimiter, left)) return SkipEnd::kDelimiter;
  }
  return SkipEnd::kLimit;
}

void InputStream::skipByteOrderMark() {
  if (!atStart_) return;
  atStart_ = false;
  std::string_view block(buffer_.data() + position_, limit_ - position_);
  if (block.starts_with(kByteOrderMark)) position_ = kByteOrderMark.size();
}

}  // namespace vorelta
