// UTF-8 encoding, for every layer that writes it (GTK's text on Linux, the
// report's output). Header-only; depends on nothing.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Appends one Unicode scalar value as UTF-8.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (c >> 18)));
    out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

// The scalar value that begins at text[i], with i moved past it; a byte
// that begins no valid sequence reads as U+FFFD and moves i by one.
inline char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t more = 0;
  char32_t value = c;
  char32_t least = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    more = 1, value = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    more = 2, value = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    more = 3, value = c & 0x07, least = 0x10000;
  } else if (c >= 0x80) {
    ++i;
    return 0xFFFD;
  }
  if (i + more >= text.size()) {  // cut short
    ++i;
    return 0xFFFD;
  }
  for (std::size_t k = 1; k <= more; ++k) {
    const auto t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    value = (value << 6) | (t & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += more + 1;
  return value;
}

// Wide text whose wchar_t holds whole code points (as on Linux) in UTF-8; a
// value that is no scalar value (a surrogate, past U+10FFFF) as U+FFFD.
inline std::string Utf8FromWide(std::wstring_view text) {
  std::string out;
  for (wchar_t c : text) {
    const auto u = static_cast<char32_t>(c);
    AppendUtf8(out, (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) ? U'\uFFFD' : u);
  }
  return out;
}

}  // namespace base
