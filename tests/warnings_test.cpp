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
           "an \"=\" is probably missing above this line, and this record is "
           "not converted\n"},
      // The polarity is read from the next line; the interlace value from
      // the next record, whose header the skip passes over.
      {"a missing \"=\" near the end, two warnings in the order of the text",
       record("[A]", 18, "V polarity         -") + record("[B]"),
       w +
           "19:22: warning: \"Interlace\" value \"0\" is not \"+\" or \"-\"; "
           "V_SYNC_POL is \"?\"\n" +
           w +
           "20: warning: \"[B]\" is read as values of the record before "
           "it: an \"=\" is probably missing above this line, and this "
           "record is not converted\n"},
      {"the first record keeps nothing from before: its values stay 0",
       record("[A]", 10, "H back porch (us)  = ~1.907"),
       w + "10:22: warning: \"H back porch (us)\" value is not a number "
           "(\"~1.907\"); H_BPORCH (after \"=\" no. 9) stays 0, and so does "
           "every value after it\n"},
      // Text pasted from a PDF: what shows as a blank or a minus is read so.
      {"a no-break space before a value is read as a space",
       afterACleanOne(25,
                      "Line period (us)   = \xC2\xA0"
                      "31.778"),
       w + "25:22: warning: a no-break space (U+00A0) before the line period "
           "(after \"=\" no. 4) is read as a space\n"},
      {"a thin space after white space, in Latin-1 a no-break space",
       afterACleanOne(28, "H front porch (us) = \xE2\x80\x89\t\xA0 0.636"),
       w +
           "28:22: warning: a thin space (U+2009) before H_FPORCH (after "
           "\"=\" no. 7) is read as a space\n" +
           w +
           "28:26: warning: a no-break space in Latin-1 (the byte A0) "
           "before H_FPORCH (after \"=\" no. 7) is read as a space\n"},
      {"a minus sign for a polarity, after a narrow no-break space",
       afterACleanOne(31, "H polarity         =\xE2\x80\xAF\xE2\x88\x92"),
       w +
           "31:21: warning: a narrow no-break space (U+202F) before "
           "H_SYNC_POL (after \"=\" no. 10) is read as a space\n" +
           w +
           "31:24: warning: a minus sign (U+2212) as H_SYNC_POL (after \"=\" "
           "no. 10) is read as \"-\"\n"},
      {"an en dash for a polarity",
       afterACleanOne(38, "V polarity         = \xE2\x80\x93"),
       w + "38:22: warning: an en dash (U+2013) as V_SYNC_POL (after \"=\" "
           "no. 17) is read as \"-\"\n"},
      {"a comma after an exponent is no decimal comma",
       afterACleanOne(39, "Interlace          = 1e1,5"),
       w + "39:22: warning: \"Interlace\" value \"1e1,5\" has a comma after "
           "its exponent and reads as 10\n"},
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
      // Times from a manual that prints two decimals: 9.88 us at 162 MHz
      // may be 1600 or 1601 pixels, and the converter makes 1601 of it;
      // of the standards' modes, DMT 0x33 alone fits every value.
      {"counts that the digits leave open",
       "[1600x1200]\n=162\n==\n=13.33\n=9.88\n=\n=0.40\n=1.19\n=1.88\n=+\n="
       "\n=16000\n=\n=13.333\n=40\n=613.3\n=+\n=0\n",
       w + "1: warning: H_DISP 9.88 us at 162 MHz may be 1600 or 1601 pixels "
           "(1599.8 to 1601.4); H_DISP is 1601; H_FPORCH 0.40 us at 162 MHz "
           "may be 64 or 65 pixels (64.0 to 65.6); H_FPORCH is 65; H_SYNC "
           "1.19 us at 162 MHz may be 192 or 193 pixels (192.0 to 193.6); "
           "H_SYNC is 193; H_BPORCH 1.88 us at 162 MHz may be 304 or 305 "
           "pixels (303.8 to 305.4); H_BPORCH is 305; V_DISP 16000 us over a "
           "line of 13.33 us may be 1200 or 1201 lines (1199.4 to 1201.2); "
           "V_DISP is 1200; give 3 decimals; the digits fit DMT 0x33 "
           "1600x1200@60: H_DISP 1600, H_FPORCH 64, H_SYNC 192, H_BPORCH "
           "304\n"},
      // Counts whose sum is beyond 64 bits: the line is still summed whole.
      {"counts too large to add up in whole numbers",
       "[huge]\n=25\n==\n=4e17\n=2e17\n=\n=2e17\n=2e17\n=2e17\n=+\n=\n=480\n="
       "\n=10\n=2\n=33\n=+\n=0\n",
       w + "1: warning: the line frequency 0 kHz (25 MHz over "
           "19999999961012895744 pixels) is no display's (1 to 2000 kHz)\n"},
      {"times that do not add up at all",
       afterACleanOne(25, "Line period (us)   = 20"),
       w + "21: warning: the times do not add up: H_DISP + H_FPORCH + H_SYNC "
           "+ H_BPORCH = 800 pixels, but the line period 20 us at 25.175 MHz "
           "is 479 to 528 (478.3 to 528.7) pixels; the line period is likely "
           "wrong\n"},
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
    const long column =
        std::isdigit(static_cast<unsigned char>(c.warnings[after]))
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
      readFile(std::string(VORELTA_WARNINGS_DIR) + "/lines_unit.txt"),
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

