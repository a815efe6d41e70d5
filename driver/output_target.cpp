// SPDX-License-Identifier: MIT
#include "driver/output_target.h"

#include <array>
#include <utility>

#include "platform/raw_io.h"

namespace vorelta {
namespace {

constexpr char kCtrlZ = '\x1a';

// A refusal of this file's own, beside the platform's.
constexpr int kTextAfterCtrlZ = -100;

// The longest header a record can have; a longer line holds none of them.
constexpr size_t kLongestHeader = 79;

// `text` without one line end at its end; false when it ends in none.
bool dropLineEnd(std::string_view& text) {
  if (text.empty() || text.back() != '\n') return false;
  text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return true;
}

// The line end that `text` uses first; CR LF, the records' own, if none.
std::string_view firstLineEndOf(std::string_view text) {
  const size_t end = text.find('\n');
  return end != std::string_view::npos && (end == 0 || text[end - 1] != '\r')
             ? "\n"
             : "\r\n";
}

}  // namespace

std::string separatorAfter(std::string_view text, std::string_view lineEnd) {
  std::string separator;
  if (text.empty()) return separator;
  if (!dropLineEnd(text)) {
    separator = lineEnd;
    separator += lineEnd;
  } else if (!dropLineEnd(text)) {
    separator = lineEnd;
  }
  return separator;
}

FileTarget::FileTarget(std::string name, Kind kind)
    : name_(std::move(name)), kind_(kind) {}

FileTarget::~FileTarget() {
  stream_.reset();
  abandonReplacement(replacement_);
  abandonAppend(append_);
}

int FileTarget::open(std::string& message) {
  return kind_ == Kind::kAppend ? openAppend(message)
                                : openReplacement(message);
}

int FileTarget::openReplacement(std::string& message) {
  replacement_ = beginReplacement(name_);
  if (const int error = replacement_.error; error != 0) {
    message = describe(error, "cannot write ");
    return error;
  }
  stream_ = std::make_unique<OutputStream>(sinkFor(replacement_.fd),
                                           OutputStream::Mode::kBlocks);
  return 0;
}

int FileTarget::openAppend(std::string& message) {
  append_ = beginAppend(name_);
  if (const int error = append_.error; error != 0) {
    message = describe(error, "cannot write ");
    return error;
  }
  uint64_t size = 0;
  std::optional<uint64_t> ctrlZ;
  if (const int error = readOldText(size, ctrlZ); error != 0) {
    message = describe(error, "cannot read ");
    return error;
  }
  if (ctrlZ && size - *ctrlZ > kMostBytesAfterCtrlZ) {
    message = "cannot append to ";
    message += name_;
    message += ": its text ends at a Ctrl-Z ";
    message += std::to_string(size - *ctrlZ);
    message += " bytes before the end of the file; nothing written";
    return kTextAfterCtrlZ;
  }
  if (const int error = appendFrom(append_, ctrlZ.value_or(size), size);
      error != 0) {
    message = describe(error, "cannot write ");
    return error;
  }
  stream_ = std::make_unique<OutputStream>(
      [this](std::string_view text) { return writeAdded(text); },
      OutputStream::Mode::kBlocks);
  return 0;
}

// Reads the old file through, in blocks, for its headers, its line ends,
// its last bytes and its first Ctrl-Z, past which its readers read nothing.
int FileTarget::readOldText(uint64_t& size, std::optional<uint64_t>& ctrlZ) {
  std::array<char, 64 * 1024> block;
  for (;;) {
    const ReadResult result = readSome(append_.fd, block.data(), block.size());
    if (result.error != 0) return result.error;
    if (result.count == 0) break;
    if (!ctrlZ) {
      const std::string_view bytes(block.data(), result.count);
      const size_t end = bytes.find(kCtrlZ);
      const std::string_view text = bytes.substr(0, end);
      for (char c : text) noteByte(c);
      lastBytes_ += text.substr(text.size() - std::min<size_t>(text.size(), 4));
      if (lastBytes_.size() > 4) lastBytes_.erase(0, lastBytes_.size() - 4);
      if (end != std::string_view::npos) ctrlZ = size + end;
    }
    size += result.count;
  }
  if (inHeader_) noteHeader();
  return 0;
}

// The header lines of the old text, as the reader of MGA.MON sees them:
// without their carriage returns.
void FileTarget::noteByte(char c) {
  if (atLineStart_) {
    atLineStart_ = false;
    inHeader_ = c == '[';
    header_.clear();
  }
  if (c == '\n') {
    lineEnds_ = previous_ == '\r' ? LineEnds::kCrLf : LineEnds::kLf;
    if (inHeader_) noteHeader();
    inHeader_ = false;
    atLineStart_ = true;
    ++line_;
  } else if (inHeader_ && c != '\r') {
    header_.push_back(c);
    if (header_.size() > kLongestHeader) inHeader_ = false;
  }
  previous_ = c;
}

void FileTarget::noteHeader() {
  if (headerLines_.size() >= kMostHeadersRemembered) {
    if (!headerLines_.contains(header_)) headersLeftUnread_ = true;
    return;
  }
  headerLines_.emplace(header_, line_);
}

std::optional<long> FileTarget::lineOfHeader(std::string_view header) const {
  auto found = headerLines_.find(std::string(header));
  if (found == headerLines_.end()) return std::nullopt;
  return found->second;
}

// The sink of an append: the empty line that sets the records apart goes
// before the first of them, and their line ends become the file's.
int FileTarget::writeAdded(std::string_view text) {
  if (!started_) {
    started_ = true;
    const std::string separator = separatorAfter(
        lastBytes_, lineEnds_ == LineEnds::kLf     ? "\n"
                    : lineEnds_ == LineEnds::kCrLf ? "\r\n"
                                                   : firstLineEndOf(text));
    if (const int error = writeAppended(append_, separator); error != 0) {
      return error;
    }
    added_ += separator.size();
  }
  if (lineEnds_ == LineEnds::kAsWritten) {
    added_ += text.size();
    return writeAppended(append_, text);
  }
  const std::string converted = convertedLineEnds(text);
  added_ += converted.size();
  return writeAppended(append_, converted);
}

// `text` with the file's line ends; a carriage return that ends one block
// waits for the next to see whether a line feed follows it.
std::string FileTarget::convertedLineEnds(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 8 + 1);
  if (lineEnds_ == LineEnds::kCrLf) {
    for (char c : text) {
      if (c == '\n' && lastWritten_ != '\r') {
        converted.push_back('\r');
        changedLineEnds_ = true;
      }
      converted.push_back(c);
      lastWritten_ = c;
    }
    return converted;
  }
  if (std::exchange(heldCarriageReturn_, false)) {
    if (!text.empty() && text[0] == '\n') {
      changedLineEnds_ = true;
    } else {
      converted.push_back('\r');
    }
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      converted.push_back(text[i]);
    } else if (i + 1 == text.size()) {
      heldCarriageReturn_ = true;
    } else if (text[i + 1] == '\n') {
      changedLineEnds_ = true;
    } else {
      converted.push_back('\r');
    }
  }
  return converted;
}

