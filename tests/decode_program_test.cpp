// SPDX-License-Identifier: MIT
// Whole-program tests of the way back: MGA.MON records decoded into a
// timing file, which the program converts back to the same bytes.

#include <dirent.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/dialogue_texts.h"
#include "tests/run_program.h"

namespace vorelta_test {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The bundled examples' records and every golden output file.
std::vector<std::string> monitorFiles() {
  std::vector<std::string> files = filesEndingIn(VORELTA_EXAMPLES_DIR, ".mon");
  for (const std::string& file : filesEndingIn(VORELTA_GOLDEN_DIR, ".out")) {
    files.push_back(file);
  }
  return files;
}

TEST(DecodeProgramTest, RecordsDecodeIntoTimingsThatConvertBack) {
  const std::vector<std::string> files = monitorFiles();
  ASSERT_GT(files.size(), 2u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string records = readFile(file);
    ASSERT_FALSE(records.empty());
    ScopedTempDir dir;
    dir.write("in.mon", records);
    // The file is chosen as for a conversion: a pattern finds it.
    RunResult decoded = runProgram(dir.path(), {"-d", "*.mon"});
    EXPECT_TRUE(endsWith(decoded.err, progress("in.mon"))) << decoded.err;
    EXPECT_EQ(decoded.status, 0);
    dir.write("timings.txt", decoded.out);
    RunResult converted = runProgram(dir.path(), {"timings.txt"});
    EXPECT_EQ(converted.out, records);
    EXPECT_EQ(converted.status, 0);
  }
}

TEST(DecodeProgramTest, ARecordNotDecodedWarnsAndTheRunEndsWithStatusOne) {
  const std::string vga =
      readFile(std::string(VORELTA_EXAMPLES_DIR) + "/vga.mon");
  std::string broken = vga.substr(0, vga.find("\r\n\r\n") + 4);
  broken.replace(broken.find("H_SYNC     = 96"), 15, "H_SYNC     = 9.6");
  const std::string input = broken + vga;
  ScopedTempDir dir;
  dir.write("in.mon", input);

  struct Case {
    std::vector<std::string> arguments;
    std::string stdinText;
    std::string errEnd;
  };
  const Case cases[] = {
      {{"--decode", "in.mon"},
       "",
       progress("in.mon") +
           "in.mon:5:14: warning: H_SYNC is not a whole "
           "number; \"[640x480 @ 60 Hz, VGA]\" is not converted\n"},
      {{"-dq", "in.mon"}, "", progress("in.mon")},
      {{"-d", "-"},
       input,
       progress("-") + "-:5:14: warning: H_SYNC is not a whole number; "
                       "\"[640x480 @ 60 Hz, VGA]\" is not converted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    RunResult r = runProgram(dir.path(), c.arguments, {c.stdinText, ""});
    EXPECT_TRUE(endsWith(r.err, c.errEnd)) << r.err;
    EXPECT_EQ(r.status, 1);
    // The run went on: every good record is there.
    dir.write("timings.txt", r.out);
    EXPECT_EQ(runProgram(dir.path(), {"timings.txt"}).out, vga);
  }
}

// A long line takes no more memory than a short one: under a limit far below
// the line's size, the run ends with its status, not for want of memory.
TEST(DecodeProgramTest, ALongLineFitsInLittleMemory) {
  if (!runsNatively() || testingWindows()) {
    GTEST_SKIP() << "a memory limit measures only the program itself";
  }
  const std::string line(96u << 20, 'x');
  struct Case {
    std::string text;
    int status;
    std::string errEnd;
  };
  const Case cases[] = {
      {line, 0, "in.mon: warning: no record\n"},
      {"[" + line, 1,
       "in.mon:1:80: warning: header longer than 79 characters; \"[" +
           line.substr(0, 78) + "\" is not converted\n"},
      {"[640x480]\nH_DISP = " + line, 1,
       "in.mon:2:256: warning: line longer than 255 characters; "
       "\"[640x480]\" is not converted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ScopedTempDir dir;
    dir.write("in.mon", c.text);
    RunOptions options;
    options.memoryLimit = 64u << 20;
    const RunResult r = runProgram(dir.path(), {"-d", "in.mon"}, options);
    EXPECT_TRUE(endsWith(r.err, progress("in.mon") + c.errEnd)) << r.err;
    EXPECT_EQ(r.status, c.status);
  }
}

// What would not come back byte for byte is not decoded, and says what
// would change; control characters in a header come back as they are.
TEST(DecodeProgramTest, WhatWouldNotComeBackIsTold) {
  const std::string vga =
      readFile(std::string(VORELTA_EXAMPLES_DIR) + "/vga.mon");
  const std::string first = vga.substr(0, vga.find("\r\n\r\n") + 4);
  auto changed = [&](const std::string& from, const std::string& to) {
    std::string text = first;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string text;
    std::string warning;  // empty: decoded, and it converts back
  };
  const Case cases[] = {
      {changed("INTERLACE_ENABLE = 0", "INTERLACE_ENABLE = 0.1234567"),
       "in.mon:13: warning: INTERLACE_ENABLE = 0.1234567 would come back as "
       "0.123457; "
       "\"[640x480 @ 60 Hz, VGA]\" is not converted\n"},
      {changed("INTERLACE_ENABLE = 0", "INTERLACE_ENABLE = 00"),
       "in.mon:13: warning: INTERLACE_ENABLE = 00 would come back as 0; "
       "\"[640x480 @ 60 Hz, VGA]\" is not converted\n"},
      {changed("INTERLACE_ENABLE = 0", "INTERLACE_ENABLE = 1.0"),
       "in.mon:13: warning: INTERLACE_ENABLE = 1.0 would come back as 1; "
       "\"[640x480 @ 60 Hz, VGA]\" is not converted\n"},
      {changed("H_DISP     = 640", "H_DISP     = 0640"),
       "in.mon:3:14: warning: H_DISP = 0640 would come back as 640; "
       "\"[640x480 @ 60 Hz, VGA]\" is not converted\n"},
      {changed("V_SYNC     = 2", "V_SYNC     = -0"),
       "in.mon:10:14: warning: V_SYNC = -0 would come back as 0; "
       "\"[640x480 @ 60 Hz, VGA]\" is not converted\n"},
      {changed("[640x480", std::string("[640\0x480", 9)),
       "in.mon:1:5: warning: the header holds a NUL, where it would end when "
       "converted back: \"[640\"; \"[640\" is not converted\n"},
      {changed("[640x480", "[640\x01\x0b\x0c\x1b\x7fx480"), ""},
      {changed("INTERLACE_ENABLE = 0", "INTERLACE_ENABLE = 0.000001"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    ScopedTempDir dir;
    dir.write("in.mon", c.text);
    const RunResult r = runProgram(dir.path(), {"-d", "in.mon"});
    EXPECT_TRUE(endsWith(r.err, progress("in.mon") + c.warning)) << r.err;
    EXPECT_EQ(r.status, c.warning.empty() ? 0 : 1);
    if (!c.warning.empty()) continue;
    dir.write("timings.txt", r.out);
    EXPECT_EQ(runProgram(dir.path(), {"timings.txt"}).out, c.text);
  }
}

}  // namespace
}  // namespace vorelta_test

namespace vorelta_test {
namespace {

// The values after each "=" of a timing file, in order.
std::vector<std::string> valuesOf(const std::string& text) {
  std::vector<std::string> values;
  for (size_t at = text.find('='); at != std::string::npos;
       at = text.find('=', at + 1)) {
    size_t from = text.find_first_not_of(' ', at + 1);
    values.push_back(text.substr(from, text.find('\n', from) - from));
  }
  return values;
}

// Decoding writes what the manual prints: the read values of dmt.txt.
TEST(DecodeProgramTest, TheBundledModesDecodeIntoTheirManualsValues) {
  ScopedTempDir dir;
  dir.write("dmt.mon",
            readFile(std::string(VORELTA_EXAMPLES_DIR) + "/dmt.mon"));
  RunResult decoded = runProgram(dir.path(), {"-q", "-d", "dmt.mon"});
  ASSERT_EQ(decoded.status, 0);
  const std::vector<std::string> written = valuesOf(decoded.out);
  const std::vector<std::string> manual =
      valuesOf(readFile(std::string(VORELTA_EXAMPLES_DIR) + "/dmt.txt"));
  ASSERT_EQ(written.size(), manual.size());
  constexpr int kReadSigns[] = {1, 4, 5, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18};
  for (size_t i = 0; i < written.size(); i += 18) {
    for (int sign : kReadSigns) {
      EXPECT_EQ(written[i + sign - 1], manual[i + sign - 1])
          << "record " << i / 18 + 1 << ", \"=\" no. " << sign;
    }
  }
}

}  // namespace
}  // namespace vorelta_test

namespace vorelta_test {
namespace {

// The records -d writes convert back without a warning: 3840x2160 at
// 240 Hz takes four decimals where three leave H_BPORCH 280 or 281 pixels
// at 2376 MHz; the bundled examples keep three.
TEST(DecodeProgramTest, DecodedRecordsConvertBackWithoutAWarning) {
  std::vector<std::string> files = filesEndingIn(VORELTA_EXAMPLES_DIR, ".mon");
  ScopedTempDir dir;
  dir.write("fast.mon",
            "[3840x2160 @ 240 Hz]\nPIXEL_CLK = 2376000\nH_DISP = 3840\n"
            "H_FPORCH = 176\nH_SYNC = 88\nH_BPORCH = 280\nH_SYNC_POL = 1\n"
            "V_DISP = 2160\nV_FPORCH = 8\nV_SYNC = 10\nV_BPORCH = 72\n"
            "V_SYNC_POL = 1\nINTERLACE_ENABLE = 0\n");
  files.push_back(dir / "fast.mon");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    dir.write("in.mon", readFile(file));
    const RunResult decoded = runProgram(dir.path(), {"-d", "in.mon"});
    ASSERT_EQ(decoded.status, 0);
    dir.write("timings.txt", decoded.out);
    const RunResult strict =
        runProgram(dir.path(), {"--strict", "timings.txt"});
    EXPECT_EQ(strict.status, 0) << strict.err;
    if (file.ends_with("fast.mon")) {
      EXPECT_NE(decoded.out.find("= 0.1178\n"), std::string::npos)
          << decoded.out;
    }
  }
}

}  // namespace
}  // namespace vorelta_test
