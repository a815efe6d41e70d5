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

// Options that take the next argument as their value, or the text after
// "=": "--from edid", "--from=edid". At the end of the line the value is
// empty.
struct ValueOption {
  std::string_view name;
  std::optional<std::string> CommandLine::*value;
};

constexpr ValueOption kValueOptions[] = {
    {"--from", &CommandLine::from},
    {"--to", &CommandLine::to},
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

// Takes a value option; returns how many arguments after it were used, or
// -1 when `argument` is none.
int takeValueOption(std::string_view argument, const char* next,
                    CommandLine& line) {
  for (const ValueOption& option : kValueOptions) {
    if (argument == option.name) {
      line.*option.value = next != nullptr ? next : "";
      return next != nullptr ? 1 : 0;
    }
    if (argument.starts_with(option.name) &&
        argument.substr(option.name.size()).starts_with('=')) {
      line.*option.value = std::string(argument.substr(option.name.size() + 1));
      return 0;
    }
  }
  return -1;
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
      if (!line.file) line.file = std::string(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (const int used = takeValueOption(
                   argument, i + 1 < argc ? argv[i + 1] : nullptr, line);
               used >= 0) {
      i += used;
    } else if (argument.starts_with("--")) {
      takeLongOption(argument, line);
    } else {
      takeShortOptions(argument.substr(1), line);
    }
  }
  return line;
}

}  // namespace vorelta