// A header that a record's values took in is told before that record's
// lines wherever the warnings are read among them: on a terminal, and in
// one file that takes both streams.
TEST(WarningsTest, APassedOverHeaderComesBeforeItsRecord) {
  if (testingWindows()) GTEST_SKIP() << "a Windows console is no terminal";
  ScopedTempDir dir;
  std::string first = record("[A]");
  first.erase(first.rfind("Interlace"));  // its last "=" is the next one's
  dir.write("modes.txt", first + "\n" + record("[B]") + "\n" + record("[C]"));
  const std::string warning =
      "modes.txt:20: warning: \"[B]\" is read as values of the record before "
      "it";
  std::vector<std::string> shownAll = {
      runOnTerminal(dir.path(), {"modes.txt"}).out};
  // One file for both streams, by the shell: not under a launcher (an
  // emulator), which would take the shell for the program.
  if (runsNatively()) {
    RunOptions oneFile;
    oneFile.stdoutPath = dir / "both.txt";
    oneFile.wrapper = {"sh", "-c", "exec \"$@\" 2>&1", "sh"};
    runProgram(dir.path(), {"modes.txt"}, oneFile);
    shownAll.push_back(readFile(dir / "both.txt"));
  }
  for (const std::string& shown : shownAll) {
    const size_t told = shown.find(warning);
    ASSERT_NE(told, std::string::npos) << shown;
    EXPECT_LT(told, shown.find("[A]\r\n")) << shown;
  }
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
  // The note about the record comes before the stop's message.
  const std::string note =
      "stop.txt:21: note: \"[B]\" cannot be converted: V_BPORCH 1048.67 us "
      "over a line period of 0 us has no count; the line period is written "
      "as 0 at line 25, column 22\nFloating point error: Divide by 0.\n"
      "Abnormal program termination\n";
  EXPECT_NE(stop.err.find(note), std::string::npos) << stop.err;
}

// The warnings of a file as the lines after the progress line; `strict` is
// the status of --strict.
struct FixtureCase {
  const char* file;
  std::string warnings;
  int strict = 2;
};

