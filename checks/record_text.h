// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_RECORD_TEXT_H_
#define VORELTA_CHECKS_RECORD_TEXT_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checks/record_problem.h"
#include "text/input_stream.h"

namespace vorelta {

/// The text a stream consumed, kept for the messages about it: places as
/// lines and columns, the text around a few held places, and the lines
/// beginning with "[" that no record begins with (told of the records'
/// starts, each before it is consumed). It is handed every
/// byte the stream consumes, so what it answers is the same whatever the
/// reads delivered. Memory stays bounded: it keeps the last few KiB (at most
/// 32 KiB), and of a held place that falls out of them what a message needs.
///
/// Places are consumed offsets of the stream (InputStream::offset()); those
/// asked about lie at or after the last place asked about or held, and are
/// consumed: call InputStream::handOver() before asking.
class RecordText final : public ConsumedText {
 public:
  /// The places held: the start of a record, and of the value at hand.
  enum Held { kRecordStart, kValueStart, kHeldCount };
  /// A line beginning with "[" passed over: its line and up to its first
  /// 79 characters, as far as they were consumed; `complete` when that is
  /// all of them or the line ends among them; `record`, the start of the
  /// record it was passed over in (0 before the first).
  struct Header {
    long line = 0;
    std::string text;
    bool complete = false;
    uint64_t record = 0;
  };

  /// Keeps the text of `in` from its next character on.
  explicit RecordText(InputStream& in);
  ~RecordText();
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;

  void consumed(std::string_view bytes, uint64_t at) override;

  /// Holds the place `at`, until it is held again.
  void hold(Held which, uint64_t at) {
    Place& place = held_[which];
    place.at = at;
    place.located = false;
    place.kept = false;  // `front` and `back` are stale now
  }

  /// The offset held as `which`.
  uint64_t placeOf(Held which) const { return held_[which].at; }

  /// The place of the consumed offset `at`.
  TextLocation locationOf(uint64_t at);
  TextLocation locationOf(Held which);
  /// Up to `count` characters that the text rules delivered before the held
  /// place (at most kContext), and from it on up to what was consumed (at
  /// most kHead).
  std::string before(Held which, size_t count) const;
  std::string after(Held which, size_t count) const;

  /// The bytes consumed from the place `from` up to `to`, as they stood in
  /// the file (carriage returns included), valid until more is consumed;
  /// nothing when `from` is no longer kept.
  std::string_view bytesBetween(uint64_t from, uint64_t to) const {
    if (from < start_ || to > end() || to < from) return {};
    return std::string_view(window_).substr(indexOf(from), to - from);
  }

  /// A record begins at the offset `at` (its "["), not yet consumed: that
  /// line beginning with "[" is no header passed over. Told in order.
  void noteRecordStart(uint64_t at) { recordStarts_.push_back(at); }
  /// The headers found in what was consumed since the last call, in order.
  std::vector<Header> takeHeaders();
  bool anyHeaders() const { return !headers_.empty(); }

  static constexpr size_t kContext = 400;
  static constexpr size_t kHead = 80;

 private:
  struct Place {
    uint64_t at = 0;
    bool located = false;  // `where` is known
    bool kept = false;     // the text around it is kept in `front`, `back`
    TextLocation where;
    std::string front;
    std::string back;
    uint64_t record = 0;  // of a header: the record it was passed over in
  };

  static constexpr size_t kKept = 4 * 1024;
  static constexpr size_t kCapacity = 32 * 1024;

  uint64_t end() const { return start_ + window_.size(); }
  size_t indexOf(uint64_t at) const {
    return static_cast<size_t>(std::min(at, end()) - std::min(at, start_));
  }
  std::string deliveredBefore(uint64_t at, size_t count) const;
  std::string deliveredAfter(uint64_t at, size_t count) const;
  // The records' starts passed: the next in recordStarts_, the last one.
  struct RecordCursor {
    size_t next = 0;
    uint64_t last = 0;
  };
  size_t passOver(std::string_view bytes, uint64_t at);
  size_t passRecordStarts(RecordCursor& cursor, uint64_t end) const;
  bool onlyRecordsBrackets(std::string_view text, uint64_t end,
                           RecordCursor& cursor) const;
  const char* headerIn(std::string_view text, uint64_t at, char before,
                       RecordCursor& cursor) const;
  void findHeaders(size_t from);
  static char lastDeliveredOf(std::string_view text, char otherwise);
  char deliveredCharBefore(size_t index) const;
  void count(const char* from, const char* to);
  void countThrough(uint64_t at);
  void countRange(size_t end);
  void keepAround(Place& place);
  void trim();
  template <typename Visit>
  void forEachPlace(Visit visit);

  InputStream& in_;
  std::string window_;  // the bytes from the offset start_ on
  uint64_t start_;
  // What is counted: the place of window_[counted_].
  size_t counted_ = 0;
  long line_ = 1;
  long column_ = 1;
  char lastDelivered_ = 0;  // the last character before window_
  std::array<Place, kHeldCount> held_;
  // The starts of the records noted, and how far the look for headers has
  // passed them.
  std::vector<uint64_t> recordStarts_;
  RecordCursor recordCursor_;
  std::vector<Place> headers_;
};

}  // namespace vorelta

#endif  // VORELTA_CHECKS_RECORD_TEXT_H_
