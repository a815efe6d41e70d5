// SPDX-License-Identifier: MIT
#include "driver/driver.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "checks/mode_checks.h"
#include "checks/record_warning.h"
#include "driver/notations.h"
#include "driver/output_target.h"
#include "driver/reporter.h"
#include "driver/terminal_text.h"
#include "driver/timing_source.h"
#include "driver/usage.h"
#include "driver/version.h"
#include "driver/warning.h"
#include "mode/values.h"
#include "mon/writer.h"
#include "platform/console.h"
#include "platform/output_file.h"
#include "platform/raw_io.h"
#include "platform/standard_descriptors.h"
#include "platform/wildcard_match.h"
#include "text/utf16_source.h"
#include "timing/arithmetic.h"
#include "timing/reader.h"

namespace vorelta {
namespace {

// A typed name is held with its terminating NUL in 255 bytes.
constexpr size_t kLongestTypedName = 254;

void say(std::string_view text) { standardError().write(text); }

void writeBanner() {
  say("\nVorelta -- display timing converter\n");
  say("-- written September 10, 1996 -- for the MGA.MON data file.\n");
  say("-- converts microsecond timing data back into MGA.MON format..\n");
  say("----------------------------------------------------------\n\n");
}

// A word read at the prompt: what the typed name holds of it, and whether
// the word was longer.
struct TypedWord {
  std::string name;
  bool cut = false;
};

// Standard input, read in blocks and taken word by word, so that the rest
// of a typed line answers the following prompts.
class WordReader {
 public:
  // The next word, white space before it skipped; empty at the end of the
  // input (or a failed read) before any character of a word. Only what the
  // typed name holds is kept, so memory stays flat whatever the input is.
  std::optional<TypedWord> nextWord() {
    int c;
    while (isWhiteSpace(c = peek())) ++position_;
    if (c == kEnd) return std::nullopt;
    TypedWord word;
    for (; c != kEnd && !isWhiteSpace(c); c = peek()) {
      if (word.name.size() < kLongestTypedName) {
        word.name.push_back(static_cast<char>(c));
      } else {
        word.cut = true;
      }
      ++position_;
    }
    return word;
  }

  // The system's error number of a failed read, or 0.
  int readError() const { return readError_; }

 private:
  static constexpr int kEnd = -1;

  static bool isWhiteSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
  }

  int peek() {
    if (position_ == limit_ && !refill()) return kEnd;
    return static_cast<unsigned char>(buffer_[position_]);
  }

  bool refill() {
    if (ended_) return false;
    standardOutput().flush();  // before every read of standard input
    ReadResult result =
        readSome(kStandardInput, buffer_.data(), buffer_.size());
    position_ = 0;
    limit_ = result.count;
    ended_ = result.count == 0;
    readError_ = result.error;
    return !ended_;
  }

