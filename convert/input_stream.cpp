// SPDX-License-Identifier: MIT
#include "convert/input_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/raw_io.h"

namespace vorelta {

InputStream InputStream::fromFile(int fd) {
  InputStream stream;
  stream.fd_ = fd;
  stream.buffer_.resize(kBlockSize);
  return stream;
}

InputStream InputStream::fromText(std::string_view bytes) {
  InputStream stream;
  stream.buffer_.assign(bytes.begin(), bytes.end());
  stream.limit_ = stream.buffer_.size();
  stream.skipByteOrderMark();
  stream.findSpecials();
  return stream;
}

InputStream InputStream::unusableStream() {
  InputStream stream;
  stream.flags_ = kUnusableFlag;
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
      countThrough(position_);
      passed_ += position_;
      position_ = limit_ = counted_ = 0;
      carriageReturnAt_ = ctrlZAt_ = 0;
      return kEnd;
    }
    if (c != '\r') return static_cast<unsigned char>(c);
    ++position_;
  }
}

bool InputStream::refill() {
  if (sourceExhausted_ || fd_ < 0) return false;
  countThrough(position_);  // the block is about to be overwritten
  ReadResult result = readSome(fd_, buffer_.data(), buffer_.size());
  if (result.count == 0) {
    readError_ = result.error;
    sourceExhausted_ = true;
    return false;
  }
  passed_ += limit_;
  position_ = counted_ = 0;
  limit_ = result.count;
  skipByteOrderMark();
  findSpecials();
  return true;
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
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::string_view block(buffer_.data() + position_, limit_ - position_);
  if (block.starts_with(kMark)) position_ = counted_ = kMark.size();
}

void InputStream::countThrough(size_t end) {
  if (markPending_ && mark_ <= passed_ + end) {
    countRange(indexOf(mark_));
    markLocation_ = {line_, column_};
    markPending_ = false;
  }
  countRange(end);
}

namespace {

// Written as a plain sum so that compilers vectorise it.
long countOf(char c, const char* from, const char* to) {
  long count = 0;
  for (const char* p = from; p != to; ++p) count += *p == c;
  return count;
}

}  // namespace

// Counting whole ranges keeps the reading loops free of any bookkeeping.
void InputStream::countRange(size_t end) {
  const char* from = buffer_.data() + counted_;
  const char* to = buffer_.data() + end;
  if (long feeds = countOf('\n', from, to); feeds > 0) {
    line_ += feeds;
    column_ = 1;
    from = to;
    while (from[-1] != '\n') --from;  // back to the last line's start
  }
  column_ += static_cast<long>(to - from) - countOf('\r', from, to);
  counted_ = end;
}

TextLocation InputStream::location() {
  countThrough(position_);
  return {line_, column_};
}

TextLocation InputStream::markedLocation() {
  countThrough(position_);
  return markLocation_;
}

TextLocation InputStream::locationAt(uint64_t at) {
  if (at >= passed_ + counted_ && at <= offset()) countThrough(indexOf(at));
  return {line_, column_};
}

uint64_t InputStream::findInBlock(char c, uint64_t from, uint64_t to) const {
  size_t begin = std::min(indexOf(from), limit_);
  size_t end = std::min(indexOf(to), limit_);
  if (begin >= end) return to;
  const void* found = std::memchr(buffer_.data() + begin, c, end - begin);
  if (found == nullptr) return to;
  return passed_ + static_cast<uint64_t>(static_cast<const char*>(found) -
                                         buffer_.data());
}

// The index in the block of the mark `offset`, or of the block's start.
size_t InputStream::indexOf(uint64_t offset) const {
  return offset < passed_ ? 0 : static_cast<size_t>(offset - passed_);
}

std::string InputStream::textBefore(uint64_t end, size_t count) const {
  std::string text;
  for (size_t i = std::min(indexOf(end), limit_); i > 0 && text.size() < count;
       --i) {
    if (buffer_[i - 1] != '\r') text.push_back(buffer_[i - 1]);
  }
  std::reverse(text.begin(), text.end());
  return text;
}

std::string InputStream::textSince(uint64_t begin, size_t limit) const {
  std::string text;
  for (size_t i = indexOf(begin); i < position_ && text.size() < limit; ++i) {
    if (buffer_[i] != '\r') text.push_back(buffer_[i]);
  }
  return text;
}

std::string InputStream::textAfter(size_t count) const {
  std::string text;
  for (size_t i = position_; i < limit_ && text.size() < count; ++i) {
    if (buffer_[i] == kCtrlZ) break;
    if (buffer_[i] != '\r') text.push_back(buffer_[i]);
  }
  return text;
}

}  // namespace vorelta
