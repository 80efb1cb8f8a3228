// Rotated logs compressed by logrotate (gzip): inflated as they are read.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace report {

class Gunzip {
 public:
  Gunzip();
  ~Gunzip();
  Gunzip(const Gunzip&) = delete;
  Gunzip& operator=(const Gunzip&) = delete;

  // Inflates the next bytes of the file, handing each stretch of text to
  // `out`; gzip members one after another are read as one text. False when
  // the bytes are no gzip data (or corrupt): nothing more is read.
  bool Feed(std::string_view bytes, const std::function<void(std::string_view)>& out);

  // Whether what was fed ends where a member ends (else it was cut short).
  bool Complete() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace report
