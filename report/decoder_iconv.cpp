// Code pages on Linux: the C library's iconv.
#include <iconv.h>

#include <cerrno>
#include <vector>

#include "report/Decoder.h"

namespace report {

namespace {

class IconvDecoder final : public Decoder {
 public:
  explicit IconvDecoder(iconv_t cd) : cd_(cd) {}
  ~IconvDecoder() override { iconv_close(cd_); }
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;

  void ToUtf8(std::string_view bytes, std::string& out) override {
    out.clear();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): iconv's signature
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
      if (buffer_.size() < 4 * inLeft + 16) buffer_.resize(4 * inLeft + 16);
      char* to = buffer_.data();
      std::size_t toLeft = buffer_.size();
      const std::size_t done = iconv(cd_, &in, &inLeft, &to, &toLeft);
      const int error = errno;
      out.append(buffer_.data(), buffer_.size() - toLeft);
      if (done != static_cast<std::size_t>(-1)) break;
      if (error == E2BIG) continue;
      // A byte the page cannot read (or a character cut short): U+FFFD for
      // it, and on from the next byte in a fresh state.
      out.append("\xEF\xBF\xBD");
      ++in;
      --inLeft;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    // A page with shifts (ISO-2022) ends in its initial state.
    char* to = buffer_.data();
    std::size_t toLeft = buffer_.size();
    if (iconv(cd_, nullptr, nullptr, &to, &toLeft) != static_cast<std::size_t>(-1)) {
      out.append(buffer_.data(), buffer_.size() - toLeft);
    }
  }

 private:
  iconv_t cd_;
  std::vector<char> buffer_ = std::vector<char>(256);
};

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Decoder> Decoder::Open(const std::string& name) {
  if (name.empty()) return std::make_unique<Cp1252Decoder>();
  const std::string page = AllDigits(name) ? "CP" + name : name;
  const iconv_t cd = iconv_open("UTF-8", page.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<IconvDecoder>(cd);
}

}  // namespace report

namespace report {

std::string ArgumentText(const char* argument) {
  return argument;
}

}  // namespace report
