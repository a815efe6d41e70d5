// SPDX-License-Identifier: MIT
#include "checks/record_warning.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace vorelta {
namespace {

constexpr int kLastEqualsSign = 18;
constexpr int kRoundedCounts = 4;

// The parts one after the other. Appending keeps g++ 12 from a false
// warning about overlapping copies that chains of operator+ give at -O3.
template <typename... Parts>
std::string concat(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  return text;
}

// Characters a text may hold that show as nothing, or as a blank: from a
// PDF, a word processor or an editor that saved a byte-order mark.
struct Invisible {
  std::string_view bytes;  // in UTF-8
  const char* name;
};
constexpr Invisible kInvisibles[] = {
    {"\xC2\xA0", "U+00A0, a no-break space"},
    {"\xC2\xAD", "U+00AD, a soft hyphen"},
    {"\xE2\x80\x87", "U+2007, a figure space"},
    {"\xE2\x80\x89", "U+2009, a thin space"},
    {"\xE2\x80\x8B", "U+200B, a zero-width space"},
    {"\xE2\x80\xAF", "U+202F, a narrow no-break space"},
    {"\xEF\xBB\xBF", "U+FEFF, a byte-order mark"},
};

// The text in quotes, and the invisible character it holds, named.
std::string quoted(std::string_view text) {
  std::string result = concat("\"", text, "\"");
  for (const Invisible& invisible : kInvisibles) {
    if (text.find(invisible.bytes) != std::string_view::npos) {
      return concat(result, " (with ", invisible.name, ")");
    }
  }
  return result;
}

// The shortest text that reads back as `value`, the same on every platform.
std::string shortest(float value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string equalsSignNumber(const RecordProblem& problem) {
  return concat("\"=\" no. ", std::to_string(problem.equalsSign));
}

// The value a problem is about: by its label where the line has one.
std::string valueNamed(const RecordProblem& problem) {
  if (!problem.label.empty()) return concat(quoted(problem.label), " value");
  return concat("the value after ", equalsSignNumber(problem));
}

// In the first record there is no record before: what is kept is 0.
std::string keptFromBefore(const RecordProblem& problem) {
  std::string text =
      concat(problem.field, " (after ", equalsSignNumber(problem), ")");
  text += problem.firstRecord ? std::string(" stays 0")
                              : concat(" keeps the previous record's value, ",
                                       shortest(problem.value));
  if (problem.equalsSign < kLastEqualsSign) {
    text += ", and so does every value after it";
  }
  return text;
}

std::string inputEnded(const RecordProblem& problem) {
  const std::string start =
      concat("the input ends inside the record; ", problem.field);
  if (problem.equalsSign < kLastEqualsSign) {
    return start + (problem.firstRecord
                        ? " and every value after it stay 0"
                        : " and every value after it keep the previous "
                          "record's values");
  }
  return start + (problem.firstRecord ? " stays 0"
                                      : " keeps the previous record's value");
}

// "1e39,5" has no decimal comma to mend: its digits before the comma end
// in an exponent.
bool hasExponent(std::string_view text) {
  return text.substr(0, text.find(',')).find_first_of("eE") !=
         std::string_view::npos;
}

std::string noEqualsSign(const RecordProblem& problem) {
  const char* const start = "no \"=\" within 255 characters; ";
  if (problem.field == nullptr) {
    return concat(start, "the count goes on as if ", equalsSignNumber(problem),
                  " stood here");
  }
  return concat(start, problem.field, " is read from here (",
                quoted(problem.text), ") as if ", equalsSignNumber(problem),
                " stood before it");
}

// The quoted text is cut short after some characters, perhaps before the
// comma.
std::string withPoint(std::string text) {
  if (size_t comma = text.find(','); comma != std::string::npos) {
    text[comma] = '.';
  }
  return text;
}

std::string lineTotal(const RecordProblem& problem) {
  std::string text = concat("H_DISP + H_FPORCH + H_SYNC + H_BPORCH = ",
                            std::to_string(problem.counted),
                            " pixels, but the line period gives ",
                            std::to_string(problem.expected));
  // Times printed with too few decimals put each count a pixel or so off:
  // a few pixels, or a small part of the line.
  int64_t gap = problem.counted - problem.expected;
  int64_t size = gap < 0 ? -gap : gap;
  int64_t line = problem.expected < 0 ? -problem.expected : problem.expected;
  if (size <= kRoundedCounts || size <= line / 100) {
    return text +
           "; a count is off by rounding: give the times with more decimals";
  }
  return text + "; the times do not add up to the line period";
}

}  // namespace

std::string describeProblem(const RecordProblem& problem) {
  switch (problem.kind) {
    case ProblemKind::kNotANumber:
      return concat(valueNamed(problem), " is not a number (",
                    quoted(problem.text), "); ", keptFromBefore(problem));
    case ProblemKind::kInputEnded:
      return inputEnded(problem);
    case ProblemKind::kNoEqualsSign:
      return noEqualsSign(problem);
    case ProblemKind::kHeaderPassedOver:
      return concat(quoted(problem.text),
                    " is read as values of the record before it: an \"=\" is "
                    "probably missing above this line, and this record is not "
                    "converted");
    case ProblemKind::kOddPolarity:
      return concat(valueNamed(problem), " ", quoted(problem.text),
                    " is not \"+\" or \"-\"; ", problem.field, " is \"?\"");
    case ProblemKind::kLimited:
      return concat(valueNamed(problem), " ", problem.text,
                    " is beyond single precision; ", problem.field,
                    " gets the largest single, ", shortest(problem.value));
    case ProblemKind::kBecameZero:
      return concat(valueNamed(problem), " ", problem.text,
                    " is too small for single precision; ", problem.field,
                    " gets 0");
    case ProblemKind::kDecimalComma:
      if (hasExponent(problem.text)) {
        return concat(valueNamed(problem), " ", quoted(problem.text),
                      " has a comma after its exponent and reads as ",
                      shortest(problem.value));
      }
      return concat(valueNamed(problem), " ", quoted(problem.text),
                    " has a decimal comma and reads as ",
                    shortest(problem.value), "; write ",
                    quoted(withPoint(problem.text)));
    case ProblemKind::kLineTotal:
      return lineTotal(problem);
    case ProblemKind::kRecordCheck:
      return problem.text;
  }
  return {};
}

}  // namespace vorelta
