// SPDX-License-Identifier: MIT
#include "driver/usage.h"

#include "driver/notations.h"
#include "driver/version.h"

namespace vorelta {

namespace {

// The examples at the end of the help, in the forms of the platform's own
// shells: on Windows the monitor's EDID comes from the registry, and -o
// writes the file, since PowerShell 5's ">" would write it as UTF-16.
std::string examplesText() {
#ifdef _WIN32
  return "  vorelta -o mga.mon modes.txt\n"
         "  vorelta -d -o modes.txt mga.mon\n"
         "More records into an MGA.MON kept:\n"
         "  vorelta --append MGA.MON more.txt\n"
         "A monitor's own modes (on Windows the EDID values of the registry):\n"
         "  reg export HKLM\\SYSTEM\\CurrentControlSet\\Enum\\DISPLAY "
         "edid.reg\n"
         "  vorelta --from edid -o mga.mon edid.reg\n"
         "  vorelta --from edid --to modeline edid.reg\n";
#else
  return "  vorelta modes.txt > mga.mon\n"
         "  vorelta -d mga.mon > modes.txt\n"
         "More records into an MGA.MON kept:\n"
         "  vorelta --append MGA.MON more.txt\n"
         "A monitor's own modes (on Linux in /sys/class/drm/*/edid):\n"
         "  vorelta --from edid /sys/class/drm/card0-HDMI-A-1/edid > mga.mon\n"
         "  vorelta --from edid --to modeline edid.bin\n";
#endif
}

}  // namespace

std::string usageText() {
  return "Usage: vorelta [OPTION]... [FILE]\n"
         "Convert display-mode timings given in microseconds into the mode\n"
         "records of the MGA.MON monitor data file. The records go to\n"
         "standard output, the dialogue to standard error.\n"
         "\n"
         "FILE names the timing file; its last component may hold the\n"
         "wildcards * and ?, and the first matching file is converted. With\n"
         "no FILE, or one that names no file, the name is asked for. With\n"
         "FILE -, the records are read from standard input.\n"
         "\n"
         "  -d, --decode   the way back: read MGA.MON records and write "
         "timing\n"
         "                 records that convert back to the same bytes\n"
         "  -o, --output FILE  write to FILE in place of standard output,\n"
         "                     replacing it only when the run ends well\n"
         "                     (status 0, or 2 with --strict)\n"
         "  -a, --append FILE  add the records at the end of FILE, all at\n"
         "                     once, only when the run ends well\n"
         "      --from N   read the notation N (timing, the default; see\n"
         "                 below)\n"
         "      --to N     write the notation N (mon, the default); -d is\n"
         "                 --from mon --to timing\n"
         "      --mode M   convert the mode M, named as a line of the mode\n"
         "                 notation gives it (1920x1080@60 rb), with no FILE;\n"
         "                 repeat it for more\n"
         "      --pick P   convert only the modes P: their numbers (3, 2-4,\n"
         "                 1,5), as --to list shows them, or a pattern of\n"
         "                 their names ('*DMT*'); repeat it for more\n"
         "  -q, --quiet    give no warnings\n"
         "      --strict   end with status 2 when a warning was given\n"
         "      --snap     where the digits of a timing record leave counts\n"
         "                 open and one standard mode fits them all, write\n"
         "                 that mode's counts\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n" +
         notationHelp() +
         "\n"
         "Exit status: 0 when all went well; 1 when no file was named, on an\n"
         "I/O error, an unknown option or notation, a record that was not\n"
         "decoded, an EDID cut short or not found, a modeline that does not\n"
         "read; 2 with --strict when a warning was given; 3 when a value\n"
         "cannot be converted (a floating-point stop).\n"
         "\n"
         "Both ways, and back again to the same records:\n" +
         examplesText() +
         "\n"
         "NO_COLOR, set and not empty, turns the colours of the dialogue off.\n"
         "The manual: " +
         std::string(kManualLocation) + "\n";
}

std::string versionText() {
  return std::string(kProgramName) + " " + std::string(kProgramVersion) +
         "\n"
         "Copyright (C) 2026 the Vorelta authors.\n"
         "Licence MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace vorelta
