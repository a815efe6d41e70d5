// SPDX-License-Identifier: MIT
#include "driver/formats.h"

#include <array>
#include <functional>
#include <span>

#include "checks/record_checks.h"
#include "checks/record_warning.h"
#include "driver/terminal_text.h"
#include "edid/reader.h"
#include "modeline/reader.h"
#include "modeline/writer.h"
#include "mon/reader.h"
#include "mon/writer.h"
#include "platform/raw_io.h"
#include "timing/arithmetic.h"
#include "timing/decoder.h"
#include "timing/reader.h"
#include "timing/writer.h"

namespace vorelta {
namespace {

struct FormatName {
  std::string_view name;
  Format format;
};

constexpr FormatName kFormatNames[] = {
    {"timing", Format::kTiming},
    {"mon", Format::kMon},
    {"edid", Format::kEdid},
    {"modeline", Format::kModeline},
};

std::optional<Format> formatNamed(std::string_view name) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

std::string unknownFormat(std::string_view name) {
  return std::string("vorelta: unknown format '") + safeForTerminal(name) +
         "' (timing, mon, edid, modeline)\n";
}

// Messages about the file being read, in the form compilers use, and how
// many of them failed a record.
class Reporter {
 public:
  Reporter(std::string_view file, bool quiet) : file_(file), quiet_(quiet) {}

  // A warning at a place (line 0: the whole file; column 0: the whole
  // line); `fails` when the record it concerns is not converted.
  void warn(long line, long column, std::string_view text, bool fails) {
    warned_ = true;
    failed_ = failed_ || fails;
    say(line, column, "warning", text);
  }
  void note(long line, long column, std::string_view text) {
    say(line, column, "note", text);
  }
  // An error of the whole file, given even when quiet.
  void error(std::string_view text) {
    failed_ = true;
    standardError().write(std::string("vorelta: ") + safeForTerminal(file_) +
                          ": " + safeForTerminal(text) + "\n");
  }

  NotationOutcome outcome() const { return {failed_, warned_}; }

 private:
  void say(long line, long column, std::string_view kind,
           std::string_view text) {
    if (quiet_) return;
    std::string message = safeForTerminal(file_);
    if (line > 0) message += std::string(":") + std::to_string(line);
    if (line > 0 && column > 0)
      message += std::string(":") + std::to_string(column);
    message += std::string(": ") + std::string(kind) + ": " +
               safeForTerminal(text) + "\n";
    standardError().write(message);
  }

  std::string_view file_;
  bool quiet_;
  bool failed_ = false;
  bool warned_ = false;
};

// A mode on its way from a reader to a writer, with the lines it came from
// (0 where the notation has none).
MonitorRecord carried(const ModeRecord& mode, long line) {
  MonitorRecord record;
  record.mode = mode;
  record.interlaceText = formatFixedReal(mode.interlace);
  record.headerLine = line;
  record.keyLines.fill(line);
  return record;
}

using ModeHandler = std::function<void(const MonitorRecord&)>;

// The writer of one notation.
class ModeWriter {
 public:
  ModeWriter(Format to, Reporter& reporter, OutputStream& out)
      : to_(to), reporter_(reporter), out_(out) {}

  void write(const MonitorRecord& record) {
    switch (to_) {
      case Format::kMon:
        writeModeRecord(record.mode, out_);
        break;
      case Format::kTiming:
        writeTiming(record);
        break;
      case Format::kModeline:
        writeModeline(record);
        break;
      case Format::kEdid:
        break;  // refused before
    }
  }

 private:
  // Through the decoder, so that the timing file converts back to the same
  // records; one empty line between records, as -d writes them.
  void writeTiming(const MonitorRecord& record) {
    std::variant<TimingText, Refusal> decoded = decodeMonitorRecord(record);
    if (const auto* refusal = std::get_if<Refusal>(&decoded)) {
      reporter_.warn(refusal->line, 0,
                     std::string(record.mode.header.data()) + ": " +
                         refusal->message + "; not converted",
                     true);
      return;
    }
    if (written_++ > 0) out_.write("\n");
    writeTimingRecord(std::get<TimingText>(decoded), out_);
  }

  void writeModeline(const MonitorRecord& record) {
    const ModelineText line = modelineFor(record.mode);
    if (!line.problem.empty()) {
      reporter_.warn(record.headerLine, 0,
                     std::string(record.mode.header.data()) + ": " +
                         line.problem +
                         (line.text.empty() ? "; not converted" : ""),
                     line.text.empty());
    }
    out_.write(line.text);
  }

