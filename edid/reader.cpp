// SPDX-License-Identifier: MIT
#include "edid/reader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "mode/values.h"
#include "standards/cvt.h"
#include "standards/dmt.h"
#include "standards/established.h"
#include "standards/gtf.h"
#include "standards/vic.h"

namespace vorelta {
namespace {

constexpr std::array<uint8_t, 8> kHeader = {0x00, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0x00};
constexpr size_t kExtensionCountAt = 126;
constexpr size_t kDescriptorSize = 18;
constexpr size_t kDisplayIdTimingSize = 20;
constexpr size_t kDisplayIdTypeTwoSize = 11;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What may stand between two bytes of a run.
bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' ||
         c == '\\';
}

std::string hexByte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value & 0xFFu);
  return text;
}

unsigned little16(const uint8_t* p) { return p[0] | unsigned{p[1]} << 8; }

unsigned little24(const uint8_t* p) {
  return little16(p) | unsigned{p[2]} << 16;
}

}  // namespace

EdidFinder EdidFinder::following() const {
  EdidFinder next;
  next.form_ = Form::kText;
  next.inEdid_ = true;
  next.bytes_.assign(kHeader.begin(), kHeader.end());
  return next;
}

bool EdidFinder::take(std::string_view piece) {
  const size_t size = piece.size();
  while (!piece.empty() && !done()) {
    if (form_ == Form::kUndecided) {
      const size_t count =
          std::min(kHeader.size() - start_.size(), piece.size());
      start_.append(piece.substr(0, count));
      piece.remove_prefix(count);
      if (start_.size() == kHeader.size()) decide();
    } else if (form_ == Form::kBinary) {
      piece.remove_prefix(takeBinary(piece));
    } else {
      takeText(piece.front());
      piece.remove_prefix(1);
    }
  }
  taken_ = size - piece.size();
  return !done();
}

