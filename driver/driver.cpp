// SPDX-License-Identifier: MIT
#include "driver/driver.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "checks/mode_checks.h"
#include "checks/record_warning.h"
#include "driver/decode.h"
#include "driver/formats.h"
#include "driver/output_target.h"
#include "driver/terminal_text.h"
#include "driver/usage.h"
#include "driver/warning.h"
#include "mon/writer.h"
#include "platform/console.h"
#include "platform/output_file.h"
#include "platform/raw_io.h"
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

// The answer of the last prompt is gone with the input: nothing to convert.
void writeNoFileNamed() { say("vorelta: no timing file named\n"); }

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

std::optional<FoundFile> promptForInputFile(const Colours& colours) {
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
      writeNoFileNamed();
      return std::nullopt;
    }
    if (std::optional<FoundFile> found = findTypedFile(*word)) return found;
    writeNoSuchFile(*word, colours);
  }
}

// The files named after the first are not converted (an unquoted *.txt
// names them all).
void writeOthersIgnored(const CommandLine& commandLine) {
  const std::vector<std::string>& others = commandLine.ignoredOperands;
  std::string text = "vorelta: warning: only the first file is converted; \"" +
                     safeForTerminal(others.front()) + "\"";
  if (others.size() > 1) {
    text += " and " + std::to_string(others.size() - 1) + " more are not\n";
  } else {
    text += " is not\n";
  }
  say(text);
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

// The next character, without taking it; none when the stream is not good.
int look(InputStream& in) { return in.good() ? in.peek() : InputStream::kEnd; }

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

// Warnings shown at the most for one file; then one line tells how many
// more there were, as compilers do with -fmax-errors.
constexpr long kMostWarningsShown = 100;

// The warnings about one file: shown up to kMostWarningsShown, unless asked
// to be quiet, and counted.
class FileWarnings {
 public:
  FileWarnings(std::string_view name, bool quiet)
      : name_(name), quiet_(quiet) {}

  bool warned() const { return warned_; }

  // Past the cap a warning is only counted: not even worded.
  bool showing() const { return !quiet_ && shown_ < kMostWarningsShown; }
  void countUnshown() {
    warned_ = true;
    if (!quiet_) ++unshown_;
  }

  // A warning of `text` as formatWarning or formatFileWarning made it.
  void tell(const std::string& text) {
    warned_ = true;
    if (quiet_) return;
    if (shown_ == kMostWarningsShown) {
      ++unshown_;
      return;
    }
    ++shown_;
    say(text);
  }
  void tellLine(long line, long column, std::string_view message) {
    tell(formatWarning(name_, line, column, message));
  }
  void tellFile(std::string_view message) {
    tell(formatFileWarning(name_, message));
  }

  void tellUnshown() {
    if (unshown_ == 0) return;
    say(formatFileWarning(
        name_, std::to_string(unshown_) + " more warnings not shown"));
  }

 private:
  std::string_view name_;
  bool quiet_;
  bool warned_ = false;
  long shown_ = 0;
  long unshown_ = 0;
};

// What the note before a floating-point stop needs: the file, the record
// being converted, and the checks that place it.
struct StopContext {
  std::string_view name;
  const TimingRecord* record;
};
const StopContext* stopContext = nullptr;
RecordChecks* walkChecks = nullptr;  // of the walk under way

// Names the record and the value that stop the run, then stops it as the
// arithmetic does.
[[noreturn]] void noteStop(const char* failure) {
  const StopContext& context = *stopContext;
  const std::string header(context.record->header.data());
  say(formatNote(context.name, walkChecks ? walkChecks->recordLine() : 0,
                 "\"" + header + "\" cannot be converted: " +
                     describeStop(*context.record)));
  setFloatingPointStopHandler(nullptr);
  stopOnFloatingPointFailure(failure);
}

bool neverStop(char) { return false; }

bool savedAsUtf16(InputStream& in) {
  const std::string start = in.lookAhead(2, neverStop);
  return start == "\xFF\xFE" || start == "\xFE\xFF";
}

// Whether the warnings, on standard error, are read among the records
// written to `out`: both on terminals, or in one file.
bool warningsAmongRecords(const OutputStream& out) {
  if (&out != &standardOutput()) return false;
  return (isTerminal(kStandardOutput) && isTerminal(kStandardError)) ||
         isSameFile(kStandardOutput, kStandardError);
}

// Converts the records of `in` to `out`, telling their problems as
// warnings about the file `name` unless asked to be quiet, and, when
// appending to `target`, each header it already holds; returns whether
// there was a warning.
bool convertRecords(InputStream& in, std::string_view name, OutputStream& out,
                    const CommandLine& commandLine, const FileTarget* target) {
  FileWarnings warnings(name, commandLine.quiet);
  const ProblemHandler warn = [&](const RecordProblem& problem) {
    if (!warnings.showing()) {
      warnings.countUnshown();
      return;
    }
    warnings.tellLine(problem.where.line, problem.where.column,
                      describeProblem(problem));
  };
  const RecordHandler noteRepeatedHeader = [&](const TimingRecord& record,
                                               long headerLine) {
    const std::string_view header = record.header.data();
    if (std::optional<long> line = target->lineOfHeader(header)) {
      std::string message(1, '"');
      message += header;
      message += "\" is already in " + target->name() + " (line " +
                 std::to_string(*line) + "); both are kept";
      warnings.tellLine(headerLine, 0, message);
    }
  };
  bool listening = !commandLine.quiet || commandLine.strict;
  const bool utf16 = listening && savedAsUtf16(in);
  if (utf16) warnings.tellFile("saved as UTF-16; save it as UTF-8 or ASCII");
  TimingRecord record;
  const StopContext context{name, &record};
  if (!commandLine.quiet) {
    stopContext = &context;
    setFloatingPointStopHandler(noteStop);
  }
  const bool appending = target != nullptr && target->appends();
  const WalkEnd end =
      walkRecords(in, record, out, listening ? &warn : nullptr,
                  listening && appending ? &noteRepeatedHeader : nullptr,
                  listening && warningsAmongRecords(out));
  setFloatingPointStopHandler(nullptr);
  stopContext = nullptr;
  if (end.stopCharacter != 0) {
    warnings.tellLine(end.stopPlace.line, 0,
                      std::string("the conversion ends here (a line "
                                  "beginning with \"") +
                          static_cast<char>(end.stopCharacter) +
                          "\" right after a record); what follows is not "
                          "converted");
  }
  if (listening && end.records == 0 && !utf16) {
    warnings.tellFile("no record: no line begins with \"[\"");
  }
  warnings.tellUnshown();
  return warnings.warned();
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
int convertFile(int fd, std::string_view name, const CommandLine& commandLine) {
  const std::string shownName = safeForTerminal(name);
  // Reading what is being appended would never end, as the records written
  // come back as input.
  if (outputIsInput(fd, commandLine)) {
    say("vorelta: " + shownName + ": input file is output file\n");
    return kExitFailure;
  }
  std::unique_ptr<FileTarget> target = fileTargetFor(commandLine);
  if (target) {
    std::string what;
    if (const int error = target->open(what); error != 0) {
      reportFailure(safeForTerminal(what), error);
      return kExitFailure;
    }
  }
  OutputStream& out = target ? target->stream() : standardOutput();
  InputStream in = InputStream::fromFile(fd);
  int status = kExitSuccess;
  bool warned = false;
  const Conversion conversion =
      std::get<Conversion>(conversionFor(commandLine));
  if (conversion == Conversion{Format::kMon, Format::kTiming}) {
    OutputStream* warnings = commandLine.quiet ? nullptr : &standardError();
    if (decodeRecords(in, name, out, warnings) > 0) {
      status = kExitFailure;
    }
  } else if (conversion != Conversion{}) {
    const NotationOutcome outcome =
        convertNotation(fd, in, name, conversion, commandLine.quiet, out);
    if (outcome.failed) status = kExitFailure;
    warned = outcome.warned;
  } else {
    warned = convertRecords(in, name, out, commandLine, target.get());
  }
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
  if (status == kExitSuccess && warned && commandLine.strict) {
    status = kExitWarned;
  }
  // All the records are written: the file is replaced. Otherwise the
  // target's destructor removes what was written, and the file stays.
  if (target && status != kExitFailure) {
    if (const int error = target->commit(); error != 0) {
      reportFailure("cannot write " + outputName, error);
      status = kExitFailure;
    }
  }
  return status;
}

}  // namespace

void tellWhatTheWalkFound() {
  if (walkChecks != nullptr) walkChecks->finish();
}

Colours coloursFor(const char* noColor) {
  if (noColor != nullptr && *noColor != '\0') return Colours{"", "", "", ""};
  return Colours{};
}

std::optional<FoundFile> chooseInputFile(const char* firstArgument,
                                         const Colours& colours) {
  if (firstArgument != nullptr) {
    if (std::optional<FoundFile> found = findFirstFile(firstArgument)) {
      return found;
    }
  }
  return promptForInputFile(colours);
}

void convertRecord(InputStream& in, TimingRecord& record, OutputStream& out,
                   RecordChecks* checks) {
  if (checks == nullptr) {
    readTimingRecord(in, record);
  } else {
    readTimingRecord(in, record, *checks);
  }
  // The writer's halves stand between the stages, so that a failure in the
  // vertical stage comes after the horizontal lines are out; the checks see
  // the counts before anything of the record is written.
  ModeRecord mode;
  computeHorizontalCounts(record, mode);
  const VerticalCounts vertical = formVerticalCounts(record);
  if (checks != nullptr) checks->checkCounts(record, mode, vertical);
  writeHorizontalLines(mode, out);
  takeVerticalCounts(record, vertical, mode);
  writeVerticalLines(mode, out);
}

WalkEnd walkRecords(InputStream& in, TimingRecord& record, OutputStream& out,
                    const ProblemHandler* onProblem,
                    const RecordHandler* onRecord, bool besideRecords) {
  std::optional<RecordChecks> checks;
  if (onProblem != nullptr) checks.emplace(in, *onProblem);
  if (checks && besideRecords) checks->tellHeadersByRecord();
  RecordChecks* const watching = checks ? &*checks : nullptr;
  walkChecks = watching;
  WalkEnd end;
  int c = look(in);
  for (;;) {
    while (c != '[' && in.good()) {
      skipThrough(in, '\n');  // a line, or a 255-character piece of one
      c = look(in);
    }
    if (!in.good()) break;
    convertRecord(in, record, out, watching);
    ++end.records;
    if (onRecord && watching) (*onRecord)(record, watching->recordLine());
    // Once a write has failed nothing more can reach the output, so the rest
    // of the input is not worth reading.
    if (out.firstError() != 0) break;
    c = look(in);
    if (c == 'n' || c == 'q') {
      end.stopCharacter = c;
      if (watching) end.stopPlace = watching->here();
      break;
    }
    if (!in.good()) break;
  }
  if (watching) watching->finish();
  walkChecks = nullptr;
  return end;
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
  if (othersIgnored && !commandLine.quiet) writeOthersIgnored(commandLine);
  // --strict: the files not converted are a warning's worth.
  auto warnedOf = [&](int status) {
    return status == kExitSuccess && othersIgnored && commandLine.strict
               ? kExitWarned
               : status;
  };
  // Where no one can answer a prompt (a web page), a run that names no file
  // reads standard input.
  if (commandLine.file == kStandardInputName ||
      (!commandLine.file && !canPrompt())) {
    writeProgressLine(kStandardInputName);
    writeTerminalInputHint(commandLine);
    return warnedOf(
        convertFile(kStandardInput, kStandardInputName, commandLine));
  }
  std::optional<FoundFile> found = chooseInputFile(
      commandLine.file ? commandLine.file->c_str() : nullptr, colours);
  if (!found) return kExitFailure;

  OpenResult opened = openForReading(found->path);
  writeProgressLine(found->name);
  if (opened.fd < 0) {
    reportFailure("cannot open " + safeForTerminal(found->path), opened.error);
    return kExitFailure;
  }
  int status = convertFile(opened.fd, found->path, commandLine);
  // Closing a file that was only read cannot lose anything.
  closeFile(opened.fd);
  return warnedOf(status);
}

}  // namespace vorelta
