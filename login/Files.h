// Small files read whole with the system's calls (no C++ streams: every
// login starts this program, and the streams' set-up costs it pages).
#pragma once

#include <string>
#include <vector>

namespace login {

// The file's bytes in `text`; 0, or the errno of the failure.
int ReadWhole(const std::string& path, std::string& text);

// The text's lines, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

}  // namespace login
