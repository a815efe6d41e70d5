// SPDX-License-Identifier: MIT
#include "timing/reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raw_io.h"
#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::bitsOf;
using vorelta_test::delivered;
using vorelta_test::hex;

// The flags of a stream, as one short text: "" when good, else some of
// "E" (end of input) and "F" (read failed).
std::string flagsOf(const InputStream& in) {
  std::string flags;
  if (in.endOfInput()) flags += 'E';
  if (in.readFailed()) flags += 'F';
  return flags;
}

constexpr float kOld = 42.0f;  // a field's value before a read

struct RealCase {
  const char* text;
  float value;        // the field after the read
  const char* flags;  // see flagsOf
  const char* rest;   // what the read left unread
};

TEST(ReaderTest, ReadRealSyntaxAndValues) {
  const RealCase cases[] = {
      {"5", 5.0f, "", ""},  // the end of the input ending a number is fine
      {"5.", 5.0f, "", ""},
      {".5", 0.5f, "", ""},
      {"+5", 5.0f, "", ""},
      {"-0.5", -0.5f, "", ""},
      {"1E-3", 0x1.0624dep-10f, "", ""},
      {"1e3 ", 1000.0f, "", " "},
      {"1E+3", 1000.0f, "", ""},
      {"5.e3", 5000.0f, "", ""},
      {"  \t\n\v\f\r 7\n", 7.0f, "", "\n"},  // a value on the next line
      {"0x1F", 0.0f, "", "x1F"},
      {"3,5", 3.0f, "", ",5"},
      {"25.175MHz", 0x1.92ccccp+4f, "", "MHz"},
      {"5..5", 5.0f, "", ".5"},
      {"1e39", FLT_MAX, "", ""},  // limited, not infinite
      {"-1e39", -FLT_MAX, "", ""},
      {"3.4028235e38", FLT_MAX, "", ""},
      {"3.40282357e38", FLT_MAX, "", ""},  // just above the largest single
      {"1e-50", 0.0f, "", ""},
      {"-1e-50", -0.0f, "", ""},
      {"0e999", 0.0f, "", ""},
      {"0e-99999999999999999999999", 0.0f, "", ""},
      {"1e99999999999999999999999", FLT_MAX, "", ""},
      {"1e-99999999999999999999999", 0.0f, "", ""},
      {"-0", -0.0f, "", ""},
      {"1.4e-45", 0x1p-149f, "", ""},  // the smallest subnormal
      {"0.7e-45", 0.0f, "", ""},       // just below half of it
      {"0.71e-45", 0x1p-149f, "", ""},
      {"1.1754942e-38", 0x1.fffffcp-127f, "", ""},
      {"1.5e ", kOld, "F", " "},  // the letter stays consumed
      {"2e+ ", kOld, "F", " "},
      {"2e", kOld, "EF", ""},
      {"+", kOld, "EF", ""},
      {"-x", kOld, "F", "x"},
      {".", kOld, "EF", ""},
      {".e5", kOld, "F", "e5"},
      {"word", kOld, "F", "word"},
      {"", kOld, "EF", ""},
      {"   \n ", kOld, "EF", ""},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.text);
    InputStream in = InputStream::fromText(c.text);
    float field = kOld;
    readReal(in, field);
    EXPECT_EQ(bitsOf(field), bitsOf(c.value))
        << hex(field) << " != " << hex(c.value);
    EXPECT_EQ(flagsOf(in), c.flags);
    EXPECT_EQ(delivered(in), c.rest);
  }
}

TEST(ReaderTest, LimitingSetsRangeError) {
  struct Case {
    const char* text;
    bool rangeError;
  };
  const Case cases[] = {{"1e39", true},    {"-1e39", true},  {"1e-50", true},
                        {"1e-5000", true}, {"0e999", false}, {"1", false},
                        {"1e-45", false}};  // a subnormal is no range error
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InputStream in = InputStream::fromText(c.text);
    float field = 0;
    errno = 0;
    readReal(in, field);
    EXPECT_EQ(errno == ERANGE, c.rangeError);
    EXPECT_TRUE(in.good());  // limiting sets no flag of the stream
  }
}

