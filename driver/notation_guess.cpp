// SPDX-License-Identifier: MIT
#include "driver/notation_guess.h"

#include "modeline/reader.h"
#include "modeline/xrandr_modes.h"
#include "mon/format.h"

namespace vorelta {
namespace {

constexpr size_t kLongestLookedAt = 255;
constexpr std::string_view kEdidHeaderBytes("\0\xFF\xFF\xFF\xFF\xFF\xFF\0", 8);
constexpr std::string_view kEdidHeaderHex = "00ffffffffffff00";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// The hex digits of a line, lower case, whatever stands between them:
// "00 ff ff", "00ffff", "hex:00,ff,ff" all hold "00ffff".
bool holdsEdidHeaderInHex(std::string_view line) {
  std::string digits;
  for (char c : line) {
    if (isHexDigit(c)) {
      digits.push_back(c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a')
                                            : c);
    }
  }
  return digits.find(kEdidHeaderHex) != std::string::npos;
}

// "label = 25.175": a number after the "=".
bool isValueLine(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view value = trimmed(line.substr(equals + 1));
  return !value.empty() &&
         ((value[0] >= '0' && value[0] <= '9') || value[0] == '.' ||
          value[0] == '-' || value[0] == '+');
}

}  // namespace

bool NotationGuess::isMonitorLine(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = trimmed(line.substr(0, equals));
  for (const MonitorKeyRow& row : kMonitorKeys) {
    if (row.name == key) return true;
  }
  return false;
}

bool NotationGuess::holdsEdidHeader(std::string_view line) {
  return line.find(kEdidHeaderBytes) != std::string_view::npos ||
         holdsEdidHeaderInHex(line);
}

void NotationGuess::look(std::string_view line) {
  if (!looking()) return;
  ++lines_;
  line = line.substr(0, kLongestLookedAt);
  if (holdsEdidHeader(line)) edid_ = true;
  if (XrandrModes::isHorizontalLine(line)) xrandrModes_ = true;
  if (!line.empty() && line[0] == '[') header_ = true;
  if (isMonitorLine(line)) {
    monitor_ = true;
  } else if (isValueLine(line)) {
    timingValues_ = true;
  }
  if (!modeline_ && readModeline(line).isModeline) modeline_ = true;
}

std::string NotationGuess::suggestion(std::string_view reading) const {
  const bool edid = edid_ && reading != "edid";
  const bool modes = (modeline_ || xrandrModes_) && reading != "modeline";
  if (edid && xrandrModes_ && modes) {
    return "it looks like the output of xrandr --verbose; read its EDID with "
           "--from edid, or its modes with --from modeline";
  }
  if (edid) return "it looks like an EDID; read it with --from edid";
  if (modes) {
    return modeline_ ? "it looks like modelines; read them with --from "
                       "modeline"
                     : "it looks like the mode listings of xrandr --verbose; "
                       "read them with --from modeline";
  }
  if (header_ && monitor_ && reading != "mon") {
    return reading == "timing"
               ? "it looks like MGA.MON records; read MGA.MON with -d"
               : "it looks like MGA.MON records; read them with --from mon";
  }
  if (header_ && timingValues_ && !monitor_ && reading != "timing") {
    return "it looks like timing records; read them with --from timing";
  }
  return {};
}

}  // namespace vorelta
