// Text: the locale's character set as the ANSI code page (undecodable bytes
// kept), UTF-8 for GTK, upper-casing, and plain numbers read the same in
// every locale.
#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cwchar>
#include <cwctype>

#include "platform/posix/parts.h"

namespace platform {

std::size_t DecodeOne(const char* p, std::size_t available, wchar_t& c) {
  const auto byte = static_cast<unsigned char>(*p);
  if (byte < 0x80) {  // every character set glibc runs a locale in is a superset of ASCII
    c = wchar_t(byte);
    return 1;
  }
  UseLocale(LC_CTYPE);
  std::mbstate_t state{};
  const std::size_t n = std::mbrtowc(&c, p, available, &state);
  if (n == std::size_t(-1) || n == std::size_t(-2) || IsEscapedByte(c) ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    c = wchar_t(kEscapedByte + byte);
    return 1;
  }
  return n;
}

std::wstring FromAnsi(const std::string& bytes) {
  bool ascii = true;
  for (const char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::wstring(bytes.begin(), bytes.end());
  std::wstring out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    wchar_t c = 0;
    at += DecodeOne(bytes.data() + at, bytes.size() - at, c);
    out.push_back(c);
  }
  return out;
}

std::string ToAnsi(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  char buffer[MB_LEN_MAX];
  for (wchar_t c : text) {
    if (c >= 0 && c < 0x80) {
      out.push_back(char(c));
    } else if (IsEscapedByte(c)) {
      out.push_back(char(c - kEscapedByte));
    } else {
      UseLocale(LC_CTYPE);
      std::mbstate_t state{};
      const std::size_t n = std::wcrtomb(buffer, c, &state);
      if (n == std::size_t(-1)) throw Failure("not representable in this code page");
      out.append(buffer, n);
    }
  }
  return out;
}

std::wstring UpperCase(const std::wstring& text) {
  UseLocale(LC_CTYPE);
  std::wstring out = text;
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return out;
}

}  // namespace platform
