// Small files read whole with the system's calls (no C++ streams: every
// login starts this program, and the streams' set-up costs it pages).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace login {

// The file's bytes in `text`; 0, or the errno of the failure.
int ReadWhole(const std::string& path, std::string& text);

// A settings file read whole: a regular file only (a FIFO, a device, a
// socket or a folder is refused without waiting on it) of at most `limit`
// bytes. 0, or the errno of the failure: ENOENT and the like from open,
// EINVAL for what is no regular file, EFBIG past the limit.
int ReadRegularFile(const std::string& path, std::size_t limit, std::string& text);

// The text's lines, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

}  // namespace login
