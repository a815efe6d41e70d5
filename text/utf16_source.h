// SPDX-License-Identifier: MIT
#ifndef VORELTA_TEXT_UTF16_SOURCE_H_
#define VORELTA_TEXT_UTF16_SOURCE_H_

#include <cstdint>
#include <memory>

#include "text/input_stream.h"

namespace vorelta {

/// The bytes of a file as the text readers take them: as they stand, or,
/// for a file that begins with a UTF-16 byte-order mark (FF FE, or FE FF),
/// its characters, each below 256 as that byte (the readers' ASCII and
/// Latin-1) and each beyond as its UTF-8 bytes. PowerShell 5's ">" and
/// Notepad's "Unicode" save UTF-16.
class Utf16Source {
 public:
  enum class Encoding { kBytes, kLittleEndian, kBigEndian };

  /// Reads the first bytes of `source`, so that the encoding is known
  /// before a stream delivers anything.
  explicit Utf16Source(InputStream::Source source);

  Encoding encoding() const;
  /// What a stream is to read: the bytes, or the characters as above.
  InputStream::Source source() const;

  /// The characters beyond U+00FF read so far, and the first of them: its
  /// code point and its place (lines and columns from 1; a column counts
  /// the bytes delivered before it in its line, carriage returns aside).
  struct Wide {
    long count = 0;
    uint32_t first = 0;
    long line = 0;
    long column = 0;
  };
  Wide wide() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vorelta

#endif  // VORELTA_TEXT_UTF16_SOURCE_H_
