// SPDX-License-Identifier: MIT
#include "driver/output_target.h"

#include <array>
#include <utility>

#include "platform/raw_io.h"

namespace vorelta {
namespace {

constexpr char kCtrlZ = '\x1a';

// `text` without one line end at its end; false when it ends in none.
bool dropLineEnd(std::string_view& text) {
  if (text.empty() || text.back() != '\n') return false;
  text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return true;
}

}  // namespace

std::string_view separatorAfter(std::string_view text) {
  if (text.empty()) return "";
  if (!dropLineEnd(text)) return "\r\n\r\n";
  if (!dropLineEnd(text)) return "\r\n";
  return "";
}

FileTarget::FileTarget(std::string name, Kind kind)
    : name_(std::move(name)), kind_(kind) {}

FileTarget::~FileTarget() { abandonReplacement(replacement_); }

int FileTarget::open(std::string& what) {
  replacement_ = beginReplacement(name_);
  if (replacement_.error != 0) {
    what = "cannot write " + name_;
    return replacement_.error;
  }
  stream_ = std::make_unique<OutputStream>(sinkFor(replacement_.fd),
                                           OutputStream::Mode::kBlocks);
  if (kind_ != Kind::kAppend || !replacement_.existed) return 0;
  std::string text;
  if (const int error = readOldText(text); error != 0) {
    what = "cannot read " + name_;
    return error;
  }
  std::string_view old = text;
  const size_t end = old.find_last_not_of(kCtrlZ);
  old = old.substr(0, end == std::string_view::npos ? 0 : end + 1);
  tail_ = text.substr(old.size());
  noteHeaders(old);
  stream_->write(old);
  stream_->write(separatorAfter(old));
  oldSize_ = stream_->written();
  return 0;
}

int FileTarget::readOldText(std::string& text) {
  const OpenResult opened = openForReading(replacement_.target);
  if (opened.fd < 0) return opened.error;
  std::array<char, 64 * 1024> block;
  ReadResult result;
  while ((result = readSome(opened.fd, block.data(), block.size())).count > 0) {
    text.append(block.data(), result.count);
  }
  closeFile(opened.fd);
  return result.error;
}

// The header lines of the old text, as the reader of MGA.MON sees them:
// without their carriage returns.
void FileTarget::noteHeaders(std::string_view text) {
  long line = 0;
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    std::string_view lineText = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (lineText.empty() || lineText[0] != '[') continue;
    std::string header;
    for (char c : lineText) {
      if (c != '\r') header.push_back(c);
    }
    headerLines_.emplace(std::move(header), line);
  }
}

std::optional<long> FileTarget::lineOfHeader(std::string_view header) const {
  auto found = headerLines_.find(std::string(header));
  if (found == headerLines_.end()) return std::nullopt;
  return found->second;
}

int FileTarget::commit() {
  if (kind_ == Kind::kAppend && stream_->written() == oldSize_) {
    abandonReplacement(replacement_);  // nothing to add: the file stays
    return 0;
  }
  stream_->write(tail_);
  stream_->handOnAll();
  if (const int error = stream_->firstError(); error != 0) {
    abandonReplacement(replacement_);
    return error;
  }
  return commitReplacement(replacement_);
}

}  // namespace vorelta
