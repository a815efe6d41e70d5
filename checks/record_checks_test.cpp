// SPDX-License-Identifier: MIT
#include "checks/record_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/record_warning.h"
#include "tests/support/test_support.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

using vorelta_test::hex;
using vorelta_test::piecesOf;

std::string vgaRecord() {
  return vorelta_test::recordText(
      "[640x480]", vorelta_test::with(vorelta_test::kVgaValues, 17, "+"));
}

// Every record of `in` read as the driver walks them, with `checks`
// watching when given; returns what the reading left and what was told.
struct Reading {
  std::string state;
  std::vector<ProblemKind> kinds;
  std::string told;  // each problem: place, then its wording
};

Reading readAll(InputStream in, bool watched) {
  Reading reading;
  const ProblemHandler note = [&](const RecordProblem& p) {
    reading.kinds.push_back(p.kind);
    reading.told += std::to_string(p.where.line) + ":" +
                    std::to_string(p.where.column) + ": " + describeProblem(p) +
                    "\n";
  };
  std::optional<RecordChecks> checks;
  if (watched) checks.emplace(in, note);
  TimingRecord r;
  r.hDisplayUs = 42;
  while (in.good()) {
    if (in.peek() != '[') {
      skipThrough(in, '\n');
      continue;
    }
    if (checks) {
      readTimingRecord(in, r, *checks);
    } else {
      readTimingRecord(in, r);
    }
    reading.state += std::string(r.header.data()) + '|' + r.polarityChar;
    for (float f : {r.pixelClockMHz, r.linePeriodUs, r.hDisplayUs,
                    r.hFrontPorchUs, r.hSyncUs, r.hBackPorchUs, r.hSyncPolarity,
                    r.vDisplayUs, r.vFrontPorchUs, r.vSyncUs, r.vBackPorchUs,
                    r.vSyncPolarity, r.interlace}) {
      reading.state += '|' + hex(f);
    }
    reading.state += '\n';
  }
  if (checks) checks->finish();
  reading.state +=
      std::to_string(in.endOfInput()) + std::to_string(in.readFailed());
  return reading;
}

struct Case {
  const char* what;
  std::string text;
  std::vector<ProblemKind> told;
};

std::vector<Case> cases() {
  using Kind = ProblemKind;
  const std::string vga = vgaRecord();
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = vga;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  return {
      {"a clean record", vga + vga, {}},
      {"a word", replaced("0.636", "none"), {Kind::kNotANumber}},
      {"a sign alone at the end",
       vga.substr(0, vga.find("0.636")) + "-",
       {Kind::kInputEnded}},
      {"the end after the header", "[A]\n", {Kind::kInputEnded}},
      {"the end without the last line feed", vga.substr(0, vga.size() - 1), {}},
      {"a header taken for values",
       replaced("Interlace =", "Interlace") + vga,
       {Kind::kHeaderPassedOver}},
      {"a header right after a header",
       "[A]\n" + vga,
       {Kind::kHeaderPassedOver}},
      {"no = in 255 characters",
       replaced("= 3.813", std::string(300, ' ')),
       {Kind::kNoEqualsSign, Kind::kNotANumber}},
      {"polarities", replaced("= -", "= negative"), {Kind::kOddPolarity}},
      {"limited and zero",
       replaced("25.422", "1e39").replace(vga.find("6.356"), 5, "1e-50"),
       {Kind::kLimited}},  // the passed-over value is never read
      {"too small", replaced("0.636", "1e-50"), {Kind::kBecameZero}},
      {"decimal comma", replaced("25.175", "25,175"), {Kind::kDecimalComma}},
      {"a comma that ends a number", replaced("25.175", "25, 175"), {}},
      {"carriage returns",
       replaced("0.636", "\r0,\r636\r\r"),
       {Kind::kDecimalComma}},
      {"a long number",
       replaced("0.636", std::string("0.").append(20000, '0').append("1")),
       {Kind::kBecameZero}},
      {"a long word",
       replaced("0.636", std::string(20000, 'x')),
       {Kind::kNotANumber}},
      {"long white space",
       replaced("= 0.636", std::string("=").append(90000, ' ').append("x")),
       {Kind::kNotANumber}},
      {"a long header passed over",
       replaced("Interlace =", "Interlace") +
           std::string("[").append(100, 'h').append("\n") + vga,
       {Kind::kHeaderPassedOver, Kind::kHeaderPassedOver}},
  };
}

// Watching changes nothing of the reading; each problem is told once, in
// the order of the text.
TEST(RecordChecksTest, ProblemsAreToldWithoutChangingTheReading) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    Reading watched = readAll(InputStream::fromText(c.text), true);
    EXPECT_EQ(watched.state,
              readAll(InputStream::fromText(c.text), false).state);
    EXPECT_EQ(watched.kinds, c.told);
  }
}

// The places, quotes and labels are the same however the reads cut the
// text, and the reading too.
TEST(RecordChecksTest, ProblemsAreTheSameWhateverTheReads) {
  const std::vector<std::vector<size_t>> reads = {{1},  {2},       {5},
                                                  {64}, {3, 1, 7}, {65536 - 7}};
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const Reading whole = readAll(InputStream::fromText(c.text), true);
    for (const std::vector<size_t>& sizes : reads) {
      SCOPED_TRACE(sizes.front());
      const Reading pieces =
          readAll(InputStream::fromSource(piecesOf(c.text, sizes)), true);
      EXPECT_EQ(pieces.told, whole.told);
      EXPECT_EQ(pieces.state, whole.state);
    }
  }
}

TEST(RecordChecksTest, WhatIsToldOfAValue) {
  const std::string text =
      std::string(70000, 'x') + "\n[A]\n\r\nlabel\t = \r\n 1,\r5 MHz\n";
  std::vector<RecordProblem> told;
  const ProblemHandler note = [&](const RecordProblem& p) {
    told.push_back(p);
  };
  for (size_t size : {1, 1000, 100000}) {
    told.clear();
    InputStream in = InputStream::fromSource(piecesOf(text, {size}));
    RecordChecks checks(in, note);
    while (in.peek() != '[') skipThrough(in, '\n');
    TimingRecord record;
    readTimingRecord(in, record, checks);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0].kind, ProblemKind::kDecimalComma);
    EXPECT_EQ(told[0].where.line, 5);
    EXPECT_EQ(told[0].where.column, 2);
    EXPECT_EQ(told[0].label, "label");
    EXPECT_EQ(told[0].text, "1,5");
    EXPECT_EQ(told[0].equalsSign, 1);
  }
}

}  // namespace
}  // namespace vorelta
