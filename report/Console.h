// What the report writes: its output, and one-line messages on standard
// error.
#pragma once

#include <string>

namespace report {

// Text for standard output.
void Write(const std::string& text);

// A message on standard error. Every name in it (a file's, a computer's, a
// line's) is shown as text: whoever can write to a log or a folder chooses
// those bytes.
void Complain(const std::string& message);

// Standard output written and closed: a write that failed (a full disk, a
// closed pipe) makes the run a failure. The status the program ends with.
int Finish(int status);

}  // namespace report
