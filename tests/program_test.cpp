// SPDX-License-Identifier: MIT
// Whole-program tests: each runs the built vorelta in a fresh directory and
// compares standard output, standard error and the exit status byte for byte.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/dialogue_texts.h"
#include "tests/run_program.h"

namespace vorelta_test {
namespace {

// What a prompt answered by the end of the input leaves.
const std::string kGivenUp = kPrompt + kAnswered + "\n" + kNoFileNamed;

// The same after a first argument that names no file: it is told, and named
// again at the end.
std::string givenUpAfter(const std::string& argument) {
  return "vorelta: warning: \"" + argument + "\" names no file\n" + kPrompt +
         kAnswered + "\nvorelta: no timing file named (\"" + argument +
         "\" names no file)\n";
}

std::string noSuchFile(const std::string& word) {
  return std::string("\n") + kBell + kBrightCyan + "ERROR:  '" + kBrightWhite +
         word + kBrightCyan + "'  does not exist!" + kBrightYellow + "\n\n";
}

std::string floatingPointStop(const std::string& name) {
  return "Floating point error: " + name +
         ".\n"
         "Abnormal program termination\n";
}

using Values = TimingValues;
using Counts = ModeCounts;

std::string withCrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

RunResult run(const ScopedTempDir& dir, const std::vector<std::string>& args,
              const std::string& input = "") {
  return runProgram(dir.path(), args, {input, ""});
}

TEST(ProgramTest, ConvertsTheFileNamedByTheFirstArgument) {
  ScopedTempDir dir;
  dir.write("good.txt", recordText("[640x480]"));
  // Only the first argument counts, and with it standard input is not read.
  RunResult r = run(dir, {"good.txt", "other.txt"}, "other.txt\n");
  EXPECT_EQ(r.err, kBanner +
                       "vorelta: warning: only the first file is converted; "
                       "\"other.txt\" is not\n" +
                       progress("good.txt"));
  EXPECT_EQ(r.out, recordOutput("[640x480]"));
  EXPECT_EQ(r.status, 0);
}

TEST(ProgramTest, PromptsUntilAWordNamesAFile) {
  ScopedTempDir dir;
  dir.write("good.txt", recordText("[640x480]"));
  // A typed name holds at most 254 characters, although the system allows
  // 255 in a file name.
  const std::string longest(254, 'l');
  const std::string tooLong(255, 't');
  dir.write(longest, recordText("[640x480]"));
  dir.write(tooLong, recordText("[640x480]"));
  const std::string huge(300, 'h');

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string dialogue;  // standard error after the banner
    bool found;            // a word named a file, whose record comes out
  };
  const Case cases[] = {
      {"the rest of a line answers the next prompt",
       {},
       "missing.txt good.txt\n",
       kPrompt + kAnswered + noSuchFile("missing.txt") + kPrompt + kAnswered +
           progress("good.txt"),
       true},
      {"empty lines and white space before a word are skipped",
       {},
       "\n\n \t\r\n\v\f  good.txt\n",
       kPrompt + kAnswered + progress("good.txt"),
       true},
      {"a first argument naming nothing is told, then the prompt",
       {"missing.txt"},
       "good.txt\n",
       "vorelta: warning: \"missing.txt\" names no file\n" + kPrompt +
           kAnswered + progress("good.txt"),
       true},
      {"the end of the input names the file named again",
       {"missing.txt"},
       "",
       givenUpAfter("missing.txt"),
       false},
      {"a last word without a line end is tried",
       {},
       "missing.txt\ngood.txt",
       kPrompt + kAnswered + noSuchFile("missing.txt") + kPrompt + kAnswered +
           progress("good.txt"),
       true},
      {"a typed word may hold wildcards",
       {},
       "g??d.*\n",
       kPrompt + kAnswered + progress("good.txt"),
       true},
      {"a 254-character word names its file",
       {},
       longest + "\n",
       kPrompt + kAnswered + progress(longest),
       true},
      {"end of input at the first prompt", {}, "", kGivenUp, false},
      {"end of input after white space only", {}, " \n\n\t", kGivenUp, false},
      {"end of input after a wrong word",
       {},
       "missing.txt\n",
       kPrompt + kAnswered + noSuchFile("missing.txt") + kGivenUp,
       false},
      // Only what the typed name holds is kept of a longer word, and the
      // word names no file: neither its whole nor its first part.
      {"a 255-character word names no file, even an existing one",
       {},
       tooLong + "\n",
       kPrompt + kAnswered + noSuchFile(tooLong.substr(0, 254)) + kGivenUp,
       false},
      {"a word cut to an existing name names no file",
       {},
       longest + "xyz\n",
       kPrompt + kAnswered + noSuchFile(longest) + kGivenUp,
       false},
      {"a 300-character word is shown as far as it is kept",
       {},
       huge + "\n",
       kPrompt + kAnswered + noSuchFile(huge.substr(0, 254)) + kGivenUp,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = run(dir, c.args, c.input);
    EXPECT_EQ(r.err, kBanner + c.dialogue);
    EXPECT_EQ(r.out, c.found ? recordOutput("[640x480]") : "");
    EXPECT_EQ(r.status, c.found ? 0 : 1);
  }
}

// A run whose argument matched the file `converted`, shown as `shown`, or
// (both null) matched nothing, so that the empty input ended the prompt.
void expectMatch(const RunResult& r, const std::string& argument,
                 const char* shown, const char* converted) {
  if (shown != nullptr) {
    EXPECT_EQ(r.err, kBanner + progress(shown));
    EXPECT_EQ(r.out, recordOutput("[" + std::string(converted) + "]"));
    EXPECT_EQ(r.status, 0);
  } else {
    EXPECT_EQ(r.err, kBanner + givenUpAfter(argument));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(ProgramTest, MatchesTheFirstArgumentAgainstDirectoryEntries) {
  struct Case {
    const char* what;
    std::vector<std::string> directories;
    std::vector<std::string> files;  // each holds a record headed "[PATH]"
    std::vector<std::pair<std::string, std::string>> links;  // name, target
    std::string argument;
    const char* shown;      // the progress line's name; null: no match
    const char* converted;  // the file whose record comes out
  };
  const Case cases[] = {
      {"star",
       {},
       {"good.txt", "notes.dat"},
       {},
       "*.txt",
       "good.txt",
       "good.txt"},
      {"star matching nothing",
       {},
       {"good.txt"},
       {},
       "good*.txt",
       "good.txt",
       "good.txt"},
      {"question mark",
       {},
       {"good.txt", "god.txt"},
       {},
       "?ood.txt",
       "good.txt",
       "good.txt"},
      {"question mark needs one character",
       {},
       {"ood.txt"},
       {},
       "?ood.txt",
       nullptr,
       nullptr},
      {"brackets are ordinary characters",
       {},
       {"[ab].txt", "a.txt"},
       {},
       "[ab].txt",
       "[ab].txt",
       "[ab].txt"},
      {"brackets are no set", {}, {"a.txt"}, {}, "[ab].txt", nullptr, nullptr},
      {"backslash escapes nothing",
       {},
       {"a\\b.txt", "ab.txt"},
       {},
       "a\\b.txt",
       "a\\b.txt",
       "a\\b.txt"},
      {"names are case-sensitive",
       {},
       {"good.txt"},
       {},
       "GOOD.TXT",
       nullptr,
       nullptr},
      {"wildcards are case-sensitive",
       {},
       {"GOOD.TXT"},
       {},
       "*.txt",
       nullptr,
       nullptr},
      {"a directory never matches",
       {"dir.txt"},
       {},
       {},
       "*.txt",
       nullptr,
       nullptr},
      {"a hidden file never matches a wildcard",
       {},
       {".hidden.txt"},
       {},
       "*.txt",
       nullptr,
       nullptr},
      {"a hidden file never matches its own name",
       {},
       {".hidden.txt"},
       {},
       ".hidden.txt",
       nullptr,
       nullptr},
      {"a link to a file matches",
       {"data"},
       {"data/real.dat"},
       {{"link.txt", "data/real.dat"}},
       "*.txt",
       "link.txt",
       "data/real.dat"},
      {"a link to a directory does not",
       {"data"},
       {},
       {{"link.txt", "data"}},
       "*.txt",
       nullptr,
       nullptr},
      {"a dangling link does not",
       {},
       {},
       {{"link.txt", "gone.txt"}},
       "*.txt",
       nullptr,
       nullptr},
      {"a directory part is searched, not the current directory",
       {"sub"},
       {"a.txt", "sub/a.txt"},
       {},
       "sub/a.txt",
       "a.txt",
       "sub/a.txt"},
      {"wildcards after a directory part",
       {"sub"},
       {"sub/b.txt", "c.txt"},
       {},
       "sub/*.txt",
       "b.txt",
       "sub/b.txt"},
      {"wildcards in the directory part are ordinary characters",
       {"sub"},
       {"sub/b.txt"},
       {},
       "s?b/b.txt",
       nullptr,
       nullptr},
      {"a name ending in a slash",
       {"sub"},
       {"sub/a.txt"},
       {},
       "sub/",
       nullptr,
       nullptr},
      {"a missing directory",
       {},
       {"a.txt"},
       {},
       "none/a.txt",
       nullptr,
       nullptr},
  };
  // Windows matches names without regard to case and takes "\\" as a
  // separator; its own cases follow in MatchesAsWindowsDoes.
  const std::set<std::string_view> posixOnly = {"backslash escapes nothing",
                                                "names are case-sensitive",
                                                "wildcards are case-sensitive"};
  for (const Case& c : cases) {
    if (testingWindows() && posixOnly.contains(c.what)) continue;
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    for (const std::string& d : c.directories) dir.makeDirectory(d);
    for (const std::string& f : c.files) {
      dir.write(f, recordText("[" + f + "]"));
    }
    for (const auto& [name, target] : c.links) dir.makeSymlink(name, target);
    expectMatch(run(dir, {c.argument}), c.argument, c.shown, c.converted);
  }
}

// Wine keeps the attributes that Windows programs set (hidden 0x2, system
// 0x4, read-only 0x1, archive 0x20) in this extended attribute, as Samba does.
void setWindowsAttributes(const ScopedTempDir& dir, const std::string& name,
                          const std::string& attributes) {
  ASSERT_EQ(::setxattr((dir / name).c_str(), "user.DOSATTRIB",
                       attributes.data(), attributes.size(), 0),
            0)
      << std::strerror(errno);
}

TEST(ProgramTest, MatchesAsWindowsDoes) {
  if (!testingWindows()) GTEST_SKIP() << "Windows rules of matching";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // attributes
    std::string argument;
    const char* shown;  // the name as the directory holds it; null: none
    const char* converted;
  };
  const Case cases[] = {
      {"names match in any case",
       {{"good.txt", ""}},
       "GOOD.TXT",
       "good.txt",
       "good.txt"},
      {"wildcards match in any case",
       {{"Good.Txt", ""}},
       "*.tXT",
       "Good.Txt",
       "Good.Txt"},
      {"a backslash separates the directory part",
       {{"sub/a.txt", ""}},
       "sub\\a.txt",
       "a.txt",
       "sub/a.txt"},
      {"both separators in one name",
       {{"sub/in/a.txt", ""}},
       "sub\\in/*.txt",
       "a.txt",
       "sub/in/a.txt"},
      {"a drive prefix",
       {{"good.txt", ""}},
       "Z:good.txt",
       "good.txt",
       "good.txt"},
      {"a read-only file matches",
       {{"ro.txt", "0x1"}},
       "ro.txt",
       "ro.txt",
       "ro.txt"},
      {"an archived file matches",
       {{"ar.txt", "0x20"}},
       "*.txt",
       "ar.txt",
       "ar.txt"},
      {"a hidden file does not",
       {{"hid.txt", "0x2"}},
       "hid.txt",
       nullptr,
       nullptr},
      {"a system file does not",
       {{"sys.txt", "0x4"}},
       "*.txt",
       nullptr,
       nullptr},
      {"hidden and system files are passed over",
       {{"a.txt", "0x2"}, {"b.txt", "0x4"}, {"c.txt", ""}},
       "*.txt",
       "c.txt",
       "c.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    for (const auto& [name, attributes] : c.files) {
      std::filesystem::create_directories(
          std::filesystem::path(dir / name).parent_path());
      dir.write(name, recordText("[" + name + "]"));
      if (!attributes.empty()) setWindowsAttributes(dir, name, attributes);
    }
    expectMatch(run(dir, {c.argument}), c.argument, c.shown, c.converted);
  }
}

TEST(ProgramTest, NamesBeyondAscii) {
  const std::string overview =
      "\xc3\x9c"
      "bersicht \xc3\x9f.txt";
  const std::string monitor =
      "\xe3\x83\xa2\xe3\x83\x8b\xe3\x82\xbf\xe3\x83\xbc.txt";
  const std::string missing = "fehlt-\xc3\xb1.txt";
  ScopedTempDir dir;
  dir.write(overview, recordText("[overview]"));
  dir.write(monitor, recordText("[monitor]"));

  RunResult r = run(dir, {overview});
  EXPECT_EQ(r.err, kBanner + progress(overview));
  EXPECT_EQ(r.out, recordOutput("[overview]"));
  EXPECT_EQ(r.status, 0);

  r = run(dir, {"\xe3\x83\xa2*"});
  EXPECT_EQ(r.err, kBanner + progress(monitor));
  EXPECT_EQ(r.out, recordOutput("[monitor]"));

  r = run(dir, {}, missing + "\n" + monitor + "\n");
  EXPECT_EQ(r.err, kBanner + kPrompt + kAnswered + noSuchFile(missing) +
                       kPrompt + kAnswered + progress(monitor));
  EXPECT_EQ(r.out, recordOutput("[monitor]"));
  EXPECT_EQ(r.status, 0);
}

TEST(ProgramTest, ConvertsOnlyTheFirstMatchInListingOrder) {
  ScopedTempDir dir;
  for (const char* name : {"b.txt", "a.txt", "c.txt"}) {
    dir.write(name, recordText(std::string("[") + name + "]"));
  }
  // Windows file systems list a directory in the order of the names.
  std::string first = "a.txt";
  DIR* listing = testingWindows() ? nullptr : ::opendir(dir.path().c_str());
  while (const dirent* entry = listing ? ::readdir(listing) : nullptr) {
    if (entry->d_name[0] != '.') {
      first = entry->d_name;
      break;
    }
  }
  if (listing != nullptr) ::closedir(listing);

  RunResult r = run(dir, {"*.txt"});
  EXPECT_EQ(r.err, kBanner + progress(first));
  EXPECT_EQ(r.out, recordOutput("[" + first + "]"));
  EXPECT_EQ(r.status, 0);
}

TEST(ProgramTest, WalksTheRecordsOfAFile) {
  const std::string a = recordText("[A]");
  const std::string b = recordText("[B]");
  const std::string outA = recordOutput("[A]");
  const std::string outB = recordOutput("[B]");
  // Everything from field 7 on keeps the record before's values: zero here.
  // The polarity codes are made anew from the polarity character read last,
  // still NUL in a first record, so both are "?".
  const Counts zerosFromFrontPorch = {"25175", "640", "0", "0", "0", "?",
                                      "0",     "0",   "0", "0", "?", "0"};
  std::string aWithCr = withCrLf(a);
  aWithCr.replace(aWithCr.find("25.175"), 6, "2\r5.1\r\r75");

  struct Case {
    const char* what;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"an empty file", "", ""},
      {"no line begins with [", "notes\n [A] indented\n=1=2=3\n", ""},
      {"two records", a + b, outA + outB},
      {"text and empty lines between records", "intro\n\n" + a + "\nx\n" + b,
       outA + outB},
      {"q right after a record stops the walk", a + "q\n" + b, outA},
      {"n right after a record stops the walk", a + "next\n" + b, outA},
      {"Q does not stop it", a + "Q\n" + b, outA + outB},
      {"N does not stop it", a + "N\n" + b, outA + outB},
      {"q only counts right after a record", "q\n" + a + "\nq\n" + b,
       outA + outB},
      {"CR LF lines", withCrLf(a + b), outA + outB},
      {"CR bytes inside values", aWithCr, outA},
      {"Ctrl-Z ends the input", a + "\x1a" + b, outA},
      {"the values may stand anywhere after their = signs",
       "[A]\n=25.175==\n=31.778=25.422=\n=0.636=3.813=1.907=-==15253.4=\n"
       "=317.78=63.556=1048.67=-=0\n",
       outA},
      {"the header is the line's first 79 characters",
       recordText("[" + std::string(100, 'h') + "]"),
       recordOutput("[" + std::string(78, 'h'))},
      {"a value that does not read ends the walk",
       recordText("[A]", with(kVgaValues, 7, "none")) + b,
       recordOutput("[A]", zerosFromFrontPorch)},
      {"the input ends inside a record", a.substr(0, a.find("H front porch")),
       recordOutput("[A]", zerosFromFrontPorch)},
      // Long lines are looked at in pieces of 255 characters.
      {"[ as character 256 of a line", std::string(255, 'x') + a, outA},
      {"[ as character 511 of a line", std::string(510, 'x') + a, outA},
      {"[ as character 255 of a line", std::string(254, 'x') + a, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    dir.write("modes.txt", c.input);
    // Quiet: the warnings about the faulty records have tests of their own.
    RunResult r = run(dir, {"-q", "modes.txt"});
    EXPECT_EQ(r.out, c.output);
    EXPECT_EQ(r.err, kBanner + progress("modes.txt"));
    EXPECT_EQ(r.status, 0);
  }
}

TEST(ProgramTest, ConvertsEachValue) {
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, std::string>> fields;  // number, text
    std::string line;  // a line of the output, without its CR LF
  };
  const Case cases[] = {
      {"a half rounds up", {{1, "1"}, {5, "2.5"}}, "H_DISP     = 3"},
      {"a negative half rounds up", {{1, "1"}, {7, "-2.5"}}, "H_FPORCH   = -2"},
      // 0.8333333 reads as 0x1.aaaaaap-1; times 3 that is 2.5 - 0x1p-24,
      // which is 2.5 once rounded to single precision.
      {"a product is rounded to single precision first",
       {{1, "3"}, {5, "0.8333333"}},
       "H_DISP     = 3"},
      // 0.1 reads as 0x1.99999ap-4, so 0.25 over it is just below 2.5.
      {"a quotient is rounded to single precision first",
       {{4, "0.1"}, {12, "0.25"}},
       "V_DISP     = 3"},
      {"a vertical half rounds up", {{4, "2"}, {14, "5"}}, "V_FPORCH   = 3"},
      {"+ is polarity 1", {{10, "+"}}, "H_SYNC_POL = 1"},
      {"another character is polarity ?", {{10, "x"}}, "H_SYNC_POL = ?"},
      {"vertical + is 1", {{17, "+"}}, "V_SYNC_POL = 1"},
      {"vertical digit is ?", {{17, "1"}}, "V_SYNC_POL = ?"},
      {"interlace one half", {{18, "0.5"}}, "INTERLACE_ENABLE = 0.5"},
      {"interlace whole", {{18, "1.000"}}, "INTERLACE_ENABLE = 1"},
      {"interlace zeros before the point stay",
       {{18, "100"}},
       "INTERLACE_ENABLE = 100"},
      {"interlace negative", {{18, "-2.25"}}, "INTERLACE_ENABLE = -2.25"},
      {"interlace to six decimals",
       {{18, "0.1234567"}},
       "INTERLACE_ENABLE = 0.123457"},
      {"interlace below six decimals",
       {{18, "0.0000001"}},
       "INTERLACE_ENABLE = 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Values values = kVgaValues;
    for (const auto& [number, text] : c.fields)
      values = with(values, number, text);
    ScopedTempDir dir;
    dir.write("mode.txt", recordText("[mode]", values));
    RunResult r = run(dir, {"mode.txt"});
    EXPECT_NE(r.out.find("\n" + c.line + "\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0);
  }
}

TEST(ProgramTest, MatchesGoldenFiles) {
  struct Case {
    std::string input;
    std::string output;
  };
  const std::string golden = VORELTA_GOLDEN_DIR;
  const Case cases[] = {
      {golden + "/mode640.txt", golden + "/mode640.out"},
      {std::string(VORELTA_EXAMPLES_DIR) + "/vga.txt", golden + "/vga.out"},
      {golden + "/stop_on_q.txt", golden + "/stop_on_q.out"},
      {golden + "/partial.txt", golden + "/partial.out"},
      {golden + "/interlace_last.txt", golden + "/interlace_last.out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ScopedTempDir dir;
    dir.write("input.txt", readFile(c.input));
    RunResult r = run(dir, {"-q", "input.txt"});
    const std::string expected = readFile(c.output);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, kBanner + progress("input.txt"));
    EXPECT_EQ(r.status, 0);
  }
}

TEST(ProgramTest, ReadsAFileBeyondFourGiB) {
  // A 32-bit build without 64-bit file offsets cannot even stat such a file
  // (EOVERFLOW), so it would name no file. Sparse: the record and a stop,
  // then a hole up to past 4 GiB that the walk never reaches.
  ScopedTempDir dir;
  dir.write("big.txt", recordText("[big]") + "q\n");
  std::error_code error;
  std::filesystem::resize_file(dir / "big.txt", (std::uintmax_t{1} << 32) + 1,
                               error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  RunResult r = run(dir, {"big*.txt"});
  EXPECT_EQ(r.err, kBanner + progress("big.txt") +
                       "big.txt:20: warning: the conversion ends here (a line "
                       "beginning with \"q\" right after a record); what "
                       "follows is not converted\n");
  EXPECT_EQ(r.out, recordOutput("[big]"));
  EXPECT_EQ(r.status, 0);
}

TEST(ProgramTest, FloatingPointFailureStopsTheRun) {
  // The lines written of a record stopped in the vertical stage.
  const std::string horizontalOnly =
      recordOutput("[B]", kVgaCounts, 6) + "H_SYNC_POL = 0";
  struct Case {
    const char* what;
    Values second;        // the values of the record that fails
    std::string written;  // what of it comes out
    const char* error;
  };
  const Case cases[] = {
      {"zero line period", with(kVgaValues, 4, "0"), horizontalOnly,
       "Divide by 0"},
      // The back porch is divided first: 0 over 0.
      {"zero line period and vertical back porch",
       with(with(kVgaValues, 4, "0"), 16, "0"), horizontalOnly, "Domain"},
      {"a quotient beyond single precision",
       with(with(kVgaValues, 4, "1e-30"), 16, "1e30"), horizontalOnly,
       "Overflow"},
      {"a product beyond single precision",
       with(with(kVgaValues, 1, "1e30"), 9, "1e30"), "", "Overflow"},
      {"a count beyond 64 bits", with(with(kVgaValues, 1, "1e10"), 9, "1e10"),
       "", "Domain"},
      // 1e20 for the back porch, 1e40 for the display: the porch comes first.
      {"the back porch before the display",
       with(with(with(kVgaValues, 1, "1e10"), 9, "1e10"), 5, "1e30"), "",
       "Domain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    dir.write("modes.txt", recordText("[A]") + recordText("[B]", c.second) +
                               recordText("[C]"));
    RunResult r =
        runProgram(dir.path(), {"-q", "modes.txt"}, {"", dir / "out.mon"});
    EXPECT_EQ(readFile(dir / "out.mon"), recordOutput("[A]") + c.written);
    EXPECT_EQ(r.err,
              kBanner + progress("modes.txt") + floatingPointStop(c.error));
    EXPECT_EQ(r.status, 3);
  }
}

TEST(ProgramTest, TerminalGetsEachPieceAtOnce) {
  ScopedTempDir dir;
  dir.write("modes.txt",
            recordText("[A]") + recordText("[B]", with(kVgaValues, 4, "0")));
  if (testingWindows()) GTEST_SKIP() << "a Windows console is no terminal";
  // Standard output and standard error share the terminal, so the order of
  // their pieces shows: the unfinished line is out before the message.
  RunResult r = runOnTerminal(dir.path(), {"-q", "modes.txt"});
  EXPECT_EQ(r.out, kBanner + progress("modes.txt") + recordOutput("[A]") +
                       recordOutput("[B]", kVgaCounts, 6) + "H_SYNC_POL = 0" +
                       floatingPointStop("Divide by 0"));
  EXPECT_EQ(r.status, 3);
}

TEST(ProgramTest, ReportsAFullStandardOutput) {
  ScopedTempDir dir;
  dir.write("modes.txt", recordText("[A]") + recordText("[B]"));
  RunResult r = runProgram(dir.path(), {"modes.txt"}, {"", "/dev/full"});
  EXPECT_EQ(r.err, kBanner + progress("modes.txt") +
                       "vorelta: cannot write standard output: " +
                       errorReason(ENOSPC) + "\n");
  EXPECT_EQ(r.status, 1);
}

TEST(ProgramTest, ReportsWhatIsNoOrdinaryFileOnWindows) {
  if (!testingWindows()) GTEST_SKIP() << "the POSIX search passes FIFOs over";
  // Wine lists a FIFO as a file; opened, it shows itself as no disk file.
  ScopedTempDir dir;
  dir.makeDirectory("sub");
  ASSERT_EQ(::mkfifo((dir / "sub/locked.txt").c_str(), 0644), 0);
  RunResult r = run(dir, {"sub\\lock*"});
  EXPECT_EQ(r.err, kBanner + progress("locked.txt") +
                       "vorelta: cannot open sub\\locked.txt: "
                       "Request not supported\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
}

TEST(ProgramTest, ReportsAFileThatCannotBeOpened) {
  ScopedTempDir dir;
  // Wine runs only as the owner of its prefix, who may read any file.
  if (testingWindows()) GTEST_SKIP() << "no unreadable file under Wine";
  dir.makeDirectory("sub");
  dir.write("sub/locked.txt", recordText("[A]"));
  ASSERT_EQ(::chmod((dir / "sub/locked.txt").c_str(), 0), 0);
  // Permissions do not bind root: as root, run the program as nobody.
  RunOptions options;
  if (::geteuid() == 0) {
    options.userId = 65534;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / "sub").c_str(), 0755), 0);
  }
  RunResult r = runProgram(dir.path(), {"sub/lock*"}, options);
  if (options.userId >= 0 && r.status == 127 && r.err.empty()) {
    GTEST_SKIP() << "nobody cannot reach the binary from here";
  }
  EXPECT_EQ(r.err, kBanner + progress("locked.txt") +
                       "vorelta: cannot open sub/locked.txt: " +
                       std::strerror(EACCES) + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
}

// A name that would set the window title and clear the screen, and what the
// terminal is shown of it.
const std::string kEscapeName = "\033]0;owned\a\033[2J.txt";
const std::string kEscapeShown = "?]0;owned??[2J.txt";

// The program is delayed in its open of `path` by a tracer; `swapWhenOpening`
// puts a FIFO in the file's place once the open has begun, after the search.
std::vector<std::string> delayOpenOf(const std::string& path,
                                     const std::string& log) {
  return {"strace", "-qq",
          "-o",     log,
          "-P",     path,
          "-e",     "trace=openat",
          "-e",     "inject=openat:delay_enter=1000000"};
}

void swapWhenOpening(const ScopedTempDir& dir) {
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (readFile(dir / "strace.log").find("t.txt") == std::string::npos) {
    if (std::chrono::steady_clock::now() > give_up) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::rename((dir / "t.fifo").c_str(), (dir / "t.txt").c_str());
}

// "shared/t.txt" in a directory that may be searched but not listed, a
// common setup for shared folders.
void makeUnlistableDirectory(const ScopedTempDir& dir, RunOptions&) {
  dir.makeDirectory("shared");
  dir.write("shared/t.txt", recordText("[640x480]"));
  ::chmod((dir / "shared").c_str(), 0711);
}

// Hostile and unlucky surroundings: endless words, names holding terminal
// controls, directories that may be searched but not listed, a FIFO put in
// place of the file found, the output appended to the input, and a reader
// of the output that went away.
TEST(ProgramTest, HoldsInHostileSurroundings) {
  // kPosixFiles: what Windows under Wine cannot have or tell: names holding
  // control characters, and which file a standard handle that Wine made of
  // a Linux descriptor is.
  enum class Needs { kNothing, kNativeRun, kRoot, kTracer, kPosixFiles };
  struct Case {
    const char* what;
    Needs needs;
    void (*setUp)(const ScopedTempDir&, RunOptions&);
    std::vector<std::string> args;  // "DIR" stands for the directory
    std::string dialogue;           // standard error after the banner
    std::string out;                // standard output, or the file it is
    int status;
    void (*duringRun)(const ScopedTempDir&) = nullptr;
  };
  const std::string convertedVga = recordOutput("[640x480]");
  const Case cases[] = {
      {"a word of 512 MiB in 256 MiB of address space",
       Needs::kNativeRun,
       [](const ScopedTempDir& dir, RunOptions& options) {
         dir.write("zeros", "");
         std::filesystem::resize_file(dir / "zeros", size_t{512} << 20);
         options.stdinPath = dir / "zeros";
         options.memoryLimit = size_t{256} << 20;
       },
       {},
       kPrompt + kAnswered + noSuchFile(std::string(254, '?')) + kGivenUp,
       "",
       1},
      {"terminal controls in a name found by a wildcard",
       Needs::kPosixFiles,
       [](const ScopedTempDir& dir, RunOptions&) {
         dir.write(kEscapeName, recordText("[640x480]"));
       },
       {"*.txt"},
       progress(kEscapeShown),
       convertedVga,
       0},
      {"terminal controls in a typed name",
       Needs::kPosixFiles,
       [](const ScopedTempDir& dir, RunOptions& options) {
         dir.write(kEscapeName, recordText("[640x480]"));
         options.input = "\033[2Jgone " + kEscapeName;
       },
       {},
       kPrompt + kAnswered + noSuchFile("?[2Jgone") + kPrompt + kAnswered +
           progress(kEscapeShown),
       convertedVga,
       0},
      {"terminal controls in a name that cannot be opened",
       Needs::kRoot,
       [](const ScopedTempDir& dir, RunOptions&) {
         dir.write(kEscapeName, recordText("[640x480]"));
         ::chmod((dir / kEscapeName).c_str(), 0);
       },
       {"*.txt"},
       progress(kEscapeShown) + "vorelta: cannot open " + kEscapeShown + ": " +
           std::strerror(EACCES) + "\n",
       "",
       1},
      {"an exact name in a directory that cannot be listed",
       Needs::kRoot,
       makeUnlistableDirectory,
       {"shared/t.txt"},
       progress("t.txt"),
       convertedVga,
       0},
      {"a pattern in a directory that cannot be listed",
       Needs::kRoot,
       makeUnlistableDirectory,
       {"shared/t.*"},
       givenUpAfter("shared/t.*"),
       "",
       1},
      {"a FIFO put in place of the file found",
       Needs::kTracer,
       [](const ScopedTempDir& dir, RunOptions& options) {
         dir.write("t.txt", recordText("[640x480]"));
         ::mkfifo((dir / "t.fifo").c_str(), 0600);
         options.wrapper = delayOpenOf(dir / "t.txt", dir / "strace.log");
       },
       {"DIR/t.txt"},
       progress("t.txt") +
           "vorelta: cannot open DIR/t.txt: " + std::strerror(ENOTSUP) + "\n",
       "",
       1,
       swapWhenOpening},
      {"standard output appended to the input file",
       Needs::kPosixFiles,
       [](const ScopedTempDir& dir, RunOptions& options) {
         dir.write("t.txt", recordText("[640x480]"));
         options.stdoutPath = dir / "t.txt";
         options.appendToStdout = true;
       },
       {"t.txt"},
       progress("t.txt") + "vorelta: t.txt: input file is output file\n",
       recordText("[640x480]"),
       1},
      {"standard output appended to standard input's file",
       Needs::kPosixFiles,
       [](const ScopedTempDir& dir, RunOptions& options) {
         dir.write("t.txt", recordText("[640x480]"));
         options.stdinPath = dir / "t.txt";
         options.stdoutPath = dir / "t.txt";
         options.appendToStdout = true;
       },
       {"-"},
       progress("-") + "vorelta: -: input file is output file\n",
       recordText("[640x480]"),
       1},
      // The walk would reach the failing last record, and stop with status
      // 3, if it went on after the failed write.
      {"a closed output pipe with SIGPIPE ignored",
       Needs::kNothing,
       [](const ScopedTempDir& dir, RunOptions& options) {
         std::string text;
         for (int i = 0; i < 20; ++i) text += recordText("[640x480]");
         text += recordText("[bad]", with(kVgaValues, 4, "0"));
         dir.write("t.txt", text);
         options.stdoutClosedByReader = true;
       },
       {"t.txt"},
       progress("t.txt") + "vorelta: cannot write standard output: " +
           errorReason(EPIPE) + "\n",
       "",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs == Needs::kNativeRun && !runsNatively()) continue;
    // Wine runs only as the owner of its prefix.
    if (c.needs == Needs::kRoot && (::geteuid() != 0 || testingWindows())) {
      continue;
    }
    if (c.needs == Needs::kPosixFiles && testingWindows()) continue;
    if (c.needs == Needs::kTracer &&
        (!runsNatively() || ::access("/usr/bin/strace", X_OK) != 0)) {
      continue;
    }
    ScopedTempDir dir;
    RunOptions options;
    c.setUp(dir, options);
    if (c.needs == Needs::kRoot) {
      // Permissions do not bind root: run the program as nobody.
      ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
      options.userId = 65534;
    }
    auto inDir = [&dir](std::string text) {
      for (size_t at; (at = text.find("DIR")) != std::string::npos;) {
        text.replace(at, 3, dir.path());
      }
      return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(inDir(arg));
    std::thread helper;
    if (c.duringRun != nullptr)
      helper = std::thread(c.duringRun, std::cref(dir));
    RunResult r = runProgram(dir.path(), args, options);
    if (helper.joinable()) helper.join();
    if (options.userId >= 0 && r.status == 127 && r.err.empty()) {
      continue;  // nobody cannot reach the binary from here
    }
    EXPECT_EQ(r.err, kBanner + inDir(c.dialogue));
    EXPECT_EQ(options.stdoutPath.empty() ? r.out : readFile(options.stdoutPath),
              c.out);
    EXPECT_EQ(r.status, c.status);
  }
}

}  // namespace
}  // namespace vorelta_test