std::string_view FileTarget::lineEndName() const {
  return lineEnds_ == LineEnds::kLf ? "LF" : "CR LF";
}

int FileTarget::commit(std::string& message) {
  if (kind_ == Kind::kAppend && stream_->written() == 0) {
    abandonAppend(append_);  // nothing to add: the file stays
    return 0;
  }
  stream_->handOnAll();
  int error = stream_->firstError();
  if (error == 0 && std::exchange(heldCarriageReturn_, false)) {
    error = writeAppended(append_, "\r");  // a lone one at the end, kept
    ++added_;
  }
  if (error == 0) {
    error = kind_ == Kind::kAppend
                ? commitAppend(append_,
                               append_.start + added_ + append_.tail.size())
                : commitReplacement(replacement_);
  }
  if (error != 0) {
    abandonReplacement(replacement_);
    abandonAppend(append_);
    message = describe(error, "cannot write ");
  }
  return error;
}

std::string FileTarget::describe(int error, std::string_view failed) const {
  std::string text;
  const auto cannotKeep = [&](std::string_view what) {
    text = "cannot keep the ";
    text += what;
    text += " of ";
    text += name_;
    text += "; nothing written";
  };
  switch (error) {
    case kCannotKeepOwner:
      cannotKeep("owner");
      break;
    case kCannotKeepGroup:
      cannotKeep("group");
      break;
    case kCannotKeepAttributes:
      cannotKeep("extended attributes");
      break;
    case kCannotKeepLinks:
      cannotKeep("hard links");
      break;
    case kCannotKeepMode:
      cannotKeep("mode");
      break;
    case kFileChanged:
      text = name_;
      text += appends() ? " changed while the records were added"
                        : " changed while the records were written";
      text += "; nothing written";
      break;
    default:
      text = failed;
      text += name_;
      text += ": ";
      text += errorText(error);
  }
  return text;
}

}  // namespace vorelta
