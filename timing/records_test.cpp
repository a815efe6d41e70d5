// SPDX-License-Identifier: MIT
#include "timing/records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::bitsOf;

TEST(RecordsTest, NewTimingRecordIsAllZero) {
  TimingRecord record;
  EXPECT_EQ(std::strlen(record.header.data()), 0u);
  EXPECT_EQ(record.polarityChar, '\0');
  for (float field :
       {record.pixelClockMHz, record.linePeriodUs, record.hDisplayUs,
        record.hFrontPorchUs, record.hSyncUs, record.hBackPorchUs,
        record.hSyncPolarity, record.vDisplayUs, record.vFrontPorchUs,
        record.vSyncUs, record.vBackPorchUs, record.vSyncPolarity,
        record.interlace}) {
    EXPECT_EQ(bitsOf(field), 0u);  // +0.0, not -0.0
  }
}

TEST(RecordsTest, PolarityFromCharGivesExactBitPatterns) {
  struct Case {
    unsigned char c;
    uint32_t bits;
  };
  const Case cases[] = {
      {'-', 0x00000000},  {'+', 0x3F800000}, {'p', 0xBF800000},
      {'1', 0xBF800000},  {'0', 0xBF800000}, {' ', 0xBF800000},
      {'\0', 0xBF800000}, {'(', 0xBF800000}, {0xAD, 0xBF800000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(bitsOf(polarityFromChar(c.c)), c.bits);
  }
}

}  // namespace
}  // namespace vorelta
