#include "login/Settings.h"

#include <cstddef>
#include <cstring>

#include "base/record_format.h"
#include "login/Files.h"

namespace login {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// A value as shown in a message: quoted, with control characters escaped.
std::string Shown(const std::string& text) {
  std::string out = "\"";
  for (char raw : text) {
    const auto c = static_cast<unsigned char>(raw);
    if (c < 0x20 || c == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += raw;
    }
  }
  return out + "\"";
}

// An error in a key's value: the key counts as set there (the checks of the
// settings as a whole say nothing more of it).
void Refuse(Value& slot, std::vector<Error>& errors, Error error) {
  slot.text.clear();
  slot.origin = error.origin;
  slot.refused = true;
  errors.push_back(std::move(error));
}

// The message for a value with a $ or a backquote that the shell expanded.
std::string NotExpanded(const std::string& key, const std::string& value) {
  const std::size_t at = value.find_first_of("$`");
  const std::string said = key + ": " + Shown(value) +
                           " holds a $ or a ` that the shell once replaced; this file is no "
                           "longer read by a shell, so nothing is replaced";
  static const char* const kHostName[] = {"$(hostname", "`hostname",  "$HOSTNAME",
                                          "${HOSTNAME", "$(uname -n", "`uname -n"};
  bool host = false;
  for (const char* h : kHostName) host = host || value.compare(at, std::strlen(h), h) == 0;
  if (key == "LOGPATH" && host) {
    const std::size_t slash = value.rfind('/', at);
    const std::string folder =
        slash == std::string::npos ? "/srv/share/usrlogs/" : value.substr(0, slash + 1);
    return said +
           ". For one log per computer, name the folder with a / at its end (LOGPATH=" + folder +
           "): the check writes each computer's own NAME.log in it";
  }
  return said + ": write the value itself (in single quotes a $ is kept as written)";
}

Value* Slot(Settings& settings, const std::string& key) {
  for (const Key& k : kKeys) {
    if (key == k.name) return &(settings.*k.value);
  }
  return nullptr;
}

bool IsKeyText(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

// What follows a value on its line: nothing, or blanks and a "#" comment
// (as the shell that read these files before takes it).
bool OnlyComment(const std::string& rest) {
  const std::string trimmed = Trimmed(rest);
  return trimmed.empty() || trimmed[0] == '#';
}

void ReadLine(std::string line, const Origin& origin, Settings& settings,
              std::vector<Error>& errors) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string trimmed = Trimmed(line);
  if (trimmed.empty() || trimmed[0] == '#') return;
  // "export KEY=VALUE", as a file written for the shell has it.
  if (trimmed.compare(0, 6, "export") == 0 && trimmed.size() > 6 && IsBlank(trimmed[6])) {
    trimmed = Trimmed(trimmed.substr(6));
  }
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string::npos) {
    errors.push_back({origin, "not KEY=VALUE: " + Shown(trimmed)});
    return;
  }
  const std::string key = Trimmed(trimmed.substr(0, equals));
  std::string value = Trimmed(trimmed.substr(equals + 1));
  if (!IsKeyText(key)) {
    errors.push_back({origin, "not KEY=VALUE: " + Shown(trimmed)});
    return;
  }
  Value* slot = Slot(settings, key);
  if (slot == nullptr) {
    errors.push_back(
        {origin, "unknown key " + key + " (the keys are MODE, THRESHOLD and LOGPATH)"});
    return;
  }
  const bool literal = !value.empty() && value[0] == '\'';
  if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
    const std::size_t close = value.find(value[0], 1);
    if (close == std::string::npos) {
      Refuse(*slot, errors,
             {origin, key + ": a quote that is not closed on the line: " + Shown(value)});
      return;
    }
    if (!OnlyComment(value.substr(close + 1))) {
      Refuse(*slot, errors, {origin, key + ": text after the closing quote: " + Shown(value)});
      return;
    }
    value = value.substr(1, close - 1);
  } else {
    // Unquoted, a value ends at a blank; what follows may be a comment only.
    std::size_t blank = 0;
    while (blank < value.size() && !IsBlank(value[blank])) ++blank;
    if (!OnlyComment(value.substr(blank))) {
      Refuse(*slot, errors,
             {origin, key + ": a value with a space or a tab needs quotes: " + Shown(value)});
      return;
    }
    value.resize(blank);
  }
  for (char raw : value) {
    const auto c = static_cast<unsigned char>(raw);
    if ((c < 0x20 && c != '\t') || c == 0x7f) {
      Refuse(*slot, errors, {origin, key + ": a control character in " + Shown(value)});
      return;
    }
  }
  // The shell that read these files once replaced $NAME, $(command) and
  // `command` outside single quotes; this reader replaces nothing, so such
  // a value would name something else than it did: it is refused, and
  // LOGPATH=/srv/logs/$(hostname).log is told how the program writes one
  // log per computer itself.
  if (!literal && value.find_first_of("$`") != std::string::npos) {
    Refuse(*slot, errors, {origin, NotExpanded(key, value)});
    return;
  }
  slot->text = value;
  slot->origin = origin;
  slot->refused = false;
}

}  // namespace

void ReadSettings(const std::string& text, const std::string& file, Settings& settings,
                  std::vector<Error>& errors) {
  // A byte order mark, as some editors write at the start.
  const std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int number = 0;
  for (const std::string& line : Lines(text.substr(start))) {
    ReadLine(line, {file, ++number}, settings, errors);
  }
}

void CheckSettings(const Settings& settings, std::vector<Error>& errors,
                   const std::string& defaults) {
  const std::string& mode = settings.mode.text;
  const bool on = mode == "1" || mode == "2" || mode == "3";
  if (settings.mode.refused) return;  // told where it was read
  if (!on && mode != "off") {
    errors.push_back({settings.mode.origin, "MODE must be 1, 2, 3 or off, not " + Shown(mode)});
  }

  // A threshold is checked where the check needs it, or where one is written.
  const std::string& threshold = settings.threshold.text;
  if (!on && threshold.empty()) return;
  if (!settings.threshold.refused) {
    bool digits =
        !threshold.empty() && threshold.size() <= std::size_t(record_format::kThresholdDigits);
    for (char c : threshold) digits = digits && c >= '0' && c <= '9';
    const int percent = digits ? std::stoi(threshold) : 0;
    if (percent < record_format::kLowestThreshold || percent > record_format::kHighestThreshold ||
        (threshold.size() > 1 && threshold[0] == '0')) {
      errors.push_back({settings.threshold.origin,
                        "THRESHOLD must be a whole percent from 1 to 99, not " + Shown(threshold)});
    }
  }

  const std::string& path = settings.logPath.text;
  for (char c : path) {
    if (IsBlank(c)) {
      // The check's arguments are split at spaces and tabs.
      errors.push_back(
          {settings.logPath.origin, "LOGPATH cannot hold a space or a tab: " + Shown(path)});
      break;
    }
  }
  if (path.empty() && mode == "3" && !settings.logPath.refused) {
    const Origin& set = settings.logPath.origin;
    if (set.file.empty() || set.file == defaults) {
      errors.push_back({settings.mode.origin,
                        "MODE 3 writes a record and tells no one: it needs a LOGPATH, and no site "
                        "file sets one"});
    } else {
      errors.push_back({set, "MODE 3 writes a record and tells no one: it needs a LOGPATH"});
    }
  }
}

}  // namespace login
