// SPDX-License-Identifier: MIT
// Any bytes as lines of modelines: every line that reads gives counts that
// are not negative, and the modeline written from them reads back as the
// same mode, with no warning.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "modeline/reader.h"
#include "modeline/writer.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool sameMode(const vorelta::ModeRecord& a, const vorelta::ModeRecord& b) {
  return std::strcmp(a.header.data(), b.header.data()) == 0 &&
         a.pixelClockKHz == b.pixelClockKHz && a.hDisp == b.hDisp &&
         a.hFrontPorch == b.hFrontPorch && a.hSync == b.hSync &&
         a.hBackPorch == b.hBackPorch && a.vDisp == b.vDisp &&
         a.vFrontPorch == b.vFrontPorch && a.vSync == b.vSync &&
         a.vBackPorch == b.vBackPorch && a.hSyncPolarity == b.hSyncPolarity &&
         a.vSyncPolarity == b.vSyncPolarity && a.interlace == b.interlace;
}

void readLine(std::string_view line) {
  const vorelta::ModelineLine read = vorelta::readModeline(line);
  if (!read.isModeline) check(!read.mode && read.warnings.empty());
  if (!read.mode) return;
  const vorelta::ModeRecord& mode = *read.mode;
  check(mode.header.back() == '\0');
  check(mode.pixelClockKHz >= 0 && mode.hDisp >= 0 && mode.hFrontPorch >= 0 &&
        mode.hSync >= 0 && mode.hBackPorch >= 0 && mode.vDisp >= 0 &&
        mode.vFrontPorch >= 0 && mode.vSync >= 0 && mode.vBackPorch >= 0);
  const vorelta::ModelineText text = vorelta::modelineFor(mode);
  // The reader keeps the frame's counts, each and each total within what a
  // modeline is read with, so every mode it gives makes a modeline.
  const bool fits = true;
  check(text.text.empty() == !fits);
  if (text.text.empty()) return;
  const std::string_view written = text.text;
  const vorelta::ModelineLine again =
      vorelta::readModeline(written.substr(written.find('\n') + 1));
  check(again.mode.has_value() && again.warnings.empty());
  // Names with a double quote, or a NUL, come back changed; the counts not.
  vorelta::ModeRecord same = *again.mode;
  same.header = mode.header;
  check(sameMode(same, mode));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const size_t end = input.find('\n');
    readLine(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