  std::array<char, 4096> buffer_;
  size_t position_ = 0;
  size_t limit_ = 0;
  bool ended_ = false;
  int readError_ = 0;
};

void reportFailure(std::string_view what, int error) {
  say(std::string("vorelta: ") + std::string(what) + ": " + errorText(error) +
      "\n");
}

// What FileTarget says of a file it could not open or put in place.
void sayRefusal(std::string_view message) {
  std::string text = "vorelta: ";
  text += safeForTerminal(message);
  text += '\n';
  say(text);
}

// The answer of the last prompt is gone with the input: nothing to convert.
// A file named on the command line is named again: it is what the user
// meant, and the run's last line is what is read of it.
void writeNoFileNamed(const char* firstArgument) {
  if (firstArgument == nullptr) {
    say("vorelta: no timing file named\n");
    return;
  }
  std::string text = "vorelta: no timing file named (\"";
  text += safeForTerminal(firstArgument);
  text += "\" names no file)\n";
  say(text);
}

std::optional<FoundFile> findTypedFile(const TypedWord& word) {
  // A longer word does not fit the typed name, so it names no file: its
  // first part could name another one.
  if (word.cut) return std::nullopt;
  return findFirstFile(word.name);
}

void writeNoSuchFile(const TypedWord& word, const Colours& colours) {
  say(std::string("\n\a") + std::string(colours.brightCyan) + "ERROR:  '" +
      std::string(colours.brightWhite));
  say(safeForTerminal(word.name));
  say(std::string(colours.brightCyan) + "'  does not exist!" +
      std::string(colours.brightYellow) + "\n\n");
}

std::optional<FoundFile> promptForInputFile(const Colours& colours,
                                            const char* firstArgument) {
  WordReader input;
  for (;;) {
    say("Please enter the name of the file:  " +
        std::string(colours.brightWhite));
    std::optional<TypedWord> word = input.nextWord();
    say(colours.normal);
    if (!word) {
      say("\n");
      if (input.readError() != 0) {
        reportFailure("cannot read standard input", input.readError());
      }
      writeNoFileNamed(firstArgument);
      return std::nullopt;
    }
    if (std::optional<FoundFile> found = findTypedFile(*word)) return found;
    writeNoSuchFile(*word, colours);
  }
}

// The files named after the first are not converted (an unquoted *.txt
// names them all): a warning about the run, "vorelta: warning: ...".
void tellOthersIgnored(const CommandLine& commandLine, Reporter& run) {
  const std::vector<std::string>& others = commandLine.ignoredOperands;
  std::string text =
      "only the first file is converted; \"" + others.front() + "\"";
  if (others.size() > 1) {
    text += " and " + std::to_string(others.size() - 1) + " more are not";
  } else {
    text += " is not";
  }
  run.warning({}, text, false);
}

void writeProgressLine(std::string_view name) {
  say("\n\nProcessing file:  ");
  say(safeForTerminal(name));
  say("\n\n");
}

// Records typed at a terminal: without a word the program would seem to
// hang, so say how the input ends.
void writeTerminalInputHint(const CommandLine& commandLine) {
  if (!isTerminal(kStandardInput)) return;
  say(std::string("reading ") + (commandLine.decode ? "MGA.MON" : "timing") +
      " records from the terminal; end with " + std::string(endOfInputKeys()) +
      "\n");
}

// --help and --version: the text on standard output and nothing else.
int writeInformation(const std::string& text) {
  standardOutput().write(text);
  standardOutput().flush();
  if (standardOutput().firstError() != 0) {
    reportFailure("cannot write standard output",
                  standardOutput().firstError());
    return kExitFailure;
  }
  return kExitSuccess;
}

// Whether the warnings, on standard error, are read among the records
// written to `out`: both on terminals, or in one file.
bool warningsAmongRecords(const OutputStream& out) {
  if (&out != &standardOutput()) return false;
  return (isTerminal(kStandardOutput) && isTerminal(kStandardError)) ||
         isSameFile(kStandardOutput, kStandardError);
}

void noteUtf16(const Utf16Source& text, Reporter& reporter) {
  switch (text.encoding()) {
    case Utf16Source::Encoding::kBytes:
      return;
    case Utf16Source::Encoding::kLittleEndian:
      reporter.note({},
                    "saved as UTF-16 (little-endian); read as its "
                    "characters");
      return;
    case Utf16Source::Encoding::kBigEndian:
      reporter.note({},
                    "saved as UTF-16 (big-endian); read as its "
                    "characters");
      return;
  }
}

// The characters of a UTF-16 text that are no byte of the readers.
void warnOfWideCharacters(const Utf16Source& text, Reporter& reporter) {
  const Utf16Source::Wide wide = text.wide();
  if (wide.count == 0) return;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(wide.first));
  std::string message = std::to_string(wide.count);
  message += wide.count == 1 ? " character" : " characters";
  message += " beyond U+00FF (";
  message += wide.count == 1 ? "" : "the first ";
  message += code;
  message += wide.count == 1 ? ") is" : ") are";
  message += " read as UTF-8 bytes";
  reporter.warning({wide.line, wide.column}, message, false);
}

// Converts the modes of the open input file (`fd`, read through `in`) from
// one notation to another, with every warning through `reporter`; when
// appending to `target`, each header it already holds is told too.
void convertModes(int fd, InputStream& in, OutputStream& out,
                  const Conversion& conversion, Reporter& reporter,
                  const FileTarget* target, const CommandLine& commandLine,
                  const Utf16Source* text) {
  if (text != nullptr) noteUtf16(*text, reporter);
  TimingRecord record;
  const SourceInput input{fd,
                          in,
                          record,
                          reporter.listening() && warningsAmongRecords(out),
                          conversion.to != &notationNamed("mon"),
                          commandLine.snap};
  std::unique_ptr<ModeSource> source = conversion.from->source(input, reporter);
  std::unique_ptr<ModeSink> sink = conversion.to->sink(out, reporter);
  const ModeHandler noteRepeatedHeader = [&](const ModeRecord& mode,
                                             long headerLine) {
    const std::string_view header = mode.header.data();
    if (std::optional<long> line = target->lineOfHeader(header)) {
      std::string message(1, '"');
      message += header;
      message += "\" is already in " + target->name() + " (line " +
                 std::to_string(*line) + "); both are kept";
      reporter.warning({headerLine, 0}, message, false);
    }
  };
  const bool appending = target != nullptr && target->appends();
  const ModePicker pick(commandLine.picks);
  walkRecords(*source, *sink, out, reporter,
              reporter.listening() && appending ? &noteRepeatedHeader : nullptr,
              commandLine.picks.empty() ? nullptr : &pick);
  if (text != nullptr) warnOfWideCharacters(*text, reporter);
  reporter.tellUnshown();
}

