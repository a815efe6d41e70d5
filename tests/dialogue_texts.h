// SPDX-License-Identifier: MIT
#ifndef VORELTA_TESTS_DIALOGUE_TEXTS_H_
#define VORELTA_TESTS_DIALOGUE_TEXTS_H_

// The program's dialogue on standard error, as the whole-program tests
// expect it byte for byte: the banner, the prompt, the progress line.

#include <string>

namespace vorelta_test {

inline constexpr const char* kBrightWhite = "\033[1;37m";
inline constexpr const char* kBrightCyan = "\033[1;36m";
inline constexpr const char* kBrightYellow = "\033[1;33m";
inline constexpr const char* kNormal = "\033[0m";
inline constexpr const char* kBell = "\a";

inline const std::string kBanner =
    "\nVorelta -- display timing converter\n"
    "-- written September 10, 1996 -- for the MGA.MON data file.\n"
    "-- converts microsecond timing data back into MGA.MON format..\n" +
    std::string(58, '-') + "\n\n";

/// The prompt's words; kPrompt is the prompt as it waits for a word, in
/// the colour of the answer, and kAnswered the reset once the word is read.
inline const std::string kPromptWords = "Please enter the name of the file:  ";
inline const std::string kPrompt = kPromptWords + kBrightWhite;
inline const std::string kAnswered = kNormal;

inline const std::string kNoFileNamed = "vorelta: no timing file named\n";

/// The progress line before the records of the file `name`.
inline std::string progress(const std::string& name) {
  return "\n\nProcessing file:  " + name + "\n\n";
}

}  // namespace vorelta_test

#endif  // VORELTA_TESTS_DIALOGUE_TEXTS_H_
