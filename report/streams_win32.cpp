// The streams on Windows. A console is written in its output code page
// (WriteConsoleA, which Windows 95 has too), a character the page lacks as
// '?'; anything else (a file, a pipe) gets the UTF-8 itself.
#include "platform/win32/windows_header.h"
#include <fcntl.h>
#include <io.h>

#include <map>

#include "base/utf8.h"
#include "report/Decoder.h"
#include "report/Output.h"
#include "report/Streams.h"

namespace report::streams {

namespace {

struct Stream {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool console = false;
  std::string pending;  // standard output's buffer
  DWORD error = 0;      // the first failed write's error
};

Stream out, err;
bool textLineEnds = false;
bool afterCr = false;  // standard output's last byte was a CR

// LF as CR LF, where no CR comes before it already (CSV's rows have one).
std::string WithCrLf(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\n' && !afterCr) converted.push_back('\r');
    converted.push_back(c);
    afterCr = c == '\r';
  }
  return converted;
}
UINT consolePage = 0;
std::map<char32_t, std::string> inPage;  // a character's bytes in consolePage

void Prepare(Stream& s, DWORD which) {
  s.handle = GetStdHandle(which);
  DWORD mode = 0;
  s.console = s.handle != INVALID_HANDLE_VALUE && s.handle != nullptr &&
              GetConsoleMode(s.handle, &mode) != 0;
}

// One character in the console's page: converted there and back, and '?'
// where that does not give the character again (the page lacks it, or
// Windows put a look-alike in its place): one for each terminal cell the
// character takes, so that the table's columns stay where they are.
const std::string& InPage(char32_t c) {
  auto found = inPage.find(c);
  if (found != inPage.end()) return found->second;
  wchar_t wide[2];
  int units = 1;
  if (c >= 0x10000) {
    wide[0] = wchar_t(0xD800 + ((c - 0x10000) >> 10));
    wide[1] = wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    units = 2;
  } else {
    wide[0] = wchar_t(c);
  }
  char bytes[16];
  const int n =
      WideCharToMultiByte(consolePage, 0, wide, units, bytes, sizeof bytes, nullptr, nullptr);
  const std::size_t cells = CellWidth(c);
  std::string result(cells == 0 ? 1 : cells, '?');
  wchar_t back[4];
  if (n > 0 && MultiByteToWideChar(consolePage, 0, bytes, n, back, 4) == units &&
      back[0] == wide[0] && (units == 1 || back[1] == wide[1])) {
    result.assign(bytes, std::size_t(n));
  }
  return inPage.emplace(c, result).first->second;
}

void Fail(Stream& s) {
  if (s.error == 0) s.error = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
}

void Write(Stream& s, std::string_view utf8) {
  if (s.handle == INVALID_HANDLE_VALUE || s.handle == nullptr) {
    if (s.error == 0) s.error = ERROR_INVALID_HANDLE;
    return;
  }
  std::string converted;
  if (s.console && consolePage != CP_UTF8) {
    converted.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
      if (static_cast<unsigned char>(utf8[i]) < 0x80) {
        converted.push_back(utf8[i++]);
      } else {
        converted += InPage(base::NextUtf8(utf8, i));
      }
    }
    utf8 = converted;
  }
  while (!utf8.empty()) {
    // A console takes whole lines, so that no character is cut in two.
    std::size_t chunk = utf8.size() > 32768 ? 32768 : utf8.size();
    if (s.console && chunk < utf8.size()) {
      const std::size_t lf = utf8.substr(0, chunk).rfind('\n');
      if (lf != std::string_view::npos) chunk = lf + 1;
    }
    DWORD written = 0;
    const BOOL ok = s.console
                        ? WriteConsoleA(s.handle, utf8.data(), DWORD(chunk), &written, nullptr)
                        : WriteFile(s.handle, utf8.data(), DWORD(chunk), &written, nullptr);
    if (!ok || written == 0) {
      Fail(s);
      return;
    }
    utf8.remove_prefix(written);
  }
}

}  // namespace

void Open() {
  _setmode(_fileno(stdin), _O_BINARY);  // a log is read as bytes, CR LF included
  Prepare(out, STD_OUTPUT_HANDLE);
  Prepare(err, STD_ERROR_HANDLE);
  if (out.console || err.console) consolePage = GetConsoleOutputCP();
}

bool OutputIsTerminal() {
  return out.console;
}

bool OutputTakesByteOrderMark() {
  if (out.console || GetFileType(out.handle) != FILE_TYPE_DISK) return false;
  // Written from its start: ">" made it new, ">>" goes on at its end.
  LONG high = 0;
  const DWORD low = SetFilePointer(out.handle, 0, &high, FILE_CURRENT);
  return low == 0 && high == 0;
}

void TextLineEnds(bool on) {
  textLineEnds = on;
}

void Out(std::string_view utf8) {
  if (textLineEnds && !out.console) {
    out.pending += WithCrLf(utf8);
  } else {
    out.pending.append(utf8);
  }
  if (out.pending.size() >= (1 << 16)) {
    Write(out, out.pending);
    out.pending.clear();
  }
}

void Err(std::string_view utf8) {
  Write(err, utf8);
}

std::string Close() {
  Write(out, out.pending);
  out.pending.clear();
  if (out.handle != INVALID_HANDLE_VALUE && out.handle != nullptr && !out.console &&
      !CloseHandle(out.handle)) {
    Fail(out);
  }
  if (out.error == 0) return {};
  char text[256];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, out.error, 0, text, sizeof text, nullptr);
  std::string message = ArgumentText(std::string(text, n).c_str());  // the ANSI code page's
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "error " + Number(out.error) : message;
}

}  // namespace report::streams
