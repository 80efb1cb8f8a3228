// What the Linux platform's parts share among themselves. Only its own
// files include it: the tests reach the platform through the seam and
// platform/posix/beyond_seam.h.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace platform {

// Loads a locale category from the environment the first time it is needed
// (a check that finds enough space needs none).
void UseLocale(int category);

// Decodes one character of the locale's character set from at most
// `available` bytes; a byte that begins no valid character stands for
// itself (platform::kEscapedByte). Returns the bytes used (at least 1).
std::size_t DecodeOne(const char* p, std::size_t available, wchar_t& c);

// The notice on the terminal: usable when standard input and standard error
// are terminals and this process is in the terminal's foreground.
bool TerminalUsable();
// The text (its caption above it, when there is one) and the button's
// prompt on standard error; returns once the user has closed it.
void TerminalMessageBox(const std::wstring& text, const std::wstring& caption,
                        const std::wstring& button = L"OK");

// The box's text with its line breaks as LF.
std::wstring LineFeeds(const std::wstring& text);

}  // namespace platform