TEST(ReaderTest, NumbersWithThousandsOfDigitsAreLimited) {
  const std::string nines(6000, '9');
  const std::string zeros(6000, '0');
  struct Case {
    std::string text;
    float value;
  };
  const Case cases[] = {
      {nines, FLT_MAX},
      {"-" + nines + ".5", -FLT_MAX},
      {"0." + zeros + "1", 0.0f},
      {zeros + "12.5", 12.5f},  // leading zeros keep the integer at zero
      // The digits' integer exceeds the extended range before the exponent
      // could bring it back: the value is limited as too large, no stop.
      {"12.5" + zeros, FLT_MAX},
      {"0." + zeros + "1e6001", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 12));
    InputStream in = InputStream::fromText(c.text);
    float field = kOld;
    readReal(in, field);
    EXPECT_EQ(bitsOf(field), bitsOf(c.value)) << hex(field);
    EXPECT_TRUE(in.good());
  }
}

// Up to 19 digits and a decimal exponent from -27 to 27, the digits' integer
// and the power of ten are exact, so the value is the correctly rounded one.
TEST(ReaderTest, ShortNumbersAreCorrectlyRounded) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 50000; ++i) {
    int digits = 1 + static_cast<int>(random() % 19);
    std::string mantissa;
    for (int d = 0; d < digits; ++d) {
      mantissa.push_back(static_cast<char>('0' + random() % 10));
    }
    int exponent = static_cast<int>(random() % 55) - 27;
    std::string text = mantissa + "e" + std::to_string(exponent);
    SCOPED_TRACE(text);
    InputStream in = InputStream::fromText(text);
    float field = kOld;
    readReal(in, field);
    float expected = std::strtof(text.c_str(), nullptr);
    if (std::isinf(expected)) expected = std::copysign(FLT_MAX, expected);
    ASSERT_EQ(bitsOf(field), bitsOf(expected))
        << hex(field) << " != " << hex(expected);
  }
}