  Format to_;
  Reporter& reporter_;
  OutputStream& out_;
  int written_ = 0;
};

// The next character, without taking it; none when the stream is not good.
int look(InputStream& in) { return in.good() ? in.peek() : InputStream::kEnd; }

// The timing file's records, walked as a conversion walks them, each
// converted to counts.
void readTimings(InputStream& in, Reporter& reporter, OutputStream& out,
                 const ModeHandler& handle) {
  const ProblemHandler warn = [&](const RecordProblem& problem) {
    reporter.warn(problem.where.line, problem.where.column,
                  describeProblem(problem), false);
  };
  TimingRecord record;
  RecordChecks checks(in, warn);
  int c = look(in);
  for (;;) {
    while (c != '[' && in.good()) {
      skipThrough(in, '\n');
      c = look(in);
    }
    if (!in.good()) break;
    readTimingRecord(in, record, checks);
    const long line = checks.recordLine();
    ModeRecord mode;
    computeHorizontalCounts(record, mode);
    const VerticalCounts vertical = formVerticalCounts(record);
    checks.checkCounts(record, mode, vertical);
    takeVerticalCounts(record, vertical, mode);
    handle(carried(mode, line));
    if (out.firstError() != 0) break;
    c = look(in);
    if (c == 'n' || c == 'q' || !in.good()) break;
  }
  checks.finish();
}

void readMonitorRecords(InputStream& in, Reporter& reporter,
                        const ModeHandler& handle) {
  MonitorReader reader(in);
  while (auto next = reader.next()) {
    if (const auto* problem = std::get_if<MonitorProblem>(&*next)) {
      reporter.warn(problem->line, problem->column, problem->message, true);
      continue;
    }
    handle(std::get<MonitorRecord>(*next));
  }
}

// A line of a text of modelines is cut here: no modeline is longer.
constexpr size_t kLongestLine = 4096;

void readModelines(InputStream& in, Reporter& reporter,
                   const ModeHandler& handle) {
  std::string line;
  for (long number = 1; in.good() && in.peek() != InputStream::kEnd; ++number) {
    line.clear();
    bool cut = false;
    for (int c = in.get(); c != InputStream::kEnd && c != '\n'; c = in.get()) {
      if (line.size() < kLongestLine) {
        line.push_back(static_cast<char>(c));
      } else {
        cut = true;
      }
    }
    ModelineLine read = readModeline(line);
    if (read.isModeline && cut) {
      reporter.warn(number, 0,
                    std::string("the line is longer than ") +
                        std::to_string(kLongestLine) +
                        " characters; it is skipped",
                    true);
      continue;
    }
    for (const ModelineWarning& warning : read.warnings) {
      reporter.warn(number, warning.column, warning.message, !read.mode);
    }
    for (const ModelineWarning& note : read.notes) {
      reporter.note(number, note.column, note.message);
    }
    if (read.mode) handle(carried(*read.mode, number));
  }
}

void readEdidFile(int fd, Reporter& reporter, const ModeHandler& handle) {
  EdidFinder finder;
  std::array<char, 4096> buffer;
  for (;;) {
    const ReadResult result = readSome(fd, buffer.data(), buffer.size());
    if (result.error != 0) {
      reporter.error(std::string("cannot read: ") + errorText(result.error));
      return;
    }
    if (result.count == 0 ||
        !finder.take(std::string_view(buffer.data(), result.count))) {
      break;
    }
  }
  if (!finder.found()) {
    reporter.error("no EDID found");
    return;
  }
  const std::vector<uint8_t>& bytes = finder.bytes();
  const EdidContents contents = readEdid(bytes);
  for (const EdidMessage& message : contents.messages) {
    if (message.kind == EdidMessage::Kind::kWarning) {
      // A timing not converted fails the run; a checksum does not.
      reporter.warn(0, 0, message.text, message.timingNotConverted);
    } else {
      reporter.note(0, 0, message.text);
    }
  }
  for (const ModeRecord& mode : contents.modes) handle(carried(mode, 0));
  if (bytes.size() < finder.expected()) {
    reporter.error(std::string("EDID cut short at byte ") +
                   std::to_string(bytes.size()));
  }
}

}  // namespace

std::variant<Conversion, std::string> conversionFor(
    const CommandLine& commandLine) {
  Conversion conversion;
  if (commandLine.decode) conversion = {Format::kMon, Format::kTiming};
  for (const auto& [given, format] :
       {std::pair{&commandLine.from, &conversion.from},
        std::pair{&commandLine.to, &conversion.to}}) {
    if (!*given) continue;
    std::optional<Format> named = formatNamed(**given);
    if (!named) return unknownFormat(**given);
    *format = *named;
  }
  if (conversion.to == Format::kEdid) {
    return std::string(
        "vorelta: EDID is read, not written (--to timing, mon or modeline)\n");
  }
  return conversion;
}

NotationOutcome convertNotation(int fd, InputStream& in, std::string_view name,
                                Conversion conversion, bool quiet,
                                OutputStream& out) {
  Reporter reporter(name, quiet);
  ModeWriter writer(conversion.to, reporter, out);
  const ModeHandler handle = [&](const MonitorRecord& record) {
    writer.write(record);
  };
  switch (conversion.from) {
    case Format::kTiming:
      readTimings(in, reporter, out, handle);
      break;
    case Format::kMon:
      readMonitorRecords(in, reporter, handle);
      break;
    case Format::kEdid:
      readEdidFile(fd, reporter, handle);
      break;
    case Format::kModeline:
      readModelines(in, reporter, handle);
      break;
  }
  return reporter.outcome();
}

}  // namespace vorelta