TEST(WarningsTest, FixtureFiles) {
  const FixtureCase cases[] = {
      {"two_decimals.txt",
       "two_decimals.txt:2: warning: H_DISP 10.60 us at 241.5 MHz may be 2559 "
       "to 2561 pixels (2558.7 to 2561.1); H_DISP is 2560; H_FPORCH 0.20 us "
       "at 241.5 MHz may be 48 or 49 pixels (47.1 to 49.5); H_FPORCH is 48; "
       "H_SYNC 0.13 us at 241.5 MHz may be 31 or 32 pixels (30.2 to 32.6); "
       "H_SYNC is 31; H_BPORCH 0.33 us at 241.5 MHz may be 79 or 80 pixels "
       "(78.5 to 80.9); H_BPORCH is 80; V_DISP 16218.63 us over a line of "
       "11.26 us may be 1440 or 1441 lines (1439.1 to 1441.7); V_DISP is "
       "1440; give 3 decimals; the digits fit CVT-RB 2560x1440@60: H_SYNC "
       "32\n"},
      {"line_period_rounded.txt",
       "line_period_rounded.txt:2: warning: V_BPORCH 3376.332 us over a line "
       "of 1.562 us (1828 pixels at 1170.000 MHz) is 2161 lines (2160.9999 "
       "to 2161.0006); V_BPORCH is 2162; give 4 decimals\n"},
      {"porch_edited.txt",
       "porch_edited.txt:2: warning: the times do not add up: H_DISP + "
       "H_FPORCH + H_SYNC + H_BPORCH = 1040 pixels, but the line period "
       "26.400 us at 40.000 MHz is 1056 pixels; the line period is likely "
       "wrong\n"},
      {"clock_in_khz.txt",
       "clock_in_khz.txt:2: warning: the pixel clock 94500 MHz is no "
       "display's (1 MHz to 10 GHz); given in kHz? 94500 kHz is 94.5 MHz\n"},
      {"vertical_in_ms.txt",
       "vertical_in_ms.txt:2: warning: the refresh rate 48363.095 Hz (65 MHz "
       "over 1344 x 1) is no display's (1 to 1000 Hz); vertical times in "
       "ms?\n"},
      {"stop_at_note.txt",
       "stop_at_note.txt:21: warning: the conversion ends here (a line "
       "beginning with \"n\" right after a record); what follows is not "
       "converted\n"},
      {"long_header.txt",
       "long_header.txt:2: warning: the header is cut after 79 characters: "
       "\"[640x480 @ 60 Hz, VESA DMT, as page 42 of the monitor's manual "
       "lists it, table \"\n"},
      {"indented_header.txt",
       "indented_header.txt: warning: no record: no line begins with "
       "\"[\"\n"},
      {"utf16.txt",
       "utf16.txt: note: saved as UTF-16 (little-endian); read as its "
       "characters\n",
       0},
      // Another notation where timing records are read.
      {"modelines.txt",
       "modelines.txt: warning: no record: no line begins with \"[\"; it "
       "looks like modelines; read them with --from modeline\n"},
      {"edid_hex.txt",
       "edid_hex.txt: warning: no record: no line begins with \"[\"; it "
       "looks like an EDID; read it with --from edid\n"},
      {"mga_mon.txt",
       "mga_mon.txt:4: warning: \"[640x480 @ 60 Hz, VGA]\" is an MGA.MON "
       "record; read MGA.MON with -d\n"
       "mga_mon.txt:14:14: warning: \"V_BPORCH\" value \"33\" is not \"+\" "
       "or \"-\"; H_SYNC_POL is \"?\"\n"
       "mga_mon.txt:18:1: warning: the input ends inside the record; "
       "V_FPORCH and every value after it stay 0\n"},
      // A line left out of the second of three records: the third is lost.
      {"missing_line.txt",
       "missing_line.txt:31:30: warning: \"H sync polarity\" value is not a "
       "number (\"+\"); H_BPORCH (after \"=\" no. 9) keeps the previous "
       "record's value, 1.907, and so does every value after it; the "
       "conversion ends here: 1 more record (\"[1024x768 @ 60 Hz, VESA "
       "DMT]\" at line 41) is not converted\n"},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedTempDir dir;
    dir.write(c.file,
              readFile(std::string(VORELTA_WARNINGS_DIR) + "/" + c.file));
    RunResult plain = runProgram(dir.path(), {c.file});
    RunResult quiet = runProgram(dir.path(), {"-q", c.file});
    RunResult strict = runProgram(dir.path(), {"--strict", c.file});
    EXPECT_EQ(plain.err, quiet.err + c.warnings);
    EXPECT_EQ(plain.out, quiet.out);
    EXPECT_EQ(strict.out, quiet.out);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(strict.status, c.strict);
  }
}

