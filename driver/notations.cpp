// SPDX-License-Identifier: MIT
#include "driver/notations.h"

#include <array>
#include <cstdio>
#include <optional>
#include <vector>

#include "checks/settled_decoding.h"
#include "driver/notation_guess.h"
#include "driver/terminal_text.h"
#include "driver/timing_source.h"
#include "edid/reader.h"
#include "mode/values.h"
#include "modeline/reader.h"
#include "modeline/writer.h"
#include "modeline/xrandr_modes.h"
#include "mon/decoder.h"
#include "mon/reader.h"
#include "mon/writer.h"
#include "platform/console.h"
#include "platform/raw_io.h"
#include "standards/mode_name.h"
#include "timing/writer.h"

namespace vorelta {
namespace {

// What a writer of field counts and whole kHz changes of a mode, told.
const ModeRecord& inFieldCounts(const ModeRecord& mode, FieldForm& form,
                                Report& report) {
  if (inFieldForm(mode)) return mode;
  form = fieldFormOf(mode);
  const Place place{mode.origin.line, 0};
  if (!form.warning.empty()) {
    report.warning(place, quotedHeader(mode) + ": " + form.warning);
  }
  if (!form.note.empty())
    report.note(place, quotedHeader(mode) + ": " + form.note);
  return form.mode;
}

// MGA.MON records: the horizontal half written before the source completes
// the mode, so that a stop in a timing record's vertical stage comes after
// it, as the records have always been written.
class MonitorSink final : public ModeSink {
 public:
  MonitorSink(OutputStream& out, Report& report) : out_(out), report_(report) {}

  void begin(const ModeRecord& mode) override {
    // Every mode of a timing file and of MGA.MON is in field form already.
    converted_ = !inFieldForm(mode);
    writeHorizontalLines(
        converted_ ? inFieldCounts(mode, form_, report_) : mode, out_);
  }
  void write(const ModeRecord& mode) override {
    writeVerticalLines(converted_ ? form_.mode : mode, out_);
  }

 private:
  OutputStream& out_;
  Report& report_;
  FieldForm form_;
  bool converted_ = false;
};

// Timing records, through the decoder, so that they convert back to the
// same MGA.MON records, with digits that fix every count; one empty line
// between records, as -d writes them.
class TimingSink final : public ModeSink {
 public:
  TimingSink(OutputStream& out, Report& report) : out_(out), report_(report) {}

  void write(const ModeRecord& mode) override {
    FieldForm form;
    std::variant<TimingText, Refusal> decoded =
        decodeSettled(inFieldCounts(mode, form, report_));
    if (const auto* refusal = std::get_if<Refusal>(&decoded)) {
      report_.warning(
          {mode.origin.line, 0},
          quotedHeader(mode) + ": " + refusal->message + "; not converted",
          true);
      return;
    }
    if (written_++ > 0) out_.write("\n");
    writeTimingRecord(std::get<TimingText>(decoded), out_);
  }

 private:
  OutputStream& out_;
  Report& report_;
  long written_ = 0;
};

class ModelineSink final : public ModeSink {
 public:
  ModelineSink(OutputStream& out, Report& report)
      : out_(out), report_(report) {}

  void write(const ModeRecord& mode) override {
    const ModelineText line = modelineFor(mode);
    if (!line.problem.empty()) {
      report_.warning({mode.origin.line, 0},
                      quotedHeader(mode) + ": " + line.problem +
                          (line.text.empty() ? "; not converted" : ""),
                      line.text.empty());
    }
    out_.write(line.text);
  }

 private:
  OutputStream& out_;
  Report& report_;
};

// One line a mode, to choose modes by (--pick) before converting them:
//   "  3  1920x1080   60.000 Hz   67.500 kHz  148.500 MHz  DTD 1, preferred"
class ListSink final : public ModeSink {
 public:
  ListSink(OutputStream& out, Report&) : out_(out) {}

  void write(const ModeRecord& mode) override {
    char line[200];
    const std::string size = modeSize(mode);
    std::string marks(mode.origin.sourceText());
    if (mode.origin.preferred) {
      marks += marks.empty() ? "preferred" : ", preferred";
    }
    if (mode.origin.native) marks += marks.empty() ? "native" : ", native";
    std::snprintf(line, sizeof line,
                  "%3ld  %-11s %9s Hz %9s kHz %11s MHz  %-26s ",
                  mode.origin.number, size.c_str(),
                  thousandthsText(refreshMilliHertz(mode)).c_str(),
                  thousandthsText(lineRateHertz(mode)).c_str(),
                  clockMegahertzText(mode).c_str(), marks.c_str());
    std::string text = line;
    text += headerName(mode);
    text += '\n';
    out_.write(text);
  }

