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
}

TEST(CommandLineTest, FromAndToTakeTheNextArgumentOrTheTextAfterEquals) {
  const CommandLine line = parse({"--from", "edid", "x.bin", "--to=modeline"});
  EXPECT_EQ(line.from, "edid");
  EXPECT_EQ(line.to, "modeline");
  EXPECT_EQ(line.file, "x.bin");
  EXPECT_EQ(parse({"--from", "-"}).from, "-");  // a value, not the file
  EXPECT_FALSE(parse({"--from", "-"}).file);
  EXPECT_EQ(parse({"--to"}).to, "");  // no value: an unknown format
  EXPECT_EQ(parse({"--", "--from"}).file, "--from");
  EXPECT_EQ(parse({"--fromage"}).unknownOption, "--fromage");
}

}  // namespace
}  // namespace vorelta
