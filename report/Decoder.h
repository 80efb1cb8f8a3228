// Names that are not UTF-8, into UTF-8: the workstations wrote them in their
// own 8-bit (or double-byte) code page.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace report {

class Decoder {
 public:
  virtual ~Decoder() = default;

  // The code page `name` names, or null when this system has no such page.
  // On Linux any iconv name (a bare number means CP and that number); on
  // Windows a code page number, cpNNN, windows-NNN, ibmNNN or one of the
  // common names (utf-8, shift_jis, koi8-r, iso-8859-N, ...). An empty name
  // is the default for logs: Windows-1252 on Linux, the system's ANSI code
  // page on Windows (the page its workstations write).
  static std::unique_ptr<Decoder> Open(const std::string& name);

  // The bytes as UTF-8 into `out`; what the page cannot read becomes U+FFFD.
  // One decoder a thread: a conversion may keep state.
  virtual void ToUtf8(std::string_view bytes, std::string& out) = 0;
};

// Windows-1252, built in: the default on Linux, and what a reader without a
// decoder of its own uses.
class Cp1252Decoder final : public Decoder {
 public:
  void ToUtf8(std::string_view bytes, std::string& out) override;
};

}  // namespace report

namespace report {

// An argument of the command line as UTF-8: on Windows it comes in the ANSI
// code page, on Linux as the user's locale gives it (UTF-8).
std::string ArgumentText(const char* argument);

}  // namespace report
