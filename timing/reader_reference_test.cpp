// SPDX-License-Identifier: MIT
// readReal itself against its steps carried out in the native 80-bit long
// double of x86-64, on number texts of every form and a large seeded
// sample. Elsewhere long double is another format and the tests are skipped.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "tests/reference/read_real_reference.h"

namespace vorelta {

// Found by argument-dependent lookup, so it lives beside RealReading.
void PrintTo(const RealReading& r, std::ostream* out) {
  *out << (r.stored ? "stored " : "not stored ") << std::hex << r.bits
       << std::dec << (r.outOfRange ? " ERANGE" : "")
       << (r.endOfInput ? " E" : "") << (r.readFailed ? " F" : "")
       << ", consumed " << r.consumed;
}

namespace {

class ReaderReferenceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::numeric_limits<long double>::digits != 64) {
      GTEST_SKIP() << "long double is not the 80-bit extended format here";
    }
  }
};

TEST_F(ReaderReferenceTest, NumberForms) {
  const char* const texts[] = {
      "", " ", "+", "-", ".", "-.", "e5", ".e5", "5", "5.", ".5", "+.5e+1",
      "1e", "1e+", "1E-x", "1e5x", " \t\n-0012.3400e-02 rest", "0", "-0",
      "0e999999999999999999999", "0.000e-99999", "00000000000000000000001",
      // Float boundaries: the largest, the first text beyond it, the
      // smallest normal and subnormal, half of that, just above half.
      "3.4028235e38", "3.40282357e38", "3.4028236e38", "-3.5e38", "1e39",
      "1.17549435e-38", "1.4e-45", "7.006492e-46", "7.0064923e-46",
      "7.006493e-46", "1e-46",
      // Beyond 64 bits of digits, and exponents far beyond any range.
      "184467440737095516151", "18446744073709551616.5e-1",
      "123456789012345678901234567890123456789e-30",
      "1e99999999999999999999999", "1e-99999999999999999999999", "0.1e4933",
      "1e-4952",
      // The text rules of the stream: CRs vanish, Ctrl-Z ends the input.
      "1\r2\r.\r5",
      // A byte-order mark at the start is not delivered (a fuzzer finding:
      // the reference used to read it as text).
      "\xEF\xBB\xBF"
      "23.5",
      "\xEF\xBB\xBF"
      "\xEF\xBB\xBF"
      "1",
      "12\x1A"
      "34",
      "\x1A"
      "5"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(actualReading(text), referenceReading(text));
  }
}

// Texts of many digits and exponents around the range of floats, with now
// and then a sign, a point, blanks before and a stray character after.
std::string randomNumberText(std::mt19937_64& random) {
  std::string text;
  if (random() % 8 == 0) text += " ";
  if (random() % 4 == 0) text += random() % 2 == 0 ? "-" : "+";
  const auto digits = static_cast<int>(random() % 30);
  const auto point = static_cast<int>(random() % (digits + 2));
  for (int i = 0; i < digits; ++i) {
    if (i == point) text += '.';
    text += static_cast<char>('0' + random() % 10);
  }
  if (random() % 2 == 0) {
    text += random() % 2 == 0 ? "e" : "E";
    if (random() % 2 == 0) text += random() % 2 == 0 ? "-" : "+";
    text +=
        std::to_string(random() % 4 == 0 ? random() % 6000 : random() % 100);
  }
  if (random() % 8 == 0) text += "x";
  return text;
}

TEST_F(ReaderReferenceTest, RandomTexts) {
  std::mt19937_64 random(0x7E57'2026);
  for (int i = 0; i < 300'000; ++i) {
    const std::string text = randomNumberText(random);
    ASSERT_EQ(actualReading(text), referenceReading(text)) << text;
  }
}

}  // namespace
}  // namespace vorelta
