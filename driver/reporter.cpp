// SPDX-License-Identifier: MIT
#include "driver/reporter.h"

#include "driver/terminal_text.h"
#include "driver/warning.h"

namespace vorelta {

void Reporter::warning(Place place, std::string_view text, bool lost) {
  if (lost) {
    failed_ = true;
    ++lost_;
  }
  if (!showing()) {
    countUnshown();
    return;
  }
  warned_ = true;
  ++shown_;
  show(formatWarning(file_, place.line, place.column, text));
}

void Reporter::note(Place place, std::string_view text) {
  if (!showing()) {
    if (!quiet_) ++unshown_;
    return;
  }
  ++shown_;
  show(formatNote(file_, place.line, place.column, text));
}

void Reporter::noteAlways(Place place, std::string_view text) {
  if (!quiet_) show(formatNote(file_, place.line, place.column, text));
}

void Reporter::error(std::string_view text) {
  failed_ = true;
  show("vorelta: " + safeForTerminal(file_) + ": " + safeForTerminal(text) +
       "\n");
}

void Reporter::tellNotWritten(std::string_view outputFile) {
  std::string text = "vorelta: warnings given; ";
  text += safeForTerminal(outputFile);
  text += " not written (--strict)\n";
  show(text);
}

void Reporter::countUnshown() {
  warned_ = true;
  if (!quiet_) ++unshown_;
}

void Reporter::tellUnshown() {
  if (unshown_ == 0) return;
  show(formatFileWarning(
      file_, std::to_string(unshown_) + " more warnings not shown"));
  unshown_ = 0;
}

void Reporter::show(const std::string& text) { shown_to_.write(text); }

}  // namespace vorelta
