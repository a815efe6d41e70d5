// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/raw_io.h"
#include "convert/output_stream.h"

int main(int argc, char** argv) {
  vorelta::setUpConsole();
  // Asked once: the answers decide for the whole run how records and
  // dialogue go out.
  vorelta::setUpStandardStreams(vorelta::isTerminal(vorelta::kStandardOutput),
                                vorelta::dialogueLinesEndInCrLf());
  const std::vector<std::string> arguments =
      vorelta::programArguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) {
    pointers.push_back(argument.c_str());
  }
  return vorelta::runProgram(vorelta::parseCommandLine(
      static_cast<int>(pointers.size()), pointers.data()));
}
