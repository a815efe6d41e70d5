// SPDX-License-Identifier: MIT
// The documents agree with the program: every option that --help lists is
// described in the manual page's OPTIONS and in the README's Options table,
// and neither describes an option that --help does not list.

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "tests/run_program.h"

namespace vorelta_test {
namespace {

const std::string kSourceDir = VORELTA_SOURCE_DIR;

using Options = std::set<std::string>;

// Every option named in `text`: "-d", "--decode", "--output" of
// "--output=FILE"; a bare "--" is none.
void collectOptions(const std::string& text, Options& options) {
  static const std::regex option("(^|[^A-Za-z0-9-])(--?[A-Za-z][A-Za-z0-9-]*)");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end;
       it != end; ++it) {
    options.insert((*it)[2]);
  }
}

// The first column of --help's option lines: "  -d, --decode   the way..."
// and "      --strict   end with ...".
Options helpOptions(const std::string& help) {
  Options options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    size_t start = line.find_first_not_of(' ');
    if (start == 0 || start > 6 || start == std::string::npos ||
        line[start] != '-') {
      continue;
    }
    collectOptions(line.substr(start, line.find("  ", start) - start), options);
  }
  return options;
}

// The tags of the manual page's OPTIONS section: the line after each .TP,
// with roff's "\-" read as "-".
Options manualOptions(const std::string& page) {
  Options options;
  std::istringstream lines(page);
  bool inOptions = false;
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SH")) {
      inOptions = line == ".SH OPTIONS";
    } else if (inOptions && line.starts_with(".TP")) {
      tag = true;
    } else if (tag) {
      collectOptions(std::regex_replace(line, std::regex(R"(\\-)"), "-"),
                     options);
      tag = false;
    }
  }
  return options;
}

// The first cells of the rows of the README's Options table, in the
// section headed "Options" up to the next heading.
Options readmeOptions(const std::string& readme) {
  Options options;
  std::istringstream lines(readme);
  bool inOptions = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#")) {
      inOptions = std::regex_match(line, std::regex("#+ Options"));
    } else if (inOptions && line.starts_with("| ")) {
      collectOptions(line.substr(2, line.find(" |", 1)), options);
    }
  }
  return options;
}

std::string listed(const Options& options) {
  std::string text;
  for (const std::string& option : options) text += " " + option;
  return text;
}

TEST(DocumentationTest, HelpManualAndReadmeNameTheSameOptions) {
  ScopedTempDir dir;
  RunResult help = runProgram(dir.path(), {"--help"});
  ASSERT_EQ(help.status, 0);
  const Options fromHelp = helpOptions(help.out);
  ASSERT_TRUE(fromHelp.contains("--help")) << help.out;

  const Options inManual =
      manualOptions(readFile(kSourceDir + "/doc/vorelta.1"));
  EXPECT_EQ(listed(inManual), listed(fromHelp))
      << "the OPTIONS of doc/vorelta.1 against --help";
  const Options inReadme = readmeOptions(readFile(kSourceDir + "/README.md"));
  EXPECT_EQ(listed(inReadme), listed(fromHelp))
      << "the Options table of README.md against --help";
}

}  // namespace
}  // namespace vorelta_test