 private:
  OutputStream& out_;
};

// A text that gave no mode: "no record" where nothing was told of it, and
// what it looks like, if it looks like another notation.
void tellNothingFound(Report& report, bool untold, const char* what,
                      const NotationGuess& guess, std::string_view reading) {
  const std::string suggestion = guess.suggestion(reading);
  if (untold) {
    std::string text = "no ";
    text += what;
    if (!suggestion.empty()) {
      text += "; ";
      text += suggestion;
    }
    report.warning({}, text, false);
  } else if (!suggestion.empty()) {
    report.note({}, suggestion);
  }
}

// A record's problem, and the record it leaves out, by its header.
std::string notConverted(std::string text, std::string_view header) {
  text += "; \"";
  text += header;
  text += "\" is not converted";
  return text;
}

std::string comeBack(const std::string& interlace, const std::string& back) {
  std::string text = "INTERLACE_ENABLE = ";
  text += interlace;
  text += " would come back as ";
  text += back;
  return text;
}

// The records of an MGA.MON file; one that cannot be taken as it stands is
// told and passed over.
class MonitorSource final : public ModeSource {
 public:
  MonitorSource(InputStream& in, Report& report)
      : reader_(in), report_(report) {
    reader_.showLinesTo([this](std::string_view line) {
      guess_.look(line);
      if (!guess_.looking()) reader_.showLinesTo(nullptr);
    });
  }

  bool next(ModeRecord& mode) override {
    while (auto next = reader_.next()) {
      if (!found_) reader_.showLinesTo(nullptr);
      found_ = true;
      if (const auto* problem = std::get_if<MonitorProblem>(&*next)) {
        report_.warning({problem->line, problem->column},
                        notConverted(problem->message, problem->header), true);
        continue;
      }
      const MonitorRecord& record = std::get<MonitorRecord>(*next);
      // The value is kept as the writer gives it back; another spelling of
      // it would not come back as written, as a count's would not.
      if (std::string back = formatFixedReal(record.mode.interlace);
          back != record.interlaceText) {
        report_.warning({record.keyLines[kInterlaceKey], 0},
                        notConverted(comeBack(record.interlaceText, back),
                                     record.mode.header.data()),
                        true);
        continue;
      }
      mode = record.mode;
      mode.origin.line = record.headerLine;
      ++converted_;
      return true;
    }
    return false;
  }

  void finish() override {
    if (converted_ == 0)
      tellNothingFound(report_, !found_, "record", guess_, "mon");
  }

 private:
  MonitorReader reader_;
  Report& report_;
  NotationGuess guess_;
  bool found_ = false;  // a record, taken or not: the guess is done
  long converted_ = 0;
};

// A line of a text of modelines or mode names is cut here: none is longer.
constexpr size_t kLongestLine = 4096;

// The lines of a text, one at a time, each numbered and cut at
// kLongestLine.
class Lines {
 public:
  explicit Lines(InputStream& in) : in_(in) {}

  bool next() {
    if (!in_.good() || in_.peek() == InputStream::kEnd) return false;
    ++number_;
    line_.clear();
    cut_ = false;
    for (int c = in_.get(); c != InputStream::kEnd && c != '\n';
         c = in_.get()) {
      if (line_.size() < kLongestLine) {
        line_.push_back(static_cast<char>(c));
      } else {
        cut_ = true;
      }
    }
    return true;
  }
  const std::string& line() const { return line_; }
  long number() const { return number_; }
  bool cut() const { return cut_; }

  // What is said of a line that does not fit.
  static std::string tooLong() {
    return "the line is longer than " + std::to_string(kLongestLine) +
           " characters; it is skipped";
  }

 private:
  InputStream& in_;
  std::string line_;
  bool cut_ = false;
  long number_ = 0;
};

// Modelines, one a line, and the mode listings of xrandr --verbose.
class ModelineSource final : public ModeSource {
 public:
  ModelineSource(InputStream& in, Report& report)
      : lines_(in), report_(report) {}

  bool next(ModeRecord& mode) override {
    while (lines_.next()) {
      const long number = lines_.number();
      if (!found_) guess_.look(lines_.line());
      if (!lines_.cut()) {
        if (std::optional<std::string> listed =
                listings_.take(lines_.line(), number)) {
          // The line made of three: its warnings are the listing's.
          if (take(readModeline(*listed), listings_.modeLine(), true, mode)) {
            return true;
          }
          continue;
        }
      }
      ModelineLine read = readModeline(lines_.line());
      if (read.isModeline && lines_.cut()) {
        found_ = true;
        report_.warning({number, 0}, Lines::tooLong(), true);
        continue;
      }
      if (take(std::move(read), number, false, mode)) return true;
    }
    return false;
  }