TEST(ReaderTest, ReadTextLimits) {
  const std::string x78(78, 'x');
  const std::string x79 = x78 + "x";
  struct Case {
    std::string text;
    std::string stored;
    const char* flags;
    std::string rest;
  };
  const Case cases[] = {
      {"[a\tb]\nrest", "[a\tb]", "", "\nrest"},
      {"[\r\n", "[", "", "\n"},
      {"\n", "", "", "\n"},
      {"[" + x79 + "\n", "[" + x78, "", "x\n"},  // 80: one stays
      {x79 + "\n", x79, "", "\n"},
      {x79, x79, "", ""},  // the 80th is not examined: no end met
      {"[end", "[end", "E", ""},
      {"[a\rb\r", "[ab", "E", ""},
      {x78 + "\rx\ry", x79, "", "y"},  // CRs take no place
      {"", "", "EF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InputStream in = InputStream::fromText(c.text);
    HeaderText text;
    text.fill('#');
    readText(in, text);
    EXPECT_EQ(std::string(text.data()), c.stored);
    EXPECT_EQ(flagsOf(in), c.flags);
    EXPECT_EQ(delivered(in), c.rest);
  }
}

TEST(ReaderTest, SkipThroughStopsAtDelimiterLimitOrEnd) {
  const std::string x254(254, 'x');
  struct Case {
    std::string text;
    char delimiter;
    const char* flags;
    std::string rest;
  };
  const Case cases[] = {
      {"abc=def", '=', "", "def"},
      {"a\nb=", '=', "", ""},  // line ends do not stop it
      {"a\nb=", '\n', "", "b="},
      {x254 + "=next", '=', "", "next"},    // the 255th is the delimiter
      {x254 + "x=next", '=', "", "=next"},  // 255 taken: the "=" stays
      {"abc", '=', "E", ""},
      {"\r\r" + x254 + "\r=next", '=', "", "next"},  // CRs do not count
      {"a\r\nb=", '\n', "", "b="},
      {"ab\x1A=c", '=', "E", ""},  // Ctrl-Z ends the input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    InputStream in = InputStream::fromText(c.text);
    skipThrough(in, c.delimiter);
    EXPECT_EQ(flagsOf(in), c.flags);
    EXPECT_EQ(delivered(in), c.rest);
  }
}

// Numbers cut by a carriage return or by the end of a block read as they
// do in one stretch of memory.
TEST(ReaderTest, NumbersAcrossBlocksAndCarriageReturns) {
  std::string bytes;
  for (int i = 0; bytes.size() < 200'000; ++i) {
    bytes += " -" + std::to_string(i * 7919 % 100'000) + "." +
             std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    if (i % 17 == 0) bytes += "1\r2.5\r\r7e\r1 ";
  }
  vorelta_test::ScopedTempDir dir;
  dir.write("numbers.txt", bytes);
  const OpenResult opened = openForReading(dir / "numbers.txt");
  ASSERT_GE(opened.fd, 0) << errorText(opened.error);
  InputStream inFile = InputStream::fromFile(opened.fd);
  InputStream inMemory = InputStream::fromText(bytes);
  for (int n = 0; inMemory.good(); ++n) {
    float fromFile = kOld;
    float fromMemory = kOld;
    readReal(inFile, fromFile);
    readReal(inMemory, fromMemory);
    ASSERT_EQ(bitsOf(fromFile), bitsOf(fromMemory)) << "number " << n;
    ASSERT_EQ(flagsOf(inFile), flagsOf(inMemory)) << "number " << n;
  }
  EXPECT_EQ(flagsOf(inFile), "EF");
  EXPECT_EQ(closeFile(opened.fd), 0);
}

// A carriage return inside a number sends it to the general scanner; the
// scanner of common numbers in memory must give the same bits, errno and
// rest, around its bound of 19 significant digits above all.
TEST(ReaderTest, NumbersInMemoryReadAsByTheGeneralScanner) {
  std::mt19937_64 random(20261222);
  const char* const signs[] = {"", "-", "+"};
  const char* const ends[] = {" ", "x", ",5", "e", ".", "\n"};
  for (int i = 0; i < 200'000; ++i) {
    std::string digits(random() % 4 == 0 ? random() % 4 : 0, '0');
    const int count = static_cast<int>(random() % 23);
    for (int d = 0; d < count; ++d) digits += char('0' + random() % 10);
    std::string text = signs[random() % 3] + digits;
    if (random() % 3 != 0)
      text.insert(text.size() - random() % (count + 1), ".");
    text += ends[random() % 6];
    std::string split = text;
    split.insert(random() % (split.size() + 1), "\r");
    SCOPED_TRACE(text);
    float direct = kOld;
    float general = kOld;
    InputStream inDirect = InputStream::fromText(text);
    InputStream inGeneral = InputStream::fromText(split);
    errno = 0;
    readReal(inDirect, direct);
    const int directErrno = errno;
    errno = 0;
    readReal(inGeneral, general);
    ASSERT_EQ(bitsOf(direct), bitsOf(general));
    ASSERT_EQ(directErrno, errno);
    ASSERT_EQ(flagsOf(inDirect), flagsOf(inGeneral));
    ASSERT_EQ(delivered(inDirect), delivered(inGeneral));
  }
}

TEST(ReaderTest, TakeCharAndReadNonBlankChar) {
  InputStream in = InputStream::fromText(" \n\t+x");
  char field = 'o';
  readNonBlankChar(in, field);
  EXPECT_EQ(field, '+');
  takeChar(in);
  EXPECT_EQ(flagsOf(in), "");
  takeChar(in);
  EXPECT_EQ(flagsOf(in), "E");

  InputStream blank = InputStream::fromText("  \n");
  readNonBlankChar(blank, field);
  EXPECT_EQ(field, '+');
  EXPECT_EQ(flagsOf(blank), "EF");
}

TEST(ReaderTest, OperationsDoNothingOnAStreamThatIsNotGood) {
  InputStream in = InputStream::fromText("x");
  float real = kOld;
  readReal(in, real);  // fails on the word
  ASSERT_EQ(flagsOf(in), "F");
  char c = 'o';
  readNonBlankChar(in, c);
  skipThrough(in, '=');
  takeChar(in);
  readReal(in, real);
  EXPECT_EQ(c, 'o');
  EXPECT_EQ(real, kOld);
  EXPECT_EQ(flagsOf(in), "F");    // no end-of-input flag added
  EXPECT_EQ(delivered(in), "x");  // nothing consumed
}

// The 640x480 record with its pixel clock, polarities and interlace value
// replaced.
std::string vgaRecordWith(std::string_view header, std::string_view pixelClock,
                          std::string_view hPolarity,
                          std::string_view vPolarity,
                          std::string_view interlace) {
  vorelta_test::TimingValues values = vorelta_test::kVgaValues;
  values[0] = pixelClock;
  values[9] = hPolarity;
  values[16] = vPolarity;
  values[17] = interlace;
  return vorelta_test::recordText(header, values);
}

std::string vgaRecord() {
  return vgaRecordWith("[640x480]", "25.175", "-", "+", "0");
}

void expectVgaValues(const TimingRecord& r) {
  EXPECT_EQ(r.pixelClockMHz, 25.175f);
  EXPECT_EQ(r.linePeriodUs, 31.778f);
  EXPECT_EQ(r.hDisplayUs, 25.422f);
  EXPECT_EQ(r.hFrontPorchUs, 0.636f);
  EXPECT_EQ(r.hSyncUs, 3.813f);
  EXPECT_EQ(r.hBackPorchUs, 1.907f);
  EXPECT_EQ(r.vDisplayUs, 15253.4f);
  EXPECT_EQ(r.vFrontPorchUs, 317.78f);
  EXPECT_EQ(r.vSyncUs, 63.556f);
  EXPECT_EQ(r.vBackPorchUs, 1048.67f);
  EXPECT_EQ(r.interlace, 0.0f);
}

TEST(ReaderTest, ReadsEveryValueOfARecord) {
  InputStream in = InputStream::fromText(vgaRecord() + "next");
  TimingRecord record;
  readTimingRecord(in, record);
  EXPECT_STREQ(record.header.data(), "[640x480]");
  expectVgaValues(record);
  EXPECT_EQ(bitsOf(record.hSyncPolarity), kPolarityMinusBits);
  EXPECT_EQ(bitsOf(record.vSyncPolarity), kPolarityPlusBits);
  EXPECT_EQ(record.polarityChar, '+');
  EXPECT_EQ(flagsOf(in), "");
  EXPECT_EQ(delivered(in), "next");  // at the line after the interlace value
}

TEST(ReaderTest, LayoutDoesNotMatterOnlyTheEqualsSigns) {
  std::string crlf;
  for (char c : vgaRecord()) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const std::string compact =
      "[640x480]\n=25.175==\n=31.778 =25.422 = = 0.636 =3.813=1.907=\n-"
      "= =\n\n15253.4= =317.78 =63.556 =1048.67=+\n=0\n";
  for (const std::string& text : {crlf, compact}) {
    InputStream in = InputStream::fromText(text);
    TimingRecord record;
    readTimingRecord(in, record);
    EXPECT_STREQ(record.header.data(), "[640x480]");
    expectVgaValues(record);
    EXPECT_EQ(flagsOf(in), "");
  }
}

TEST(ReaderTest, LongHeaderLines) {
  const std::string x78(78, 'x');
  // 79 characters: all stored, the line feed taken.
  InputStream in79 =
      InputStream::fromText(vgaRecord().replace(0, 9, "[" + x78));
  TimingRecord record;
  readTimingRecord(in79, record);
  EXPECT_EQ(std::string(record.header.data()), "[" + x78);
  expectVgaValues(record);

  // 100 characters with an "=" at 90: it counts as the first "=", so every
  // value shifts one place.
  std::string header =
      "[" + x78 + std::string(10, 'y') + "=0.5" + std::string(7, 'z');
  ASSERT_EQ(header.size(), 100u);
  InputStream in100 = InputStream::fromText(vgaRecord().replace(0, 9, header));
  TimingRecord shifted;
  readTimingRecord(in100, shifted);
  EXPECT_EQ(std::string(shifted.header.data()), "[" + x78);
  EXPECT_EQ(shifted.pixelClockMHz, 0.5f);
  EXPECT_EQ(shifted.linePeriodUs, 59.94f);  // the vertical frequency
  EXPECT_EQ(shifted.hDisplayUs, 31.778f);   // the line period
  EXPECT_EQ(flagsOf(in100), "F");           // "+" where the interlace value was

  // An "=" as the 80th character is taken unexamined.
  header = "[" + x78 + "=";
  InputStream in80 = InputStream::fromText(vgaRecord().replace(0, 9, header));
  TimingRecord exact;
  readTimingRecord(in80, exact);
  expectVgaValues(exact);
}

TEST(ReaderTest, FailedReadKeepsOldValuesAndSharesThePolarityCell) {
  InputStream in = InputStream::fromText(
      vgaRecord() + vgaRecordWith("[second]", "fast", "+", "-", "1"));
  TimingRecord record;
  readTimingRecord(in, record);
  ASSERT_EQ(flagsOf(in), "");
  readTimingRecord(in, record);
  EXPECT_STREQ(record.header.data(), "[second]");
  expectVgaValues(record);  // every real kept from the record before
  EXPECT_EQ(flagsOf(in), "F");
  // Both codes come from the polarity character read last: the first
  // record's vertical "+".
  EXPECT_EQ(bitsOf(record.hSyncPolarity), kPolarityPlusBits);
  EXPECT_EQ(bitsOf(record.vSyncPolarity), kPolarityPlusBits);
}

TEST(ReaderTest, InputEndingInsideARecord) {
  struct Case {
    std::string text;
    const char* flags;
    uint32_t hCode;
    uint32_t vCode;
  };
  const std::string full = vgaRecord();
  const Case cases[] = {
      // Ends after the header: the end-of-input flag alone, and both codes
      // come from the NUL polarity character of a new record.
      {"[640x480]\n", "E", kPolarityOtherBits, kPolarityOtherBits},
      {"[640x480]", "E", kPolarityOtherBits, kPolarityOtherBits},
      // Ends after the horizontal polarity, in the skip to the next "=":
      // the vertical code repeats the horizontal one.
      {full.substr(0, full.find("V total")), "E", kPolarityMinusBits,
       kPolarityMinusBits},
      // The interlace value is the file's last byte: all read.
      {full.substr(0, full.size() - 1), "E", kPolarityMinusBits,
       kPolarityPlusBits},
      // A Ctrl-Z ends the input wherever it stands.
      {full.substr(0, full.find("V total")) + "\x1A" + full, "E",
       kPolarityMinusBits, kPolarityMinusBits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(c.text.size() > 20 ? c.text.size() - 20 : 0));
    InputStream in = InputStream::fromText(c.text);
    TimingRecord record;
    readTimingRecord(in, record);
    EXPECT_STREQ(record.header.data(), "[640x480]");
    EXPECT_EQ(flagsOf(in), c.flags);
    EXPECT_EQ(bitsOf(record.hSyncPolarity), c.hCode);
    EXPECT_EQ(bitsOf(record.vSyncPolarity), c.vCode);
  }
}

TEST(ReaderTest, PolarityCharacters) {
  struct Case {
    const char* polarity;
    uint32_t bits;
  };
  const Case cases[] = {{"+", kPolarityPlusBits},  {"-", kPolarityMinusBits},
                        {"1", kPolarityOtherBits}, {"0", kPolarityOtherBits},
                        {"p", kPolarityOtherBits}, {"(+)", kPolarityOtherBits}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.polarity);
    InputStream in =
        InputStream::fromText(vgaRecordWith("[p]", "25", c.polarity, "+", "0"));
    TimingRecord record;
    readTimingRecord(in, record);
    EXPECT_EQ(bitsOf(record.hSyncPolarity), c.bits);
    EXPECT_EQ(record.interlace, 0.0f);
    EXPECT_EQ(flagsOf(in), "");
  }
}

// What shows as a blank or a minus is read so where a value is read, in
// reads of any size; what only looks like something else is not.
TEST(ReaderTest, LookAlikesAreReadAsTheyShow) {
  struct Case {
    const char* pixelClock;
    const char* hPolarity;
    float clock;
    uint32_t bits;
  };
  const Case cases[] = {
      {"\xC2\xA0 25.175", "\xE2\x88\x92", 25.175f, kPolarityMinusBits},
      {"\xE2\x80\x89\xA0\xE2\x80\xAF"
       "25",
       "\xA0\xE2\x80\x93", 25, kPolarityMinusBits},
      {"25", "\xE2\x80\x92", 25, kPolarityMinusBits},
      {"25", "\xE2\x80\x90", 25, kPolarityOtherBits},  // a hyphen, U+2010
      {"25", "\xC2\xA0+", 25, kPolarityPlusBits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelClock);
    for (size_t piece : {size_t{1}, size_t{1} << 20}) {
      InputStream in = InputStream::fromSource(vorelta_test::piecesOf(
          vgaRecordWith("[p]", c.pixelClock, c.hPolarity, "+", "0") + "next",
          {piece}));
      TimingRecord record;
      readTimingRecord(in, record);
      EXPECT_EQ(record.pixelClockMHz, c.clock);
      EXPECT_EQ(bitsOf(record.hSyncPolarity), c.bits);
      EXPECT_EQ(record.interlace, 0.0f);
      EXPECT_EQ(flagsOf(in), "");
    }
  }
  // A minus sign before a number is no sign of it.
  InputStream in = InputStream::fromText(vgaRecordWith("[p]",
                                                       "\xE2\x88\x92"
                                                       "25",
                                                       "-", "+", "0"));
  TimingRecord record;
  readTimingRecord(in, record);
  EXPECT_EQ(flagsOf(in), "F");
}

TEST(ReaderTest, LongGapBeforeAnEqualsSign) {
  // 255 characters without an "=" after the line period: the skip stops
  // there and the horizontal display time is read from what stands next.
  std::string text =
      "[gap]\n=25 = = =31.778\n" + std::string(254, ' ') + "7.5 = =0.5\n";
  InputStream in = InputStream::fromText(text);
  TimingRecord record;
  readTimingRecord(in, record);
  EXPECT_EQ(record.linePeriodUs, 31.778f);
  EXPECT_EQ(record.hDisplayUs, 7.5f);
  EXPECT_EQ(record.hFrontPorchUs, 0.5f);  // after "=" no. 7, two further on
  EXPECT_EQ(flagsOf(in), "E");
}

}  // namespace
}  // namespace vorelta
