// corvane-login: runs the free-space check with the site's settings, once
// per login session. The profile snippet runs it with --shell from every
// login shell; the XDG autostart entry runs it plainly in a graphical
// session. A setting it cannot use runs nothing and is told to the journal,
// never on the user's terminal.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/record_format.h"
#include "login/Files.h"
#include "login/Journal.h"
#include "login/Mounts.h"
#include "login/Session.h"
#include "login/Settings.h"
#include "login/system_linux.h"

namespace {

// Where the install put the check and the package's defaults: beside this
// launcher's own prefix (PREFIX/libexec/corvane/corvane-login), so that an
// install under another prefix than the configured one still finds them;
// the configured paths where the launcher runs from elsewhere.
std::string InstallPath(const char* configured, const char* below) {
  constexpr char kSelf[] = "/libexec/corvane/corvane-login";
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return configured;
  const std::string exe(self, static_cast<std::size_t>(n));
  const std::size_t tail = sizeof kSelf - 1;
  if (exe.size() <= tail || exe.compare(exe.size() - tail, tail, kSelf) != 0) return configured;
  return exe.substr(0, exe.size() - tail) + below;
}
const std::string kProgram = InstallPath(CORVANE_PROGRAM, "/bin/corvane");
const std::string kDefaults = InstallPath(CORVANE_DEFAULTS, "/share/corvane/corvane.conf");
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
    "            its login session; status 0 when the session needs nothing more\n"
    "  --check   print the settings as read and where each comes from, or each\n"
    "            error; status 1 on any error\n"
    "  --help    this text\n"
    "\n"
    "A setting that cannot be used runs no check; the error goes to the journal\n"
    "(identifier corvane-login), and --check prints it.\n";

// The largest settings file read: far above any real one, small enough that
// a login never spends time on a file that is no settings file.
constexpr std::size_t kLargestFile = 64 * 1024;

constexpr char kDanglingLink[] =
    "is a link whose target is missing (on a share that is not mounted?): not read";

// Whether the path names a symbolic link, whatever it points to.
bool IsLink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

struct Reading {
  login::Settings settings;
  std::vector<login::Error> errors;
};

// The settings files in the order they are read; the first must exist. A
// folder that cannot be listed (other than one that is not there) is an
// error: its files would be missed.
std::vector<std::string> SettingsFiles(std::vector<login::Error>& errors) {
  std::vector<std::string> files{kDefaults, kSiteFile};
  DIR* folder = opendir(kSiteFolder);
  if (folder == nullptr) {
    if (errno != ENOENT) {
      errors.push_back({{kSiteFolder, 0}, std::string("cannot read: ") + std::strerror(errno)});
    } else if (IsLink(kSiteFolder)) {
      errors.push_back({{kSiteFolder, 0}, kDanglingLink});
    }
    return files;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".conf") == 0)
      names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) files.push_back(std::string(kSiteFolder) + "/" + name);
  return files;
}

Reading ReadAll() {
  Reading reading;
  reading.settings.mode.text = "off";
  for (const std::string& file : SettingsFiles(reading.errors)) {
    std::string text;
    if (const int error = login::ReadRegularFile(file, kLargestFile, text)) {
      // Only the site's own files may be missing; a link in a file's place
      // whose target is missing (on a share not mounted) is no setting.
      if (error == ENOENT && file != kDefaults && !IsLink(file)) continue;
      std::string what = std::string("cannot read: ") + std::strerror(error);
      if (error == EINVAL)
        what = "is no regular file (a FIFO, a device, a socket or a folder): not read";
      if (error == EFBIG) what = "is larger than 64 KiB, which no settings file is: not read";
      if (error == ENOENT && IsLink(file)) what = kDanglingLink;
      reading.errors.push_back({{file, 0}, what});
      continue;
    }
    login::ReadSettings(text, file, reading.settings, reading.errors);
  }
  login::CheckSettings(reading.settings, reading.errors, kDefaults);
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

// What the log's mount means for it (login::LogMountWarning).
void WarnAboutLogMount(const std::string& logPath) {
  std::string mountinfo;
  if (login::ReadWhole("/proc/self/mountinfo", mountinfo) != 0) return;
  const std::string warning = login::LogMountWarning(mountinfo, logPath);
  std::fputs(warning.c_str(), stdout);
}

// A LOGPATH that no Linux login can ever log to: the program's Windows
// paths (another drive letter, a share) and a path relative to wherever
// the login happens to start.
void WarnAboutLogPath(const std::string& path) {
  if (path.empty()) return;
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  std::string why;
  if (drive && path[0] != 'C' && path[0] != 'c') {
    why = "drive " + path.substr(0, 2) + " does not exist on Linux (C: is the root file system)";
  } else if (path[0] == '\\') {
    why =
        "a Windows share (\\\\server\\share) cannot be opened on Linux: mount it and name the "
        "mount";
  } else if (path.compare(0, 5, "$HOME") == 0 || path[0] == '~') {
    why = std::string("a ") + (path[0] == '~' ? "~" : "$HOME") +
          " in single quotes is kept as written, a relative path, not the user's home";
  } else if (!drive && path[0] != '/') {
    why = "a relative path names a file in whatever folder a login starts in";
  }
  if (!why.empty()) {
    std::printf("Warning: LOGPATH=%s can never log here: %s.\n", path.c_str(), why.c_str());
  }
}

// Whether an ordinary user may write what `info` describes: others may, or
// a group other than root's may (the users' group, whoever is in it).
bool OrdinaryUserMayWrite(const struct stat& info) {
  return (info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && info.st_gid != 0);
}

// A log that no login can write: its folder is missing, or neither it (for
// a new file, or a folder of per-computer logs) nor the file an ordinary
// user may write.
void WarnAboutLogFolder(const std::string& path) {
  if (path.empty() || path[0] != '/') return;
  const bool perComputer = path.back() == '/';
  const std::string folder = perComputer ? path : path.substr(0, path.rfind('/') + 1);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::printf("Warning: the folder %s does not exist here: no login writes a record.\n",
                folder.c_str());
    return;
  }
  const auto mode = static_cast<unsigned>(info.st_mode & 07777);
  struct stat file {};
  if (!perComputer && stat(path.c_str(), &file) == 0) {
    if (!OrdinaryUserMayWrite(file)) {
      std::printf(
          "Warning: an ordinary user cannot write %s (mode %04o): only root's logins write "
          "records.\n",
          path.c_str(), static_cast<unsigned>(file.st_mode & 07777));
    }
    return;
  }
  if (!OrdinaryUserMayWrite(info)) {
    std::printf(
        "Warning: an ordinary user cannot write in %s (mode %04o): only root's logins write "
        "%s.\n",
        folder.c_str(), mode, perComputer ? "a computer's log there" : "the log");
  }
}

