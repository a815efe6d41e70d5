// SPDX-License-Identifier: MIT
#include "mon/reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace vorelta {
namespace {

using Result = std::variant<MonitorRecord, MonitorProblem>;

std::vector<Result> readAll(const std::string& text) {
  InputStream in = InputStream::fromText(text);
  MonitorReader reader(in);
  std::vector<Result> results;
  while (std::optional<Result> next = reader.next()) results.push_back(*next);
  return results;
}

const char* const kVgaLf =
    "[640x480]\n"
    "PIXEL_CLK  = 25175\n"
    "H_DISP     = 640\n"
    "H_FPORCH   = 16\n"
    "H_SYNC     = 96\n"
    "H_BPORCH   = 48\n"
    "H_SYNC_POL = 0\n"
    "V_DISP     = 480\n"
    "V_FPORCH   = 10\n"
    "V_SYNC     = 2\n"
    "V_BPORCH   = 33\n"
    "V_SYNC_POL = 1\n"
    "INTERLACE_ENABLE = 0.5\n";

void expectVga(const Result& result) {
  ASSERT_TRUE(std::holds_alternative<MonitorRecord>(result))
      << std::get<MonitorProblem>(result).message;
  const MonitorRecord& record = std::get<MonitorRecord>(result);
  const ModeRecord& mode = record.mode;
  EXPECT_STREQ(mode.header.data(), "[640x480]");
  EXPECT_EQ(mode.pixelClockKHz, 25175);
  EXPECT_EQ(mode.hDisp, 640);
  EXPECT_EQ(mode.hFrontPorch, 16);
  EXPECT_EQ(mode.hSync, 96);
  EXPECT_EQ(mode.hBackPorch, 48);
  EXPECT_EQ(mode.hSyncPolarity, 0.0f);
  EXPECT_EQ(mode.vDisp, 480);
  EXPECT_EQ(mode.vFrontPorch, 10);
  EXPECT_EQ(mode.vSync, 2);
  EXPECT_EQ(mode.vBackPorch, 33);
  EXPECT_EQ(mode.vSyncPolarity, 1.0f);
  EXPECT_EQ(mode.interlace, 0.5f);
  EXPECT_EQ(record.interlaceText, "0.5");
}

TEST(ModeReaderTest, LayoutsReadAlike) {
  std::string crlf;
  for (const char* c = kVgaLf; *c != '\0'; ++c) {
    crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
  }
  // Keys in another order, blanks and tabs around "=" as they come.
  const std::string shuffled =
      "[640x480]\n"
      "INTERLACE_ENABLE=0.5\n"
      "\tV_SYNC_POL\t=\t1 \n"
      "V_BPORCH = 33\nV_SYNC = 2\nV_FPORCH = 10\nV_DISP = 480\n"
      "H_SYNC_POL = 0\nH_BPORCH = 48\nH_SYNC = 96\nH_FPORCH = 16\n"
      "H_DISP   =640\nPIXEL_CLK= 25175\n";
  for (const std::string& text : {std::string(kVgaLf), crlf, shuffled}) {
    SCOPED_TRACE(text);
    std::vector<Result> results = readAll(text);
    ASSERT_EQ(results.size(), 1u);
    expectVga(results[0]);
  }
}

TEST(ModeReaderTest, RecordsEndAtAnEmptyLineOrTheNextHeader) {
  const std::string vga = kVgaLf;
  std::vector<Result> results =
      readAll("; a comment before the first record\n" + vga + "\n" +
              "this line belongs to no record\n" + vga + "  \n" + vga + vga);
  ASSERT_EQ(results.size(), 4u);
  for (const Result& result : results) expectVga(result);
  EXPECT_EQ(std::get<MonitorRecord>(results[0]).headerLine, 2);
  EXPECT_EQ(std::get<MonitorRecord>(results[1]).headerLine, 17);
  EXPECT_EQ(std::get<MonitorRecord>(results[0]).keyLines[kInterlaceKey], 14);
}

TEST(ModeReaderTest, TheFirstProblemOfARecordIsReported) {
  struct Case {
    const char* from;  // a line of the record, changed
    std::string to;
    long line;
    long column;
    const char* message;
  };
  const Case cases[] = {
      {"H_SYNC     = 96\n", "", 1, 0, "record has no H_SYNC line"},
      {"H_SYNC     = 96\n", "H_SYNC = 96\nH_SYNC = 96\n", 6, 1,
       "H_SYNC given twice"},
      {"H_SYNC     = 96\n", "  H_TOTAL = 800\n", 5, 3, "unknown key 'H_TOTAL'"},
      {"H_SYNC     = 96\n", "H_SYNC 96\n", 5, 1, "expected KEY = value"},
      {"= 96\n", "= 9 6\n", 5, 14, "H_SYNC is not a whole number"},
      {"= 96\n", "= +96\n", 5, 14, "H_SYNC is not a whole number"},
      {"= 96\n", "= 96.0\n", 5, 14, "H_SYNC is not a whole number"},
      {"H_SYNC_POL = 0", "H_SYNC_POL = -", 7, 14,
       "H_SYNC_POL is not 0, 1 or ?"},
      {"= 0.5", "= .5", 13, 20, "INTERLACE_ENABLE is not a fixed-point number"},
      {"= 0.5", "= 5.", 13, 20, "INTERLACE_ENABLE is not a fixed-point number"},
      {"= 0.5", "= 1e3", 13, 20,
       "INTERLACE_ENABLE is not a fixed-point number"},
      {"[640x480]", "[" + std::string(79, 'x'), 1, 80,
       "header longer than 79 characters"},
      {"[640x480]", "[" + std::string(1000, 'x'), 1, 80,
       "header longer than 79 characters"},
      {"[640x480]", std::string("[640\0x480]", 10), 1, 5,
       "the header holds a NUL, where it would end when converted back: "
       "\"[640\""},
      {"= 96\n", "= 096\n", 5, 14, "H_SYNC = 096 would come back as 96"},
      {"= 96\n", "= -0\n", 5, 14, "H_SYNC = -0 would come back as 0"},
      {"= 96\n", "= " + std::string(300, '9') + "\n", 5, 256,
       "line longer than 255 characters"},
      {"H_SYNC     = 96\n", "H_SYNC " + std::string(1 << 20, '=') + "\n", 5,
       256, "line longer than 255 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = kVgaLf;
    text.replace(text.find(c.from), std::strlen(c.from), c.to);
    // The record after it is read as it stands.
    std::vector<Result> results = readAll(text + "\n" + kVgaLf);
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<MonitorProblem>(results[0]));
    const MonitorProblem& problem = std::get<MonitorProblem>(results[0]);
    EXPECT_EQ(problem.line, c.line);
    EXPECT_EQ(problem.column, c.column);
    EXPECT_EQ(problem.message, c.message);
    expectVga(results[1]);
  }
}

TEST(ModeReaderTest, BlanksBeyondTheLongestLineArePassedOver) {
  std::string text = kVgaLf;
  text.replace(text.find("= 640"), 5, "= 640" + std::string(1000, ' '));
  // A blank line of any length still ends the record.
  std::vector<Result> results =
      readAll(text + std::string(1000, '\t') + "\n" + kVgaLf);
  ASSERT_EQ(results.size(), 2u);
  expectVga(results[0]);
  expectVga(results[1]);
}

// The message quotes the number as the file has it, cut short.
TEST(ModeReaderTest, CountsBeyondSixtyFourBitsAreRefusedAsWritten) {
  std::string text = kVgaLf;
  text.replace(text.find("= 640"), 5, "= -99999999999999999999999999");
  std::vector<Result> results = readAll(text);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<MonitorProblem>(results[0]));
  EXPECT_EQ(std::get<MonitorProblem>(results[0]).message,
            "H_DISP '-99999999999999999999999...' lies beyond every count");
}

}  // namespace
}  // namespace vorelta
