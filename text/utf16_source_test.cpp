// SPDX-License-Identifier: MIT
#include "text/utf16_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::delivered;
using vorelta_test::piecesOf;
using namespace std::string_literals;

// `text` in UTF-16 code units, with a byte-order mark first.
std::string utf16(const std::u16string& text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

std::string read(const std::string& bytes, std::vector<size_t> pieces,
                 Utf16Source::Encoding* encoding = nullptr,
                 Utf16Source::Wide* wide = nullptr) {
  const Utf16Source text(piecesOf(bytes, std::move(pieces)));
  InputStream in = InputStream::fromSource(text.source());
  std::string result = delivered(in);
  if (encoding != nullptr) *encoding = text.encoding();
  if (wide != nullptr) *wide = text.wide();
  return result;
}

TEST(Utf16SourceTest, ReadsEachCharacterBelow256AsItsByteAndTheRestAsUtf8) {
  // "[A]", a CR LF, "é" (U+00E9), a minus (U+2212), a surrogate pair
  // (U+1F600), a low surrogate alone.
  const std::u16string text = u"[A]\r\n= \u00E9\u2212\U0001F600\xDC00.";
  const std::string expected =
      "[A]\n= \xE9\xE2\x88\x92\xF0\x9F\x98\x80\xEF\xBF\xBD.";
  for (bool littleEndian : {true, false}) {
    for (std::vector<size_t> pieces :
         {std::vector<size_t>{1 << 20}, {1}, {3, 1}}) {
      SCOPED_TRACE(littleEndian);
      SCOPED_TRACE(pieces[0]);
      Utf16Source::Encoding encoding;
      Utf16Source::Wide wide;
      EXPECT_EQ(read(utf16(text, littleEndian), pieces, &encoding, &wide),
                expected);
      EXPECT_EQ(encoding, littleEndian ? Utf16Source::Encoding::kLittleEndian
                                       : Utf16Source::Encoding::kBigEndian);
      EXPECT_EQ(wide.count, 3);
      EXPECT_EQ(wide.first, 0x2212u);
      EXPECT_EQ(wide.line, 2);
      EXPECT_EQ(wide.column, 4);
    }
  }
}

TEST(Utf16SourceTest, AnyOtherTextIsReadAsItsBytes) {
  const std::string cases[] = {"",
                               "[",
                               "\xFF",
                               "\xFF\xFF[A]\n",
                               "\xEF\xBB\xBF[A]\n",
                               "[A]\n\xFF\xFE"s,
                               "x\0y\x80"s};
  for (const std::string& bytes : cases) {
    for (size_t piece : {size_t{1}, size_t{1} << 20}) {
      SCOPED_TRACE(bytes);
      Utf16Source::Encoding encoding;
      InputStream direct = InputStream::fromText(bytes);
      const std::string expected = delivered(direct);
      EXPECT_EQ(read(bytes, {piece}, &encoding), expected);
      EXPECT_EQ(encoding, Utf16Source::Encoding::kBytes);
    }
  }
}

TEST(Utf16SourceTest, AHalfCharacterAtTheEndIsNoCharacter) {
  Utf16Source::Wide wide;
  EXPECT_EQ(read("\xFF\xFE[\0A"s, {1}, nullptr, &wide), "[\xEF\xBF\xBD");
  EXPECT_EQ(wide.count, 1);
  EXPECT_EQ(read("\xFE\xFF\xD8\x3D"s, {1}), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vorelta