// The file that -o or -a names, if any.
std::unique_ptr<FileTarget> fileTargetFor(const CommandLine& commandLine) {
  if (commandLine.output) {
    return std::make_unique<FileTarget>(*commandLine.output,
                                        FileTarget::Kind::kReplace);
  }
  if (commandLine.append) {
    return std::make_unique<FileTarget>(*commandLine.append,
                                        FileTarget::Kind::kAppend);
  }
  return nullptr;
}

// Whether the output is the input file, which would be read back (when
// appended to) or be read while it is replaced.
bool outputIsInput(int fd, const CommandLine& commandLine) {
  if (commandLine.output) return isFileAt(fd, *commandLine.output);
  if (commandLine.append) return isFileAt(fd, *commandLine.append);
  return isSameFile(fd, kStandardOutput);
}

// Converts (or, asked to, decodes) the records of an open input file, or
// of standard input, to standard output or the file that -o or -a names,
// and reports what went wrong on the way.
int convertInput(int fd, InputStream& in, std::string_view name,
                 const Conversion& conversion, const CommandLine& commandLine,
                 bool warnedBefore, const Utf16Source* text = nullptr);

// The EDID reader takes the file's bytes itself; the readers of text take
// a text saved as UTF-16 as its characters.
int convertFile(int fd, std::string_view name, const CommandLine& commandLine,
                bool warnedBefore) {
  const Conversion conversion =
      std::get<Conversion>(conversionFor(commandLine));
  if (conversion.from == &notationNamed("edid")) {
    InputStream in = InputStream::fromFile(fd);
    return convertInput(fd, in, name, conversion, commandLine, warnedBefore);
  }
  const Utf16Source text([fd](char* buffer, size_t capacity) {
    return readSome(fd, buffer, capacity);
  });
  InputStream in = InputStream::fromSource(text.source());
  return convertInput(fd, in, name, conversion, commandLine, warnedBefore,
                      &text);
}

// The modes that --mode names, one a line, as if a file of mode names
// held them.
int convertNamedModes(const CommandLine& commandLine) {
  std::string text;
  for (const std::string& mode : commandLine.modes) {
    // A line feed in one would make two lines; the reader reads one a line.
    text += mode.find('\n') == std::string::npos ? mode : std::string("\n");
    text += '\n';
  }
  InputStream in = InputStream::fromText(text);
  Conversion conversion = std::get<Conversion>(conversionFor(commandLine));
  conversion.from = &notationNamed("mode");
  return convertInput(-1, in, "--mode", conversion, commandLine, false);
}

// Converts what `in` holds (`fd` the file it reads, or -1) as `conversion`
// asks, to standard output or the file that -o or -a names, and reports
// what went wrong on the way. `warnedBefore`: the run warned before the
// input was read, which --strict counts too.
int convertInput(int fd, InputStream& in, std::string_view name,
                 const Conversion& conversion, const CommandLine& commandLine,
                 bool warnedBefore, const Utf16Source* text) {
  const std::string shownName = safeForTerminal(name);
  // Reading what is being appended would never end, as the records written
  // come back as input.
  if (fd >= 0 && outputIsInput(fd, commandLine)) {
    say("vorelta: " + shownName + ": input file is output file\n");
    return kExitFailure;
  }
  std::unique_ptr<FileTarget> target = fileTargetFor(commandLine);
  Reporter program(kProgramName, commandLine.quiet, true);
  if (target) {
    std::string message;
    if (target->open(message) != 0) {
      sayRefusal(message);
      return kExitFailure;
    }
    if (target->headersLeftUnread()) {
      std::string note = safeForTerminal(target->name());
      note += " holds more than ";
      note += std::to_string(kMostHeadersRemembered);
      note +=
          " headers; the records added are looked for among the first "
          "of them only";
      program.noteAlways({}, note);
    }
  }
  OutputStream& out = target ? target->stream() : standardOutput();
  int status = kExitSuccess;
  Reporter reporter(name, commandLine.quiet,
                    !commandLine.quiet || commandLine.strict);
  convertModes(fd, in, out, conversion, reporter, target.get(), commandLine,
               text);
  if (reporter.failed()) status = kExitFailure;
  const bool warned = reporter.warned();
  out.handOnAll();
  if (in.readError() != 0) {
    reportFailure("cannot read " + shownName, in.readError());
    status = kExitFailure;
  }
  const std::string outputName =
      target ? safeForTerminal(target->name()) : "standard output";
  if (out.firstError() != 0) {
    reportFailure("cannot write " + outputName, out.firstError());
    status = kExitFailure;
  }
  if (status == kExitSuccess && (warned || warnedBefore) &&
      commandLine.strict) {
    status = kExitWarned;
  }
  // Warnings that could not be shown (standard error a closed pipe) are
  // not let pass unseen into the file.
  if (target && status != kExitFailure && standardError().firstError() != 0) {
    status = kExitFailure;
  }
  // With --strict a warning is an error: the file stays as it was.
  if (target && status == kExitWarned) {
    program.tellNotWritten(target->name());
    return status;
  }
  // All the records are written: the file is replaced, or what was added
  // kept. Otherwise the target's destructor removes what was written, and
  // the file stays.
  if (target && status != kExitFailure) {
    std::string message;
    if (target->commit(message) != 0) {
      sayRefusal(message);
      status = kExitFailure;
    } else if (target->changedLineEnds()) {
      std::string note = outputName;
      note += " has ";
      note += target->lineEndName();
      note += " line ends; the records added have them too";
      program.noteAlways({}, note);
    }
  }
  return status;
}

}  // namespace

