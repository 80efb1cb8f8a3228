// The login check's settings: KEY=VALUE files read strictly, in order, a
// later file's value overriding an earlier one's.
#pragma once

#include <string>
#include <vector>

namespace login {

// Where a value came from, for the check command and the error messages.
struct Origin {
  std::string file;
  int line = 0;
};

struct Value {
  std::string text;
  Origin origin;         // empty file: never set
  bool refused = false;  // the line that set it last is an error (text empty)
};

struct Settings {
  Value mode;       // "1", "2", "3" or "off"
  Value threshold;  // whole percent, 1 to 99
  Value logPath;    // empty: no record
};

struct Error {
  Origin origin;
  std::string message;
};

// The keys every settings file may hold and the value each sets, in the
// order the check prints them.
struct Key {
  const char* name;
  Value Settings::*value;
};
inline constexpr Key kKeys[] = {{"MODE", &Settings::mode},
                                {"THRESHOLD", &Settings::threshold},
                                {"LOGPATH", &Settings::logPath}};

// Reads one file's text over what earlier files set. Lines are KEY=VALUE
// (spaces around "=" allowed, "export " before it taken), "#" comments or
// blank; CR LF line ends and a byte order mark at the start are taken; a
// value may be quoted with " or ', a comment may follow it after a blank,
// and backslashes are kept as written: what the shell that read these files
// before takes. Every other line, or one that names an unknown key, is an
// error.
void ReadSettings(const std::string& text, const std::string& file, Settings& settings,
                  std::vector<Error>& errors);

// The errors of the settings as a whole, once every file is read: a mode,
// threshold or log path the check cannot be run with. `defaults` names the
// package's own file, which no administrator edits: an error is told where
// the site set the value that needs another, not there.
void CheckSettings(const Settings& settings, std::vector<Error>& errors,
                   const std::string& defaults = {});

}  // namespace login
