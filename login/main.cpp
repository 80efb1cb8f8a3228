// corvane-login: runs the free-space check with the site's settings, once
// per login session. The profile snippet runs it with --shell from every
// login shell; the XDG autostart entry runs it plainly in a graphical
// session. A setting it cannot use runs nothing and is told to the journal,
// never on the user's terminal.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "login/Files.h"
#include "login/Journal.h"
#include "login/Mounts.h"
#include "login/Session.h"
#include "login/Settings.h"
#include "login/system_linux.h"

namespace {

constexpr char kProgram[] = CORVANE_PROGRAM;
constexpr char kDefaults[] = CORVANE_DEFAULTS;
constexpr char kSiteFile[] = "/etc/corvane/corvane.conf";
constexpr char kSiteFolder[] = "/etc/corvane/corvane.conf.d";

constexpr char kHelp[] =
    "Usage: corvane-login [--shell | --check | --help]\n"
    "Runs the free-space check (corvane MODE THRESHOLD LOGPATH) with the settings of\n"
    "  " CORVANE_DEFAULTS
    " (the package's defaults, MODE=off),\n"
    "  /etc/corvane/corvane.conf and then /etc/corvane/corvane.conf.d/*.conf,\n"
    "each file's values overriding the ones before.\n"
    "\n"
    "  (none)    run the check now (the desktop's autostart entry does this)\n"
    "  --shell   from a login shell: run the check if this shell is the first of\n"
    "            its login session; status 0 when the check is on\n"
    "  --check   print the settings as read and where each comes from, or each\n"
    "            error; status 1 on any error\n"
    "  --help    this text\n"
    "\n"
    "A setting that cannot be used runs no check; the error goes to the journal\n"
    "(identifier corvane-login), and --check prints it.\n";

// The settings files in the order they are read; the first must exist.
std::vector<std::string> SettingsFiles() {
  std::vector<std::string> files{kDefaults, kSiteFile};
  if (DIR* folder = opendir(kSiteFolder)) {
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".conf") == 0)
        names.push_back(name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) files.push_back(std::string(kSiteFolder) + "/" + name);
  }
  return files;
}

struct Reading {
  login::Settings settings;
  std::vector<login::Error> errors;
};

Reading ReadAll() {
  Reading reading;
  reading.settings.mode.text = "off";
  for (const std::string& file : SettingsFiles()) {
    std::string text;
    if (const int error = login::ReadWhole(file, text)) {
      // Only the site's own files may be missing.
      if (error != ENOENT || file == kDefaults)
        reading.errors.push_back({{file, 0}, std::string("cannot read: ") + std::strerror(error)});
      continue;
    }
    login::ReadSettings(text, file, reading.settings, reading.errors);
  }
  login::CheckSettings(reading.settings, reading.errors);
  return reading;
}

std::string Where(const login::Origin& origin) {
  if (origin.file.empty()) return "not set";
  return origin.line > 0 ? origin.file + ":" + std::to_string(origin.line) : origin.file;
}

std::string ErrorText(const login::Error& error) {
  return Where(error.origin) + ": " + error.message;
}

// The check's arguments; mode 2 without a log tells the user and keeps no record.
std::vector<std::string> Arguments(const login::Settings& settings) {
  std::string mode = settings.mode.text;
  if (mode == "2" && settings.logPath.text.empty()) mode = "1";
  std::vector<std::string> arguments{kProgram, mode, settings.threshold.text};
  if (!settings.logPath.text.empty()) arguments.push_back(settings.logPath.text);
  return arguments;
}

// A shared log on a FUSE client that keeps its locks to itself: the log's
// lock never reaches the file server, and records from several workstations
// can overwrite each other there; a folder keeps one log per workstation.
void WarnAboutLocalLocks(const std::string& logPath) {
  if (logPath.empty() || logPath[0] != '/' || logPath.back() == '/') return;
  std::string mountinfo;
  if (login::ReadWhole("/proc/self/mountinfo", mountinfo) != 0) return;
  const std::string client = login::LocalLockClient(login::MountTypeOf(mountinfo, logPath));
  if (client.empty()) return;
  std::printf(
      "Warning: LOGPATH lies on a %s mount, whose locks do not reach the file server: records\n"
      "from several workstations can overwrite each other in one file. A folder (a LOGPATH\n"
      "that ends with /) keeps one log per workstation and is whole on such a client.\n",
      client.c_str());
}

int Check(const Reading& reading) {
  const login::Settings& s = reading.settings;
  for (const login::Key& key : login::kKeys) {
    const login::Value& value = s.*key.value;
    std::printf("%s=%s\t(%s)\n", key.name, value.text.c_str(), Where(value.origin).c_str());
  }
  for (const login::Error& error : reading.errors) {
    std::fprintf(stderr, "corvane-login: %s\n", ErrorText(error).c_str());
  }
  if (!reading.errors.empty()) return 1;
  if (s.mode.text == "off") {
    std::printf("A login runs no check (MODE=off).\n");
  } else {
    std::string line;
    for (const std::string& argument : Arguments(s)) line += (line.empty() ? "" : " ") + argument;
    std::printf("A login runs: %s\n", line.c_str());
    WarnAboutLocalLocks(s.logPath.text);
  }
  return 0;
}

[[noreturn]] void Run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// The check beside the login: a session of its own, no terminal.
void RunBeside(const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child != 0) return;
  setsid();
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    if (null > 2) close(null);
  }
  Run(arguments);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string option = argc > 1 ? argv[1] : "";
  if (argc > 2 ||
      (!option.empty() && option != "--shell" && option != "--check" && option != "--help")) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  if (option == "--help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  const Reading reading = ReadAll();
  if (option == "--check") return Check(reading);

  if (!reading.errors.empty()) {
    for (const login::Error& error : reading.errors) {
      login::JournalWarning("no check: " + ErrorText(error));
      // By hand, the one who ran it is told too; at a login, no one is.
      if (option.empty() && isatty(STDERR_FILENO))
        std::fprintf(stderr, "corvane-login: %s\n", ErrorText(error).c_str());
    }
    return 1;
  }
  if (reading.settings.mode.text == "off") return 1;
  if (access(kProgram, X_OK) != 0) return 1;
  const std::vector<std::string> arguments = Arguments(reading.settings);
  if (option.empty()) Run(arguments);

  login::LinuxSystem system;
  if (login::ShellVerdict(system, getppid()) != login::Verdict::kCheck) return 0;
  // A login's notice is on its own terminal, never on a display forwarded
  // to it (ssh -X) or one it happens to name.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Only a notice answered on this terminal holds up the login.
  if (reading.settings.mode.text == "3" || !isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) {
    RunBeside(arguments);
    return 0;
  }
  Run(arguments);
}
