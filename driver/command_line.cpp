// SPDX-License-Identifier: MIT
#include "driver/command_line.h"

#include <string_view>

namespace vorelta {
namespace {

using Flag = bool CommandLine::*;
using Value = std::optional<std::string> CommandLine::*;
using List = std::vector<std::string> CommandLine::*;

// One row per option: a flag, or an option that takes a value (a file), the
// last one given or, for a list, each one.
struct Option {
  char letter;  // 0: no short form
  std::string_view name;
  Flag flag;
  Value value;
  std::string_view valueName;  // what the value is, for a message
  List list = nullptr;

  bool takesValue() const { return value != nullptr || list != nullptr; }
  void store(std::string text, CommandLine& line) const {
    if (list != nullptr) {
      (line.*list).push_back(std::move(text));
    } else {
      line.*value = std::move(text);
    }
  }
};

constexpr Option kOptions[] = {
    {'h', "--help", &CommandLine::help, nullptr, {}},
    {0, "--version", &CommandLine::version, nullptr, {}},
    {'q', "--quiet", &CommandLine::quiet, nullptr, {}},
    {0, "--strict", &CommandLine::strict, nullptr, {}},
    {'d', "--decode", &CommandLine::decode, nullptr, {}},
    {0, "--snap", &CommandLine::snap, nullptr, {}},
    {'o', "--output", nullptr, &CommandLine::output, "a file name"},
    {'a', "--append", nullptr, &CommandLine::append, "a file name"},
    {0, "--from", nullptr, &CommandLine::from, "a notation"},
    {0, "--to", nullptr, &CommandLine::to, "a notation"},
    {0, "--mode", nullptr, nullptr, "a mode", &CommandLine::modes},
    {0, "--pick", nullptr, nullptr, "the modes to keep", &CommandLine::picks},
};

void noteUnknown(CommandLine& line, std::string option) {
  if (line.unknownOption.empty()) line.unknownOption = std::move(option);
}

// The arguments after the one being taken, for an option's value.
class Rest {
 public:
  Rest(int argc, const char* const* argv, int& i)
      : argc_(argc), argv_(argv), i_(i) {}
  const char* next() { return i_ + 1 < argc_ ? argv_[++i_] : nullptr; }

 private:
  int argc_;
  const char* const* argv_;
  int& i_;
};

// Sets the option's value: `attached` when the word held one, else the next
// argument, whatever it is (as getopt takes it).
void takeValue(const Option& option, std::string_view shownName,
               std::optional<std::string_view> attached, Rest& rest,
               CommandLine& line) {
  if (attached) {
    option.store(std::string(*attached), line);
  } else if (const char* next = rest.next()) {
    option.store(next, line);
  } else if (line.optionWithoutValue.empty()) {
    line.optionWithoutValue = std::string(shownName);
    line.missingValue = option.valueName;
  }
}

void takeLongOption(std::string_view argument, Rest& rest, CommandLine& line) {
  const size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  for (const Option& option : kOptions) {
    if (name != option.name) continue;
    if (option.takesValue()) {
      std::optional<std::string_view> attached;
      if (equals != std::string_view::npos) {
        attached = argument.substr(equals + 1);
      }
      takeValue(option, name, attached, rest, line);
      return;
    }
    if (equals == std::string_view::npos) {
      line.*option.flag = true;
      return;
    }
  }
  noteUnknown(line, std::string(argument));
}

void takeShortOptions(std::string_view letters, Rest& rest, CommandLine& line) {
  for (size_t i = 0; i < letters.size(); ++i) {
    const char letter = letters[i];
    const Option* found = nullptr;
    for (const Option& option : kOptions) {
      if (option.letter != 0 && letter == option.letter) found = &option;
    }
    if (found == nullptr) {
      // "-q-": the letter is "-", which is no option; "--" would name one.
      noteUnknown(line, letter == '-' ? "-" : std::string("-") + letter);
    } else if (found->takesValue()) {
      // The rest of the word, if any, is the value: "-oFILE", "-qoFILE".
      std::optional<std::string_view> attached;
      if (i + 1 < letters.size()) attached = letters.substr(i + 1);
      takeValue(*found, std::string("-") + letter, attached, rest, line);
      return;
    } else {
      line.*found->flag = true;
    }
  }
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    Rest rest(argc, argv, i);
    if (!isOption) {
      if (!line.file) {
        line.file = std::string(argument);
      } else {
        line.ignoredOperands.emplace_back(argument);
      }
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument.starts_with("--")) {
      takeLongOption(argument, rest, line);
    } else {
      takeShortOptions(argument.substr(1), rest, line);
    }
  }
  return line;
}

}  // namespace vorelta
