#include "driver/command_line.h"
#include "driver/driver.h"
#include "platform/raw_io.h"
#include "platform/terminal.h"
#include "timing/output_stream.h"

int main(int argc, char** argv) {
  // Asked once: the answer decides for the whole run how records go out.
  vorelta::setUpStandardStreams(vorelta::isTerminal(vorelta::kStandardOutput));
  return vorelta::runProgram(vorelta::parseCommandLine(argc, argv));
}
