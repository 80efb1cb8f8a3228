// One log per workstation: a log path that names a folder holds a file for
// each computer, named after the record's computer field.
#include "run/Module1.h"

namespace Module1 {

namespace {

bool KeptAsItIs(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return true;
  if (c >= L'a' && c <= L'z') return true;
  if (c >= L'0' && c <= L'9') return true;
  if (c == L'-' || c == L'_') return true;
  // Beyond ASCII every character names itself in a file name, but for the
  // C1 controls and bytes that were no text (shown as "?" in the record).
  return c >= 0xA0 && !platform::IsEscapedByte(c);
}

// Names that Windows opens as a device in every folder, whatever follows
// them after a dot.
bool IsDeviceName(const std::wstring& name) {
  static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
  for (const wchar_t* device : kDevices) {
    if (name == device) return true;
  }
  const wchar_t last = name.empty() ? L'\0' : name.back();
  const bool unit = (last >= L'1' && last <= L'9') || last == L'\u00B9' || last == L'\u00B2' ||
                    last == L'\u00B3';  // Windows takes COM¹ for COM1 too
  if (name.size() == 4 && unit) {
    const std::wstring stem = name.substr(0, 3);
    return stem == L"COM" || stem == L"LPT";
  }
  return false;
}

// "~" and hexadecimal digits: "~2E" for ".", "~uDCFF" beyond U+00FF. No
// character that stays as it is is "~", so no two computers share a file.
void AppendEscaped(std::wstring& name, wchar_t c) {
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  const auto code = static_cast<std::uint32_t>(c);
  name += L'~';
  if (code > 0xFF) {
    name += L'u';
    for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(code >> shift) & 0xF];
  } else {
    name += kHex[code >> 4];
    name += kHex[code & 0xF];
  }
}

}  // namespace

std::wstring LogFileName(const std::wstring& computer) {
  if (computer.empty()) return {};
  std::wstring name;
  for (wchar_t c : computer) {
    if (KeptAsItIs(c)) {
      name += c;
    } else {
      AppendEscaped(name, c);
    }
  }
  std::wstring upper = name;
  for (wchar_t& c : upper) {
    if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
  }
  if (IsDeviceName(upper)) name.insert(name.begin(), L'~');
  return name + L".log";
}

std::wstring LogFileFor(const std::wstring& LogPath, const std::wstring& computer) {
  if (!platform::EndsWithPathSeparator(LogPath)) return LogPath;
  const std::wstring name = LogFileName(computer);
  return name.empty() ? std::wstring() : LogPath + name;
}

}  // namespace Module1
