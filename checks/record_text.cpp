// SPDX-License-Identifier: MIT
#include "checks/record_text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "timing/records.h"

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

// A piece at a time, so that the window never outgrows its capacity. Of a
// long piece (a block of the stream), what no place needs leaves at once.
void RecordText::consumed(std::string_view bytes, uint64_t at) {
  if (window_.empty()) start_ = at;
  const size_t passed = passOver(bytes, at);
  bytes.remove_prefix(passed);
  while (!bytes.empty()) {
    if (window_.size() == kCapacity) trim();
    const size_t size = std::min(bytes.size(), kCapacity - window_.size());
    const size_t from = window_.size();
    window_.append(bytes.substr(0, size));
    findHeaders(from);
    bytes.remove_prefix(size);
  }
}

// The bytes of a long piece `bytes` (consumed from `at`, right after the
// window) before its last kKept, counted and looked at for headers where
// they stand rather than kept: done, and their number returned, only where
// every place is kept already or lies after them by more than kContext, and
// they hold no header (which the window then finds and places); else 0.
size_t RecordText::passOver(std::string_view bytes, uint64_t at) {
  if (bytes.size() <= 2 * kKept) return 0;
  const size_t passed = bytes.size() - kKept;
  const uint64_t cut = at + passed;
  bool placesAfter = true;
  forEachPlace([&](Place& place) {
    placesAfter &= place.kept || place.at >= cut + kContext;
  });
  if (!placesAfter) return 0;
  const std::string_view leaving = bytes.substr(0, passed);
  RecordCursor cursor = recordCursor_;
  if (!onlyRecordsBrackets(leaving, cut, cursor)) {
    cursor = recordCursor_;
    if (headerIn(leaving, at, deliveredCharBefore(window_.size()), cursor)) {
      return 0;
    }
  }
  recordCursor_ = cursor;
  countRange(window_.size());
  count(leaving.data(), leaving.data() + leaving.size());
  lastDelivered_ =
      lastDeliveredOf(leaving, deliveredCharBefore(window_.size()));
  window_.clear();
  start_ = cut;
  counted_ = 0;
  return passed;
}

// Where the first "[" of `text` (consumed from the offset `at` on, after
// the delivered character `before`) that begins a line and no record
// stands, or nullptr. The records' own are passed on the way, in `cursor`:
// nearly always the one "[" met.
const char* RecordText::headerIn(std::string_view text, uint64_t at,
                                 char before, RecordCursor& cursor) const {
  const char* const data = text.data();
  const char* const last = data + text.size();
  for (const char* p = data;
       (p = static_cast<const char*>(std::memchr(p, '[', last - p))); ++p) {
    const uint64_t offset = at + static_cast<uint64_t>(p - data);
    if (passRecordStarts(cursor, offset + 1) > 0 && cursor.last == offset) {
      continue;  // a record's own
    }
    const char* previous = p;
    while (previous != data && InputStream::isDropped(previous[-1])) {
      --previous;
    }
    if ((previous == data ? before : previous[-1]) == '\n') return p;
  }
  return nullptr;
}

// Passes `cursor` over the records' starts before the offset `end`, and
// tells how many there were.
size_t RecordText::passRecordStarts(RecordCursor& cursor, uint64_t end) const {
  const size_t first = cursor.next;
  while (cursor.next < recordStarts_.size() &&
         recordStarts_[cursor.next] < end) {
    cursor.last = recordStarts_[cursor.next++];
  }
  return cursor.next - first;
}

// Whether every "[" of `text`, which ends before the offset `end`, is the
// start of a record, as nearly always: then there are as many of them as
// starts of records from `cursor` on before `end`, which it passes.
bool RecordText::onlyRecordsBrackets(std::string_view text, uint64_t end,
                                     RecordCursor& cursor) const {
  const auto starts = static_cast<long>(passRecordStarts(cursor, end));
  return countOf('[', text.data(), text.data() + text.size()) == starts;
}

// Every header from window_[from] on, placed.
void RecordText::findHeaders(size_t from) {
  const char* const data = window_.data();
  const std::string_view window(window_);
  RecordCursor cursor = recordCursor_;
  if (onlyRecordsBrackets(window.substr(from), end(), cursor)) {
    recordCursor_ = cursor;
  } else {
    while (const char* p = headerIn(window.substr(from), start_ + from,
                                    deliveredCharBefore(from), recordCursor_)) {
      Place header;
      header.at = start_ + static_cast<uint64_t>(p - data);
      header.where = locationOf(header.at);
      header.located = true;
      header.record = recordCursor_.last;
      headers_.push_back(std::move(header));
      from = static_cast<size_t>(p - data) + 1;
    }
  }
  if (recordCursor_.next == recordStarts_.size()) {
    recordStarts_.clear();
    recordCursor_.next = 0;
  }
}

// The last character the text rules deliver of `text`, or `otherwise`.
char RecordText::lastDeliveredOf(std::string_view text, char otherwise) {
  for (size_t i = text.size(); i > 0; --i) {
    if (!InputStream::isDropped(text[i - 1])) return text[i - 1];
  }
  return otherwise;
}

// The character delivered before window_[index].
char RecordText::deliveredCharBefore(size_t index) const {
  return lastDeliveredOf(std::string_view(window_).substr(0, index),
                         lastDelivered_);
}

std::vector<RecordText::Header> RecordText::takeHeaders() {
  std::vector<Header> headers;
  for (const Place& place : headers_) {
    constexpr size_t kLength = kHeaderCapacity - 1;
    std::string text =
        place.kept ? place.back : deliveredAfter(place.at, kLength);
    const size_t lineEnd = text.find('\n');
    const bool complete =
        lineEnd != std::string::npos || text.size() >= kLength;
    text.erase(std::min(lineEnd, text.size()));
    text.resize(std::min(text.size(), kLength));
    headers.push_back(
        {place.where.line, std::move(text), complete, place.record});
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
  for (size_t i = indexOf(at); i < window_.size() && text.size() < count; ++i) {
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
  count(window_.data() + counted_, window_.data() + end);
  counted_ = end;
}

// The place after the bytes from `from` to `to`, from the place before.
void RecordText::count(const char* from, const char* to) {
  if (long feeds = countOf('\n', from, to); feeds > 0) {
    line_ += feeds;
    column_ = 1;
    from = to;
    while (from[-1] != '\n') --from;  // back to the last line's start
  }
  column_ += static_cast<long>(to - from) - countOf('\r', from, to);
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
  lastDelivered_ = deliveredCharBefore(index);
  window_.erase(0, index);
  start_ = cut;
  counted_ -= index;
}

}  // namespace vorelta
