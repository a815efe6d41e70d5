// SPDX-License-Identifier: MIT
// The documents agree with the program: every option that --help lists is
// described in the manual page's OPTIONS and in the README's Options table,
// and neither describes an option that --help does not list.

#include <cctype>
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

namespace vorelta_test {
namespace {

// The words of the one line of `text` that holds `marker`, split at
// blanks, quotes and brackets.
std::set<std::string> wordsOfLineWith(const std::string& text,
                                      const std::string& marker) {
  std::set<std::string> words;
  const size_t at = text.find(marker);
  if (at == std::string::npos) return words;
  const size_t start = text.rfind('\n', at) + 1;
  const std::string line = text.substr(start, text.find('\n', at) - start);
  static const std::regex word("[a-z]+");
  for (std::sregex_iterator it(line.begin(), line.end(), word), end; it != end;
       ++it) {
    words.insert(it->str());
  }
  return words;
}

// The notations that --help lists as read and as written: its line
// "Notations (--from timing, mon, edid, modeline; --to timing, ...):".
std::pair<Options, Options> helpNotations(const std::string& help) {
  static const std::regex line(
      "Notations \\(--from ([a-z, ]+); --to ([a-z, ]+)\\)");
  std::smatch match;
  EXPECT_TRUE(std::regex_search(help, match, line)) << help;
  auto names = [](const std::string& list) {
    Options options;
    static const std::regex name("[a-z]+");
    for (std::sregex_iterator it(list.begin(), list.end(), name), end;
         it != end; ++it) {
      options.insert(it->str());
    }
    return options;
  };
  return {names(match[1]), names(match[2])};
}

// The completions, the manual page and the web page offer the notations
// of the program's one table, as --help lists them, and no others.
TEST(DocumentationTest, EveryPlaceNamesTheNotationsOfTheTable) {
  const RunResult help = runProgram(kSourceDir, {"--help"});
  const auto [read, written] = helpNotations(help.out);
  EXPECT_EQ(read, (Options{"edid", "mode", "mon", "modeline", "timing"}));
  const std::string zsh = readFile(kSourceDir + "/completion/_vorelta");
  const std::string fish = readFile(kSourceDir + "/completion/vorelta.fish");
  const std::string bash = readFile(kSourceDir + "/completion/vorelta.bash");
  auto within = [](const std::set<std::string>& words, const Options& names) {
    Options found;
    for (const std::string& name : names) {
      if (words.count(name) != 0) found.insert(name);
    }
    return found;
  };
  const Options every = {"edid", "list", "mode", "mon", "modeline", "timing"};
  EXPECT_EQ(within(wordsOfLineWith(zsh, "'--from="), every), read);
  EXPECT_EQ(within(wordsOfLineWith(zsh, "'--to="), every), written);
  EXPECT_EQ(within(wordsOfLineWith(fish, "-l from"), every), read);
  EXPECT_EQ(within(wordsOfLineWith(fish, "-l to"), every), written);
  // bash offers one list for both.
  EXPECT_EQ(within(wordsOfLineWith(bash, "compgen -W 'timing"), every), every);
  const std::string manual = readFile(kSourceDir + "/doc/vorelta.1");
  const std::string notationsSection = manual.substr(
      manual.find(".SH NOTATIONS"),
      manual.find(".SH EXIT STATUS") - manual.find(".SH NOTATIONS"));
  for (const std::string& name : every) {
    EXPECT_NE(notationsSection.find(name), std::string::npos) << name;
  }
  const std::string page = readFile(kSourceDir + "/web/page.js");
  EXPECT_EQ(within(wordsOfLineWith(page, "const readingDirection"), every),
            read);
  EXPECT_EQ(within(wordsOfLineWith(page, "const outputNames"), every), written);
}

}  // namespace
}  // namespace vorelta_test

namespace vorelta_test {
namespace {

// --help shows a monitor's EDID where the platform keeps it, and writes
// files with -o on Windows, where PowerShell 5's ">" re-encodes them.
TEST(DocumentationTest, HelpExamplesAreThePlatformsOwn) {
  const RunResult help = runProgram(kSourceDir, {"--help"});
  ASSERT_EQ(help.status, 0);
  const bool registry =
      help.out.find(
          "reg export HKLM\\SYSTEM\\"
          "CurrentControlSet\\Enum\\DISPLAY") != std::string::npos;
  const bool sysfs = help.out.find("/sys/class/drm/") != std::string::npos;
  const bool redirected = help.out.find("> mga.mon") != std::string::npos;
  EXPECT_EQ(registry, testingWindows()) << help.out;
  EXPECT_EQ(sysfs, !testingWindows()) << help.out;
  EXPECT_EQ(redirected, !testingWindows()) << help.out;
}

}  // namespace
}  // namespace vorelta_test

namespace vorelta_test {
namespace {

// The anchor a Markdown renderer such as GitHub's gives a heading: its
// words in lower case joined by hyphens, punctuation left out.
std::string headingAnchor(const std::string& heading) {
  std::string anchor;
  for (const char c : heading) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0) {
      anchor += static_cast<char>(std::tolower(u));
    } else if (c == ' ' || c == '-' || c == '_') {
      anchor += c == ' ' ? '-' : c;
    }
  }
  return anchor;
}

// Every link of README.md to a place in itself ("[Warnings](#warnings)",
// the table of contents among them) leads to one of its headings.
TEST(DocumentationTest, ReadmeLinksLeadToItsHeadings) {
  const std::string readme = readFile(kSourceDir + "/README.md");
  Options anchors;
  std::istringstream lines(readme);
  bool inCode = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) inCode = !inCode;
    if (inCode || !line.starts_with("#")) continue;
    anchors.insert(headingAnchor(line.substr(line.find_first_not_of("# "))));
  }
  static const std::regex link(R"(\]\(#([^)]+)\))");
  int links = 0;
  for (std::sregex_iterator it(readme.begin(), readme.end(), link), end;
       it != end; ++it, ++links) {
    EXPECT_TRUE(anchors.contains((*it)[1])) << (*it)[0];
  }
  EXPECT_GT(links, 10) << "the table of contents";
}

}  // namespace
}  // namespace vorelta_test

namespace vorelta_test {
namespace {

// The README's Quick start holds the two commands that build the program
// and run the tests, and the presets they name exist, building into the
// folder the first command runs the program from.
TEST(DocumentationTest, QuickStartHoldsTheTwoSetUpCommands) {
  const std::string readme = readFile(kSourceDir + "/README.md");
  const size_t start = readme.find("\n## Quick start\n");
  ASSERT_NE(start, std::string::npos);
  const std::string quickStart =
      readme.substr(start, readme.find("\n## ", start + 1) - start);
  EXPECT_NE(quickStart.find("\ncmake --preset release && cmake --build "
                            "--preset release --target vorelta && "
                            "./build/release/vorelta examples/dmt.txt\n"),
            std::string::npos)
      << quickStart;
  EXPECT_NE(quickStart.find("\ncmake --workflow --preset release\n"),
            std::string::npos)
      << quickStart;
  const std::string presets = readFile(kSourceDir + "/CMakePresets.json");
  EXPECT_NE(presets.find(R"("binaryDir": "${sourceDir}/build/${presetName}")"),
            std::string::npos);
  const size_t workflows = presets.find("\"workflowPresets\"");
  ASSERT_NE(workflows, std::string::npos);
  EXPECT_NE(presets.find("\"name\": \"release\"", workflows),
            std::string::npos);
}

}  // namespace
}  // namespace vorelta_test
