// What the report's command line asks for.
#pragma once

#include <string>
#include <vector>

#include "report/Output.h"
#include "report/Summary.h"

namespace report {

struct Options {
  std::string encoding;  // empty: the default
  Filter filter;
  bool records = false;
  bool now = false;  // the computers short in the last 7 days of the period
  bool byUser = false;
  bool rotated = false;
  Format format = Format::Table;
  std::vector<std::string> files;  // "-": standard input; none given: standard input
  int today = 0;  // the report's date, as a day number (not an option: the clock's)
};

// Read: the options are in `options`, the files to read follow. Done:
// --help or --version was written, nothing is to be read. Wrong: what was
// wrong is on standard error.
enum class Parsed { Read, Done, Wrong };

// --name, --name=value, --name value; -x, -xvalue, -x value, and flags
// together (-rV); "--" ends the options, "-" is standard input.
Parsed ParseArguments(int argc, char** argv, Options& options);

}  // namespace report
