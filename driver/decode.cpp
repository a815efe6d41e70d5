// SPDX-License-Identifier: MIT
#include "driver/decode.h"

#include <variant>

#include "driver/warning.h"
#include "mon/reader.h"
#include "timing/decoder.h"
#include "timing/writer.h"

namespace vorelta {

int decodeRecords(InputStream& in, std::string_view fileName, OutputStream& out,
                  OutputStream* warnings) {
  MonitorReader reader(in);
  int notDecoded = 0;
  bool firstRecord = true;
  auto warn = [&](long line, long column, const std::string& message) {
    ++notDecoded;
    if (warnings != nullptr) {
      warnings->write(formatWarning(fileName, line, column, message));
    }
  };
  while (auto next = reader.next()) {
    if (const auto* problem = std::get_if<MonitorProblem>(&*next)) {
      warn(problem->line, problem->column, problem->message);
      continue;
    }
    std::variant<TimingText, Refusal> decoded =
        decodeMonitorRecord(std::get<MonitorRecord>(*next));
    if (const auto* refusal = std::get_if<Refusal>(&decoded)) {
      warn(refusal->line, 0, refusal->message);
      continue;
    }
    if (!firstRecord) out.write("\n");
    firstRecord = false;
    writeTimingRecord(std::get<TimingText>(decoded), out);
  }
  return notDecoded;
}

}  // namespace vorelta
