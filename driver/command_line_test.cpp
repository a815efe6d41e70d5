// SPDX-License-Identifier: MIT
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorelta {
namespace {

CommandLine parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "vorelta");
  return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLineTest, FirstOperandIsTheFile) {
  EXPECT_FALSE(parse({}).file);
  EXPECT_EQ(parse({"a.txt", "b.txt"}).file, "a.txt");
  EXPECT_EQ(parse({"-q", "a.txt", "-d"}).file, "a.txt");
  EXPECT_TRUE(parse({"-q", "a.txt", "-d"}).decode);
  EXPECT_EQ(parse({"-"}).file, "-");  // standard input, not an option
  EXPECT_EQ(parse({"--", "-q"}).file, "-q");
  EXPECT_FALSE(parse({"--", "-q"}).quiet);
}

TEST(CommandLineTest, ShortOptionsJoinAndLongOptionsSpellOut) {
  CommandLine joined = parse({"-qd"});
  EXPECT_TRUE(joined.quiet);
  EXPECT_TRUE(joined.decode);
  CommandLine spelled =
      parse({"--quiet", "--decode", "--strict", "--help", "--version"});
  EXPECT_TRUE(spelled.quiet && spelled.decode && spelled.strict &&
              spelled.help && spelled.version);
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({}).unknownOption.empty());
}

TEST(CommandLineTest, FirstUnknownOptionIsKept) {
  EXPECT_EQ(parse({"-x"}).unknownOption, "-x");
  EXPECT_EQ(parse({"-qxy"}).unknownOption, "-x");
  EXPECT_EQ(parse({"--frob", "-x"}).unknownOption, "--frob");
  EXPECT_EQ(parse({"--he"}).unknownOption, "--he");  // no abbreviations
  EXPECT_EQ(parse({"-v"}).unknownOption, "-v");  // --version has no short form
  EXPECT_EQ(parse({"-q-"}).unknownOption, "-");  // "--" would name an option
  EXPECT_EQ(parse({"--quiet=1"}).unknownOption, "--quiet=1");
}

TEST(CommandLineTest, OutputFileInEveryForm) {
  struct Case {
    std::vector<const char*> arguments;
    const char* output;
    const char* file;
  };
  const Case cases[] = {
      {{"-o", "m.mon", "t.txt"}, "m.mon", "t.txt"},
      {{"-om.mon", "t.txt"}, "m.mon", "t.txt"},
      {{"-qom.mon", "t.txt"}, "m.mon", "t.txt"},
      {{"t.txt", "--output", "m.mon"}, "m.mon", "t.txt"},
      {{"--output=m.mon", "t.txt"}, "m.mon", "t.txt"},
      {{"--output=", "t.txt"}, "", "t.txt"},
      {{"-o", "-", "t.txt"}, "-", "t.txt"},  // the next word, whatever it is
      {{"-o", "--", "t.txt"}, "--", "t.txt"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse(c.arguments);
    EXPECT_EQ(line.output, c.output) << c.arguments[0];
    EXPECT_EQ(line.file, c.file) << c.arguments[0];
    EXPECT_TRUE(line.optionWithoutValue.empty());
    EXPECT_FALSE(line.append);
  }
  EXPECT_TRUE(parse({"-qom.mon"}).quiet);
  EXPECT_EQ(parse({"-a", "m.mon"}).append, "m.mon");
  EXPECT_EQ(parse({"--append=m.mon"}).append, "m.mon");
  EXPECT_EQ(parse({"-o", "a", "-o", "b"}).output, "b");  // the last one
}

TEST(CommandLineTest, OptionWithoutItsValueIsKept) {
  EXPECT_EQ(parse({"t.txt", "-o"}).optionWithoutValue, "-o");
  EXPECT_EQ(parse({"-qa"}).optionWithoutValue, "-a");
  EXPECT_EQ(parse({"--output"}).optionWithoutValue, "--output");
  EXPECT_FALSE(parse({"--output"}).output);
}

TEST(CommandLineTest, FromAndToTakeTheNextArgumentOrTheTextAfterEquals) {
  const CommandLine line = parse({"--from", "edid", "x.bin", "--to=modeline"});
  EXPECT_EQ(line.from, "edid");
  EXPECT_EQ(line.to, "modeline");
  EXPECT_EQ(line.file, "x.bin");
  EXPECT_EQ(parse({"--from", "-"}).from, "-");  // a value, not the file
  EXPECT_FALSE(parse({"--from", "-"}).file);
  const CommandLine noValue = parse({"--to"});
  EXPECT_FALSE(noValue.to);
  EXPECT_EQ(noValue.optionWithoutValue, "--to");
  EXPECT_EQ(noValue.missingValue, "a notation");
  EXPECT_EQ(parse({"--", "--from"}).file, "--from");
  EXPECT_EQ(parse({"--fromage"}).unknownOption, "--fromage");
}

}  // namespace
}  // namespace vorelta
