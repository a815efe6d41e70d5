// SPDX-License-Identifier: MIT
#include <new>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/raw_io.h"
#include "platform/standard_descriptors.h"
#include "platform/terminal.h"
#include "convert/output_stream.h"

int main(int argc, char** argv) {
  // Before anything is opened, so that no file takes the number of a
  // standard stream that was closed.
  const int standardOutputError = vorelta::settleStandardDescriptors();
  vorelta::setUpConsole();
  // Asked once: the answer decides for the whole run how records go out.
  vorelta::setUpStandardStreams(vorelta::isTerminal(vorelta::kStandardOutput),
                                standardOutputError);
  try {
    const std::vector<std::string> arguments =
        vorelta::programArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) {
      pointers.push_back(argument.c_str());
    }
    return vorelta::runProgram(vorelta::parseCommandLine(
        static_cast<int>(pointers.size()), pointers.data()));
  } catch (const std::bad_alloc&) {
    // Written as it stands: making a longer text could fail again. What
    // the run holds for a file of its own was removed on the way here.
    vorelta::standardOutput().flush();
    vorelta::writeAll(vorelta::kStandardError, "vorelta: out of memory\n");
    return vorelta::kExitFailure;
  }
}
