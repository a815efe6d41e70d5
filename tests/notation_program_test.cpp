// SPDX-License-Identifier: MIT
// Whole-program tests of the other notations: an EDID in each form it is
// passed around in, X11 modelines in and out, and the round trips through
// the timing file and through modelines that give the same records back.

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/run_program.h"

namespace vorelta_test {
namespace {

const std::string kExamples = VORELTA_EXAMPLES_DIR;
const std::string kFixtures = std::string(VORELTA_GOLDEN_DIR) + "/../notation";

std::string progress(const std::string& name) {
  return "\n\nProcessing file:  " + name + "\n\n";
}

// What the dialogue ends with for the example panel: its note.
std::string panelNote(const std::string& name) {
  return progress(name) + name +
         ": note: 3 modes are named again by another code; each is written "
         "once\n";
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(NotationProgramTest, EveryFormOfAnEdidGivesTheSameRecords) {
  const std::string expected = readFile(kExamples + "/panel.mon");
  ASSERT_FALSE(expected.empty());
  const std::string forms[] = {
      kExamples + "/panel.edid",       kFixtures + "/panel.edid-decode.txt",
      kFixtures + "/panel.xrandr.txt", kFixtures + "/panel.reg",
      kFixtures + "/panel.paste.txt",
  };
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    ScopedTempDir dir;
    const std::string name = form.substr(form.rfind('/') + 1);
    dir.write(name, readFile(form));
    RunResult r = runProgram(dir.path(), {"--from", "edid", name});
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err.substr(r.err.find("\n\nProcessing")), panelNote(name));
    EXPECT_EQ(r.status, 0);
  }
}

TEST(NotationProgramTest, ABinaryEdidIsReadAsBytesFromAPatternOrStandardInput) {
  const std::string edid = readFile(kExamples + "/panel.edid");
  const std::string expected = readFile(kExamples + "/panel.mon");
  ScopedTempDir dir;
  dir.write("card0-HDMI-A-1.edid", edid);
  RunResult found = runProgram(dir.path(), {"--from=edid", "*.edid"});
  EXPECT_EQ(found.out, expected);
  EXPECT_TRUE(endsWith(found.err, panelNote("card0-HDMI-A-1.edid")));
  RunResult piped =
      runProgram(dir.path(), {"-q", "--from", "edid", "-"}, {edid, ""});
  EXPECT_EQ(piped.out, expected);
  EXPECT_TRUE(endsWith(piped.err, progress("-"))) << piped.err;
  EXPECT_EQ(piped.status, 0);
}

// --from edid --to timing, then a plain conversion; --to modeline, then
// --from modeline: the same bytes each time.
TEST(NotationProgramTest, RoundTripsGiveTheSameRecords) {
  const std::string expected = readFile(kExamples + "/panel.mon");
  ScopedTempDir dir;
  dir.write("panel.edid", readFile(kExamples + "/panel.edid"));
  RunResult timing = runProgram(
      dir.path(), {"--from", "edid", "--to", "timing", "-q", "panel.edid"});
  EXPECT_EQ(timing.status, 0);
  EXPECT_EQ(timing.out.substr(0, 40),
            "[1920x1080 @ 60.000 Hz, VORELTA 24]\nPixe");
  RunResult converted = runProgram(dir.path(), {"-"}, {timing.out, ""});
  EXPECT_EQ(converted.out, expected);

  RunResult modelines = runProgram(
      dir.path(), {"--from", "edid", "--to", "modeline", "-q", "panel.edid"});
  EXPECT_EQ(modelines.status, 0);
  EXPECT_EQ(modelines.out.substr(0, modelines.out.find('\n', 60) + 1),
            "# 1920x1080 60.000 Hz hsync: 67.500 kHz; pclk: 148.500 MHz\n"
            "Modeline \"1920x1080 @ 60.000 Hz, VORELTA 24\" 148.500 1920 "
            "2008 2052 2200 1080 1084 1089 1125 +hsync +vsync\n");
  RunResult back =
      runProgram(dir.path(), {"--from", "modeline", "-"}, {modelines.out, ""});
  EXPECT_EQ(back.out, expected);
  EXPECT_EQ(back.status, 0);

  // The timing file's own records go the same ways.
  const std::string dmt = readFile(kExamples + "/dmt.mon");
  dir.write("dmt.txt", readFile(kExamples + "/dmt.txt"));
  RunResult dmtLines = runProgram(dir.path(), {"--to", "modeline", "dmt.txt"});
  EXPECT_EQ(
      runProgram(dir.path(), {"--from", "modeline", "-"}, {dmtLines.out, ""})
          .out,
      dmt);
  dir.write("dmt.mon", dmt);
  RunResult monLines =
      runProgram(dir.path(), {"--from", "mon", "--to", "modeline", "dmt.mon"});
  EXPECT_EQ(monLines.out, dmtLines.out);
}

TEST(NotationProgramTest, TheDefaultsAndDecodeAreTheNamedConversions) {
  ScopedTempDir dir;
  dir.write("dmt.txt", readFile(kExamples + "/dmt.txt"));
  dir.write("vga.mon", readFile(kExamples + "/vga.mon"));
  RunResult plain = runProgram(dir.path(), {"dmt.txt"});
  RunResult named =
      runProgram(dir.path(), {"--from", "timing", "--to", "mon", "dmt.txt"});
  EXPECT_EQ(named.out, plain.out);
  EXPECT_EQ(named.err, plain.err);
  RunResult decoded = runProgram(dir.path(), {"-d", "vga.mon"});
  RunResult fromMon =
      runProgram(dir.path(), {"--from", "mon", "--to", "timing", "vga.mon"});
  EXPECT_EQ(fromMon.out, decoded.out);
  EXPECT_EQ(fromMon.err, decoded.err);
}

TEST(NotationProgramTest, CvtAndGtfOutputConverts) {
  ScopedTempDir dir;
  dir.write("cvt.txt", readFile(kFixtures + "/cvt.txt"));
  RunResult r = runProgram(dir.path(), {"--from", "modeline", "cvt.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(endsWith(r.err, progress("cvt.txt"))) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("\r\n\r\n") + 4),
            "[1920x1080_60.00]\r\nPIXEL_CLK  = 173000\r\nH_DISP     = 1920\r\n"
            "H_FPORCH   = 128\r\nH_SYNC     = 200\r\nH_BPORCH   = 328\r\n"
            "H_SYNC_POL = 0\r\nV_DISP     = 1080\r\nV_FPORCH   = 3\r\n"
            "V_SYNC     = 5\r\nV_BPORCH   = 32\r\nV_SYNC_POL = 1\r\n"
            "INTERLACE_ENABLE = 0\r\n\r\n");
  EXPECT_NE(r.out.find("[1920x1080R]\r\nPIXEL_CLK  = 138500\r\n"),
            std::string::npos);
}

// The modes that xrandr --verbose lists convert as their modelines do.
TEST(NotationProgramTest, XrandrModeListingsReadAsModelines) {
  ScopedTempDir dir;
  dir.write("xrandr.txt",
            "HDMI-1 connected primary 1920x1080+0+0 (0x48) normal\n"
            "  1920x1080 (0x48) 148.500MHz +HSync +VSync *current "
            "+preferred\n"
            "        h: width  1920 start 2008 end 2052 total 2200 skew    0 "
            "clock  67.50KHz\n"
            "        v: height 1080 start 1084 end 1089 total 1125           "
            "clock  60.00Hz\n");
  dir.write("modeline.txt",
            "Modeline \"1920x1080\" 148.5 1920 2008 2052 2200 1080 1084 1089 "
            "1125 +hsync +vsync\n");
  const RunResult listed =
      runProgram(dir.path(), {"--from", "modeline", "xrandr.txt"});
  const RunResult modeline =
      runProgram(dir.path(), {"--from", "modeline", "modeline.txt"});
  EXPECT_EQ(listed.out, modeline.out);
  EXPECT_TRUE(listed.out.starts_with("[1920x1080]\r\nPIXEL_CLK  = 148500"));
  EXPECT_TRUE(endsWith(listed.err, progress("xrandr.txt"))) << listed.err;
  EXPECT_EQ(listed.status, 0);
}

// A text with nothing of the notation asked for says so, and what it
// looks like.
TEST(NotationProgramTest, NothingOfTheNotationReadIsTold) {
  ScopedTempDir dir;
  dir.write("cvt.txt", readFile(kFixtures + "/cvt.txt"));
  dir.write("vga.mon", readFile(kExamples + "/vga.mon"));
  dir.write("notes.txt", "nothing here\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string warning;
  };
  const Case cases[] = {
      {{"--from", "mon", "cvt.txt"},
       "cvt.txt: warning: no record; it looks like modelines; read them with "
       "--from modeline\n"},
      {{"--from", "modeline", "vga.mon"},
       "vga.mon: warning: no modeline; it looks like MGA.MON records; read "
       "them with --from mon\n"},
      {{"--from", "modeline", "notes.txt"},
       "notes.txt: warning: no modeline\n"},
      {{"-d", "notes.txt"}, "notes.txt: warning: no record\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::vector<std::string> strict = c.arguments;
    strict.insert(strict.begin(), "--strict");
    const RunResult r = runProgram(dir.path(), c.arguments);
    EXPECT_TRUE(endsWith(r.err, c.warning)) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(runProgram(dir.path(), strict).status, 2);
  }
}

TEST(NotationProgramTest, ModelinesThatDoNotReadWarnAndEndWithStatusOne) {
  ScopedTempDir dir;
  dir.write("xorg.conf",
            "Section \"Monitor\"\n"
            "  Modeline \"a\" 25.175 640 656 752 800 480 490 492 525\n"
            "  Modeline \"b\" 25.175 640 656 752\n"
            "  Modeline \"c\" 25.1754 640 656 752 800 480 490 492 525 +csync\n"
            "EndSection\n");
  RunResult r = runProgram(dir.path(), {"--from", "modeline", "xorg.conf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(endsWith(
      r.err,
      progress("xorg.conf") +
          "xorg.conf:3:34: warning: the modeline ends before its htotal; the "
          "line is skipped\n"
          "xorg.conf:4: warning: \"[c]\": the pixel clock 25.1754 MHz is "
          "rounded to 25175 kHz, the most that PIXEL_CLK holds\n"))
      << r.err;
  EXPECT_EQ(r.out.find("[b]"), std::string::npos);
  EXPECT_NE(r.out.find("[c]"), std::string::npos);
  RunResult quiet =
      runProgram(dir.path(), {"-q", "--from", "modeline", "xorg.conf"});
  EXPECT_TRUE(endsWith(quiet.err, progress("xorg.conf")));
  EXPECT_EQ(quiet.status, 1);
  dir.write("ok.conf",
            "Modeline \"c\" 25.1754 640 656 752 800 480 490 492 525\n");
  EXPECT_EQ(
      runProgram(dir.path(), {"--strict", "--from", "modeline", "ok.conf"})
          .status,
      2);
}

TEST(NotationProgramTest, AnEdidCutShortOrMissingEndsWithStatusOne) {
  const std::string edid = readFile(kExamples + "/panel.edid");
  const std::string records = readFile(kExamples + "/panel.mon");
  ScopedTempDir dir;
  dir.write("cut.bin", edid.substr(0, 200));
  RunResult cut = runProgram(dir.path(), {"-q", "--from", "edid", "cut.bin"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_TRUE(endsWith(cut.err, progress("cut.bin") +
                                    "vorelta: cut.bin: EDID cut short at byte "
                                    "200\n"))
      << cut.err;
  // The base block's two timings.
  EXPECT_EQ(cut.out, records.substr(0, records.find("[1920x1080i")));

  dir.write("none.txt", "no hex here\n");
  RunResult none = runProgram(dir.path(), {"--from", "edid", "none.txt"});
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(endsWith(
      none.err, progress("none.txt") + "vorelta: none.txt: no EDID found\n"));
  EXPECT_EQ(none.out, "");

  std::string wrong = edid;
  wrong[255] = static_cast<char>(wrong[255] ^ 1);
  dir.write("wrong.bin", wrong);
  RunResult sum = runProgram(dir.path(), {"--from", "edid", "wrong.bin"});
  EXPECT_EQ(sum.status, 0);
  EXPECT_NE(sum.err.find("wrong.bin: warning: EDID block 1 checksum is "),
            std::string::npos)
      << sum.err;
  EXPECT_EQ(sum.out, records);
}

// The modes of every notation get the checks of a display mode, each told
// at the mode's line with its header.
TEST(NotationProgramTest, EveryNotationsModesAreChecked) {
  ScopedTempDir dir;
  dir.write("slow.conf",
            "Modeline \"slow\" 0.600 640 656 752 800 480 490 492 525\n"
            "Modeline \"ok\" 25.175 640 656 752 800 480 490 492 525\n");
  const RunResult slow =
      runProgram(dir.path(), {"--strict", "--from", "modeline", "slow.conf"});
  EXPECT_EQ(slow.status, 2);
  EXPECT_TRUE(endsWith(slow.err,
                       progress("slow.conf") +
                           "slow.conf:1: warning: \"[slow]\": the pixel clock "
                           "0.6 MHz is no display's (1 MHz to 10 GHz)\n"))
      << slow.err;

  std::string records = readFile(kExamples + "/vga.mon");
  records.replace(records.find("H_BPORCH   = 48"), 15, "H_BPORCH   = -8");
  dir.write("early.mon", records);
  const RunResult early = runProgram(
      dir.path(), {"--from", "mon", "--to", "modeline", "early.mon"});
  EXPECT_NE(early.err.find("early.mon:1: warning: \"[640x480"),
            std::string::npos)
      << early.err;
  EXPECT_NE(early.err.find("H_BPORCH is -8: the sync lies beyond the blanking"),
            std::string::npos)
      << early.err;
}

// Modes named by the standards convert without a file, in any notation;
// --to list numbers an EDID's modes and --pick keeps those chosen.
TEST(NotationProgramTest, NamedModesAndTheListToPickFrom) {
  ScopedTempDir dir;
  const RunResult cvt = runProgram(
      dir.path(),
      {"-q", "--mode", "1920x1080@60", "--mode", "dmt 0x04", "--mode",
       "1920x1080@60 rb3 hblank=160 early-vsync", "--to", "modeline"});
  EXPECT_EQ(cvt.status, 0);
  EXPECT_NE(cvt.out.find("\"1920x1080 @ 60.000 Hz, CVT-RB3 hblank=160 "
                         "early-vsync\" 138.653 1920 1928 1960 2080 1080 1088 "
                         "1096 1111 +hsync -vsync\n"),
            std::string::npos)
      << cvt.out;
  EXPECT_NE(cvt.out.find("173.000 1920 2048 2248 2576 1080 1083 1088 1120 "
                         "-hsync +vsync\n"),
            std::string::npos)
      << cvt.out;
  EXPECT_NE(cvt.out.find("\"640x480 @ 60 Hz, DMT 0x04\" 25.175 640 656 752 "
                         "800 480 490 492 525 -hsync -vsync\n"),
            std::string::npos)
      << cvt.out;
  const RunResult wrong =
      runProgram(dir.path(), {"--mode", "1920x1080", "--mode", "640x480@60"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_TRUE(endsWith(wrong.err,
                       progress("--mode") +
                           "--mode:1:1: warning: \"1920x1080\" names no mode "
                           "(WIDTHxHEIGHT@RATE, with rb, rb2, rb3 or gtf after "
                           "it); the line is skipped\n"))
      << wrong.err;
  EXPECT_NE(wrong.out.find("[640x480 @ 60.000 Hz, CVT]\r\n"),
            std::string::npos);

  dir.write("panel.edid", readFile(kExamples + "/panel.edid"));
  const RunResult list = runProgram(
      dir.path(), {"-q", "--from", "edid", "--to", "list", "panel.edid"});
  EXPECT_NE(list.out.find("  1  1920x1080      60.000 Hz    67.500 kHz     "
                          "148.500 MHz  DTD 1, preferred"),
            std::string::npos)
      << list.out;
  const RunResult picked =
      runProgram(dir.path(), {"-q", "--from", "edid", "--pick", "3", "--pick",
                              "*DMT 0x10*", "panel.edid"});
  EXPECT_EQ(picked.out.substr(0, picked.out.find("\r\n")),
            "[640x480 @ 59.940 Hz, VORELTA 24, DMT 0x04]");
  EXPECT_NE(picked.out.find("[1024x768 @ 60.004 Hz, VORELTA 24, DMT 0x10]"),
            std::string::npos);
  EXPECT_EQ(std::count(picked.out.begin(), picked.out.end(), '['), 2);
  const RunResult none = runProgram(
      dir.path(), {"--from", "edid", "--pick", "*VIC 16*", "panel.edid"});
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("panel.edid: warning: --pick keeps none of the 8 "
                          "modes; --to list shows their numbers and names\n"),
            std::string::npos)
      << none.err;
}

// Every EDID of a text is read, its modes under its own name; blocks that
// its byte 126 does not count are told.
TEST(NotationProgramTest, EveryEdidOfATextIsRead) {
  const std::string edid = readFile(kExamples + "/panel.edid");
  std::string hex;
  for (unsigned char c : edid) {
    static const char kDigits[] = "0123456789abcdef";
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  ScopedTempDir dir;
  dir.write("two.txt", "HDMI-1 connected\n\tEDID:\n\t\t" + hex +
                           "\nDP-1 connected\n\tEDID:\n\t\t" + hex + "\n");
  const RunResult two =
      runProgram(dir.path(), {"--from", "edid", "--to", "list", "two.txt"});
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_NE(two.err.find("two.txt: note: EDID 2 of the text: its modes "
                         "follow, 8 of them\n"),
            std::string::npos)
      << two.err;
  EXPECT_NE(two.out.find("\n 16  "), std::string::npos) << two.out;

  // Two EDIDs in one run of hex, back to back: the second's header starts
  // a block after the first one's counted blocks.
  dir.write("run.txt", hex + hex + "\n");
  const RunResult run =
      runProgram(dir.path(), {"--from", "edid", "--to", "list", "run.txt"});
  EXPECT_NE(run.err.find("run.txt: note: EDID 2 of the text"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, two.out);

  // One block more than byte 126 counts.
  dir.write("more.txt", hex + std::string(256, '0') + "\n");
  const RunResult more =
      runProgram(dir.path(), {"-q", "--strict", "--from", "edid", "more.txt"});
  const RunResult told = runProgram(dir.path(), {"--from", "edid", "more.txt"});
  EXPECT_NE(told.err.find("more.txt: note: 128 bytes after the EDID's 2 "
                          "blocks (byte 126 counts 1 extensions) are not "
                          "read\n"),
            std::string::npos)
      << told.err;
  EXPECT_EQ(more.out, readFile(kExamples + "/panel.mon"));
}

TEST(NotationProgramTest, AnUnknownFormatIsRefusedBeforeAnythingElse) {
  ScopedTempDir dir;
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--from", "x", "f"},
                                             {"--to=x"}}) {
    RunResult r = runProgram(dir.path(), arguments);
    EXPECT_EQ(r.err,
              "vorelta: unknown notation 'x' (timing, mon, edid, modeline, "
              "mode, list)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
  RunResult edid = runProgram(dir.path(), {"--to", "edid", "f"});
  EXPECT_EQ(edid.err,
            "vorelta: edid is read, not written (--to timing, mon, modeline, "
            "list)\n");
  EXPECT_EQ(edid.status, 1);
}

}  // namespace
}  // namespace vorelta_test

namespace vorelta_test {
namespace {

// The lines of `text`, each with its line feed.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// Every fixture and example, read as a timing file and written in every
// notation: the reading warnings and notes are the same whatever the
// notation written, a writer adds only words about a named mode of its own
// ("FILE:LINE: warning: \"[HEADER]\": ..."), and the statuses agree.
TEST(NotationProgramTest, ReadingWarningsAreTheSameWhateverIsWritten) {
  int files = 0;
  for (const char* dir :
       {VORELTA_WARNINGS_DIR, VORELTA_GOLDEN_DIR, VORELTA_EXAMPLES_DIR}) {
    for (const std::string& file : filesEndingIn(dir, ".txt")) {
      SCOPED_TRACE(file);
      ++files;
      const RunResult mon = runProgram(dir, {"--strict", "--to", "mon", file});
      const std::vector<std::string> read = linesOf(mon.err);
      for (const char* to : {"timing", "modeline"}) {
        SCOPED_TRACE(to);
        const RunResult other = runProgram(dir, {"--strict", "--to", to, file});
        const std::vector<std::string> told = linesOf(other.err);
        size_t next = 0;
        bool added = false;
        bool lost = false;
        for (const std::string& line : told) {
          if (next < read.size() && line == read[next]) {
            ++next;
            continue;
          }
          // A writer's own word, about the mode it cannot hold.
          EXPECT_NE(line.find(": warning: \"["), std::string::npos) << line;
          added = true;
          lost = lost || line.find("; not converted") != std::string::npos;
        }
        EXPECT_EQ(next, read.size()) << other.err;
        // A writer's warning counts for --strict as any other.
        int expected = mon.status;
        if (mon.status != 3 && lost) expected = 1;
        if (mon.status == 0 && added && !lost) expected = 2;
        EXPECT_EQ(other.status, expected) << other.err;
      }
    }
  }
  EXPECT_GT(files, 15);
}

}  // namespace
}  // namespace vorelta_test
