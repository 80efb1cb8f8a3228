// Plain text helpers that the check run's parts share.
#pragma once

#include <string>

namespace Module1 {

// The buffer size the system calls are given.
constexpr int kBufferSize = 255;

// A number in plain decimal, at least `width` digits (zeros in front), with
// a minus sign when negative; no grouping, whatever the locale.
std::wstring Decimal(long long value, int width = 1);

// ASCII text as the program's text.
std::wstring Widen(const char* ascii);

// Leading and trailing spaces removed; tabs and everything else stay.
std::wstring Trim(const std::wstring& text);

}  // namespace Module1