// Where a login's records go, in words.
void SayWhereRecordsGo(const std::vector<std::string>& arguments) {
  if (arguments.size() < 4 || arguments[1] == "1") {
    std::printf("No record is written (mode 1 only shows the notice).\n");
  } else if (arguments[3] == record_format::kSystemLogPath) {
    std::printf(
        "Records go to the system's journal (syslog where there is none), one entry each:\n"
        "  journalctl MESSAGE_ID=%s\n",
        record_format::kSystemLogMessageId);
  } else if (arguments[3].back() == '/') {
    std::printf("Records go to one log per computer in the folder %s\n", arguments[3].c_str());
  } else {
    std::printf("Records go to the log %s\n", arguments[3].c_str());
  }
}

// Run by root, what an ordinary user's login cannot read: such a file is a
// settings error there, and that user's logins run no check.
void WarnAboutUnreadable(bool on) {
  std::vector<login::Error> ignored;
  std::vector<std::string> paths = SettingsFiles(ignored);
  paths.insert(paths.begin() + 1, kSiteFolder);
  for (const std::string& path : paths) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) continue;
    const bool folder = S_ISDIR(st.st_mode);
    const mode_t wanted = folder ? (S_IROTH | S_IXOTH) : S_IROTH;
    if ((st.st_mode & wanted) == wanted) continue;
    std::printf(
        "Warning: an ordinary user cannot read %s (mode %04o): that user's logins "
        "report an error to the journal and run no check%s.\n",
        path.c_str(), static_cast<unsigned>(st.st_mode & 07777),
        on ? "" : " (none runs now either)");
  }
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
    SayWhereRecordsGo(Arguments(s));
    if (s.logPath.text != record_format::kSystemLogPath) {
      WarnAboutLogPath(s.logPath.text);
      WarnAboutLogFolder(s.logPath.text);
      WarnAboutLogMount(s.logPath.text);
    }
  }
  if (geteuid() == 0) WarnAboutUnreadable(s.mode.text != "off");
  return 0;
}

// The errors to the journal: at most a few a file, then how many more, so
// that a broken file never floods it. By hand (a terminal on standard
// error, no option), the one who ran it is told too; at a login, no one is.
void JournalErrors(const std::vector<login::Error>& errors, bool tellTerminal) {
  constexpr int kPerFile = 5;
  std::vector<std::pair<std::string, int>> counts;  // a file, its errors
  for (const login::Error& error : errors) {
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& c) { return c.first == error.origin.file; });
    if (it == counts.end()) it = counts.insert(counts.end(), {error.origin.file, 0});
    if (++it->second > kPerFile) continue;
    login::JournalWarning("no check: " + ErrorText(error));
    if (tellTerminal) std::fprintf(stderr, "corvane-login: %s\n", ErrorText(error).c_str());
  }
  for (const auto& [file, count] : counts) {
    if (count <= kPerFile) continue;
    const std::string more =
        Where({file, 0}) + ": and " + std::to_string(count - kPerFile) + " more errors";
    login::JournalWarning("no check: " + more);
    if (tellTerminal) std::fprintf(stderr, "corvane-login: %s\n", more.c_str());
  }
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

  // Nothing to run (a settings error, MODE=off, no check installed) is no
  // failure of the login: the desktop's autostart unit stays clean, and the
  // profile snippet marks the session as seen, so that the shells below it
  // start nothing.
  if (!reading.errors.empty()) {
    JournalErrors(reading.errors, option.empty() && isatty(STDERR_FILENO));
    return 0;
  }
  if (reading.settings.mode.text == "off") return 0;
  if (access(kProgram.c_str(), X_OK) != 0) return 0;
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
