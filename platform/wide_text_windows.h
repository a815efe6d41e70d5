// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_WIDE_TEXT_WINDOWS_H_
#define VORELTA_PLATFORM_WIDE_TEXT_WINDOWS_H_

#include <string>
#include <string_view>

namespace vorelta {

/// UTF-8 to the UTF-16 of the wide Windows API, and back. Invalid sequences
/// become U+FFFD, as the system converts them.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_WIDE_TEXT_WINDOWS_H_