void EdidFinder::decide() {
  const bool binary = std::equal(
      start_.begin(), start_.end(), kHeader.begin(),
      [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
  form_ = binary ? Form::kBinary : Form::kText;
  const std::string start = std::move(start_);
  if (binary) {
    inEdid_ = true;
    takeBinary(start);
  } else {
    for (char c : start) takeText(c);
  }
}

size_t EdidFinder::takeBinary(std::string_view piece) {
  size_t count = 0;
  for (char c : piece) {
    if (done()) break;
    takeByte(static_cast<uint8_t>(c));
    ++count;
  }
  return count;
}

void EdidFinder::takeText(char c) {
  if (done()) return;
  // Windows saves a .reg export in UTF-16: its text is ASCII with a NUL
  // after each character.
  if (c == '\0') return;
  if (const int value = hexValue(c); value >= 0) {
    if (nibble_ < 0) {
      nibble_ = value;
      zeroFirst_ = c == '0';
      return;
    }
    const auto byte = static_cast<uint8_t>(nibble_ << 4 | value);
    nibble_ = -1;
    takeByte(byte);
    return;
  }
  if ((c == 'x' || c == 'X') && nibble_ == 0 && zeroFirst_) {
    nibble_ = -1;  // "0x" in front of a byte
    return;
  }
  // A separator between bytes keeps the run; one inside a byte, or any
  // other character, ends it.
  if (isSeparator(c) && nibble_ < 0) return;
  endRun();
}

void EdidFinder::takeByte(uint8_t byte) {
  if (complete()) {
    // A block of its own after the counted ones may be the next EDID.
    const size_t at = trailing_ % kEdidBlockSize;
    if (at == 0) headerSeen_ = 0;
    if (at < kHeader.size()) {
      headerSeen_ = headerSeen_ == at && byte == kHeader[at] ? at + 1 : 0;
      if (headerSeen_ == kHeader.size() && form_ == Form::kText) {
        trailing_ -= at;
        followed_ = true;
        ended_ = true;
        return;
      }
    }
    ++trailing_;
    return;
  }
  if (inEdid_) {
    bytes_.push_back(byte);
    if (bytes_.size() == kExtensionCountAt + 1) {
      expected_ = kEdidBlockSize * (1 + size_t{bytes_[kExtensionCountAt]});
    }
    return;
  }
  // The header may begin anywhere in a run: the last eight bytes are kept.
  std::copy(window_.begin() + 1, window_.end(), window_.begin());
  window_.back() = byte;
  if (++windowCount_ >= window_.size() && window_ == kHeader) {
    inEdid_ = true;
    bytes_.assign(kHeader.begin(), kHeader.end());
  }
}

void EdidFinder::endRun() {
  nibble_ = -1;
  if (inEdid_) {
    ended_ = true;
  } else {
    windowCount_ = 0;
    window_.fill(0);
  }
}

namespace {

// The counts of one detailed timing, as the descriptor gives them.
struct DetailedTiming {
  int64_t clockKHz = 0;
  int64_t hActive = 0, hBlank = 0, hOffset = 0, hSync = 0;
  int64_t vActive = 0, vBlank = 0, vOffset = 0, vSync = 0;
  char hPolarity = '?';
  char vPolarity = '?';
  bool interlaced = false;
  bool frameValues = false;  // an interlaced timing's vertical values
  int hBorder = 0, vBorder = 0;
  bool digitalSeparate = true;
  SyncKind sync = SyncKind::kSeparate;
};

DetailedTiming fromDescriptor(const uint8_t* d) {
  DetailedTiming t;
  t.clockKHz = int64_t{10} * little16(d);
  t.hActive = d[2] | (d[4] >> 4) << 8;
  t.hBlank = d[3] | (d[4] & 0x0F) << 8;
  t.vActive = d[5] | (d[7] >> 4) << 8;
  t.vBlank = d[6] | (d[7] & 0x0F) << 8;
  t.hOffset = d[8] | (d[11] >> 6 & 3) << 8;
  t.hSync = d[9] | (d[11] >> 4 & 3) << 8;
  t.vOffset = (d[10] >> 4) | (d[11] >> 2 & 3) << 4;
  t.vSync = (d[10] & 0x0F) | (d[11] & 3) << 4;
  t.hBorder = d[15];
  t.vBorder = d[16];
  const uint8_t flags = d[17];
  t.interlaced = (flags & 0x80) != 0;
  // Bits 4 and 3 set: digital separate sync, whose bits 2 and 1 are the
  // vertical and horizontal polarities. The other kinds have none.
  // Bits 4 and 3 at 2: digital composite, whose bit 1 is the polarity of
  // the one sync; below 2: analog composite.
  t.digitalSeparate = (flags >> 3 & 3) == 3;
  if (t.digitalSeparate) {
    t.vPolarity = (flags & 0x04) != 0 ? '+' : '-';
    t.hPolarity = (flags & 0x02) != 0 ? '+' : '-';
  } else if ((flags >> 3 & 3) == 2) {
    t.sync = SyncKind::kDigitalComposite;
    t.hPolarity = (flags & 0x02) != 0 ? '+' : '-';
  } else {
    t.sync = SyncKind::kAnalogComposite;
  }
  return t;
}

// A DisplayID Type I (clock in 10 kHz) or Type VII (kHz) timing: every
// value is stored less one; bit 15 of the offsets is the sync polarity; an
// interlaced timing's vertical values are the frame's.
DetailedTiming fromDisplayId(const uint8_t* d, int64_t clockUnitKHz) {
  DetailedTiming t;
  t.clockKHz = clockUnitKHz * (int64_t{little24(d)} + 1);
  t.interlaced = (d[3] & 0x10) != 0;
  t.frameValues = t.interlaced;
  t.hActive = little16(d + 4) + 1;
  t.hBlank = little16(d + 6) + 1;
  t.hOffset = (little16(d + 8) & 0x7FFF) + 1;
  t.hPolarity = (d[9] & 0x80) != 0 ? '+' : '-';
  t.hSync = little16(d + 10) + 1;
  t.vActive = little16(d + 12) + 1;
  t.vBlank = little16(d + 14) + 1;
  t.vOffset = (little16(d + 16) & 0x7FFF) + 1;
  t.vPolarity = (d[17] & 0x80) != 0 ? '+' : '-';
  t.vSync = little16(d + 18) + 1;
  return t;
}

// A DisplayID Type II timing: the clock in 10 kHz less one; the
// horizontal values in cells of 8 pixels less one (the active 9 bits, the
// blanking 7, the offset and the sync 4 each), the vertical ones less one
// (12, 8, 4 and 4 bits); bits 3 and 2 of byte 3 the polarities, bit 4 the
// interlace, whose vertical values are the frame's.
DetailedTiming fromDisplayIdTypeTwo(const uint8_t* d) {
  constexpr int64_t kCell = 8;
  DetailedTiming t;
  t.clockKHz = 10 * (int64_t{little24(d)} + 1);
  t.interlaced = (d[3] & 0x10) != 0;
  t.frameValues = t.interlaced;
  t.hPolarity = (d[3] & 0x08) != 0 ? '+' : '-';
  t.vPolarity = (d[3] & 0x04) != 0 ? '+' : '-';
  t.hActive = kCell * ((d[4] | (d[5] & 1) << 8) + 1);
  t.hBlank = kCell * ((d[5] >> 1) + 1);
  t.hOffset = kCell * ((d[6] >> 4) + 1);
  t.hSync = kCell * ((d[6] & 0x0F) + 1);
  t.vActive = (d[7] | (d[8] & 0x0F) << 8) + 1;
  t.vBlank = int64_t{d[9]} + 1;
  t.vOffset = (d[10] >> 4) + 1;
  t.vSync = (d[10] & 0x0F) + 1;
  return t;
}

// A DisplayID Type VI timing (14 bytes, 17 with an image size): the clock
// in kHz less one (22 bits); the active pixels and lines less one (14 bits,
// bit 7 above each its sync's polarity); the horizontal blanking and offset
// less one (12 bits each), the sync less one; the vertical blanking, offset
// and sync less one, bit 7 of the last the interlace, whose vertical values
// are the frame's.
DetailedTiming fromDisplayIdTypeSix(const uint8_t* d) {
  DetailedTiming t;
  t.clockKHz = (d[0] | d[1] << 8 | (d[2] & 0x3F) << 16) + 1;
  t.hActive = (d[3] | (d[4] & 0x3F) << 8) + 1;
  t.hPolarity = (d[4] & 0x80) != 0 ? '+' : '-';
  t.vActive = (d[5] | (d[6] & 0x3F) << 8) + 1;
  t.vPolarity = (d[6] & 0x80) != 0 ? '+' : '-';
  t.hBlank = (d[7] | (d[9] & 0x0F) << 8) + 1;
  t.hOffset = (d[8] | (d[9] & 0xF0) << 4) + 1;
  t.hSync = int64_t{d[10]} + 1;
  t.vBlank = int64_t{d[11]} + 1;
  t.vOffset = int64_t{d[12]} + 1;
  t.vSync = (d[13] & 0x0F) + 1;
  t.interlaced = (d[13] & 0x80) != 0;
  t.frameValues = t.interlaced;
  return t;
}

class EdidReading {
 public:
  explicit EdidReading(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  EdidContents read() {
    const size_t blocks = bytes_.size() / kEdidBlockSize;
    for (size_t block = 0; block < blocks; ++block) {
      checkSum(block);
    }
    if (blocks == 0) return std::move(contents_);
    name_ = monitorName();
    readBaseBlock();
    for (size_t block = 1; block < blocks; ++block) {
      const uint8_t* b = blockAt(block);
      if (b[0] == 0x02) readCtaBlock(block);
      if (b[0] == 0x10) readVtbBlock(block);
      if (b[0] == 0x70) readDisplayIdBlock(block);
    }
    if (repeated_ > 0) {
      note(std::to_string(repeated_) +
           (repeated_ == 1 ? " mode is" : " modes are") +
           " named again by another code; each is written once");
    }
    if (unknownCodes_ > 0) {
      note(
          std::to_string(unknownCodes_) +
          (unknownCodes_ == 1 ? " short timing names" : " short timings name") +
          " a mode no table here holds; not converted");
    }
    return std::move(contents_);
  }

 private:
  const uint8_t* blockAt(size_t block) const {
    return bytes_.data() + block * kEdidBlockSize;
  }

  void note(std::string text) {
    contents_.messages.push_back({EdidMessage::Kind::kNote, std::move(text)});
  }
  void warn(std::string text, bool timingNotConverted = false) {
    contents_.messages.push_back(
        {EdidMessage::Kind::kWarning, std::move(text), timingNotConverted});
  }

  void checkSum(size_t block) {
    const uint8_t* b = blockAt(block);
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < kEdidBlockSize; ++i) sum += b[i];
    const unsigned should = (256 - sum % 256) % 256;
    const unsigned is = b[kEdidBlockSize - 1];
    if (is != should) {
      warn(std::string("EDID block ") + std::to_string(block) +
           " checksum is " + hexByte(is) + ", should be " + hexByte(should));
    }
  }

  // The monitor name descriptor's text, or the manufacturer ID and the
  // product code.
  std::string monitorName() const {
    const uint8_t* b = blockAt(0);
    for (size_t at = 54; at + kDescriptorSize <= 126; at += kDescriptorSize) {
      const uint8_t* d = b + at;
      if (d[0] == 0 && d[1] == 0 && d[3] == 0xFC) {
        std::string name;
        for (size_t i = 5; i < kDescriptorSize && d[i] != 0x0A; ++i) {
          name.push_back(d[i] >= 0x20 && d[i] < 0x7F ? static_cast<char>(d[i])
                                                     : '?');
        }
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (!name.empty()) return name;
      }
    }
    const unsigned id = unsigned{b[8]} << 8 | b[9];
    std::string name;
    for (int shift : {10, 5, 0}) {
      const unsigned letter = id >> shift & 0x1F;
      name.push_back(letter >= 1 && letter <= 26
                         ? static_cast<char>('A' + letter - 1)
                         : '?');
    }
    char product[8];
    std::snprintf(product, sizeof product, " %04X", little16(b + 10));
    return name + product;
  }

  void readBaseBlock() {
    const uint8_t* b = blockAt(0);
    for (size_t at = 54, n = 1; at + kDescriptorSize <= 126;
         at += kDescriptorSize, ++n) {
      if (little16(b + at) != 0) {
        addTiming(fromDescriptor(b + at), where(0, "detailed timing", n));
      }
    }
    // After the detailed timings, the preferred one first: the modes the
    // block names by code, in the order of its bytes.
    readEstablishedTimings(b, establishedTimings());
    for (size_t at = 38; at < 54; at += 2) readStandardTiming(b + at);
    for (size_t at = 54; at + kDescriptorSize <= 126; at += kDescriptorSize) {
      const uint8_t* d = b + at;
      if (little16(d) != 0 || d[2] != 0) continue;  // no display descriptor
      if (d[3] == 0xFA) {
        for (size_t i = 5; i + 2 <= 17; i += 2) readStandardTiming(d + i);
      } else if (d[3] == 0xF7) {
        readEstablishedTimings(d, establishedTimingsIII());
      } else if (d[3] == 0xF8) {
        for (size_t i = 6; i + 3 <= kDescriptorSize; i += 3) readCvtCode(d + i);
      }
    }
  }

  // The established timings set in `bytes`: a bit a mode, each row of
  // `table` naming its byte (of the base block for I and II, of the 0xF7
  // descriptor for III) and its bit.
  void readEstablishedTimings(const uint8_t* bytes,
                              std::span<const EstablishedTiming> table) {
    for (const EstablishedTiming& timing : table) {
      if ((bytes[timing.byte] >> timing.bit & 1) == 0) continue;
      addNamedMode(modeOf(timing),
                   timing.dmtId != 0 ? dmtSource(timing.dmtId) : "established");
    }
  }

  // A standard timing: the width in cells of 8 less 31, the aspect ratio
  // and the refresh rate less 60. A DMT mode where DMT gives the code; else
  // a formula's (formulaMode).
  void readStandardTiming(const uint8_t* code) {
    if ((code[0] == 0x01 && code[1] == 0x01) || code[0] == 0x00) return;
    const uint16_t both = static_cast<uint16_t>(code[0] << 8 | code[1]);
    if (const DmtMode* dmt = dmtModeWithStandardCode(both)) {
      addNamedMode(modeOf(*dmt), dmtSource(dmt->id));
      return;
    }
    const int64_t width = (int64_t{code[0]} + 31) * 8;
    // 16:10, but 1:1 before EDID 1.3; 4:3; 5:4; 16:9.
    const bool before13 = blockAt(0)[0x12] == 1 && blockAt(0)[0x13] < 3;
    constexpr int64_t kAspects[4][2] = {{16, 10}, {4, 3}, {5, 4}, {16, 9}};
    const int aspect = code[1] >> 6;
    const int64_t height =
        aspect == 0 && before13
            ? width
            : width * kAspects[aspect][1] / kAspects[aspect][0];
    const Rational rate = int64_t{code[1] & 0x3F} + 60;
    formulaMode(width, height, rate, CvtBlanking::kNormal);
  }

  // A CVT 3-byte code: the lines, the aspect ratio, and a bit for each
  // rate and blanking supported.
  void readCvtCode(const uint8_t* code) {
    if (code[0] == 0 && code[1] == 0 && code[2] == 0) return;
    const int64_t lines = ((int64_t{code[1] >> 4} << 8 | code[0]) + 1) * 2;
    constexpr int64_t kAspects[4][2] = {{4, 3}, {16, 9}, {16, 10}, {15, 9}};
    const int aspect = code[1] >> 2 & 3;
    const int64_t width =
        8 * (lines * kAspects[aspect][0] / kAspects[aspect][1] / 8);
    struct Supported {
      int bit;
      int64_t rate;
      CvtBlanking blanking;
    };
    constexpr Supported kSupported[] = {
        {4, 50, CvtBlanking::kNormal},  {3, 60, CvtBlanking::kNormal},
        {2, 75, CvtBlanking::kNormal},  {1, 85, CvtBlanking::kNormal},
        {0, 60, CvtBlanking::kReduced},
    };
    for (const Supported& s : kSupported) {
      if ((code[2] >> s.bit & 1) != 0) {
        cvtFormula(width, lines, Rational(s.rate), s.blanking);
      }
    }
  }

  // What a range limits descriptor (tag 0xFD) says of the formula of the
  // standard timings DMT does not list, in its video timing support byte:
  // 0x00 GTF's default curve, 0x02 a secondary GTF curve (its start in kHz,
  // and C, M, K and J), 0x04 CVT; none where no descriptor says.
  struct RangeFormula {
    uint8_t support = 0;
    Rational startKHz;
    GtfCurve curve;
  };
  std::optional<RangeFormula> rangeFormula() const {
    const uint8_t* b = blockAt(0);
    for (size_t at = 54; at + kDescriptorSize <= 126; at += kDescriptorSize) {
      const uint8_t* d = b + at;
      if (little16(d) != 0 || d[2] != 0 || d[3] != 0xFD) continue;
      RangeFormula formula;
      formula.support = d[10];
      if (formula.support == 0x02) {
        formula.startKHz = int64_t{d[12]} * 2;
        formula.curve.c = Rational::of(d[13], 2);
        formula.curve.m = int64_t{little16(d + 14)};
        formula.curve.k = int64_t{d[16]};
        formula.curve.j = Rational::of(d[17], 2);
      }
      return formula;
    }
    return std::nullopt;
  }

  // A standard timing DMT does not list: CVT's where the range limits say
  // the monitor takes CVT, else GTF's, with the range limits' secondary
  // curve for lines at or above its start where they give one.
  void formulaMode(int64_t width, int64_t height, Rational rate,
                   CvtBlanking blanking) {
    const std::optional<RangeFormula> range = rangeFormula();
    if (range && range->support == 0x04) {
      cvtFormula(width, height, rate, blanking);
      return;
    }
    auto formed = gtfMode({width, height, rate, false, {}});
    const char* source = "GTF";
    if (const auto* mode = std::get_if<ModeRecord>(&formed);
        mode != nullptr && range && range->support == 0x02 &&
        !(Rational::of(lineRateHertz(*mode), 1000) < range->startKHz)) {
      formed = gtfMode({width, height, rate, false, range->curve});
      source = "GTF secondary";
    }
    if (const auto* mode = std::get_if<ModeRecord>(&formed)) {
      addNamedMode(*mode, source);
    } else {
      ++unknownCodes_;
    }
  }

  void cvtFormula(int64_t width, int64_t height, Rational rate,
                  CvtBlanking blanking) {
    cvtFormula({width, height, rate, false, blanking});
  }

  // A mode CVT forms, its source the formula's name ("CVT-RB2").
  void cvtFormula(const CvtRequest& request) {
    const auto formed = cvtMode(request);
    if (const auto* mode = std::get_if<ModeRecord>(&formed)) {
      const std::string_view name = headerName(*mode);
      addNamedMode(*mode, std::string(name.substr(name.rfind(", ") + 2)));
    } else {
      ++unknownCodes_;
    }
  }

  static std::string dmtSource(int id) {
    char text[16];
    std::snprintf(text, sizeof text, "DMT 0x%02X", id);
    return text;
  }

  // The same mode, whether its interlaced counts are a field's or the
  // frame's.
  static bool sameMode(const ModeRecord& a, const ModeRecord& b) {
    const FrameCounts fa = frameCountsOf(a);
    const FrameCounts fb = frameCountsOf(b);
    return a.pixelClockKHz == b.pixelClockKHz &&
           a.pixelClockHz == b.pixelClockHz && a.hDisp == b.hDisp &&
           a.hFrontPorch == b.hFrontPorch && a.hSync == b.hSync &&
           a.hBackPorch == b.hBackPorch && fa.display == fb.display &&
           fa.frontPorch == fb.frontPorch && fa.sync == fb.sync &&
           fa.backPorch == fb.backPorch && a.hSyncPolarity == b.hSyncPolarity &&
           a.vSyncPolarity == b.vSyncPolarity &&
           (a.interlace != 0) == (b.interlace != 0) &&
           a.doublescan == b.doublescan && a.sync == b.sync;
  }

  // A mode the EDID names by a code: written once, whatever names it
  // again; its header names the monitor and where the mode comes from.
  void addNamedMode(ModeRecord mode, const std::string& source) {
    for (ModeRecord& written : contents_.modes) {
      if (sameMode(written, mode)) {
        written.origin.native = written.origin.native || mode.origin.native;
        ++repeated_;
        return;
      }
    }
    nameMode(mode, name_ + ", " + source);
    mode.origin.setSource(source);
    contents_.modes.push_back(mode);
  }

  // "[1920x1080 @ 60.000 Hz, NAME]", with " #2" where it would repeat.
  void nameMode(ModeRecord& mode, const std::string& after) {
    std::string name = modeSize(mode) + " @ " +
                       thousandthsText(refreshMilliHertz(mode)) + " Hz, " +
                       after;
    if (const int seen = ++headersSeen_[name]; seen > 1) {
      name += std::string(" #") + std::to_string(seen);
    }
    setHeaderName(mode, name);
  }

  void readCtaBlock(size_t block) {
    const uint8_t* b = blockAt(block);
    const size_t timingsAt = b[2];
    if (timingsAt < 4 || timingsAt >= kEdidBlockSize - 1) return;
    // The data blocks before the timings name modes by code; they are
    // written after the block's detailed timings.
    std::vector<uint8_t> videoCodes;
    std::vector<uint8_t> hdmiCodes;
    for (size_t at = 4; at < timingsAt;) {
      const size_t length = b[at] & 0x1F;
      const size_t end = std::min(at + 1 + length, timingsAt);
      const std::span<const uint8_t> payload(b + at + 1, b + end);
      switch (b[at] >> 5) {
        case 2:  // video data block: a short video descriptor a byte
          videoCodes.insert(videoCodes.end(), payload.begin(), payload.end());
          break;
        case 3:  // vendor-specific: HDMI's names the 4K modes by HDMI VIC
          readHdmiVics(payload, hdmiCodes);
          break;
        case 7:  // extended: YCbCr 4:2:0 video data block (tag 14)
          if (!payload.empty() && payload[0] == 14) {
            videoCodes.insert(videoCodes.end(), payload.begin() + 1,
                              payload.end());
          }
          break;
      }
      at += 1 + length;
    }
    for (size_t at = timingsAt, n = 1; at + kDescriptorSize < kEdidBlockSize;
         at += kDescriptorSize, ++n) {
      // Padding, all zero, ends them; a descriptor of clock 0 is a display
      // descriptor, which some blocks put between detailed timings.
      const uint8_t* d = b + at;
      if (std::all_of(d, d + kDescriptorSize,
                      [](uint8_t x) { return x == 0; })) {
        break;
      }
      if (little16(d) == 0) continue;
      addTiming(fromDescriptor(d), where(block, "detailed timing", n));
    }
    for (const uint8_t code : videoCodes) addVideoCode(code);
    for (const uint8_t code : hdmiCodes) {
      if (const VicMode* vic = hdmiVicMode(code)) {
        addNamedMode(modeOf(*vic), "HDMI VIC " + std::to_string(code));
      } else {
        ++unknownCodes_;
      }
    }
  }

  // A short video descriptor: the VIC, its top bit marking a native mode
  // for VICs 1 to 64; 0 and 128 are padding.
  void addVideoCode(uint8_t code) {
    if (code == 0 || code == 128) return;
    const bool native = code > 128 && code <= 192;
    const int vic = native ? code - 128 : code;
    const VicMode* mode = vicModeWithCode(vic);
    if (mode == nullptr) {
      ++unknownCodes_;
      return;
    }
    ModeRecord converted = modeOf(*mode);
    converted.origin.native = native;
    addNamedMode(converted, "VIC " + std::to_string(vic));
  }

  // HDMI's vendor-specific data block (OUI 00-0C-03): where its video
  // present bit is set, after the latencies it gives, the HDMI VICs.
  static void readHdmiVics(std::span<const uint8_t> p,
                           std::vector<uint8_t>& codes) {
    if (p.size() < 8 || p[0] != 0x03 || p[1] != 0x0C || p[2] != 0x00) return;
    const uint8_t flags = p[7];
    if ((flags & 0x20) == 0) return;  // no HDMI video
    size_t at = 8;
    if ((flags & 0x80) != 0) at += 2;  // video and audio latency
    if ((flags & 0x40) != 0) at += 2;  // interlaced latencies
    at += 1;                           // 3D present, image size
    if (at >= p.size()) return;
    const size_t count = p[at] >> 5;
    for (size_t i = 0; i < count && at + 1 + i < p.size(); ++i) {
      codes.push_back(p[at + 1 + i]);
    }
  }

  // A VTB-EXT block (tag 0x10): after its version, the counts of its
  // detailed timings, CVT codes and standard timings, then each of them in
  // turn, as many as the block holds.
  void readVtbBlock(size_t block) {
    const uint8_t* b = blockAt(block);
    const uint8_t* end = b + kEdidBlockSize - 1;
    const uint8_t* at = b + 5;
    for (size_t n = 1; n <= b[2] && at + kDescriptorSize <= end;
         ++n, at += kDescriptorSize) {
      if (little16(at) != 0) {
        addTiming(fromDescriptor(at), where(block, "detailed timing", n));
      }
    }
    for (size_t n = 0; n < b[3] && at + 3 <= end; ++n, at += 3) {
      readCvtCode(at);
    }
    for (size_t n = 0; n < b[4] && at + 2 <= end; ++n, at += 2) {
      readStandardTiming(at);
    }
  }

  void readDisplayIdBlock(size_t block) {
    const uint8_t* b = blockAt(block);
    // The DisplayID section: version, payload length, product type,
    // extension count, then its data blocks, within this EDID block.
    const size_t end = std::min<size_t>(5 + size_t{b[2]}, kEdidBlockSize - 1);
    DisplayIdNumbers numbers;
    for (size_t at = 5; at + 3 <= end;) {
      const uint8_t tag = b[at];
      const size_t length = b[at + 2];
      if (tag == 0 && length == 0) break;  // padding
      const size_t payloadEnd = std::min(at + 3 + length, end);
      readDisplayIdData(block, tag, b[at + 1], {b + at + 3, b + payloadEnd},
                        numbers);
      at += 3 + length;
    }
  }

  // How many detailed timings of each type a DisplayID block has given,
  // to number them in their messages.
  struct DisplayIdNumbers {
    size_t typeOne = 0, typeTwo = 0, typeSix = 0, typeSeven = 0;
  };

  // Calls `read` with each whole entry of `size` bytes of `payload`.
  template <typename Read>
  static void forEachEntry(std::span<const uint8_t> payload, size_t size,
                           Read read) {
    for (size_t t = 0; t + size <= payload.size(); t += size) {
      read(payload.data() + t);
    }
  }

  // One DisplayID data block: the timings and codes of the types read here;
  // the other blocks say nothing of modes, or nothing read here.
  void readDisplayIdData(size_t block, uint8_t tag, uint8_t revision,
                         std::span<const uint8_t> payload,
                         DisplayIdNumbers& numbers) {
    switch (tag) {
      case 0x03:  // Type I: detailed timings, clock in 10 kHz
        forEachEntry(payload, kDisplayIdTimingSize, [&](const uint8_t* t) {
          addTiming(fromDisplayId(t, 10),
                    where(block, "DisplayID Type I timing", ++numbers.typeOne));
        });
        break;
      case 0x22:  // Type VII: the same in kHz, as long as the revision says
        forEachEntry(payload, kDisplayIdTimingSize + (revision >> 4 & 7),
                     [&](const uint8_t* t) {
                       addTiming(fromDisplayId(t, 1),
                                 where(block, "DisplayID Type VII timing",
                                       ++numbers.typeSeven));
                     });
        break;
      case 0x04:  // Type II: detailed timings in cells of 8
        forEachEntry(payload, kDisplayIdTypeTwoSize, [&](const uint8_t* t) {
          addTiming(
              fromDisplayIdTypeTwo(t),
              where(block, "DisplayID Type II timing", ++numbers.typeTwo));
        });
        break;
      case 0x13:  // Type VI: detailed timings of 14 bytes, or 17
        for (size_t t = 0; t + 3 <= payload.size();) {
          const size_t size = (payload[t + 2] & 0x40) != 0 ? 17 : 14;
          if (t + size > payload.size()) break;
          addTiming(
              fromDisplayIdTypeSix(payload.data() + t),
              where(block, "DisplayID Type VI timing", ++numbers.typeSix));
          t += size;
        }
        break;
      case 0x05:  // Type III: short formula timings
        forEachEntry(payload, 3, [&](const uint8_t* t) { readTypeThree(t); });
        break;
      case 0x11:  // Type V: reduced blanking version 2
        forEachEntry(payload, 7, [&](const uint8_t* t) { readTypeFive(t); });
        break;
      case 0x06:  // Type IV: DMT IDs or VICs, a byte each
        readTimingCodes(revision >> 6, payload, false);
        break;
      case 0x23:  // Type VIII: the same, in 2 bytes where bit 3 says
        readTimingCodes(revision >> 6, payload, (revision & 0x08) != 0);
        break;
      case 0x24:  // Type IX: formula timings
        forEachEntry(payload, 6,
                     [&](const uint8_t* t) { readFormulaTiming(t, 6, false); });
        break;
      case 0x2A: {  // Type X: formula timings of 6 to 8 bytes
        const size_t size = 6 + (revision >> 4 & 7);
        if (size > 8) break;
        forEachEntry(payload, size, [&](const uint8_t* t) {
          readFormulaTiming(t, size, true);
        });
        break;
      }
      case 0x07:  // bitmaps of modes: bit n of byte k, low bit first, is
      case 0x08:  // DMT ID (of the CTA-861 one, VIC) 8k + n + 1
        for (size_t i = 0; i < payload.size(); ++i) {
          for (int bit = 0; bit < 8; ++bit) {
            if ((payload[i] >> bit & 1) == 0) continue;
            addBitmapCode(tag == 0x07, static_cast<int>(8 * i) + bit + 1);
          }
        }
        break;
    }
  }

  // A DisplayID Type III timing: CVT (bits 6 to 4 of the first byte 0) or
  // CVT reduced blanking (1), its aspect ratio in bits 3 to 0, the width in
  // cells of 8 less one, the interlace bit and the rate less one.
  void readTypeThree(const uint8_t* t) {
    constexpr int64_t kAspects[8][2] = {{1, 1},   {5, 4},    {4, 3},
                                        {15, 9},  {16, 9},   {16, 10},
                                        {64, 27}, {256, 135}};
    const int formula = t[0] >> 4 & 7;
    const int aspect = t[0] & 0x0F;
    if (formula > 1 || aspect >= 8) {
      ++unknownCodes_;
      return;
    }
    const int64_t width = 8 * (int64_t{t[1]} + 1);
    const int64_t height = width * kAspects[aspect][1] / kAspects[aspect][0];
    // An interlaced mode's rate is its fields', as 1080i60's is; CVT is
    // asked for frames.
    const bool interlaced = (t[2] & 0x80) != 0;
    const Rational rate =
        Rational(int64_t{t[2] & 0x7F} + 1) / Rational(interlaced ? 2 : 1);
    cvtFormula({width, height, rate, interlaced,
                formula == 1 ? CvtBlanking::kReduced : CvtBlanking::kNormal});
  }

  // A DisplayID Type V timing: reduced blanking version 2 (bits 1 and 0 of
  // the first byte 0; 1 is a custom reduced blanking no formula here
  // forms), the width and the height less one, the rate less one.
  void readTypeFive(const uint8_t* t) {
    if ((t[0] & 3) != 0) {
      ++unknownCodes_;
      return;
    }
    cvtFormula({int64_t{little16(t + 2)} + 1, int64_t{little16(t + 4)} + 1,
                Rational(int64_t{t[6]} + 1), false, CvtBlanking::kReducedV2});
  }

  // DisplayID Type IV or VIII codes: DMT IDs (`kind` 0), VICs (1) or, of
  // Type VIII, HDMI VICs (2); a byte each, or two, low byte first.
  void readTimingCodes(int kind, std::span<const uint8_t> codes, bool wide) {
    const size_t step = wide ? 2 : 1;
    for (size_t i = 0; i + step <= codes.size(); i += step) {
      const int code =
          wide ? static_cast<int>(little16(codes.data() + i)) : codes[i];
      const DmtMode* dmt = kind == 0 ? dmtModeWithId(code) : nullptr;
      const VicMode* vic = kind == 1   ? vicModeWithCode(code)
                           : kind == 2 ? hdmiVicMode(code)
                                       : nullptr;
      if (dmt != nullptr) {
        addNamedMode(modeOf(*dmt), dmtSource(code));
      } else if (vic != nullptr) {
        addNamedMode(modeOf(*vic),
                     std::string(kind == 2 ? "HDMI VIC " : "VIC ") +
                         std::to_string(code));
      } else {
        ++unknownCodes_;
      }
    }
  }

  // A DisplayID Type IX or X timing: the formula in bits 2 to 0 of the
  // first byte (CVT, reduced blanking, version 2, version 3), the width and
  // the height less one, the rate less one. Type X has more: bit 4, for
  // version 2 the 1000/1001 clock and for version 3 a horizontal blanking
  // of 160 in place of 80; bit 3, version 3's early vsync; in a seventh
  // byte the rate's two high bits, a change of the horizontal blanking in
  // steps of 8 and more vertical blanking in steps of 35 us; in an eighth,
  // bit 0, a least vertical blanking of 300 us (then steps of 20 us).
  void readFormulaTiming(const uint8_t* t, size_t size, bool typeTen) {
    constexpr CvtBlanking kFormulas[] = {
        CvtBlanking::kNormal, CvtBlanking::kReduced, CvtBlanking::kReducedV2,
        CvtBlanking::kReducedV3};
    const int formula = t[0] & 7;
    if (formula >= 4) {
      ++unknownCodes_;
      return;
    }
    CvtRequest request{int64_t{little16(t + 1)} + 1,
                       int64_t{little16(t + 3)} + 1,
                       Rational(int64_t{t[5]} + 1), false, kFormulas[formula]};
    if (typeTen) {
      const bool v2 = request.blanking == CvtBlanking::kReducedV2;
      const bool v3 = request.blanking == CvtBlanking::kReducedV3;
      const bool wideBlank = (t[0] & 0x10) != 0;
      request.videoOptimized = v2 && wideBlank;
      if (size > 6) {
        request.rate = request.rate + Rational(int64_t{t[6] & 3} << 8);
      }
      if (v3) {
        const bool shortBlank = size >= 8 && (t[7] & 1) != 0;
        const int64_t delta = size > 6 ? t[6] >> 2 & 7 : 0;
        const int64_t more = size > 6 ? t[6] >> 5 & 7 : 0;
        // From 160, the steps up to 5 add and 6 and 7 take away.
        request.rb3.hBlank = !wideBlank   ? 80 + 8 * delta
                             : delta <= 5 ? 160 + 8 * delta
                                          : 160 - 8 * (delta - 5);
        request.rb3.vBlankMicroseconds =
            shortBlank ? 300 + 20 * more : 460 + 35 * more;
        request.rb3.earlyVSync = (t[0] & 0x08) != 0;
      }
    }
    cvtFormula(request);
  }

  void addBitmapCode(bool dmt, int code) {
    if (dmt) {
      if (const DmtMode* mode = dmtModeWithId(code)) {
        addNamedMode(modeOf(*mode), dmtSource(code));
        return;
      }
    } else if (const VicMode* mode = vicModeWithCode(code)) {
      addNamedMode(modeOf(*mode), "VIC " + std::to_string(code));
      return;
    }
    ++unknownCodes_;
  }

  // The place of a timing, for its messages; a detailed timing descriptor's
  // is kept for the mode as well.
  std::string where(size_t block, std::string_view kind, size_t n) {
    const bool descriptor = kind == "detailed timing";
    origin_.block = descriptor ? static_cast<int>(block) + 1 : 0;
    origin_.descriptor = descriptor ? static_cast<int>(n) : 0;
    std::string source =
        descriptor ? "DTD " + std::to_string(n)
                   : std::string(kind.substr(0, kind.find(" timing")));
    if (descriptor && block > 0) source += ", block " + std::to_string(block);
    origin_.setSource(source);
    return std::string("block ") + std::to_string(block) + ", " +
           std::string(kind) + " " + std::to_string(n);
  }

  // The blanking holds the borders, one on each side of the display, and
  // the sync offset counts from the end of the border: the front porch is
  // the border and the offset, the back porch the rest with the other
  // border. 640x480 with borders of 8 is 640 656 752 800.
  void addTiming(const DetailedTiming& t, const std::string& place) {
    const int64_t hFront = t.hBorder + t.hOffset;
    const int64_t vFront = t.vBorder + t.vOffset;
    const int64_t hBack = t.hBlank - hFront - t.hSync;
    const int64_t vBack = t.vBlank - vFront - t.vSync;
    if (hBack < 0 || vBack < 0) {
      const bool h = hBack < 0;
      const int64_t border = h ? t.hBorder : t.vBorder;
      warn(place + ": the sync (offset " +
               std::to_string(h ? t.hOffset : t.vOffset) + ", width " +
               std::to_string(h ? t.hSync : t.vSync) +
               (border != 0 ? ", after a border of " + std::to_string(border)
                            : std::string()) +
               ") lies beyond the " + (h ? "horizontal" : "vertical") +
               " blanking of " + std::to_string(h ? t.hBlank : t.vBlank) +
               "; not converted",
           true);
      return;
    }
    ModeRecord mode;
    mode.pixelClockKHz = t.clockKHz;
    mode.hDisp = t.hActive;
    mode.hFrontPorch = hFront;
    mode.hSync = t.hSync;
    mode.hBackPorch = hBack;
    mode.vDisp = t.vActive;
    mode.vFrontPorch = vFront;
    mode.vSync = t.vSync;
    // A field of an interlaced mode is half a line longer than its counts:
    // that half line is counted whole, at the end of the back porch. A
    // frame's counts hold both halves; they are halved where a field is
    // written.
    mode.vBackPorch = t.interlaced && !t.frameValues ? vBack + 1 : vBack;
    mode.frameCounts = t.frameValues;
    mode.interlace = t.interlaced ? 1.0f : 0.0f;
    mode.hSyncPolarity = polarityCode(t.hPolarity);
    mode.vSyncPolarity = polarityCode(t.vPolarity);
    mode.sync = t.sync;
    mode.hBorder = t.hBorder;
    mode.vBorder = t.vBorder;
    if (t.sync == SyncKind::kDigitalComposite) {
      note(place +
           ": the sync is digital composite, of one polarity, the line's; "
           "V_SYNC_POL is ?");
    } else if (t.sync == SyncKind::kAnalogComposite) {
      note(place +
           ": the sync is analog composite, so it has no "
           "polarities; H_SYNC_POL and V_SYNC_POL are ?");
    }
    if (t.hBorder != 0 || t.vBorder != 0) {
      note(place + ": a border of " + std::to_string(t.hBorder) +
           " pixels and " + std::to_string(t.vBorder) +
           " lines lies in the blanking, counted in the porches");
    }
    nameMode(mode, name_);
    mode.origin = origin_;
    // The first detailed timing of the base block is the preferred mode.
    mode.origin.preferred = contents_.modes.empty() && origin_.block == 1;
    contents_.modes.push_back(mode);
  }

  std::span<const uint8_t> bytes_;
  EdidContents contents_;
  std::string name_;
  int unknownCodes_ = 0;  // short timings that name no mode known here
  int repeated_ = 0;      // modes named by codes already written
  std::map<std::string, int> headersSeen_;
  ModeOrigin origin_;
};

}  // namespace

EdidContents readEdid(std::span<const uint8_t> bytes) {
  return EdidReading(bytes).read();
}

}  // namespace vorelta