  void finish() override {
    if (!found_)
      tellNothingFound(report_, true, "modeline", guess_, "modeline");
  }

 private:
  bool take(ModelineLine read, long number, bool listed, ModeRecord& mode) {
    if (read.isModeline) found_ = true;
    for (const ModelineWarning& warning : read.warnings) {
      report_.warning({number, listed ? 0 : warning.column}, warning.message,
                      !read.mode);
    }
    if (!read.mode) return false;
    mode = *read.mode;
    mode.origin.line = number;
    return true;
  }

  Lines lines_;
  Report& report_;
  XrandrModes listings_;
  NotationGuess guess_;
  bool found_ = false;  // a modeline, read or not
};

// Modes named by the standards' formulas, one a line.
class ModeNameSource final : public ModeSource {
 public:
  ModeNameSource(InputStream& in, Report& report)
      : lines_(in), report_(report) {}

  bool next(ModeRecord& mode) override {
    while (lines_.next()) {
      const long number = lines_.number();
      if (lines_.cut()) {
        report_.warning({number, 0}, Lines::tooLong(), true);
        continue;
      }
      ModeNameLine read = readModeName(lines_.line());
      if (!read.problem.empty()) {
        report_.warning({number, read.column},
                        read.problem + "; the line is skipped", true);
        continue;
      }
      if (read.mode) {
        mode = *read.mode;
        mode.origin.line = number;
        return true;
      }
    }
    return false;
  }

 private:
  Lines lines_;
  Report& report_;
};

// The detailed timings of an EDID, read as bytes: its messages come before
// its modes, and an EDID cut short is told after them.
class EdidSource final : public ModeSource {
 public:
  EdidSource(int fd, Report& report) : fd_(fd), report_(report) {}

  // One EDID at a time, so that memory holds one EDID's modes whatever the
  // input.
  bool next(ModeRecord& mode) override {
    while (next_ >= modes_.size()) {
      if (!readNextEdid()) return false;
    }
    mode = modes_[next_++];
    return true;
  }

  void finish() override {
    if (cutAt_ != 0) {
      report_.error("EDID cut short at byte " + std::to_string(cutAt_));
    }
  }

 private:
  // The next EDID of the input, its modes in modes_; false at the end. A
  // text may hold several (xrandr --verbose of two outputs, a .reg export
  // of two monitors).
  bool readNextEdid() {
    modes_.clear();
    next_ = 0;
    if (ended_) return false;
    for (;;) {
      if (piece_.empty()) {
        const ReadResult result = readSome(fd_, buffer_.data(), buffer_.size());
        if (result.error != 0) {
          report_.error(std::string("cannot read: ") + errorText(result.error));
          ended_ = true;
          return false;
        }
        if (result.count == 0) break;
        piece_ = std::string_view(buffer_.data(), result.count);
      }
      if (!finder_.take(piece_)) {
        piece_.remove_prefix(finder_.taken());
        takeEdid(finder_);
        finder_ = finder_.followed() ? finder_.following() : EdidFinder();
        return true;
      }
      piece_ = {};
    }
    ended_ = true;
    if (finder_.found()) {
      takeEdid(finder_);
      if (finder_.bytes().size() < finder_.expected()) {
        cutAt_ = finder_.bytes().size();
      }
    }
    if (edids_ == 0) report_.error("no EDID found");
    return !modes_.empty();
  }

  void takeEdid(const EdidFinder& finder) {
    const std::vector<uint8_t>& bytes = finder.bytes();
    EdidContents contents = readEdid(bytes);
    if (++edids_ > 1) {
      report_.note({}, "EDID " + std::to_string(edids_) +
                           " of the text: its modes follow, " +
                           std::to_string(contents.modes.size()) + " of them");
    }
    for (const EdidMessage& message : contents.messages) {
      if (message.kind == EdidMessage::Kind::kWarning) {
        // A timing not converted fails the run; a checksum does not.
        report_.warning({}, message.text, message.timingNotConverted);
      } else {
        report_.note({}, message.text);
      }
    }
    if (const size_t trailing = finder.trailing(); trailing > 0) {
      const size_t extensions = finder.expected() / kEdidBlockSize - 1;
      report_.note(
          {}, std::to_string(trailing) + " bytes after the EDID's " +
                  std::to_string(extensions + 1) + " blocks (byte 126 counts " +
                  std::to_string(extensions) + " extensions) are not read");
    }
    for (ModeRecord& mode : contents.modes) modes_.push_back(mode);
  }

