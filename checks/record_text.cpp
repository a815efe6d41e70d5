// SPDX-License-Identifier: MIT
#include "checks/record_text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "convert/records.h"

namespace vorelta {
namespace {

// Plain sums of bytes over pieces of a fixed 240 of them (a multiple of
// the vector widths, and below 256 so that a byte-wide sum cannot wrap),
// which compilers vectorise with byte-wide lanes and no remainder.
long countOf(char c, const char* from, const char* to) {
  constexpr std::ptrdiff_t kPiece = 240;
  long count = 0;
  for (; to - from >= kPiece; from += kPiece) {
    unsigned char inPiece = 0;
    for (std::ptrdiff_t i = 0; i < kPiece; ++i) inPiece += from[i] == c;
    count += inPiece;
  }
  unsigned char rest = 0;
  for (; from != to; ++from) rest += *from == c;
  return count + rest;
}

}  // namespace

RecordText::RecordText(InputStream& in) : in_(in), start_(in.offset()) {
  window_.reserve(kCapacity);
  in_.handConsumedTo(this);
}

RecordText::~RecordText() { in_.handConsumedTo(nullptr); }

// A piece at a time, so that the window never outgrows its capacity.
void RecordText::consumed(std::string_view bytes, uint64_t at) {
  if (window_.empty()) start_ = at;
  while (!bytes.empty()) {
    if (window_.size() == kCapacity) trim();
    const size_t size = std::min(bytes.size(), kCapacity - window_.size());
    const size_t from = window_.size();
    window_.append(bytes.substr(0, size));
    findHeaders(from);
    bytes.remove_prefix(size);
  }
}

// Every "[" from window_[from] on that begins a line and no record. The
// records' own are passed on the way: nearly always the one "[" met.
void RecordText::findHeaders(size_t from) {
  const char* const data = window_.data();
  const char* const last = data + window_.size();
  for (const char* p = data + from;
       (p = static_cast<const char*>(std::memchr(p, '[', last - p)));
       ++p) {
    const uint64_t at = start_ + static_cast<uint64_t>(p - data);
    bool recordsOwn = false;
    while (nextRecordStart_ < recordStarts_.size() &&
           recordStarts_[nextRecordStart_] <= at) {
      lastRecordStart_ = recordStarts_[nextRecordStart_++];
      recordsOwn = lastRecordStart_ == at;
    }
    if (recordsOwn) continue;
    const char* before = p;
    while (before != data && InputStream::isDropped(before[-1])) --before;
    const char previous = before == data ? lastDelivered_ : before[-1];
    if (previous != '\n') continue;
    Place header;
    header.at = at;
    header.where = locationOf(header.at);
    header.located = true;
    header.record = lastRecordStart_;
    headers_.push_back(std::move(header));
  }
  if (nextRecordStart_ == recordStarts_.size()) {
    recordStarts_.clear();
    nextRecordStart_ = 0;
  }
}

std::vector<RecordText::Header> RecordText::takeHeaders() {
  std::vector<Header> headers;
  for (const Place& place : headers_) {
    constexpr size_t kLength = kHeaderCapacity - 1;
    std::string text = place.kept ? place.back : deliveredAfter(place.at, kLength);
    const size_t lineEnd = text.find('\n');
    const bool complete = lineEnd != std::string::npos || text.size() >= kLength;
    text.erase(std::min(lineEnd, text.size()));
    text.resize(std::min(text.size(), kLength));
    headers.push_back({place.where.line, std::move(text), complete,
                       place.record});
  }
  headers_.clear();
  return headers;
}

TextLocation RecordText::locationOf(uint64_t at) {
  countThrough(at);
  return {line_, column_};
}

TextLocation RecordText::locationOf(Held which) {
  Place& place = held_[which];
  if (!place.located) {
    place.where = locationOf(place.at);
    place.located = true;
  }
  return place.where;
}

std::string RecordText::before(Held which, size_t count) const {
  const Place& place = held_[which];
  const std::string text =
      place.kept ? place.front : deliveredBefore(place.at, kContext);
  return text.substr(text.size() - std::min(count, text.size()));
}

std::string RecordText::after(Held which, size_t count) const {
  const Place& place = held_[which];
  return (place.kept ? place.back : deliveredAfter(place.at, kHead))
      .substr(0, count);
}

std::string RecordText::deliveredBefore(uint64_t at, size_t count) const {
  std::string text;
  for (size_t i = indexOf(at); i > 0 && text.size() < count; --i) {
    if (!InputStream::isDropped(window_[i - 1])) text.push_back(window_[i - 1]);
  }
  std::reverse(text.begin(), text.end());
  return text;
}

std::string RecordText::deliveredAfter(uint64_t at, size_t count) const {
  std::string text;
  for (size_t i = indexOf(at); i < window_.size() && text.size() < count;
       ++i) {
    if (!InputStream::isDropped(window_[i])) text.push_back(window_[i]);
  }
  return text;
}

template <typename Visit>
void RecordText::forEachPlace(Visit visit) {
  for (Place& place : held_) visit(place);
  for (Place& place : headers_) visit(place);
}

// Counting whole ranges keeps the reading free of any bookkeeping; a held
// place on the way is located as the count passes it.
void RecordText::countThrough(uint64_t at) {
  const size_t target = indexOf(at);
  if (target <= counted_) return;
  forEachPlace([&](Place& place) {
    const size_t index = indexOf(place.at);
    if (!place.located && place.at >= start_ + counted_ && index <= target) {
      countRange(index);
      place.where = {line_, column_};
      place.located = true;
    }
  });
  countRange(target);
}

void RecordText::countRange(size_t end) {
  if (end <= counted_) return;
  const char* from = window_.data() + counted_;
  const char* to = window_.data() + end;
  if (long feeds = countOf('\n', from, to); feeds > 0) {
    line_ += feeds;
    column_ = 1;
    from = to;
    while (from[-1] != '\n') --from;  // back to the last line's start
  }
  column_ += static_cast<long>(to - from) - countOf('\r', from, to);
  counted_ = end;
}

// The text a message needs around a place that is about to leave memory.
void RecordText::keepAround(Place& place) {
  if (place.kept) return;
  locationOf(place.at);  // locates it on the way, if not yet done
  place.front = deliveredBefore(place.at, kContext);
  place.back = deliveredAfter(place.at, kHead);
  place.kept = true;
}

// Keeps the last kKept bytes; of a place before them, what keepAround keeps.
void RecordText::trim() {
  const uint64_t cut = end() - kKept;
  forEachPlace([&](Place& place) {
    if (place.at < cut + kContext) keepAround(place);
  });
  countThrough(cut);
  const size_t index = indexOf(cut);
  for (size_t i = index; i > 0; --i) {
    if (!InputStream::isDropped(window_[i - 1])) {
      lastDelivered_ = window_[i - 1];
      break;
    }
  }
  window_.erase(0, index);
  start_ = cut;
  counted_ -= index;
}

}  // namespace vorelta
