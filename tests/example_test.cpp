// SPDX-License-Identifier: MIT
// The bundled example of VESA DMT modes: it converts to the expected output
// beside it, and every count there is the one the standard publishes.

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/run_program.h"

namespace vorelta_test {
namespace {

const std::string kExamples = VORELTA_EXAMPLES_DIR;

// One mode as the standard gives it: the pixel clock in kHz, the horizontal
// display, front porch, sync and back porch in pixels, the same vertically
// in lines, and the sync polarities (1 positive, 0 negative).
struct StandardMode {
  const char* header;
  int clockKHz;
  std::array<int, 4> horizontal;
  std::array<int, 4> vertical;
  int hPolarity;
  int vPolarity;
};

constexpr StandardMode kDmtModes[] = {
    {"[640x480 @ 60 Hz, VESA DMT]",
     25175,
     {640, 16, 96, 48},
     {480, 10, 2, 33},
     0,
     0},
    {"[800x600 @ 60 Hz, VESA DMT]",
     40000,
     {800, 40, 128, 88},
     {600, 1, 4, 23},
     1,
     1},
    {"[1024x768 @ 60 Hz, VESA DMT]",
     65000,
     {1024, 24, 136, 160},
     {768, 3, 6, 29},
     0,
     0},
    {"[1280x1024 @ 60 Hz, VESA DMT]",
     108000,
     {1280, 48, 112, 248},
     {1024, 1, 3, 38},
     1,
     1},
    {"[1280x720 @ 60 Hz, VESA DMT]",
     74250,
     {1280, 110, 40, 220},
     {720, 5, 5, 20},
     1,
     1},
    {"[1920x1080 @ 60 Hz, VESA DMT]",
     148500,
     {1920, 88, 44, 148},
     {1080, 4, 5, 36},
     1,
     1},
    {"[1600x1200 @ 60 Hz, VESA DMT]",
     162000,
     {1600, 64, 192, 304},
     {1200, 1, 3, 46},
     1,
     1},
    {"[640x480 @ 75 Hz, VESA DMT]",
     31500,
     {640, 16, 64, 120},
     {480, 1, 3, 16},
     0,
     0},
    {"[1024x768 @ 75 Hz, VESA DMT]",
     78750,
     {1024, 16, 96, 176},
     {768, 1, 3, 28},
     1,
     1},
};

// The records of a converted file: header, then each key with its value.
using Record = std::map<std::string, std::string>;

std::vector<std::pair<std::string, Record>> parseRecords(
    const std::string& text) {
  std::vector<std::pair<std::string, Record>> records;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) {
      records.push_back({line, {}});
    } else if (size_t equals = line.find(" = ");
               equals != std::string::npos && !records.empty()) {
      std::string key = line.substr(0, line.find(' '));
      records.back().second[key] = line.substr(equals + 3);
    }
  }
  return records;
}

TEST(ExampleTest, DmtModesConvertToTheStandardsCounts) {
  ScopedTempDir dir;
  dir.write("dmt.txt", readFile(kExamples + "/dmt.txt"));
  RunResult r = runProgram(dir.path(), {"dmt.txt"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, readFile(kExamples + "/dmt.mon"));

  const auto records = parseRecords(r.out);
  ASSERT_EQ(records.size(), std::size(kDmtModes));
  for (size_t i = 0; i < records.size(); ++i) {
    const StandardMode& mode = kDmtModes[i];
    const std::string& header = records[i].first;
    const Record& values = records[i].second;
    SCOPED_TRACE(header);
    EXPECT_EQ(header, mode.header);
    auto count = [&values](const char* key) {
      return std::stoi(values.at(key));
    };
    EXPECT_EQ(count("PIXEL_CLK"), mode.clockKHz);
    EXPECT_EQ((std::array{count("H_DISP"), count("H_FPORCH"), count("H_SYNC"),
                          count("H_BPORCH")}),
              mode.horizontal);
    EXPECT_EQ((std::array{count("V_DISP"), count("V_FPORCH"), count("V_SYNC"),
                          count("V_BPORCH")}),
              mode.vertical);
    EXPECT_EQ(count("H_SYNC_POL"), mode.hPolarity);
    EXPECT_EQ(count("V_SYNC_POL"), mode.vPolarity);
    EXPECT_EQ(values.at("INTERLACE_ENABLE"), "0");
  }
}

}  // namespace
}  // namespace vorelta_test