  int fd_;
  Report& report_;
  std::array<char, 4096> buffer_;
  std::string_view piece_;  // what is left of the last read
  EdidFinder finder_;
  bool ended_ = false;
  int edids_ = 0;
  std::vector<ModeRecord> modes_;  // of the EDID read last
  size_t next_ = 0;
  size_t cutAt_ = 0;
};

template <typename Source>
std::unique_ptr<ModeSource> textSource(const SourceInput& input,
                                       Report& report) {
  return std::make_unique<Source>(input.in, report);
}

std::unique_ptr<ModeSource> timingSource(const SourceInput& input,
                                         Report& report) {
  auto source = std::make_unique<TimingSource>(input.in, input.record,
                                               static_cast<Reporter&>(report),
                                               input.warningsAmongRecords);
  if (input.linesWanted) source->placeModes();
  if (input.fd >= 0 && !isTerminal(input.fd)) source->countRecordsLeft();
  if (input.snap) source->snapToStandards();
  return source;
}

std::unique_ptr<ModeSource> edidSource(const SourceInput& input,
                                       Report& report) {
  return std::make_unique<EdidSource>(input.fd, report);
}

template <typename Sink>
std::unique_ptr<ModeSink> sinkOf(OutputStream& out, Report& report) {
  return std::make_unique<Sink>(out, report);
}

constexpr NotationRow kNotations[] = {
    {"timing", "the microsecond timing records of a monitor's manual",
     timingSource, sinkOf<TimingSink>},
    {"mon", "MGA.MON records", textSource<MonitorSource>, sinkOf<MonitorSink>},
    {"edid",
     "a monitor's EDID, read only: raw bytes, or the hex of edid-decode,\n"
     "xrandr --verbose or a .reg export",
     edidSource, nullptr},
    {"modeline", "X11 modelines (xorg.conf, cvt, gtf, xrandr --newmode)",
     textSource<ModelineSource>, sinkOf<ModelineSink>},
    {"mode",
     "modes named by the standards' formulas and tables, one a line, read\n"
     "only: 1920x1080@60 (CVT), 1920x1080@60 rb, rb2, rb3, gtf, dmt 0x52,\n"
     "vic 16, hdmi-vic 1",
     textSource<ModeNameSource>, nullptr},
    {"list",
     "one line a mode: its number, size, rates, clock and source, written\n"
     "only; to choose modes by with --pick",
     nullptr, sinkOf<ListSink>},
};

std::string namesOf(bool (*has)(const NotationRow&)) {
  std::string names;
  for (const NotationRow& row : kNotations) {
    if (!has(row)) continue;
    if (!names.empty()) names += ", ";
    names += row.name;
  }
  return names;
}

bool isRead(const NotationRow& row) { return row.source != nullptr; }
bool isWritten(const NotationRow& row) { return row.sink != nullptr; }
bool any(const NotationRow&) { return true; }

}  // namespace

std::span<const NotationRow> notations() { return kNotations; }

const NotationRow* findNotation(std::string_view name) {
  for (const NotationRow& row : kNotations) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

const NotationRow& notationNamed(std::string_view name) {
  const NotationRow* row = findNotation(name);
  return row != nullptr ? *row : kNotations[0];
}

std::variant<Conversion, std::string> conversionFor(
    const CommandLine& commandLine) {
  Conversion conversion{&notationNamed("timing"), &notationNamed("mon")};
  if (commandLine.decode) {
    conversion = {&notationNamed("mon"), &notationNamed("timing")};
  }
  for (const auto& [given, notation] :
       {std::pair{&commandLine.from, &conversion.from},
        std::pair{&commandLine.to, &conversion.to}}) {
    if (!*given) continue;
    const NotationRow* named = findNotation(**given);
    if (named == nullptr) {
      return "vorelta: unknown notation '" + safeForTerminal(**given) + "' (" +
             namesOf(any) + ")\n";
    }
    *notation = named;
  }
  if (!isRead(*conversion.from)) {
    return "vorelta: " + std::string(conversion.from->name) +
           " is written, not read (--from " + namesOf(isRead) + ")\n";
  }
  if (!isWritten(*conversion.to)) {
    return "vorelta: " + std::string(conversion.to->name) +
           " is read, not written (--to " + namesOf(isWritten) + ")\n";
  }
  return conversion;
}

std::string notationHelp() {
  std::string text = "Notations (--from " + namesOf(isRead) + "; --to " +
                     namesOf(isWritten) + "):\n";
  for (const NotationRow& row : kNotations) {
    std::string name = "  " + std::string(row.name);
    name.resize(12, ' ');
    std::string_view description = row.description;
    for (size_t end; (end = description.find('\n')) != std::string_view::npos;
         description.remove_prefix(end + 1)) {
      text += name + std::string(description.substr(0, end)) + "\n";
      name = std::string(12, ' ');
    }
    text += name + std::string(description) + "\n";
  }
  return text;
}

}  // namespace vorelta
