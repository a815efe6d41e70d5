// SPDX-License-Identifier: MIT
// Whole-program tests of the warnings: each faulty record in a small file,
// the exact warning lines, standard output byte for byte the same as with
// the warnings silenced, and the exit status with and without --strict.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/run_program.h"

namespace vorelta_test {
namespace {

// A record in the layout of a monitor manual: the labels end in column 19,
// so every value starts in column 22. Line 1 is the header.
const std::vector<std::string> kRecordLines = {
    "Pixel clock (MHz)  = 25.175",  // line 2, "=" no. 1
    "H frequency (kHz)  = 31.469",  "V frequency (Hz)   = 59.94",
    "Line period (us)   = 31.778",  "H display (us)     = 25.422",
    "H blanking (us)    = 6.356",   "H front porch (us) = 0.636",
    "H sync (us)        = 3.813",   "H back porch (us)  = 1.907",  // line 10
    "H polarity         = -",       "V total (lines)    = 525",
    "V display (us)     = 15253.4", "V blanking (us)    = 1430",
    "V front porch (us) = 317.78",  "V sync (us)        = 63.556",
    "V back porch (us)  = 1048.67", "V polarity         = -",
    "Interlace          = 0",  // line 19, "=" no. 18
};

// A record whose line `line` (2-19) is replaced by `text`, or complete.
std::string record(const std::string& header, int line = 0,
                   const std::string& text = "") {
  std::string result = header + "\n";
  for (size_t i = 0; i < kRecordLines.size(); ++i) {
    result += (static_cast<int>(i) + 2 == line ? text : kRecordLines[i]);
    result += "\n";
  }
  return result;
}

// A clean record, an empty line, then a record with line `line` of the
// file (22-39) replaced by `text`: its header is line 21.
std::string afterACleanOne(int line, const std::string& text) {
  return record("[A]") + "\n" + record("[B]", line - 20, text);
}

struct Runs {
  RunResult plain;
  RunResult quiet;
  RunResult strict;
};

Runs runAll(const std::string& input) {
  ScopedTempDir dir;
  dir.write("modes.txt", input);
  return {runProgram(dir.path(), {"modes.txt"}),
          runProgram(dir.path(), {"-q", "modes.txt"}),
          runProgram(dir.path(), {"--strict", "modes.txt"})};
}

struct Case {
  const char* what;
  std::string input;
  std::string warnings;  // the lines after the progress line
};

// Each faulty record of a file modes.txt, and the warnings about it.
std::vector<Case> faultyRecords() {
  const std::string w = "modes.txt:";
  return {
      {"a value that is not a number",
       afterACleanOne(30, kRecordLines[8].substr(0, 21) + "~1.907"),
       w + "30:22: warning: \"H back porch (us)\" value is not a number "
           "(\"~1.907\"); H_BPORCH (after \"=\" no. 9) keeps the previous "
           "record's value, 1.907, and so does every value after it\n"},
      {"a sign alone, then a word",
       afterACleanOne(39, "Interlace          = -x"),
       w + "39:22: warning: \"Interlace\" value is not a number (\"-x\"); "
           "INTERLACE_ENABLE (after \"=\" no. 18) keeps the previous "
           "record's value, 0\n"},
      {"the value on the line after its \"=\", without a label",
       afterACleanOne(22, "=\n  MHz"),
       w + "23:3: warning: the value after \"=\" no. 1 is not a number "
           "(\"MHz\"); the pixel clock (after \"=\" no. 1) keeps the "
           "previous record's value, 25.175, and so does every value after "
           "it\n"},
      {"the input ends inside a record",
       record("[A]") + "\n" + record("[B]").substr(0, 150),
       w + "27:8: warning: the input ends inside the record; H_FPORCH and "
           "every value after it keep the previous record's values\n"},
      {"the input ends right after the header", record("[A]") + "[B]\n",
       w + "21:1: warning: the input ends inside the record; the pixel "
           "clock and every value after it keep the previous record's "
           "values\n"},
      {"255 characters without an \"=\"",
       afterACleanOne(27, std::string(300, '.')),
       w + "27:255: warning: no \"=\" within 255 characters; the count goes "
           "on as if \"=\" no. 6 stood here\n"},
      {"a header taken for values",
       record("[A]", 19, "Interlace            0") + record("[B]"),
       w + "20: warning: \"[B]\" is read as values of the record before it: "
           "an \"=\" is missing there, and this record is not converted\n"},
      // The polarity is read from the next line; the interlace value from
      // the next record, whose header the skip passes over.
      {"a missing \"=\" near the end, two warnings in the order of the text",
       record("[A]", 18, "V polarity         -") + record("[B]"),
       w +
           "19:22: warning: \"Interlace\" value \"0\" is not \"+\" or \"-\"; "
           "V_SYNC_POL is \"?\"\n" +
           w +
           "20: warning: \"[B]\" is read as values of the record before "
           "it: an \"=\" is missing there, and this record is not "
           "converted\n"},
      {"a polarity that is not a sign",
       afterACleanOne(31, "H polarity         = negative"),
       w + "31:22: warning: \"H polarity\" value \"negative\" is not \"+\" or "
           "\"-\"; H_SYNC_POL is \"?\"\n"},
      {"control characters from the file are not sent to the terminal",
       afterACleanOne(31, "H polarity         = \033[2J"),
       w + "31:22: warning: \"H polarity\" value \"?[2J\" is not \"+\" or "
           "\"-\"; H_SYNC_POL is \"?\"\n"},
      {"a value beyond single precision",
       afterACleanOne(39, "Interlace          = 1e39"),
       w + "39:22: warning: \"Interlace\" value 1e39 is beyond single "
           "precision; INTERLACE_ENABLE gets the largest single, "
           "3.4028235e+38\n"},
      {"a value too small for single precision",
       afterACleanOne(36, "V sync (us)        = 1e-50"),
       w + "36:22: warning: \"V sync (us)\" value 1e-50 is too small for "
           "single precision; V_SYNC gets 0\n"},
      {"a decimal comma", afterACleanOne(22, "Pixel clock (MHz)  = 25,175"),
       w + "22:22: warning: \"Pixel clock (MHz)\" value \"25,175\" has a "
           "decimal comma and reads as 25; write \"25.175\"\n"},
      // Times from a manual that prints two decimals: 9.88 * 162 gives
      // 1601 pixels, and the four counts 2164, where 13.33 * 162 gives 2159.
      {"counts that do not add up to the line",
       "[1600x1200]\n=162\n==\n=13.33\n=9.88\n=\n=0.40\n=1.19\n=1.88\n=+\n="
       "\n=16000\n=\n=13.333\n=40\n=613.3\n=+\n=0\n",
       w + "1: warning: H_DISP + H_FPORCH + H_SYNC + H_BPORCH = 2164 pixels, "
           "but the line period gives 2159; a count is off by rounding: give "
           "the times with more decimals\n"},
      {"times that do not add up at all",
       afterACleanOne(25, "Line period (us)   = 20"),
       w + "21: warning: H_DISP + H_FPORCH + H_SYNC + H_BPORCH = 800 pixels, "
           "but the line period gives 504; the times do not add up to the "
           "line period\n"},
  };
}

TEST(WarningsTest, EachProblemOfARecord) {
  for (const Case& c : faultyRecords()) {
    SCOPED_TRACE(c.what);
    Runs runs = runAll(c.input);
    EXPECT_EQ(runs.plain.err, runs.quiet.err + c.warnings);
    EXPECT_EQ(runs.plain.out, runs.quiet.out);
    EXPECT_FALSE(runs.quiet.out.empty());
    EXPECT_EQ(runs.strict.out, runs.quiet.out);
    EXPECT_EQ(runs.strict.err, runs.plain.err);
    EXPECT_EQ(runs.plain.status, 0);
    EXPECT_EQ(runs.quiet.status, 0);
    EXPECT_EQ(runs.strict.status, 2);
  }
}

// The warnings with the file name `name` in place of modes.txt, and every
// line number `by` further on.
std::string warningsAbout(const std::string& warnings, const std::string& name,
                          long by = 0) {
  const std::string prefix = "modes.txt:";
  std::string result;
  size_t at = 0;
  for (size_t next; (next = warnings.find(prefix, at)) != std::string::npos;) {
    result += warnings.substr(at, next - at) + name + ":";
    next += prefix.size();
    const size_t end = warnings.find(':', next);
    result += std::to_string(std::stol(warnings.substr(next, end - next)) + by);
    at = end;
  }
  return result + warnings.substr(at);
}

// Through a pipe, the reads of the program get what the writer's pieces
// and pauses give them: the warnings and the status do not depend on it.
TEST(WarningsTest, TheSameWhateverTheReadsOfAPipe) {
  ScopedTempDir dir;
  for (const Case& c : faultyRecords()) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.input = c.input;
    const RunResult whole = runProgram(dir.path(), {"--strict", "-"}, options);
    const RunResult quiet = runProgram(dir.path(), {"-q", "-"}, options);
    EXPECT_EQ(whole.err, quiet.err + warningsAbout(c.warnings, "-"));
    EXPECT_EQ(whole.status, 2);
    for (size_t piece : {1, 5, 64}) {
      SCOPED_TRACE(piece);
      options.inputPiece = piece;
      const RunResult pieces =
          runProgram(dir.path(), {"--strict", "-"}, options);
      EXPECT_EQ(pieces.err, whole.err);
      EXPECT_EQ(pieces.out, whole.out);
      EXPECT_EQ(pieces.status, 2);
    }
  }
}

// The byte offset of line `line`, column `column` (0: the line's start)
// in `text`.
size_t offsetOf(const std::string& text, long line, long column) {
  size_t at = 0;
  for (long l = 1; l < line; ++l) at = text.find('\n', at) + 1;
  return at + static_cast<size_t>(column > 0 ? column - 1 : 0);
}

// A file is read in blocks of 64 KiB: with a line in front of the record,
// the block ends around the place each first warning is about.
TEST(WarningsTest, TheSameAcrossTheBlocksOfAFile) {
  constexpr size_t kBlock = 64 * 1024;
  ScopedTempDir dir;
  const std::string quiet = runAll(faultyRecords().front().input).quiet.err;
  for (const Case& c : faultyRecords()) {
    SCOPED_TRACE(c.what);
    const size_t colon = c.warnings.find(':');
    const long line = std::stol(c.warnings.substr(colon + 1));
    const size_t after = c.warnings.find(':', colon + 1) + 1;
    const long column = std::isdigit(static_cast<unsigned char>(c.warnings[after]))
                            ? std::stol(c.warnings.substr(after))
                            : 0;
    const size_t place = offsetOf(c.input, line, column);
    for (size_t before : {0, 1, 2, 4}) {
      const size_t cut = place + 2 - std::min(before, place + 2);
      SCOPED_TRACE(cut);
      dir.write("modes.txt",
                std::string(kBlock - cut - 1, '#') + "\n" + c.input);
      const RunResult run = runProgram(dir.path(), {"--strict", "modes.txt"});
      EXPECT_EQ(run.err, quiet + warningsAbout(c.warnings, "modes.txt", 1));
      EXPECT_EQ(run.status, 2);
    }
  }
}

TEST(WarningsTest, CleanFilesGiveNone) {
  const std::string byteOrderMark = "\xEF\xBB\xBF";
  const std::string cleanFiles[] = {
      record("[A]") + record("[B]"),
      readFile(std::string(VORELTA_EXAMPLES_DIR) + "/vga.txt"),
      readFile(std::string(VORELTA_EXAMPLES_DIR) + "/dmt.txt"),
      readFile(std::string(VORELTA_GOLDEN_DIR) + "/mode640.txt"),
      readFile(std::string(VORELTA_GOLDEN_DIR) + "/interlace_last.txt"),
      readFile(std::string(VORELTA_GOLDEN_DIR) + "/stop_on_q.txt"),
  };
  for (const std::string& input : cleanFiles) {
    SCOPED_TRACE(input.substr(0, input.find('\n')));
    ASSERT_FALSE(input.empty());
    Runs runs = runAll(input);
    EXPECT_EQ(runs.plain.err, runs.quiet.err);
    EXPECT_EQ(runs.strict.status, 0);
    // Saved with a byte-order mark, the file converts the same.
    Runs marked = runAll(byteOrderMark + input);
    EXPECT_EQ(marked.plain.out, runs.plain.out);
    EXPECT_EQ(marked.plain.err, runs.plain.err);
  }
}

// On a console that shows both streams, the warnings about a record stand
// just before its lines.
TEST(WarningsTest, ComeBeforeTheirRecordOnATerminal) {
  if (testingWindows()) GTEST_SKIP() << "a Windows console is no terminal";
  ScopedTempDir dir;
  dir.write("modes.txt",
            afterACleanOne(22, "Pixel clock (MHz)  = 25,175") + record("[C]"));
  RunResult quiet = runOnTerminal(dir.path(), {"-q", "modes.txt"});
  RunResult plain = runOnTerminal(dir.path(), {"modes.txt"});
  std::string expected = quiet.out;
  size_t second = expected.find("[B]\r\n");
  ASSERT_NE(second, std::string::npos);
  expected.insert(second,
                  "modes.txt:22:22: warning: \"Pixel clock (MHz)\" value "
                  "\"25,175\" has a decimal comma and reads as 25; write "
                  "\"25.175\"\n");
  EXPECT_EQ(plain.out, expected);
}

// Exit statuses 1 and 3 keep their meaning under --strict.
TEST(WarningsTest, OtherFailuresWinOverStrict) {
  ScopedTempDir dir;
  dir.write("modes.txt", afterACleanOne(31, "H polarity         = n"));
  RunResult full =
      runProgram(dir.path(), {"--strict", "modes.txt"}, {"", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  dir.write("stop.txt", afterACleanOne(25, "Line period (us)   = 0"));
  RunResult stop = runProgram(dir.path(), {"--strict", "stop.txt"});
  EXPECT_EQ(stop.status, 3);
  // The warning about the record comes before it, so before the stop.
  EXPECT_NE(stop.err.find("stop.txt:21: warning: "), std::string::npos);
  EXPECT_LT(stop.err.find("warning"), stop.err.find("Floating point error"));
}

}  // namespace
}  // namespace vorelta_test
