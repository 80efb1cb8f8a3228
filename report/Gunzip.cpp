#include "report/Gunzip.h"

#include <zlib.h>

#include <vector>

namespace report {

struct Gunzip::State {
  z_stream z{};
  bool open = false;
  bool inMember = false;  // bytes of a member read, its end not yet
  bool failed = false;
  std::vector<unsigned char> out = std::vector<unsigned char>(1 << 16);
};

Gunzip::Gunzip() : state_(std::make_unique<State>()) {
  // 16 + 15: a gzip header and trailer, the largest window.
  state_->open = inflateInit2(&state_->z, 16 + MAX_WBITS) == Z_OK;
  state_->failed = !state_->open;
}

Gunzip::~Gunzip() {
  if (state_->open) inflateEnd(&state_->z);
}

bool Gunzip::Feed(std::string_view bytes, const std::function<void(std::string_view)>& out) {
  State& s = *state_;
  if (s.failed) return false;
  z_stream& z = s.z;
  // zlib's interface takes no const input; it only reads it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));  // NOLINT
  z.avail_in = static_cast<uInt>(bytes.size());
  // On while input is left, or while zlib filled the output and may hold
  // more back for want of room.
  bool full = false;
  while (z.avail_in > 0 || full) {
    if (z.avail_in > 0) s.inMember = true;
    z.next_out = s.out.data();
    z.avail_out = static_cast<uInt>(s.out.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t made = s.out.size() - z.avail_out;
    full = z.avail_out == 0;
    if (made > 0) out(std::string_view(reinterpret_cast<const char*>(s.out.data()), made));
    if (rc == Z_STREAM_END) {  // a member ends; another may follow
      s.inMember = false;
      if (inflateReset(&z) != Z_OK) return !(s.failed = true);
    } else if (rc == Z_BUF_ERROR && made == 0) {
      break;  // nothing more to give until more input comes
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      s.failed = true;
      return false;
    }
  }
  return true;
}

bool Gunzip::Complete() const {
  return !state_->failed && !state_->inMember;
}

}  // namespace report
