// SPDX-License-Identifier: MIT
#include "timing/decimal_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "timing/arithmetic.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

TEST(DecimalSearchTest, FixedText) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {31.46875, 3, "31.469"},
      {0.0625, 3, "0.062"},  // a tie goes to even
      {0.0635, 3, "0.064"},  // not a tie: the double lies above 0.0635
      {-3.8125, 3, "-3.812"},
      {-0.0001, 3, "0.000"},  // a zero without its sign
      {-0.0, 3, "0.000"},
      {1152921504606846976.0, 3, "1152921504606846976.000"},
      {0x1p-14, 20, "0.00006103515625000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fixedText(c.value, c.decimals), c.text);
  }
}

// What gives `count` pixels back at the clock that `clockText` reads as.
Acceptance givesPixels(int64_t count, float clock) {
  return [=](float time) { return horizontalCount(time, clock) == count; };
}

TEST(DecimalSearchTest, ThreeDecimalsOrTheFewestThatGiveTheCountBack) {
  struct Case {
    const char* clock;  // MHz
    int64_t pixels;
    const char* text;  // empty: none gives the count back
  };
  const Case cases[] = {
      {"25.175", 96, "3.813"},            // three do
      {"25.175", 0, "0.000"},             // a zero count
      {"25.175", -48, "-1.907"},          // negative counts too
      {"16000", 1, "0.00006"},            // 0.0001 would give 2 pixels
      {"600", 1, "0.002"},                // 1.2 pixels round to 1
      {"189.022", 7541528, "39897.617"},  // the nearest single gives 7541527
      {"25.175", 16777215, ""},           // the products skip over the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clock) + " MHz, " + std::to_string(c.pixels));
    const float clock = readBack(c.clock);
    std::optional<std::string> text = decimalTextFor(
        static_cast<double>(c.pixels) / clock, givesPixels(c.pixels, clock));
    EXPECT_EQ(text.value_or(""), c.text);
  }
}

TEST(DecimalSearchTest, FallsBackOnTheNearestAcceptedSingle) {
  const float clock = readBack("189.022");
  const double exact = 7541528 / static_cast<double>(clock);
  const Acceptance accepts = givesPixels(7541528, clock);
  ASSERT_FALSE(accepts(static_cast<float>(exact)));
  std::optional<std::string> text = decimalTextFor(exact, accepts);
  ASSERT_TRUE(text);
  EXPECT_TRUE(accepts(readBack(*text)));
}

}  // namespace
}  // namespace vorelta
