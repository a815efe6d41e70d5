// SPDX-License-Identifier: MIT
#include "text/utf16_source.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vorelta {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr size_t kRawBlock = 64 * 1024;

void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool isHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

struct Utf16Source::State {
  InputStream::Source raw;
  Encoding encoding = Encoding::kBytes;
  std::string pending;  // bytes read and not yet delivered or decoded
  size_t pendingAt = 0;
  std::string decoded;  // characters decoded and not yet delivered
  size_t decodedAt = 0;
  uint32_t highSurrogate = 0;  // waiting for its low half
  bool ended = false;
  int error = 0;
  long line = 1;
  long column = 0;  // bytes delivered in the line so far
  Wide wide;
  std::vector<char> block;  // of a raw read

  bool readRaw() {
    if (ended) return false;
    block.resize(kRawBlock);
    const ReadResult result = raw(block.data(), block.size());
    if (result.count == 0) {
      ended = true;
      error = result.error;
      return false;
    }
    pending.erase(0, pendingAt);
    pendingAt = 0;
    pending.append(block.data(), result.count);
    return true;
  }

  // The place is followed only up to the first wide character, the one
  // told.
  void put(uint32_t c) {
    if (c <= 0xFF) {
      decoded.push_back(static_cast<char>(c));
      if (wide.count == 0) follow(c);
      return;
    }
    if (wide.count++ == 0) {
      wide.first = c;
      wide.line = line;
      wide.column = column + 1;
    }
    appendUtf8(decoded, c);
  }

  void follow(uint32_t c) {
    if (c == '\n') {
      line += 1;
      column = 0;
    } else if (c != '\r') {
      column += 1;
    }
  }

  void take(uint32_t unit) {
    if (unit < 0xD800 && highSurrogate == 0) {
      put(unit);
      return;
    }
    if (highSurrogate != 0) {
      const uint32_t high = highSurrogate;
      highSurrogate = 0;
      if (isLowSurrogate(unit)) {
        put(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        return;
      }
      put(kReplacement);
    }
    if (isHighSurrogate(unit)) {
      highSurrogate = unit;
    } else {
      put(isLowSurrogate(unit) ? kReplacement : unit);
    }
  }

  // Decodes the whole units that the raw bytes hold. A unit below 256 is
  // one byte, written in place, a run of at most kRun at a time, so that
  // the room made for a run that a wide character cuts short is small; the
  // others go through take().
  void decodePending() {
    constexpr size_t kRun = 256;
    const bool little = encoding == Encoding::kLittleEndian;
    while (pending.size() - pendingAt >= 2) {
      const size_t units = std::min((pending.size() - pendingAt) / 2, kRun);
      const size_t start = decoded.size();
      decoded.resize(start + units);
      const auto* in =
          reinterpret_cast<const unsigned char*>(pending.data() + pendingAt);
      char* out = decoded.data() + start;
      size_t done = 0;
      uint32_t unit = 0;
      for (; done < units; ++done) {
        const uint32_t first = in[2 * done];
        const uint32_t second = in[2 * done + 1];
        unit = little ? first | (second << 8) : (first << 8) | second;
        if (unit > 0xFF || highSurrogate != 0) break;
        out[done] = static_cast<char>(unit);
        if (wide.count == 0) follow(unit);
      }
      decoded.resize(start + done);
      pendingAt += 2 * done;
      if (done < units) {
        pendingAt += 2;
        take(unit);
      }
    }
  }

  // Decodes what the raw bytes hold, reading more while nothing is decoded;
  // false at the end of the input.
  bool decodeMore() {
    decoded.clear();  // all of it was delivered
    decodedAt = 0;
    while (decoded.empty()) {
      decodePending();
      if (!decoded.empty()) break;
      if (!readRaw()) {
        // A last half character, or a high surrogate alone, is no character.
        if (highSurrogate != 0 || pending.size() > pendingAt) {
          highSurrogate = 0;
          pendingAt = pending.size();
          put(kReplacement);
        }
        return !decoded.empty();
      }
    }
    return true;
  }

  ReadResult deliver(char* buffer, size_t capacity) {
    if (encoding == Encoding::kBytes) {
      if (pendingAt < pending.size()) {
        const size_t count = std::min(capacity, pending.size() - pendingAt);
        std::memcpy(buffer, pending.data() + pendingAt, count);
        pendingAt += count;
        return {count, 0};
      }
      if (ended) return {0, error};
      return raw(buffer, capacity);
    }
    if (decodedAt == decoded.size() && !decodeMore()) return {0, error};
    const size_t count = std::min(capacity, decoded.size() - decodedAt);
    std::memcpy(buffer, decoded.data() + decodedAt, count);
    decodedAt += count;
    return {count, 0};
  }
};

Utf16Source::Utf16Source(InputStream::Source source)
    : state_(std::make_shared<State>()) {
  state_->raw = std::move(source);
  while (state_->pending.size() < 2 && state_->readRaw()) {
  }
  const std::string_view start = std::string_view(state_->pending).substr(0, 2);
  if (start == "\xFF\xFE") {
    state_->encoding = Encoding::kLittleEndian;
  } else if (start == "\xFE\xFF") {
    state_->encoding = Encoding::kBigEndian;
  }
  if (state_->encoding != Encoding::kBytes) state_->pendingAt = 2;
}

Utf16Source::Encoding Utf16Source::encoding() const { return state_->encoding; }

InputStream::Source Utf16Source::source() const {
  return [state = state_](char* buffer, size_t capacity) {
    return state->deliver(buffer, capacity);
  };
}

Utf16Source::Wide Utf16Source::wide() const { return state_->wide; }

}  // namespace vorelta