// `text` (ASCII but for the characters given as \u) in UTF-16, big-endian,
// with its byte-order mark.
std::string utf16BigEndian(const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

// Every reader of text reads UTF-16 as the same text in bytes would read;
// its characters beyond U+00FF are told.
TEST(WarningsTest, EveryNotationReadsUtf16) {
  const std::string mon =
      readFile(std::string(VORELTA_EXAMPLES_DIR) + "/vga.mon");
  const std::u16string modeline =
      u"# \u2212 cvt 640 480\nModeline \"640x480\" 25.175 640 656 752 800 "
      u"480 490 492 525 -hsync -vsync\n";
  std::u16string monText(mon.begin(), mon.end());
  struct Case {
    std::vector<std::string> options;
    std::string utf16;
    std::string bytes;
    std::string warnings;
  };
  const Case cases[] = {
      {{"-d"}, utf16BigEndian(monText), mon, ""},
      {{"--from", "modeline"},
       utf16BigEndian(modeline),
       "# \xE2\x88\x92 cvt 640 480\nModeline \"640x480\" 25.175 640 656 752 "
       "800 480 490 492 525 -hsync -vsync\n",
       "in.txt:1:3: warning: 1 character beyond U+00FF (U+2212) is read as "
       "UTF-8 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    ScopedTempDir dir;
    dir.write("in.txt", c.utf16);
    dir.write("bytes.txt", c.bytes);
    std::vector<std::string> utf16Run = c.options;
    utf16Run.push_back("in.txt");
    std::vector<std::string> bytesRun = c.options;
    bytesRun.push_back("bytes.txt");
    const RunResult read = runProgram(dir.path(), utf16Run);
    const RunResult quiet = runProgram(dir.path(), bytesRun);
    EXPECT_EQ(read.out, quiet.out);
    EXPECT_NE(read.err.find("in.txt: note: saved as UTF-16 (big-endian); read "
                            "as its characters\n" +
                            c.warnings),
              std::string::npos)
        << read.err;
    EXPECT_EQ(read.status, 0);
  }
}

// The records after a value that does not read are counted as the walk
// would find them: a "[" after 255 characters of a line begins one too.
TEST(WarningsTest, TheRecordsAfterAStopAreCounted) {
  const Runs runs =
      runAll(record("[A]", 10, "H back porch (us)  = ~1.907") + "\n" +
             record("[B]") + std::string(255, '.') + record("[C]"));
  EXPECT_EQ(runs.plain.err,
            runs.quiet.err +
                "modes.txt:10:22: warning: \"H back porch (us)\" value is not "
                "a number (\"~1.907\"); H_BPORCH (after \"=\" no. 9) stays 0, "
                "and so does every value after it; the conversion ends here: "
                "2 more records (the first \"[B]\" at line 21) are not "
                "converted\n");
  EXPECT_EQ(runs.plain.out, runs.quiet.out);
  EXPECT_EQ(runs.strict.status, 2);
}

TEST(WarningsTest, TheStopAtAQuitLine) {
  ScopedTempDir dir;
  dir.write("stop_on_q.txt",
            readFile(std::string(VORELTA_GOLDEN_DIR) + "/stop_on_q.txt"));
  RunResult plain = runProgram(dir.path(), {"stop_on_q.txt"});
  EXPECT_NE(plain.err.find("stop_on_q.txt:22: warning: the conversion ends "
                           "here (a line beginning with \"q\" right after a "
                           "record); what follows is not converted\n"),
            std::string::npos);
  EXPECT_EQ(plain.out,
            readFile(std::string(VORELTA_GOLDEN_DIR) + "/stop_on_q.out"));
}

TEST(WarningsTest, TheFilesAfterTheFirst) {
  ScopedTempDir dir;
  dir.write("a.txt", record("[A]"));
  dir.write("b.txt", record("[B]"));
  const std::string warning =
      "vorelta: warning: only the first file is converted; \"b.txt\" and 2 "
      "more are not\n";
  RunResult plain = runProgram(dir.path(), {"a.txt", "b.txt", "c", "d"});
  RunResult quiet = runProgram(dir.path(), {"-q", "a.txt", "b.txt", "c", "d"});
  RunResult strict =
      runProgram(dir.path(), {"--strict", "a.txt", "b.txt", "c", "d"});
  EXPECT_NE(plain.err.find(warning), std::string::npos);
  EXPECT_EQ(quiet.err.find("warning"), std::string::npos);
  EXPECT_EQ(plain.out, quiet.out);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(strict.status, 2);
  RunResult one = runProgram(dir.path(), {"a.txt", "b.txt"});
  EXPECT_NE(one.err.find("only the first file is converted; \"b.txt\" is "
                         "not\n"),
            std::string::npos);
}

// A record whose values pass many lines beginning with "[": a few
// warnings for each record, a total cap, and a cost linear in the text.
TEST(WarningsTest, StayBounded) {
  std::string input;
  for (int i = 0; i < 20000; ++i) input += "[=1\n";
  ScopedTempDir dir;
  dir.write("brackets.txt", input);
  RunResult plain = runProgram(dir.path(), {"brackets.txt"});
  RunResult quiet = runProgram(dir.path(), {"-q", "brackets.txt"});
  EXPECT_EQ(plain.out, quiet.out);
  const std::string warnings = plain.err.substr(quiet.err.size());
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 101);
  EXPECT_NE(warnings.find("brackets.txt:5: warning: and 7 more lines "
                          "beginning with \"[\" from here on are read as "
                          "values of the record before them, and are not "
                          "converted\n"),
            std::string::npos);
  EXPECT_TRUE(
      warnings.ends_with("brackets.txt: warning: 8323 more warnings "
                         "not shown\n"))
      << warnings.substr(warnings.size() - 200);
}

}  // namespace
}  // namespace vorelta_test

