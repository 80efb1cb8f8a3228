// The streams on Linux: UTF-8 as it is, through stdio.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "report/Streams.h"

namespace report::streams {

namespace {
int outError = 0;  // the first errno of a write to standard output
}

void Open() {}

bool OutputTakesByteOrderMark() {
  return false;
}

bool OutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

void TextLineEnds(bool) {}

void Out(std::string_view utf8) {
  if (std::fwrite(utf8.data(), 1, utf8.size(), stdout) != utf8.size() && outError == 0) {
    outError = errno != 0 ? errno : EIO;
  }
}

void Err(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

std::string Close() {
  errno = 0;
  if (std::fflush(stdout) != 0 && outError == 0) outError = errno != 0 ? errno : EIO;
  if (std::ferror(stdout) != 0 && outError == 0) outError = EIO;
  errno = 0;
  if (std::fclose(stdout) != 0 && outError == 0) outError = errno != 0 ? errno : EIO;
  return outError == 0 ? std::string() : std::strerror(outError);
}

}  // namespace report::streams
