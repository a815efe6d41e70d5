// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/output_file.h"
#include "platform/raw_io.h"
#include "platform/standard_descriptors.h"
#include "text/output_stream.h"

namespace {

// Written as it stands: making a longer text could fail again. The file of
// -o or -a is left as it was, as after a stop of the arithmetic.
[[noreturn]] void stopOutOfMemory() {
  vorelta::abandonPendingReplacement();
  vorelta::standardOutput().flush();
  vorelta::writeAll(vorelta::kStandardError, "vorelta: out of memory\n");
  vorelta::restoreConsole();
  std::_Exit(vorelta::kExitFailure);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened, so that no file takes the number of a
  // standard stream that was closed.
  const int standardOutputError = vorelta::settleStandardDescriptors();
  vorelta::setUpConsole();
  // Asked once: the answers decide for the whole run how records and
  // dialogue go out.
  vorelta::setUpStandardStreams(vorelta::isTerminal(vorelta::kStandardOutput),
                                vorelta::dialogueLinesEndInCrLf(),
                                standardOutputError);
  // Out of memory anywhere ends the run as an I/O error does, with a word
  // and status 1: no allocation is caught on the way, none is retried.
  std::set_new_handler(stopOutOfMemory);
  const std::vector<std::string> arguments =
      vorelta::programArguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) {
    pointers.push_back(argument.c_str());
  }
  return vorelta::runProgram(vorelta::parseCommandLine(
      static_cast<int>(pointers.size()), pointers.data()));
}
