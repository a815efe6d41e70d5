// SPDX-License-Identifier: MIT
// The conversion loop itself, as a run drives it: the first byte chooses
// the notation read and the one written, the rest is the input file. Every
// message goes through the reporter, which is checked for its form and its
// cap; every modeline written reads back as a mode.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "driver/notations.h"
#include "driver/reporter.h"
#include "modeline/reader.h"
#include "timing/arithmetic.h"

namespace {

struct FloatingPointStop {};

[[noreturn]] void throwStop(const char*) { throw FloatingPointStop{}; }

void check(bool condition) {
  if (!condition) std::abort();
}

vorelta::OutputStream into(std::string& text) {
  return vorelta::OutputStream(
      [&text](std::string_view piece) {
        text.append(piece);
        return 0;
      },
      vorelta::OutputStream::Mode::kBuffered);
}

// Each line a message about the file, or about the whole run.
void checkMessages(const std::string& told) {
  long warnings = 0;
  for (size_t at = 0; at < told.size();) {
    const size_t end = told.find('\n', at);
    check(end != std::string::npos);
    const std::string_view line(told.data() + at, end - at);
    check(line.starts_with("in:") || line.starts_with("in: ") ||
          line.starts_with("vorelta: in: "));
    if (line.find(": warning: ") != std::string_view::npos) ++warnings;
    at = end + 1;
  }
  // The cap, and the line that tells how many more there were.
  check(warnings <= vorelta::kMostWarningsShown + 1);
}

void checkModelines(const std::string& written) {
  for (size_t at = 0; at < written.size();) {
    size_t end = written.find('\n', at);
    if (end == std::string::npos) end = written.size();
    const std::string_view line(written.data() + at, end - at);
    if (line.starts_with("Modeline ")) {
      const vorelta::ModelineLine read = vorelta::readModeline(line);
      check(read.mode.has_value() && read.warnings.empty());
    }
    at = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vorelta::setFloatingPointStopHandler(throwStop);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorelta;
  if (size == 0) return 0;
  const auto rows = notations();
  const NotationRow& from = rows[data[0] % rows.size()];
  const NotationRow& to = rows[data[0] / rows.size() % rows.size()];
  if (from.source == nullptr || to.sink == nullptr) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1,
                              size - 1);
  // The EDID source reads the file's bytes from its descriptor.
  const int fd = memfd_create("in", 0);
  check(fd >= 0);
  check(write(fd, file.data(), file.size()) ==
        static_cast<ssize_t>(file.size()));
  check(lseek(fd, 0, SEEK_SET) == 0);

  std::string told;
  std::string written;
  {
    OutputStream messages = into(told);
    OutputStream out = into(written);
    InputStream in = InputStream::fromFile(fd);
    Reporter reporter("in", false, true, messages);
    TimingRecord record;
    const SourceInput input{fd, in, record};
    try {
      std::unique_ptr<ModeSource> source = from.source(input, reporter);
      std::unique_ptr<ModeSink> sink = to.sink(out, reporter);
      walkRecords(*source, *sink, out, reporter);
      reporter.tellUnshown();
    } catch (const FloatingPointStop&) {
      // Only the arithmetic of a timing file stops.
      check(from.name == "timing");
    }
    out.flush();
    messages.flush();
  }
  close(fd);
  checkMessages(told);
  if (to.name == "modeline") checkModelines(written);
  return 0;
}
