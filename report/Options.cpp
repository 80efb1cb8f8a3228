#include "report/Options.h"

#include <optional>
#include <utility>

#include "report/Console.h"
#include "report/Decoder.h"
#include "report/Days.h"
#include "report/LogReader.h"

namespace report {

namespace {

// kHelpText: the usage and the help, from report/help.txt (which the
// Windows kit's readme.txt holds too).
#include "report_help.h"

Parsed Wrong(const std::string& message) {
  Complain(message + " (see --help)");
  return Parsed::Wrong;
}

// The options: a long name, a short one (0: none), what a value is (null:
// it takes none).
struct Option {
  const char* name;
  char letter;
  const char* value;
};

constexpr Option kOptions[] = {
    {"since", 's', "a date as YYYY-MM-DD"},
    {"until", 'u', "a date as YYYY-MM-DD"},
    {"computer", 'c', "a name"},
    {"user", 0, "a name"},
    {"by", 'b', "computer or user"},
    {"now", 'n', nullptr},
    {"records", 'r', nullptr},
    {"rotated", 'R', nullptr},
    {"format", 'f', "table, csv, json or html"},
    {"encoding", 'e', "a code page"},
    {"help", 'h', nullptr},
    {"version", 'V', nullptr},
};

const Option* FindOption(const std::string& name) {
  for (const Option& o : kOptions) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

const Option* FindOption(char letter) {
  for (const Option& o : kOptions) {
    if (o.letter != 0 && letter == o.letter) return &o;
  }
  return nullptr;
}

// Takes one option into `options`; what is wrong with it, or nothing.
std::string Apply(const Option& option, const std::string& value, Options& options, bool& done) {
  const std::string name = option.name;
  const std::string wants = "--" + name + " wants " + (option.value ? option.value : "");
  if (name == "help") {
    Write(kHelpText);
    done = true;
  } else if (name == "version") {
    Write("corvane-report " CORVANE_VERSION "\n");
    done = true;
  } else if (name == "records") {
    options.records = true;
  } else if (name == "now") {
    options.now = true;
  } else if (name == "rotated") {
    options.rotated = true;
  } else if (name == "since" || name == "until") {
    Moment day;
    if (!ParseIsoDate(value, day)) return wants;
    (name == "since" ? options.filter.since : options.filter.until) = day;
  } else if (name == "computer" || name == "user") {
    if (value.empty()) return wants;
    (name == "computer" ? options.filter.computer : options.filter.user) =
        Fold(ArgumentText(value.c_str()));
  } else if (name == "by") {
    if (value != "computer" && value != "user") return wants;
    options.byUser = value == "user";
  } else if (name == "format") {
    const FormTraits* named = nullptr;
    for (const FormTraits& form : kForms) {
      if (value == form.name) named = &form;
    }
    if (named == nullptr) return wants;
    options.format = named->format;
  } else if (name == "encoding") {
    if (value.empty()) return wants;
    if (Decoder::Open(value) == nullptr) {
      return "this system has no code page " + ArgumentText(value.c_str());
    }
    options.encoding = value;
  }
  return {};
}

}  // namespace

Parsed ParseArguments(int argc, char** argv, Options& options) {
  bool onlyFiles = false;
  bool done = false;  // --help or --version: nothing to read
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::vector<std::pair<const Option*, std::optional<std::string>>> given;
    if (arg.compare(0, 2, "--") == 0) {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      const Option* option = FindOption(name);
      if (option == nullptr) return Wrong("unknown option " + ArgumentText(arg.c_str()));
      std::optional<std::string> value;
      if (equals != std::string::npos) {
        if (!option->value) return Wrong("--" + name + " takes no value");
        value = arg.substr(equals + 1);
      } else if (option->value) {
        if (i + 1 >= argc) return Wrong("--" + name + " wants " + option->value);
        value = argv[++i];
      }
      given.emplace_back(option, value);
    } else {
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const Option* option = FindOption(arg[k]);
        if (option == nullptr) {
          return Wrong("unknown option -" + ArgumentText(arg.substr(k, 1).c_str()));
        }
        if (!option->value) {
          given.emplace_back(option, std::nullopt);
          continue;
        }
        if (k + 1 < arg.size()) {
          given.emplace_back(option, arg.substr(k + 1));
        } else if (i + 1 < argc) {
          given.emplace_back(option, std::string(argv[++i]));
        } else {
          return Wrong(std::string("-") + arg[k] + " wants " + option->value);
        }
        break;
      }
    }
    for (const auto& [option, value] : given) {
      const std::string error = Apply(*option, value.value_or(""), options, done);
      if (!error.empty()) return Wrong(error);
    }
  }
  if (done) return Parsed::Done;
  if (!TraitsOf(options.format).takesRows && (options.records || options.byUser || options.now)) {
    return Wrong(
        "--format html draws the computers and opens with those short now: --records, --by user "
        "and --now take table, csv or json");
  }
  if (options.now && (options.records || options.byUser)) {
    return Wrong("--now lists computers: not with --records or --by user");
  }
  if (options.files.empty()) options.files.push_back("-");
  return Parsed::Read;
}

}  // namespace report
