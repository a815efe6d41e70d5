// SPDX-License-Identifier: MIT
#include "driver/command_line.h"

#include <string_view>

namespace vorelta {
namespace {

struct LongOption {
  std::string_view name;
  bool CommandLine::*flag;
};

constexpr LongOption kLongOptions[] = {
    {"--help", &CommandLine::help},     {"--version", &CommandLine::version},
    {"--quiet", &CommandLine::quiet},   {"--strict", &CommandLine::strict},
    {"--decode", &CommandLine::decode},
};

struct ShortOption {
  char letter;
  bool CommandLine::*flag;
};

constexpr ShortOption kShortOptions[] = {
    {'h', &CommandLine::help},
    {'q', &CommandLine::quiet},
    {'d', &CommandLine::decode},
};

void noteUnknown(CommandLine& line, std::string option) {
  if (line.unknownOption.empty()) line.unknownOption = std::move(option);
}

void takeLongOption(std::string_view argument, CommandLine& line) {
  for (const LongOption& option : kLongOptions) {
    if (argument == option.name) {
      line.*option.flag = true;
      return;
    }
  }
  noteUnknown(line, std::string(argument));
}

void takeShortOptions(std::string_view letters, CommandLine& line) {
  for (char letter : letters) {
    bool known = false;
    for (const ShortOption& option : kShortOptions) {
      if (letter == option.letter) {
        line.*option.flag = true;
        known = true;
      }
    }
    if (!known) noteUnknown(line, std::string("-") + letter);
  }
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      if (!line.file) {
        line.file = std::string(argument);
      } else {
        line.ignoredOperands.emplace_back(argument);
      }
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument.starts_with("--")) {
      takeLongOption(argument, line);
    } else {
      takeShortOptions(argument.substr(1), line);
    }
  }
  return line;
}

}  // namespace vorelta
