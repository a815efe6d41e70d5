// SPDX-License-Identifier: MIT
// Whole-program tests of the console conventions: the options, "-" for
// standard input, NO_COLOR, interrupts and the end of input at the prompt.

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "driver/version.h"
#include "gtest/gtest.h"
#include "tests/dialogue_texts.h"
#include "tests/run_program.h"

namespace vorelta_test {
namespace {

const std::string kExamples = VORELTA_EXAMPLES_DIR;

std::string unknownOption(const std::string& option) {
  return "vorelta: unknown option '" + option +
         "'\nTry 'vorelta --help' for more information.\n";
}

// `text` without its select-graphic-rendition sequences ("\033[...m").
std::string withoutColours(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\033') {
      i = text.find('m', i);
      if (i == std::string::npos) break;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// A directory holding the bundled example as "modes.txt".
struct ExampleDir {
  ScopedTempDir dir;
  ExampleDir() { dir.write("modes.txt", readFile(kExamples + "/dmt.txt")); }
};

TEST(CliTest, HelpAndVersionWriteOnlyToStandardOutput) {
  ExampleDir example;
  const std::string version =
      "vorelta " + std::string(vorelta::kProgramVersion);
  struct Case {
    std::vector<std::string> args;
    bool help;
  };
  // Either option wins over a file and over the other options.
  const Case cases[] = {
      {{"--help"}, true},          {{"-h"}, true},
      {{"modes.txt", "-h"}, true}, {{"-qh"}, true},
      {{"--version"}, false},      {{"modes.txt", "--version"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    RunResult r = runProgram(example.dir.path(), c.args);
    if (c.help) {
      EXPECT_TRUE(r.out.starts_with("Usage: vorelta [OPTION]... [FILE]\n"));
      for (const char* line :
           {"\n  -d, --decode ", "\n  -q, --quiet ", "\n      --strict ",
            "\n  -h, --help ", "\n      --version ", "\nExit status: 0 ",
            "NO_COLOR"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
      }
      // It ends with where the package put the manual.
      EXPECT_TRUE(r.out.ends_with(
          testingWindows() ? "\nThe manual: vorelta.html, beside vorelta.exe\n"
                           : "\nThe manual: man vorelta\n"))
          << r.out;
    } else {
      // The version, then the licence and the warranty the GNU way.
      EXPECT_TRUE(r.out.starts_with(version + "\nCopyright (C) "));
      EXPECT_NE(r.out.find("\nLicence MIT: "), std::string::npos);
      EXPECT_TRUE(r.out.ends_with(
          "\nThere is NO WARRANTY, to the extent permitted by law.\n"));
    }
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(CliTest, HelpThatCannotBeWrittenFails) {
  ScopedTempDir dir;
  RunResult r = runProgram(dir.path(), {"--help"}, {"", "/dev/full"});
  EXPECT_EQ(r.err, "vorelta: cannot write standard output: " +
                       errorReason(ENOSPC) + "\n");
  EXPECT_EQ(r.status, 1);
}

TEST(CliTest, UnknownOptionIsReportedAlone) {
  ExampleDir example;
  struct Case {
    std::vector<std::string> args;
    std::string reported;
  };
  const Case cases[] = {
      {{"-x"}, "-x"},
      {{"-qx", "modes.txt"}, "-x"},
      {{"modes.txt", "--frob"}, "--frob"},
      {{"--frob", "--help"}, "--frob"},
      {{"-q-", "modes.txt"}, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    RunResult r = runProgram(example.dir.path(), c.args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, unknownOption(c.reported));
    EXPECT_EQ(r.status, 1);
  }
}

TEST(CliTest, DashReadsTheRecordsFromStandardInput) {
  ExampleDir example;
  RunResult byName = runProgram(example.dir.path(), {"modes.txt"});
  RunResult piped = runProgram(example.dir.path(), {"-"},
                               {readFile(kExamples + "/dmt.txt"), ""});
  EXPECT_EQ(piped.out, readFile(kExamples + "/dmt.mon"));
  EXPECT_EQ(piped.out, byName.out);
  std::string expectedDialogue = byName.err;
  expectedDialogue.replace(expectedDialogue.find(progress("modes.txt")),
                           progress("modes.txt").size(), progress("-"));
  EXPECT_EQ(piped.err, expectedDialogue);
  EXPECT_EQ(piped.status, 0);

  // After "--", "-" is still standard input, and "-q" a file name.
  example.dir.write("-q", readFile(kExamples + "/dmt.txt"));
  RunResult ended = runProgram(example.dir.path(), {"--", "-q"});
  EXPECT_EQ(ended.out, byName.out);
  EXPECT_EQ(ended.status, 0);
  RunResult empty = runProgram(example.dir.path(), {"--", "-"});
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.status, 0);
}

TEST(CliTest, DashOnATerminalSaysHowTheInputEnds) {
  if (testingWindows()) GTEST_SKIP() << "a Windows console is no terminal";
  ScopedTempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string hint;
  };
  const Case cases[] = {
      {{"-"}, "reading timing records from the terminal; end with Ctrl-D\n"},
      {{"-d", "-"},
       "reading MGA.MON records from the terminal; end with Ctrl-D\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // Nothing is typed: the program waits after the hint until stopped.
    TerminalOptions options;
    options.signalAfter = c.hint;
    options.signal = SIGTERM;
    RunResult r = runOnTerminal(dir.path(), c.args, options);
    // The hint, and after it only the reset of the colours at the signal.
    EXPECT_TRUE(
        r.out.ends_with("\n\nProcessing file:  -\n\n" + c.hint + "\033[0m"))
        << r.out;
    EXPECT_EQ(r.signal, SIGTERM);
  }
  // Records from a pipe or a file get no hint (DashReadsTheRecordsFrom-
  // StandardInput compares the whole dialogue).
}

TEST(CliTest, NoColorLeavesOutEverySequenceAndNothingElse) {
  ExampleDir example;
  // A wrong word, then the file: every sequence of the dialogue is written.
  const RunOptions coloured{"missing.txt modes.txt\n", ""};
  RunResult plain = runProgram(example.dir.path(), {}, coloured);
  ASSERT_NE(plain.err.find('\033'), std::string::npos);
  struct Case {
    std::string setting;
    bool colours;
  };
  const Case cases[] = {
      {"NO_COLOR=1", false},
      {"NO_COLOR=no", false},  // any value that is not empty
      {"NO_COLOR=", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    RunOptions options = coloured;
    options.environment = {c.setting};
    RunResult r = runProgram(example.dir.path(), {}, options);
    EXPECT_EQ(r.err, c.colours ? plain.err : withoutColours(plain.err));
    EXPECT_NE(r.err.find('\a'), std::string::npos);  // the bell stays
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.status, 0);
  }
}

TEST(CliTest, EndOfInputAtThePromptSaysNoFileWasNamed) {
  ScopedTempDir dir;
  const std::string named =
      "vorelta: no timing file named (\"missing.txt\" names no file)\n";
  struct Case {
    std::vector<std::string> environment;
    std::string end;
  };
  const Case cases[] = {
      {{}, kPromptWords + "\033[1;37m\033[0m\n" + named},
      {{"NO_COLOR=1"}, kPromptWords + "\n" + named},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.environment = c.environment;
    RunResult r = runProgram(dir.path(), {"missing.txt"}, options);
    EXPECT_TRUE(r.err.ends_with(c.end)) << r.err;
    EXPECT_EQ(r.err.find(kPromptWords),
              r.err.rfind(kPromptWords));  // asked once
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(CliTest, InterruptAtThePromptResetsTheTerminal) {
  if (testingWindows()) GTEST_SKIP() << "a Windows console is no terminal";
  ScopedTempDir dir;
  struct Case {
    int signal;
    std::vector<std::string> environment;
    std::string end;  // what the terminal shows last
  };
  const Case cases[] = {
      {SIGINT, {}, kPromptWords + "\033[1;37m\033[0m"},
      {SIGTERM, {}, kPromptWords + "\033[1;37m\033[0m"},
      {SIGINT, {"NO_COLOR=1"}, kPromptWords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    TerminalOptions options;
    options.environment = c.environment;
    options.signalAfter = kPromptWords;
    options.signal = c.signal;
    RunResult r = runOnTerminal(dir.path(), {}, options);
    EXPECT_TRUE(r.out.ends_with(c.end)) << r.out;
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.signal, c.signal);
  }
}

}  // namespace
}  // namespace vorelta_test
