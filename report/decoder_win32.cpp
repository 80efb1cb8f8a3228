// Code pages on Windows: the system's own tables (MultiByteToWideChar), for
// the pages this Windows has installed.
#include "platform/win32/windows_header.h"

#include <cstring>
#include <vector>

#include "base/utf8.h"
#include "report/Decoder.h"

namespace report {

namespace {

class CodePageDecoder final : public Decoder {
 public:
  explicit CodePageDecoder(UINT page) : page_(page) {}

  void ToUtf8(std::string_view bytes, std::string& out) override {
    out.clear();
    if (bytes.empty()) return;
    const int length = static_cast<int>(bytes.size());
    if (wide_.size() < bytes.size()) wide_.resize(bytes.size());
    // Flags 0: the only ones every page (and Windows 95) takes.
    const int n = MultiByteToWideChar(page_, 0, bytes.data(), length, wide_.data(),
                                      static_cast<int>(wide_.size()));
    for (int i = 0; i < n; ++i) {
      char32_t c = wide_[std::size_t(i)];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && wide_[std::size_t(i) + 1] >= 0xDC00 &&
          wide_[std::size_t(i) + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (wide_[std::size_t(++i)] - 0xDC00);
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        c = 0xFFFD;
      }
      base::AppendUtf8(out, c);
    }
    if (n == 0) out.append("\xEF\xBF\xBD");
  }

 private:
  UINT page_;
  std::vector<wchar_t> wide_;
};

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether text begins with `prefix` (lower-case ASCII), in any case.
bool StartsWith(const std::string& text, const char* prefix, std::size_t n) {
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (Lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool Equal(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  return a.size() == n && StartsWith(a, b, n);
}

// The number after `prefix` (any case), or 0.
UINT NumberAfter(const std::string& name, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (name.size() <= n || !StartsWith(name, prefix, n)) return 0;
  UINT value = 0;
  for (std::size_t i = n; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || value > 99999) return 0;
    value = value * 10 + UINT(name[i] - '0');
  }
  return value;
}

// The code page a name gives, or 0.
UINT PageOf(const std::string& name) {
  static const struct {
    const char* name;
    UINT page;
  } kNames[] = {
      {"utf-8", 65001},  {"utf8", 65001},   {"shift_jis", 932}, {"sjis", 932},
      {"gbk", 936},      {"gb2312", 936},   {"euc-kr", 949},    {"big5", 950},
      {"koi8-r", 20866}, {"koi8-u", 21866}, {"latin1", 28591},  {"us-ascii", 20127},
      {"ascii", 20127},  {"euc-jp", 20932}, {"tis-620", 874},   {"macintosh", 10000},
  };
  for (const auto& known : kNames) {
    if (Equal(name, known.name)) return known.page;
  }
  for (const char* prefix : {"", "cp", "windows-", "ibm", "ms"}) {
    if (const UINT page = NumberAfter(name, prefix)) return page;
  }
  if (const UINT part = NumberAfter(name, "iso-8859-"); part >= 1 && part <= 16) {
    return 28590 + part;
  }
  return 0;
}

}  // namespace

std::unique_ptr<Decoder> Decoder::Open(const std::string& name) {
  const UINT page = name.empty() ? GetACP() : PageOf(name);
  if (page == 0 || !IsValidCodePage(page)) return nullptr;
  return std::make_unique<CodePageDecoder>(page);
}

}  // namespace report

namespace report {

std::string ArgumentText(const char* argument) {
  std::string text;
  CodePageDecoder(CP_ACP).ToUtf8(argument, text);
  return text;
}

}  // namespace report