namespace vorelta_test {
namespace {

// A floating-point stop: the note names the record and the value, then the
// stop's own two lines and status 3; with -q no note.
// A number with an exponent is scanned up to the line feed of a CR LF line
// end; it is weighed all the same.
TEST(WarningsTest, TheDigitsOfANumberBeforeACarriageReturn) {
  std::string input =
      readFile(std::string(VORELTA_WARNINGS_DIR) + "/two_decimals.txt");
  input.replace(input.find("16218.63"), 8, "1621863e-2");
  std::string crlf;
  for (char c : input) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  ScopedTempDir dir;
  dir.write("crlf.txt", crlf);
  RunResult run = runProgram(dir.path(), {"crlf.txt"});
  EXPECT_NE(run.err.find("V_DISP 16218.63 us over a line of 11.26 us may be "
                         "1440 or 1441 lines"),
            std::string::npos)
      << run.err;
}

TEST(WarningsTest, ANoteBeforeAFloatingPointStop) {
  ScopedTempDir dir;
  dir.write("overflow.txt",
            readFile(std::string(VORELTA_WARNINGS_DIR) + "/overflow.txt"));
  RunResult plain = runProgram(dir.path(), {"overflow.txt"});
  RunResult quiet = runProgram(dir.path(), {"-q", "overflow.txt"});
  EXPECT_EQ(plain.status, 3);
  EXPECT_EQ(quiet.status, 3);
  const std::string stop =
      "Floating point error: Overflow.\nAbnormal program termination\n";
  EXPECT_TRUE(plain.err.ends_with(
      "overflow.txt:2: note: \"[1024x768 @ 60 Hz, VESA DMT]\" cannot be "
      "converted: H_DISP 1e+38 us at 65 MHz is beyond every count\n" +
      stop))
      << plain.err;
  EXPECT_TRUE(quiet.err.ends_with("\n\n" + stop)) << quiet.err;
  EXPECT_EQ(plain.out, quiet.out);
}

// A line period of 0 stops the run: the note says where that 0 comes from.
TEST(WarningsTest, TheNoteOfAStopSaysWhyTheLinePeriodIsZero) {
  struct Case {
    std::string input;
    std::string why;
  };
  const Case cases[] = {
      {record("[A]", 5, "Line period (us)   = ~31.778"),
       "the line period at line 5, column 22 is not a number, so it stays 0"},
      {record("[A]", 2, "Pixel clock (MHz)  = ~25.175"),
       "the line period is not read, so it stays 0: the reading of the "
       "record stops at line 2, column 22, where a value is not a number"},
      {"[A]\nPixel clock (MHz)  = 25.175\n",
       "the line period is not read, so it stays 0: the reading of the "
       "record stops at line 3, column 1, where the input ends"},
      {record("[A]", 5, "Line period (us)   = 0.0e-3"),
       "the line period is written as 0 at line 5, column 22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Runs runs = runAll(c.input);
    EXPECT_EQ(runs.plain.status, 3);
    const size_t note = runs.plain.err.find("modes.txt:1: note: ");
    ASSERT_NE(note, std::string::npos) << runs.plain.err;
    const std::string line =
        runs.plain.err.substr(note, runs.plain.err.find('\n', note) - note);
    EXPECT_TRUE(line.ends_with("has no count; " + c.why)) << line;
  }
}

}  // namespace
}  // namespace vorelta_test

namespace vorelta_test {
namespace {

// A timing record of `values` (the ten the converter reads, in file order:
// clock, line period, four horizontal and four vertical times), at two
// decimals or however they are written.
std::string timingRecord(const std::string& header,
                         const std::vector<std::string>& v) {
  return header + "\nclock=" + v[0] + "\n=\n=\nline=" + v[1] + "\n=" + v[2] +
         "\n=\n=" + v[3] + "\n=" + v[4] + "\n=" + v[5] + "\n=+\n=\n=" + v[6] +
         "\n=\n=" + v[7] + "\n=" + v[8] + "\n=" + v[9] + "\n=+\n=0\n\n";
}

std::string monitorLines(const std::string& header,
                         const std::vector<int>& counts) {
  static const char* const kKeys[] = {
      "PIXEL_CLK  = ", "H_DISP     = ", "H_FPORCH   = ", "H_SYNC     = ",
      "H_BPORCH   = ", "H_SYNC_POL = ", "V_DISP     = ", "V_FPORCH   = ",
      "V_SYNC     = ", "V_BPORCH   = ", "V_SYNC_POL = "};
  std::string text = header + "\r\n";
  for (size_t i = 0; i < counts.size(); ++i) {
    text += kKeys[i] + std::to_string(counts[i]) + "\r\n";
  }
  return text + "INTERLACE_ENABLE = 0\r\n\r\n";
}

// 1920x1080 at 60 Hz from a manual of two decimals converts to H_SYNC 45,
// H_BPORCH 149; DMT 0x52 alone fits every value, and --snap writes its
// counts. The same mode written so loosely ("0e1" us is 0 to 5 us) that
// VIC 31 (50 Hz) fits it too, and 640x480 at three decimals, which has no
// count open, are converted as without --snap.
TEST(WarningsTest, SnapWritesTheOneStandardModeThatFits) {
  const std::string input =
      timingRecord("[1920x1080 @ 60 Hz]",
                   {"148.50", "14.81", "12.93", "0.59", "0.30", "1.00",
                    "16000.00", "59.26", "74.07", "533.33"}) +
      timingRecord("[1920x1080, loosely]",
                   {"148.50", "2e1", "12.93", "0e1", "0.30", "1.00", "2e4",
                    "1e2", "1e2", "1e3"}) +
      record("[640x480]");
  ScopedTempDir dir;
  dir.write("modes.txt", input);
  const RunResult plain = runProgram(dir.path(), {"modes.txt"});
  const RunResult snap = runProgram(dir.path(), {"--snap", "modes.txt"});
  const RunResult quiet = runProgram(dir.path(), {"-q", "--snap", "modes.txt"});
  const RunResult strict =
      runProgram(dir.path(), {"--strict", "--snap", "modes.txt"});
  const std::string hd = monitorLines(
      "[1920x1080 @ 60 Hz]", {148500, 1920, 88, 44, 148, 1, 1080, 4, 5, 36, 1});
  const std::string hdConverted = monitorLines(
      "[1920x1080 @ 60 Hz]", {148500, 1920, 88, 45, 149, 1, 1080, 4, 5, 36, 1});
  const std::string rest = plain.out.substr(hdConverted.size());
  ASSERT_EQ(plain.out.substr(0, hdConverted.size()), hdConverted);
  EXPECT_EQ(snap.out, hd + rest);
  EXPECT_EQ(quiet.out, snap.out);
  EXPECT_EQ(strict.out, snap.out);
  // The warnings are the same; one note follows the record snapped.
  const std::string note =
      "modes.txt:1: note: \"[1920x1080 @ 60 Hz]\" is written with the counts "
      "of DMT 0x52 1920x1080@60 (--snap): H_SYNC 44 for 45, H_BPORCH 148 "
      "for 149\n";
  const size_t at = snap.err.find(note);
  ASSERT_NE(at, std::string::npos) << snap.err;
  EXPECT_EQ(snap.err.substr(0, at) + snap.err.substr(at + note.size()),
            plain.err);
  EXPECT_NE(plain.err.find("; the digits fit DMT 0x52 1920x1080@60: H_SYNC "
                           "44, H_BPORCH 148\n"),
            std::string::npos);
  EXPECT_EQ(quiet.err.find("note:"), std::string::npos);
  EXPECT_EQ(snap.status, 0);
  EXPECT_EQ(strict.status, 2);
}

}  // namespace
}  // namespace vorelta_test
