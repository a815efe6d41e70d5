// SPDX-License-Identifier: MIT
#include "checks/record_warning.h"

#include <gtest/gtest.h>

#include <string>

namespace vorelta {
namespace {

// Compares the full text that describeProblem gives with the expected wording, one table row for
// each problem. Two helpers build the rows: this one for problems tied to a place in the record,
// lineTotal for a line whose pixel counts disagree with its period. Arguments left out keep empty
// or zero values, and these matter: in the kNotANumber rows an empty label makes the wording fall
// back to the number of the "=". The strings are matched whole, so a change of wording in
// describeProblem needs the same change here.
RecordProblem problem(ProblemKind kind, int equalsSign, const char* field,
                      std::string label = {}, std::string text = {},
                      float value = 0) {
  RecordProblem p;
  p.kind = kind;
  p.equalsSign = equalsSign;
  // May be null: the kNoEqualsSign row for "=" no. 6 passes nullptr, and its wording then names no
  // field.
  p.field = field;
  p.label = std::move(label);
  p.text = std::move(text);
  p.value = value;
  return p;
}

// Sets just the kind and the two totals, as this wording uses neither a label nor an "=" number.
// The order of the arguments matters: the counted sum comes first, then what the line period
// gives.
RecordProblem lineTotal(int64_t counted, int64_t expected) {
  RecordProblem p;
  p.kind = ProblemKind::kLineTotal;
  p.counted = counted;
  p.expected = expected;
  return p;
}

// Each problem's wording: the value by its label, or by its "=" where it
// has none; what the record got; and, where it helps, what to write.
TEST(RecordWarningTest, WordsEachProblem) {
  using Kind = ProblemKind;
  struct Case {
    RecordProblem problem;
    const char* text;
  };
  // The lineTotal rows turn on the gap relative to the line. 2164 against 2159 is 5 pixels off,
  // under 1% of the line (about 21), so rounding is blamed; 800 against 504 is 296 off, far over
  // 1% (about 5), so the times themselves are.
  const Case cases[] = {
      {problem(Kind::kNotANumber, 9, "H_BPORCH", "H back porch", "~1.907",
               1.907f),
       "\"H back porch\" value is not a number (\"~1.907\"); H_BPORCH (after "
       "\"=\" no. 9) keeps the previous record's value, 1.907, and so does "
       "every value after it"},
      {problem(Kind::kNotANumber, 18, "INTERLACE_ENABLE", "", "-x", 0),
       "the value after \"=\" no. 18 is not a number (\"-x\"); "
       "INTERLACE_ENABLE (after \"=\" no. 18) keeps the previous record's "
       "value, 0"},
      {problem(Kind::kInputEnded, 7, "H_FPORCH"),
       "the input ends inside the record; H_FPORCH and every value after it "
       "keep the previous record's values"},
      {problem(Kind::kInputEnded, 18, "INTERLACE_ENABLE"),
       "the input ends inside the record; INTERLACE_ENABLE keeps the "
       "previous record's value"},
      {problem(Kind::kNoEqualsSign, 6, nullptr),
       "no \"=\" within 255 characters; the count goes on as if \"=\" no. 6 "
       "stood here"},
      {problem(Kind::kNoEqualsSign, 5, "H_DISP", "", "7.5"),
       "no \"=\" within 255 characters; H_DISP is read from here (\"7.5\") "
       "as if \"=\" no. 5 stood before it"},
      {problem(Kind::kHeaderPassedOver, 18, "INTERLACE_ENABLE", "", "[B]"),
       "\"[B]\" is read as values of the record before it: an \"=\" is "
       "probably missing above this line, and this record is not "
       "converted"},
      {problem(Kind::kOddPolarity, 10, "H_SYNC_POL", "H polarity", "negative"),
       "\"H polarity\" value \"negative\" is not \"+\" or \"-\"; H_SYNC_POL "
       "is \"?\""},
      {problem(Kind::kLimited, 18, "INTERLACE_ENABLE", "Interlace", "1e39",
               3.4028235e38f),
       "\"Interlace\" value 1e39 is beyond single precision; "
       "INTERLACE_ENABLE gets the largest single, 3.4028235e+38"},
      {problem(Kind::kBecameZero, 15, "V_SYNC", "", "1e-50"),
       "the value after \"=\" no. 15 1e-50 is too small for single "
       "precision; V_SYNC gets 0"},
      {problem(Kind::kDecimalComma, 1, "the pixel clock", "Pixel clock",
               "25,175", 25),
       "\"Pixel clock\" value \"25,175\" has a decimal comma and reads as 25; "
       "write \"25.175\""},
      {lineTotal(2164, 2159),
       "H_DISP + H_FPORCH + H_SYNC + H_BPORCH = 2164 pixels, but the line "
       "period gives 2159; a count is off by rounding: give the times with "
       "more decimals"},
      {lineTotal(800, 504),
       "H_DISP + H_FPORCH + H_SYNC + H_BPORCH = 800 pixels, but the line "
       "period gives 504; the times do not add up to the line period"},
      // A gap of 1% of the line is still rounding; beyond it, not.
      {lineTotal(10100, 10000),
       "H_DISP + H_FPORCH + H_SYNC + H_BPORCH = 10100 pixels, but the line "
       "period gives 10000; a count is off by rounding: give the times with "
       "more decimals"},
      {lineTotal(10101, 10000),
       "H_DISP + H_FPORCH + H_SYNC + H_BPORCH = 10101 pixels, but the line "
       "period gives 10000; the times do not add up to the line period"},
  };
  for (const Case& c : cases) {
    // The left side is a std::string, so this compares characters, not pointers. A mismatch does
    // not end the loop, and the printed strings show which row failed.
    EXPECT_EQ(describeProblem(c.problem), c.text);
  }
}

}  // namespace
}  // namespace vorelta
