// SPDX-License-Identifier: MIT
#include "tests/support/test_support.h"

#include <dirent.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "mon/format.h"
#include "timing/format.h"

namespace vorelta_test {

std::string ScopedTempDir::operator/(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file),
                     std::istreambuf_iterator<char>());
}

std::string hex(float f) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", static_cast<double>(f));
  return text;
}

uint32_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }

const TimingValues kVgaValues = {
    "25.175", "31.469", "59.94",  "31.778",  "25.422", "6.356",
    "0.636",  "3.813",  "1.907",  "-",       "525",    "15253.4",
    "1430",   "317.78", "63.556", "1048.67", "-",      "0"};

TimingValues with(TimingValues values, size_t number, std::string_view text) {
  values.at(number - 1) = text;
  return values;
}

std::string recordText(std::string_view header, const TimingValues& values) {
  std::string text = std::string(header) + "\n";
  for (size_t i = 0; i < values.size(); ++i) {
    text +=
        std::string(vorelta::kTimingValues[i].label) + " = " + values[i] + "\n";
  }
  return text;
}

const ModeCounts kVgaCounts = {"25175", "640", "16", "96", "48", "0",
                               "480",   "10",  "2",  "33", "0",  "0"};

std::string recordOutput(std::string_view header, const ModeCounts& counts,
                         size_t lines) {
  std::string text = std::string(header) + "\r\n";
  for (size_t i = 0; i < counts.size() && i + 1 < lines; ++i) {
    text += std::string(vorelta::kMonitorKeys[i].label) + counts[i] + "\r\n";
  }
  if (lines == 14) text += "\r\n";
  return text;
}

std::string delivered(vorelta::InputStream& in) {
  std::string text;
  for (int c; (c = in.get()) != vorelta::InputStream::kEnd;) {
    text.push_back(static_cast<char>(c));
  }
  return text;
}

vorelta::InputStream::Source piecesOf(std::string bytes,
                                      std::vector<size_t> sizes) {
  size_t next = 0;
  size_t turn = 0;
  return [bytes = std::move(bytes), sizes = std::move(sizes), next, turn](
             char* buffer, size_t capacity) mutable {
    const size_t size =
        std::min({sizes[turn++ % sizes.size()], capacity, bytes.size() - next});
    std::copy_n(bytes.data() + next, size, buffer);
    next += size;
    return vorelta::ReadResult{size, 0};
  };
}

vorelta::Sink RecordingSink::sink() {
  return [this](std::string_view text) {
    if (writes.size() >= failFrom) return ENOSPC;
    writes.emplace_back(text);
    return 0;
  };
}

std::string RecordingSink::all() const {
  std::string text;
  for (const std::string& w : writes) text += w;
  return text;
}

vorelta::OutputStream RecordingSink::stream(vorelta::OutputStream::Mode mode) {
  return vorelta::OutputStream(sink(), mode);
}

std::vector<std::string> filesEndingIn(const std::string& directory,
                                       const std::string& ending) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() >= ending.size() &&
          name.compare(name.size() - ending.size(), ending.size(), ending) ==
              0) {
        files.push_back(directory + "/" + name);
      }
    }
    closedir(dir);
  }
  return files;
}

}  // namespace vorelta_test
