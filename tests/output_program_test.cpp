// SPDX-License-Identifier: MIT
// Whole-program tests of -o and -a: the file named is written whole, and
// only when the run ends well; otherwise it stays as it was, and nothing of
// the run is left beside it.

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/run_program.h"

namespace vorelta_test {
namespace {

const std::string kExamples = VORELTA_EXAMPLES_DIR;

std::string progress(const std::string& name) {
  return "\n\nProcessing file:  " + name + "\n\n";
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The temporary files a run left in `directory`.
std::vector<std::string> leftovers(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.find(".vorelta-") != std::string::npos) names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

// Made when first asked for: the tables they are made from are globals of
// another file, whose initialisation may come after this file's.

// A record whose line period is 0: the run stops in its vertical stage.
std::string stoppingRecord() {
  return recordText("[stop]", with(kVgaValues, 4, "0"));
}
const std::string kStopMessage =
    "Floating point error: Divide by 0.\nAbnormal program termination\n";

std::string newRecord() { return recordOutput("[new]"); }
std::string lf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c != '\r') result += c;
  }
  return result;
}
std::string crLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}
std::string oldRecord() { return recordOutput("[old]"); }

TEST(OutputProgramTest, FileIsWrittenWholeOrNotAtAll) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;                // t.txt
    std::optional<std::string> file;  // m.mon before the run, if any
    std::string fileAfter;
    int status;
    std::string errEnd;  // after the progress line
  };
  const std::string halfRecord = recordOutput("[old]", kVgaCounts, 7);
  const std::string noEmptyLine = recordOutput("[old]", kVgaCounts, 13);
  const std::string dup =
      "t.txt:1: warning: \"[new]\" is already in m.mon (line 15); both are "
      "kept\n";
  const std::string noRecord =
      "t.txt: warning: no record: no line begins with \"[\"\n";
  const std::string lfNote =
      "vorelta: note: m.mon has LF line ends; the records added have them "
      "too\n";
  const std::string modeline =
      "# 640x480 59.940 Hz hsync: 31.469 kHz; pclk: 25.175 MHz\n"
      "Modeline \"new\" 25.175 640 656 752 800 480 490 492 525 -hsync "
      "-vsync\n";
  const std::string afterCtrlZ(5000, 'x');
  const Case cases[] = {
      {"-o, a new file",
       {"-o", "m.mon", "t.txt"},
       recordText("[new]"),
       std::nullopt,
       newRecord(),
       0,
       ""},
      {"-o replaces",
       {"t.txt", "--output", "m.mon"},
       recordText("[new]"),
       "old",
       newRecord(),
       0,
       ""},
      {"-o, no records",
       {"--output=m.mon", "t.txt"},
       "no records",
       "old",
       "",
       0,
       noRecord},
      {"-o, a stop",
       {"-qo", "m.mon", "t.txt"},
       recordText("[new]") + stoppingRecord(),
       "old",
       "old",
       3,
       kStopMessage},
      {"-a, a stop",
       {"-qa", "m.mon", "t.txt"},
       recordText("[new]") + stoppingRecord(),
       oldRecord(),
       oldRecord(),
       3,
       kStopMessage},
      {"-a, a new file",
       {"-a", "m.mon", "t.txt"},
       recordText("[new]"),
       std::nullopt,
       newRecord(),
       0,
       ""},
      {"-a after an empty line",
       {"--append=m.mon", "t.txt"},
       recordText("[new]"),
       oldRecord(),
       oldRecord() + newRecord(),
       0,
       ""},
      {"-a, no empty line",
       {"--append", "m.mon", "t.txt"},
       recordText("[new]"),
       noEmptyLine,
       noEmptyLine + "\r\n" + newRecord(),
       0,
       ""},
      {"-a, a line without its end",
       {"-a", "m.mon", "t.txt"},
       recordText("[new]"),
       halfRecord + "H_SYNC_POL = 1",
       halfRecord + "H_SYNC_POL = 1\r\n\r\n" + newRecord(),
       0,
       ""},
      {"-a, LF line ends",
       {"-a", "m.mon", "t.txt"},
       recordText("[new]"),
       "[old]\nH_DISP = 1\n",
       "[old]\nH_DISP = 1\n\n" + lf(newRecord()),
       0,
       lfNote},
      {"-a --to modeline, LF line ends",
       {"-a", "m.mon", "--to", "modeline", "t.txt"},
       recordText("[new]"),
       "# old\n",
       "# old\n\n" + modeline,
       0,
       ""},
      {"-a --to modeline, CR LF line ends",
       {"-a", "m.mon", "--to", "modeline", "t.txt"},
       recordText("[new]"),
       oldRecord(),
       oldRecord() + crLf(modeline),
       0,
       "vorelta: note: m.mon has CR LF line ends; the records added have "
       "them too\n"},
      {"-a to an empty file",
       {"-a", "m.mon", "t.txt"},
       recordText("[new]"),
       "",
       newRecord(),
       0,
       ""},
      {"-a before a closing Ctrl-Z",
       {"-a", "m.mon", "t.txt"},
       recordText("[new]"),
       oldRecord() + "\x1a",
       oldRecord() + newRecord() + "\x1a",
       0,
       ""},
      {"-a before a Ctrl-Z and what follows it",
       {"-a", "m.mon", "t.txt"},
       recordText("[new]"),
       oldRecord() + "\x1a\r\n",
       oldRecord() + newRecord() + "\x1a\r\n",
       0,
       ""},
      {"-a, a Ctrl-Z far from the end",
       {"-a", "m.mon", "t.txt"},
       recordText("[new]"),
       oldRecord() + "\x1a" + afterCtrlZ,
       oldRecord() + "\x1a" + afterCtrlZ,
       1,
       "vorelta: cannot append to m.mon: its text ends at a Ctrl-Z 5001 bytes "
       "before the end of the file; nothing written\n"},
      {"-a, no records",
       {"-a", "m.mon", "t.txt"},
       "no records",
       "old",
       "old",
       0,
       noRecord},
      {"-a, a header already there",
       {"-a", "m.mon", "t.txt"},
       recordText("[new]"),
       oldRecord() + newRecord(),
       oldRecord() + newRecord() + newRecord(),
       0,
       dup},
      {"-a, a header already there, --strict",
       {"--strict", "-a", "m.mon", "t.txt"},
       recordText("[new]"),
       oldRecord() + newRecord(),
       oldRecord() + newRecord(),
       2,
       dup + "vorelta: warnings given; m.mon not written (--strict)\n"},
      {"-a, a file ignored, --strict",
       {"--strict", "-a", "m.mon", "t.txt", "u.txt"},
       recordText("[new]"),
       oldRecord(),
       oldRecord(),
       2,
       "vorelta: warnings given; m.mon not written (--strict)\n"},
      {"-o, a warning, --strict -q",
       {"--strict", "-q", "-o", "m.mon", "t.txt"},
       recordText("[new]", with(kVgaValues, 1, "25,175")),
       "old",
       "old",
       2,
       "vorelta: warnings given; m.mon not written (--strict)\n"},
      {"-a, a header already there, -q",
       {"-q", "-a", "m.mon", "t.txt"},
       recordText("[new]"),
       newRecord(),
       newRecord() + newRecord(),
       0,
       ""},
      {"-o, the input file",
       {"-o", "t.txt", "t.txt"},
       recordText("[new]"),
       std::nullopt,
       "",
       1,
       "vorelta: t.txt: input file is output file\n"},
      {"-a, the input file",
       {"-a", "t.txt", "t.txt"},
       recordText("[new]"),
       std::nullopt,
       "",
       1,
       "vorelta: t.txt: input file is output file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    dir.write("t.txt", c.input);
    if (c.file) dir.write("m.mon", *c.file);
    RunResult r = runProgram(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(endsWith(r.err, progress("t.txt") + c.errEnd)) << r.err;
    EXPECT_EQ(r.out, "");
    if (c.args[1] == "t.txt") {
      EXPECT_EQ(readFile(dir / "t.txt"), c.input);
    } else {
      EXPECT_EQ(readFile(dir / "m.mon"), c.fileAfter);
    }
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
  }
}

TEST(OutputProgramTest, TheFileHoldsWhatStandardOutputWouldGet) {
  ScopedTempDir dir;
  dir.write("dmt.txt", readFile(kExamples + "/dmt.txt"));
  dir.write("vga.mon", readFile(kExamples + "/vga.mon"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dmt.txt"}, {"-d", "vga.mon"}}) {
    SCOPED_TRACE(args.back());
    const RunResult toStdout = runProgram(dir.path(), args);
    std::vector<std::string> toFile = {"-o", "out"};
    toFile.insert(toFile.end(), args.begin(), args.end());
    const RunResult r = runProgram(dir.path(), toFile);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, toStdout.err);
    EXPECT_EQ(readFile(dir / "out"), toStdout.out);
  }
}

TEST(OutputProgramTest, AppendedLineEndsBecomeTheFilesAcrossBlocks) {
  // The text goes out in blocks of 64 KiB; a first header of the right
  // length puts the end of the first block just after a CR.
  constexpr size_t kBlock = 64u << 10;
  constexpr int kRecords = 400;
  std::string header = "[first]";
  auto records = [&] {
    std::string output = recordOutput(header);
    for (int i = 0; i < kRecords; ++i) output += newRecord();
    return output;
  };
  while (records()[kBlock - 1] != '\n') header.insert(1, "x");
  std::string input = recordText(header);
  for (int i = 0; i < kRecords; ++i) input += recordText("[new]");
  ScopedTempDir dir;
  dir.write("t.txt", input);
  dir.write("m.mon", "[old]\n");
  const RunResult r = runProgram(dir.path(), {"-q", "-a", "m.mon", "t.txt"});
  EXPECT_EQ(r.status, 0);
  const std::string after = readFile(dir / "m.mon");
  EXPECT_EQ(after.find('\r'), std::string::npos);
  EXPECT_TRUE(after == "[old]\n\n" + lf(records()));
}

TEST(OutputProgramTest, AFileThatCannotBeMadeIsReported) {
  ScopedTempDir dir;
  dir.write("t.txt", recordText("[new]"));
  dir.makeDirectory("sub");
  struct Case {
    std::string file;
    std::string reason;  // empty: the system's own words
  };
  std::vector<Case> cases = {{"missing/m.mon", ""}, {"sub", ""}};
  if (!testingWindows()) {
    cases[0].reason = std::strerror(ENOENT);
    cases[1].reason = std::strerror(EISDIR);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult r = runProgram(dir.path(), {"-o", c.file, "t.txt"});
    const std::string said = "vorelta: cannot write " + c.file + ": ";
    EXPECT_NE(r.err.find(progress("t.txt") + said + c.reason),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(endsWith(r.err, "\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
  }
}

TEST(OutputProgramTest, AnUnwritableDirectoryIsReported) {
  if (testingWindows()) GTEST_SKIP() << "POSIX permissions";
  ScopedTempDir dir;
  dir.write("t.txt", recordText("[new]"));
  dir.makeDirectory("locked");
  dir.write("locked/m.mon", "old");
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
  RunOptions options;
  if (::geteuid() == 0) {  // permissions do not bind root
    options.userId = 65534;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  }
  const RunResult r =
      runProgram(dir.path(), {"-a", "locked/m.mon", "t.txt"}, options);
  if (options.userId >= 0 && r.status == 127 && r.err.empty()) {
    GTEST_SKIP() << "nobody cannot reach the binary from here";
  }
  EXPECT_TRUE(endsWith(r.err, progress("t.txt") +
                                  "vorelta: cannot write locked/m.mon: " +
                                  std::strerror(EACCES) + "\n"))
      << r.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(dir / "locked/m.mon"), "old");
}

TEST(OutputProgramTest, TheFileKeepsItsModeAndItsLink) {
  if (testingWindows()) GTEST_SKIP() << "POSIX modes and links";
  ScopedTempDir dir;
  dir.write("t.txt", recordText("[new]"));
  dir.write("m.mon", oldRecord());
  ASSERT_EQ(::chmod((dir / "m.mon").c_str(), 0640), 0);
  dir.makeSymlink("link.mon", "m.mon");
  for (const char* option : {"-o", "-a"}) {
    SCOPED_TRACE(option);
    const RunResult r = runProgram(dir.path(), {option, "link.mon", "t.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(modeOf(dir / "m.mon"), 0640u);
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "link.mon").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
  }
  EXPECT_EQ(readFile(dir / "m.mon"), newRecord() + newRecord());
  // A new file gets the mode the umask leaves.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(runProgram(dir.path(), {"-o", "new.mon", "t.txt"}).status, 0);
  EXPECT_EQ(modeOf(dir / "new.mon"), 0666u & ~mask);
}

TEST(OutputProgramTest, TheFileStaysWhatItIsOrIsNotWritten) {
  if (testingWindows()) GTEST_SKIP() << "POSIX owners, modes and links";
  if (::geteuid() != 0) GTEST_SKIP() << "giving files away needs root";
  constexpr uid_t kRoot = 0;
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* name;
    const char* option;
    mode_t mode;
    uid_t owner;
    uid_t runAs;
    bool linked;
    std::string said;  // empty: the run ends well
  };
  const std::string denied =
      "vorelta: cannot write m.mon: " + std::string(std::strerror(EACCES)) +
      "\n";
  const Case cases[] = {
      {"-o, setuid", "-o", 04755, kNobody, kRoot, false, ""},
      {"-a, setuid", "-a", 04755, kNobody, kRoot, false, ""},
      {"-a, setuid, by its owner", "-a", 04755, kNobody, kNobody, false, ""},
      {"-a, another's setuid file", "-a", 04777, kRoot, kNobody, false,
       "vorelta: cannot keep the mode of m.mon; nothing written\n"},
      {"-o, another's file", "-o", 0666, kRoot, kNobody, false,
       "vorelta: cannot keep the owner of m.mon; nothing written\n"},
      {"-a, another's file", "-a", 0666, kRoot, kNobody, false, ""},
      {"-o, read-only", "-o", 0444, kNobody, kNobody, false, denied},
      {"-a, read-only", "-a", 0444, kNobody, kNobody, false, denied},
      {"-o, hard links", "-o", 0644, kRoot, kRoot, true,
       "vorelta: cannot keep the hard links of m.mon; nothing written\n"},
      {"-a, hard links", "-a", 0644, kRoot, kRoot, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    dir.write("t.txt", recordText("[new]"));
    dir.write("m.mon", oldRecord());
    const std::string file = dir / "m.mon";
    ASSERT_EQ(::chown(file.c_str(), c.owner, 0), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    // Where the file system keeps user attributes, they stay too.
    const bool attributes =
        ::setxattr(file.c_str(), "user.vorelta", "1", 1, 0) == 0;
    if (c.linked) {
      ASSERT_EQ(::link(file.c_str(), (dir / "l").c_str()), 0);
    }
    RunOptions options;
    if (c.runAs != kRoot) options.userId = static_cast<int>(c.runAs);
    const RunResult r =
        runProgram(dir.path(), {"-q", c.option, "m.mon", "t.txt"}, options);
    if (options.userId >= 0 && r.status == 127 && r.err.empty()) {
      GTEST_SKIP() << "nobody cannot reach the binary from here";
    }
    EXPECT_EQ(r.status, c.said.empty() ? 0 : 1);
    EXPECT_TRUE(endsWith(r.err, progress("t.txt") + c.said)) << r.err;
    const std::string expected = !c.said.empty() ? oldRecord()
                                 : c.option[1] == 'a'
                                     ? oldRecord() + newRecord()
                                     : newRecord();
    EXPECT_EQ(readFile(file), expected);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    EXPECT_EQ(info.st_uid, c.owner);
    EXPECT_EQ(info.st_nlink, c.linked ? 2u : 1u);
    if (attributes) {
      char value[4] = {};
      EXPECT_EQ(::getxattr(file.c_str(), "user.vorelta", value, 4), 1);
    }
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
  }
}

TEST(OutputProgramTest, ASignalMidRunLeavesTheFileAsItWas) {
  // Wine turns SIGINT into the console's Ctrl-C event, whose handlers run;
  // SIGTERM it ends the process with, as TerminateProcess does, which no
  // handler sees.
  std::vector<int> signals = {SIGINT};
  if (!testingWindows()) {
    signals.insert(signals.end(),
                   {SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGPROF});
  }
  // A first record that warns, so that the signal comes once the records
  // are being written, then enough records to be still at it.
  std::string input = recordText("[first]", with(kVgaValues, 1, "25,175"));
  const std::string record = recordText("[more]");
  while (input.size() < (64u << 20)) input += record;
  // Both ways of writing: a replacement, and text added in place.
  for (int signal : signals) {
    for (const char* option : {"-o", "-a"}) {
      SCOPED_TRACE(std::to_string(signal) + option);
      ScopedTempDir dir;
      dir.write("m.mon", oldRecord());
      RunOptions options;
      options.input = input;
      options.signal = signal;
      options.signalAfter = "warning";
      const RunResult r =
          runProgram(dir.path(), {option, "m.mon", "-"}, options);
      // Wine gives no trace of Ctrl-C in its status; the file shows that the
      // run did not end.
      if (!testingWindows()) {
        EXPECT_EQ(r.signal, signal);
      }
      EXPECT_EQ(readFile(dir / "m.mon"), oldRecord());
      EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
    }
  }
}

TEST(OutputProgramTest, AppendingNeedsNoMoreMemoryForALargerFile) {
  if (!runsNatively() || testingWindows()) {
    GTEST_SKIP() << "a memory limit measures only the program itself";
  }
  ScopedTempDir dir;
  dir.write("t.txt", recordText("[new]"));
  // The old text is read through in blocks, never held whole.
  const std::string big(96u << 20, 'x');
  dir.write("m.mon", big);
  RunOptions options;
  options.memoryLimit = 64u << 20;
  const RunResult r = runProgram(dir.path(), {"-a", "m.mon", "t.txt"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(readFile(dir / "m.mon") == big + "\r\n\r\n" + newRecord());
}

TEST(OutputProgramTest, AWriteOverTheSizeLimitIsReportedAndLeavesNothing) {
  if (testingWindows()) GTEST_SKIP() << "POSIX file size limits";
  const std::string old = oldRecord();
  for (const char* option : {"-o", "-a"}) {
    SCOPED_TRACE(option);
    ScopedTempDir dir;
    std::string input;
    while (input.size() < 4096) input += recordText("[new]");
    dir.write("t.txt", input);
    dir.write("m.mon", old);
    RunOptions options;
    options.fileSizeLimit = 1024;
    const RunResult r =
        runProgram(dir.path(), {"-q", option, "m.mon", "t.txt"}, options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(endsWith(r.err, "vorelta: cannot write m.mon: " +
                                    std::string(std::strerror(EFBIG)) + "\n"))
        << r.err;
    EXPECT_EQ(readFile(dir / "m.mon"), old);
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
  }
}

TEST(OutputProgramTest, ClosedStandardInputIsReported) {
  ScopedTempDir dir;
  dir.write("keep.mon", oldRecord());
  RunOptions closed;
  closed.stdinClosed = true;
  const RunResult r = runProgram(dir.path(), {"-o", "keep.mon", "-"}, closed);
  // Wine gives the program a standard input of its own, which fails to read.
  if (!testingWindows()) {
    EXPECT_TRUE(endsWith(r.err, progress("-") +
                                    "vorelta: cannot read standard input: " +
                                    std::strerror(EBADF) + "\n"))
        << r.err;
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(dir / "keep.mon"), oldRecord());
}

TEST(OutputProgramTest, ClosedStandardOutputIsReported) {
  ScopedTempDir dir;
  dir.write("t.txt", recordText("[new]"));
  RunOptions closed;
  closed.stdoutClosed = true;
  RunResult r = runProgram(dir.path(), {"t.txt"}, closed);
  // Wine's words for ERROR_INVALID_HANDLE.
  const std::string reason =
      testingWindows() ? "Invalid handle" : std::strerror(EBADF);
  EXPECT_TRUE(endsWith(
      r.err, progress("t.txt") +
                 "vorelta: cannot write standard output: " + reason + "\n"))
      << r.err;
  EXPECT_EQ(r.status, 1);
  // With a file of its own, the program needs no standard output.
  r = runProgram(dir.path(), {"-o", "m.mon", "t.txt"}, closed);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "m.mon"), newRecord());
}

}  // namespace
}  // namespace vorelta_test
