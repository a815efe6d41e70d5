// SPDX-License-Identifier: MIT
#ifndef VORELTA_CHECKS_RECORD_PROBLEM_H_
#define VORELTA_CHECKS_RECORD_PROBLEM_H_

#include <cstdint>
#include <functional>
#include <string>

namespace vorelta {

/// A place in a text file: lines and columns count from 1.
struct TextLocation {
  long line = 1;
  long column = 1;
};

/// What can be wrong with a record while it converts all the same.
enum class ProblemKind {
  kNotANumber,        // a value that does not read: the field keeps its old one
  kInputEnded,        // the input ends before the field's value
  kNoEqualsSign,      // 255 characters without an "="; read on from there
  kHeaderPassedOver,  // a line beginning with "[" taken for values
  kOddPolarity,       // a polarity character other than "+" or "-"
  kLimited,           // beyond single precision: the largest finite single
  kBecameZero,        // a non-zero value too small for single precision
  kDecimalComma,      // "3,5": read as 3, the comma stops the number
  kLineTotal,         // the horizontal counts do not add up to the line
  kRecordCheck,       // a check of the converted record, worded in `text`
};

/// One problem of a record, with what is needed to tell the user about it.
/// Made only when something is wrong, so its strings cost a clean file
/// nothing.
struct RecordProblem {
  ProblemKind kind = ProblemKind::kNotANumber;
  TextLocation where;    // column 0: the whole line
  int equalsSign = 0;    // 1-18: the "=" whose value is concerned
  const char* field{};   // what that value fills ("H_BPORCH"), or nullptr
  std::string label;     // the text in front of that "=", as written
  std::string text;      // the text met
  float value = 0;       // the value the field kept or got
  int64_t counted = 0;   // kLineTotal: H_DISP + H_FPORCH + H_SYNC + H_BPORCH
  int64_t expected = 0;  // kLineTotal: the line period times the pixel clock
  bool firstRecord = false;  // no record before: a value kept is the first 0
};

/// Told of each problem as it is met.
using ProblemHandler = std::function<void(const RecordProblem&)>;

}  // namespace vorelta

#endif  // VORELTA_CHECKS_RECORD_PROBLEM_H_