Colours coloursFor(const char* noColor) {
  if (noColor != nullptr && *noColor != '\0') return Colours{"", "", "", ""};
  return Colours{};
}

std::optional<FoundFile> chooseInputFile(const char* firstArgument,
                                         const Colours& colours,
                                         Report* report) {
  if (firstArgument != nullptr) {
    if (std::optional<FoundFile> found = findFirstFile(firstArgument)) {
      return found;
    }
    if (report != nullptr) {
      std::string text(1, '"');
      text += safeForTerminal(firstArgument);
      text += "\" names no file";
      report->warning({}, text, false);
    }
  }
  return promptForInputFile(colours, firstArgument);
}

void convertRecord(ModeSource& source, ModeSink& sink, ModeRecord& mode,
                   Report& report) {
  if (!source.checksItsModes()) checkModeRecord(mode, report);
  sink.begin(mode);
  source.completeVertical(mode);
  sink.write(mode);
}

namespace {

// A number of a mode: digits, at most nine of them.
std::optional<long> modeNumber(std::string_view text) {
  long value = 0;
  if (text.empty() || text.size() > 9) return std::nullopt;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

ModePicker::ModePicker(const std::vector<std::string>& picks) {
  for (const std::string& pick : picks) {
    for (size_t at = 0; at <= pick.size();) {
      size_t end = pick.find(',', at);
      if (end == std::string::npos) end = pick.size();
      const std::string part = pick.substr(at, end - at);
      at = end + 1;
      // "3" or "2-4".
      const size_t dash = part.find('-');
      const std::optional<long> first = modeNumber(part.substr(0, dash));
      const std::optional<long> last =
          dash == std::string::npos ? first : modeNumber(part.substr(dash + 1));
      if (first && last && *first >= 1 && *last >= *first) {
        ranges_.push_back({*first, *last});
      } else if (hasWildcards(part) ||
                 (!part.empty() &&
                  !std::isdigit(static_cast<unsigned char>(part[0])))) {
        patterns_.push_back(part);
      } else if (unreadable_.empty()) {
        unreadable_ = part;
      }
    }
  }
}

bool ModePicker::keeps(const ModeRecord& mode) const {
  for (const Range& range : ranges_) {
    if (mode.origin.number >= range.first && mode.origin.number <= range.last) {
      return true;
    }
  }
  for (const std::string& pattern : patterns_) {
    if (wildcardMatch(pattern, headerName(mode))) return true;
  }
  return false;
}

long walkRecords(ModeSource& source, ModeSink& sink, const OutputStream& out,
                 Report& report, const ModeHandler* onMode,
                 const ModePicker* pick) {
  ModeRecord mode;
  long modes = 0;
  long number = 0;
  while (source.next(mode)) {
    mode.origin.number = ++number;
    if (pick != nullptr && !pick->keeps(mode)) continue;
    convertRecord(source, sink, mode, report);
    ++modes;
    if (onMode) (*onMode)(mode, source.lineOfMode(mode));
    // Once a write has failed nothing more can reach the output, so the rest
    // of the input is not worth reading.
    if (out.firstError() != 0) break;
  }
  source.finish();
  if (pick != nullptr && modes == 0 && number > 0) {
    // A pick that matches nothing would otherwise end the run without a word.
    std::string message = "--pick keeps none of the ";
    message += std::to_string(number);
    message += number == 1 ? " mode" : " modes";
    message += "; --to list shows their numbers and names";
    report.warning({}, message, false);
  }
  return modes;
}

long convertTimingRecords(InputStream& in, TimingRecord& record,
                          OutputStream& out, const ProblemHandler* onProblem) {
  Reporter quiet("", true, onProblem != nullptr);
  TimingSource source(in, record, quiet, false, onProblem);
  std::unique_ptr<ModeSink> sink = notationNamed("mon").sink(out, quiet);
  return walkRecords(source, *sink, out, quiet);
}

int runProgram(const CommandLine& commandLine) {
  if (!commandLine.unknownOption.empty()) {
    say("vorelta: unknown option '" +
        safeForTerminal(commandLine.unknownOption) +
        "'\nTry 'vorelta --help' for more information.\n");
    return kExitFailure;
  }
  if (!commandLine.optionWithoutValue.empty()) {
    say("vorelta: option '" + safeForTerminal(commandLine.optionWithoutValue) +
        "' needs " + std::string(commandLine.missingValue) +
        "\nTry 'vorelta --help' for more information.\n");
    return kExitFailure;
  }
  if (!commandLine.modes.empty() &&
      (commandLine.file || commandLine.decode ||
       (commandLine.from && *commandLine.from != "mode"))) {
    say("vorelta: --mode names the modes to convert; no FILE, -d or --from "
        "with it\nTry 'vorelta --help' for more information.\n");
    return kExitFailure;
  }
  if (const ModePicker pick(commandLine.picks); !pick.unreadable().empty()) {
    say("vorelta: --pick '" + safeForTerminal(pick.unreadable()) +
        "' names no modes (numbers such as 3, 2-4 or 1,5, or a pattern of "
        "their names)\nTry 'vorelta --help' for more information.\n");
    return kExitFailure;
  }
  if (commandLine.output && commandLine.append) {
    say("vorelta: -o and -a cannot be given together\n"
        "Try 'vorelta --help' for more information.\n");
    return kExitFailure;
  }
  const std::variant<Conversion, std::string> conversion =
      conversionFor(commandLine);
  if (const auto* refusal = std::get_if<std::string>(&conversion)) {
    say(*refusal);
    return kExitFailure;
  }
  if (commandLine.help) return writeInformation(usageText());
  if (commandLine.version) return writeInformation(versionText());

  const Colours colours = coloursFor(std::getenv("NO_COLOR"));
  // An interrupt must not leave the console in the colour of the prompt.
  resetTerminalOnInterrupt(colours.normal);
  writeBanner();
  const bool othersIgnored = !commandLine.ignoredOperands.empty();
  Reporter run(kProgramName, commandLine.quiet, true);
  if (othersIgnored) tellOthersIgnored(commandLine, run);
  // --strict: the files not converted are a warning's worth.
  auto warnedOf = [&](int status) {
    return status == kExitSuccess && run.warned() && commandLine.strict
               ? kExitWarned
               : status;
  };
  if (!commandLine.modes.empty()) {
    writeProgressLine("--mode");
    return warnedOf(convertNamedModes(commandLine));
  }
  // Where no one can answer a prompt (a web page), a run that names no file
  // reads standard input.
  if (commandLine.file == kStandardInputName ||
      (!commandLine.file && !canPrompt())) {
    writeProgressLine(kStandardInputName);
    // A closed standard input is no empty one: nothing is converted.
    if (const int error = standardInputError(); error != 0) {
      reportFailure("cannot read standard input", error);
      return kExitFailure;
    }
    writeTerminalInputHint(commandLine);
    return warnedOf(convertFile(kStandardInput, kStandardInputName, commandLine,
                                run.warned()));
  }
  std::optional<FoundFile> found = chooseInputFile(
      commandLine.file ? commandLine.file->c_str() : nullptr, colours, &run);
  if (!found) return kExitFailure;

  OpenResult opened = openForReading(found->path);
  writeProgressLine(found->name);
  if (opened.fd < 0) {
    reportFailure("cannot open " + safeForTerminal(found->path), opened.error);
    return kExitFailure;
  }
  int status = convertFile(opened.fd, found->path, commandLine, run.warned());
  // Closing a file that was only read cannot lose anything.
  closeFile(opened.fd);
  return warnedOf(status);
}

}  // namespace vorelta