#include "report/Decoder.h"

namespace report {

namespace {

// Windows-1252's characters for 0x80 to 0x9F; 0 where it has none.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

void Cp1252Decoder::ToUtf8(std::string_view bytes, std::string& out) {
  // Three bytes a character at most, written in place.
  out.resize(bytes.size() * 3);
  char* to = out.data();
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    char32_t u = c;
    if (c < 0x80) {
      *to++ = ch;
      continue;
    }
    if (c < 0xA0) u = kCp1252High[c - 0x80] != 0 ? kCp1252High[c - 0x80] : 0xFFFD;
    if (u < 0x800) {
      *to++ = char(0xC0 | (u >> 6));
    } else {
      *to++ = char(0xE0 | (u >> 12));
      *to++ = char(0x80 | ((u >> 6) & 0x3F));
    }
    *to++ = char(0x80 | (u & 0x3F));
  }
  out.resize(std::size_t(to - out.data()));
}

}  // namespace report
