#include "driver/driver.h"

#include <array>
#include <string>
#include <string_view>

#include "driver/decode.h"
#include "platform/raw_io.h"
#include "timing/arithmetic.h"
#include "timing/reader.h"
#include "timing/writer.h"

namespace vorelta {
namespace {

constexpr const char* kBrightWhite = "\033[1;37m";
constexpr const char* kBrightCyan = "\033[1;36m";
constexpr const char* kBrightYellow = "\033[1;33m";
constexpr const char* kNormal = "\033[0m";

// A typed name is held with its terminating NUL in 255 bytes.
constexpr size_t kLongestTypedName = 254;

void say(std::string_view text) { standardError().write(text); }

void writeBanner() {
  say("\nVorelta -- display timing converter\n");
  say("-- written September 10, 1996 -- for the MGA.MON data file.\n");
  say("-- converts microsecond timing data back into MGA.MON format..\n");
  say("----------------------------------------------------------\n\n");
}

// Standard input, read in blocks and taken word by word, so that the rest
// of a typed line answers the following prompts.
class WordReader {
 public:
  // The next word, white space before it skipped; empty at the end of the
  // input (or a failed read) before any character of a word.
  std::optional<std::string> nextWord() {
    int c;
    while (isWhiteSpace(c = peek())) ++position_;
    if (c == kEnd) return std::nullopt;
    std::string word;
    for (; c != kEnd && !isWhiteSpace(c); c = peek()) {
      word.push_back(static_cast<char>(c));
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

std::optional<FoundFile> findTypedFile(const std::string& word) {
  // Longer words do not fit the typed name, so they name no file.
  if (word.size() > kLongestTypedName) return std::nullopt;
  return findFirstFile(word);
}

void writeNoSuchFile(const std::string& word) {
  say(std::string("\n\a") + kBrightCyan + "ERROR:  '" + kBrightWhite);
  say(word);
  say(std::string(kBrightCyan) + "'  does not exist!" + kBrightYellow + "\n\n");
}

std::optional<FoundFile> promptForInputFile() {
  WordReader input;
  for (;;) {
    say(std::string("Please enter the name of the file:  ") + kBrightWhite);
    std::optional<std::string> word = input.nextWord();
    say(kNormal);
    if (!word) {
      say("\n");
      if (input.readError() != 0) {
        reportFailure("cannot read standard input", input.readError());
      }
      return std::nullopt;
    }
    if (std::optional<FoundFile> found = findTypedFile(*word)) return found;
    writeNoSuchFile(*word);
  }
}

void writeProgressLine(const std::string& name) {
  say("\n\nProcessing file:  ");
  say(name);
  say("\n\n");
}

// The next character, without taking it; none when the stream is not good.
int look(InputStream& in) { return in.good() ? in.peek() : InputStream::kEnd; }

// Converts (or decodes) the records of an open input file, or of standard
// input, and reports what went wrong on the way.
int processFile(int fd, std::string_view name, const CommandLine& commandLine) {
  InputStream in = InputStream::fromFile(fd);
  int status = kExitSuccess;
  if (commandLine.decode) {
    OutputStream* warnings = commandLine.quiet ? nullptr : &standardError();
    if (decodeRecords(in, name, standardOutput(), warnings) > 0) {
      status = kExitFailure;
    }
  } else {
    TimingRecord record;
    walkRecords(in, record, standardOutput());
  }
  standardOutput().flush();
  if (in.readError() != 0) {
    reportFailure("cannot read " + std::string(name), in.readError());
    status = kExitFailure;
  }
  if (standardOutput().firstError() != 0) {
    reportFailure("cannot write standard output",
                  standardOutput().firstError());
    status = kExitFailure;
  }
  return status;
}

}  // namespace

std::optional<FoundFile> chooseInputFile(const char* firstArgument) {
  if (firstArgument != nullptr) {
    if (std::optional<FoundFile> found = findFirstFile(firstArgument)) {
      return found;
    }
  }
  return promptForInputFile();
}

void convertRecord(InputStream& in, TimingRecord& record, OutputStream& out) {
  readTimingRecord(in, record);
  // The writer's halves stand between the stages, so that a failure in the
  // vertical stage comes after the horizontal lines are out.
  ModeRecord mode;
  computeHorizontalCounts(record, mode);
  writeHorizontalLines(mode, out);
  computeVerticalCounts(record, mode);
  writeVerticalLines(mode, out);
}

void walkRecords(InputStream& in, TimingRecord& record, OutputStream& out) {
  int c = look(in);
  for (;;) {
    while (c != '[' && in.good()) {
      skipThrough(in, '\n');  // a line, or a 255-character piece of one
      c = look(in);
    }
    if (!in.good()) return;
    convertRecord(in, record, out);
    c = look(in);
    if (c == 'n' || c == 'q' || !in.good()) return;
  }
}

int runProgram(const CommandLine& commandLine) {
  if (!commandLine.unknownOption.empty()) {
    say("vorelta: unknown option '" + commandLine.unknownOption +
        "'\nTry 'vorelta --help' for more information.\n");
    return kExitFailure;
  }
  writeBanner();
  if (commandLine.file == kStandardInputName) {
    writeProgressLine(std::string(kStandardInputName));
    return processFile(kStandardInput, kStandardInputName, commandLine);
  }
  std::optional<FoundFile> found =
      chooseInputFile(commandLine.file ? commandLine.file->c_str() : nullptr);
  if (!found) return kExitFailure;

  OpenResult opened = openForReading(found->path);
  writeProgressLine(found->name);
  if (opened.fd < 0) {
    reportFailure("cannot open " + found->path, opened.error);
    return kExitFailure;
  }
  int status = processFile(opened.fd, found->path, commandLine);
  // Closing a file that was only read cannot lose anything.
  closeFile(opened.fd);
  return status;
}

}  // namespace vorelta
