#include "timing/input_stream.h"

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
  return stream;
}

InputStream InputStream::unusableStream() {
  InputStream stream;
  stream.unusable_ = true;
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
      position_ = limit_ = 0;
      return kEnd;
    }
    if (c != '\r') return static_cast<unsigned char>(c);
    ++position_;
  }
}

bool InputStream::refill() {
  if (sourceExhausted_ || fd_ < 0) return false;
  ReadResult result = readSome(fd_, buffer_.data(), buffer_.size());
  if (result.count == 0) {
    readError_ = result.error;
    sourceExhausted_ = true;
    return false;
  }
  position_ = 0;
  limit_ = result.count;
  return true;
}

}  // namespace vorelta
