// SPDX-License-Identifier: MIT
#ifndef VORELTA_EDID_READER_H_
#define VORELTA_EDID_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mode/mode.h"

namespace vorelta {

/// An EDID is made of blocks of this many bytes: the base block, then as
/// many extension blocks as its byte 126 says.
inline constexpr size_t kEdidBlockSize = 128;

/// Finds an EDID in a file handed over piece by piece: the raw bytes (a
/// file that begins with the header 00 FF FF FF FF FF FF 00, as
/// /sys/class/drm/*/edid), or else the next run of hex in a text that holds
/// the header: an edid-decode dump, xrandr --verbose's lines, a .reg export
/// ("EDID"=hex:00,ff,...), a plain paste. In a run, bytes are two hex
/// digits each, with or without "0x", and blanks, line ends, commas and
/// backslashes may stand between them; anything else ends the run. NUL
/// bytes are passed over, so that a .reg file saved as UTF-16 reads as its
/// ASCII text. Holds at
/// most the EDID's own bytes, whatever the input is.
class EdidFinder {
 public:
  /// Takes the next piece of the input; false once no more is needed.
  /// Then taken() tells how much of that piece it took: what follows may
  /// hold another EDID.
  bool take(std::string_view piece);
  size_t taken() const { return taken_; }

  /// Whether the header was found.
  bool found() const { return inEdid_; }
  /// The bytes of the EDID found, the header first; at most expected().
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  /// How many bytes the EDID has: its blocks times 128; 128 as long as its
  /// byte 126 has not been met.
  size_t expected() const { return expected_; }
  /// The bytes of hex that went on in the EDID's run after the blocks its
  /// byte 126 counts: blocks that the count leaves out.
  size_t trailing() const { return trailing_; }
  /// Whether the run went on with the header of another EDID, at a block's
  /// start after the counted ones; following() reads on from there.
  bool followed() const { return followed_; }
  EdidFinder following() const;

 private:
  bool complete() const { return inEdid_ && bytes_.size() >= expected_; }
  // Hex goes on until its run ends, to count what trails the blocks; raw
  // bytes end with the last block.
  bool done() const {
    return inEdid_ && (ended_ || (form_ == Form::kBinary && complete()));
  }
  size_t takeBinary(std::string_view piece);
  void takeText(char c);
  void takeByte(uint8_t byte);
  void endRun();
  void decide();

  enum class Form { kUndecided, kBinary, kText };
  Form form_ = Form::kUndecided;
  std::string start_;       // the first bytes, until the form is known
  int nibble_ = -1;         // the first digit of a byte, or -1
  bool zeroFirst_ = false;  // that digit is a "0", which "x" makes a prefix
  std::array<uint8_t, 8> window_{};  // the last bytes of the run
  size_t windowCount_ = 0;
  bool inEdid_ = false;
  bool ended_ = false;  // the run of the EDID has ended
  std::vector<uint8_t> bytes_;
  size_t expected_ = kEdidBlockSize;
  size_t taken_ = 0;
  size_t trailing_ = 0;
  bool followed_ = false;
  size_t headerSeen_ = 0;  // of a trailing block's first bytes, the header's
};

/// A warning or a note about the EDID, worded for "FILE: warning: TEXT".
struct EdidMessage {
  enum class Kind { kWarning, kNote };
  Kind kind = Kind::kNote;
  std::string text;
  bool timingNotConverted = false;  // a warning that a timing made no mode
};

/// What the complete blocks of an EDID hold.
struct EdidContents {
  std::vector<ModeRecord> modes;      // in block order
  std::vector<EdidMessage> messages;  // in block order
};

/// Reads every detailed timing of the complete blocks of `bytes`: the base
/// block's, those of each CTA-861 extension (tag 0x02), of each VTB-EXT
/// block (tag 0x10) and the Type I, II, VI and VII timings of each DisplayID
/// extension (tag 0x70); then the modes they name by code: established,
/// standard and CVT codes (of the base block and of VTB-EXT), VICs and HDMI
/// VICs, and DisplayID's Type III, V, IX and X formula timings, Type IV and
/// VIII codes and its bitmaps of DMT IDs and VICs.
///
/// Each becomes a mode: the pixel clock (in 10 kHz, or kHz for Type VII),
/// the active counts, the front porch (the sync offset), the sync, and the
/// back porch (the blanking less the offset and the sync); the polarities
/// where the sync is digital separate (else "?", with a note); an
/// interlaced descriptor's counts are a field's, its half line counted whole
/// (one more line of back porch), a DisplayID timing's vertical values the
/// frame's (frameCounts), and the interlace value 1. The header is
/// "[1920x1080 @ 60.000 Hz, NAME]", the name the monitor name descriptor's
/// or the manufacturer ID and product code ("ACM 2415"), with " #2", " #3"
/// where a header would repeat.
///
/// A wrong checksum gives a warning and the block is read all the same; a
/// timing whose sync lies beyond its blanking is not converted and gives a
/// warning; the established, standard and CTA-861 short timings, which name
/// modes without their timings, give one note.
/// Preconditions: `bytes` begins with the header.
EdidContents readEdid(std::span<const uint8_t> bytes);

}  // namespace vorelta

#endif  // VORELTA_EDID_READER_H_
