// The login launcher's settings reader and its rules for one check per
// login session.
#include <gtest/gtest.h>

#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "login/Files.h"
#include "login/Mounts.h"
#include "login/Session.h"
#include "login/Settings.h"

namespace {

struct Read {
  login::Settings settings;
  std::vector<login::Error> errors;
};

Read ReadOne(const std::string& text) {
  Read read;
  read.settings.mode.text = "off";
  login::ReadSettings(text, "/etc/corvane/corvane.conf", read.settings, read.errors);
  login::CheckSettings(read.settings, read.errors);
  return read;
}

struct Accepted {
  const char* text;
  const char* mode;
  const char* threshold;
  const char* logPath;
};

TEST(LoginSettings, TakesWhatAnAdministratorWrites) {
  const Accepted cases[] = {
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=/srv/usrlogs/corvane.log\n", "3", "10",
       "/srv/usrlogs/corvane.log"},
      {"MODE=3\r\nTHRESHOLD=10\r\nLOGPATH=/srv/l.log\r\n", "3", "10", "/srv/l.log"},
      {"MODE = 2\nTHRESHOLD =  99 \n  LOGPATH= /srv/l.log", "2", "99", "/srv/l.log"},
      {"# a comment\n\n   \n  # another\nMODE=1\nTHRESHOLD=1\n", "1", "1", ""},
      {"MODE=\"3\"\nTHRESHOLD='7'\nLOGPATH=\"/srv/share/usrlogs/\"\n", "3", "7",
       "/srv/share/usrlogs/"},
      // Backslashes as written, quoted or not.
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=C:\\srv\\usrlogs\\corvane.log\n", "3", "10",
       "C:\\srv\\usrlogs\\corvane.log"},
      {"MODE=3\nTHRESHOLD=10\nLOGPATH='x:\\usrlogs\\n.log'\n", "3", "10", "x:\\usrlogs\\n.log"},
      // What a shell would take: a comment after the value, "export", a
      // byte order mark at the start, a quoted value with a comment after.
      {"MODE=3   # 1 tell, 2 tell then log\nTHRESHOLD=10\t# percent\nLOGPATH=/l  #x\n", "3", "10",
       "/l"},
      {"export MODE=3\nexport\tTHRESHOLD=10\nexport LOGPATH=/l\n", "3", "10", "/l"},
      {"\xEF\xBB\xBFMODE=3\nTHRESHOLD=10\nLOGPATH=/l\n", "3", "10", "/l"},
      {"MODE='3' # quoted\nTHRESHOLD=\"10\"#\nLOGPATH=\"/a#b\"\n", "3", "10", "/a#b"},
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=/a#b\n", "3", "10", "/a#b"},  // no blank: no comment
      // In single quotes a $ is what it says, as the shell had it.
      {"MODE=3\nTHRESHOLD=10\nLOGPATH='/srv/$share/c.log'\n", "3", "10", "/srv/$share/c.log"},
      // A later line wins; off needs no threshold.
      {"MODE=3\nMODE=off\n", "off", "", ""},
      {"MODE=off\nTHRESHOLD=\n", "off", "", ""},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.text);
    const Read read = ReadOne(c.text);
    EXPECT_TRUE(read.errors.empty()) << read.errors.front().message;
    EXPECT_EQ(read.settings.mode.text, c.mode);
    EXPECT_EQ(read.settings.threshold.text, c.threshold);
    EXPECT_EQ(read.settings.logPath.text, c.logPath);
  }
}

struct Refused {
  const char* text;
  int line;  // where the error is
  const char* says;
};

TEST(LoginSettings, RefusesWhatTheCheckCannotRunWith) {
  const Refused cases[] = {
      {"MODE=ON\nTHRESHOLD=10\n", 1, "MODE must be 1, 2, 3 or off, not \"ON\""},
      {"MODE=3.0\nTHRESHOLD=10\nLOGPATH=/l\n", 1, "not \"3.0\""},
      {"MODE=0\nTHRESHOLD=10\n", 1, "not \"0\""},
      {"MODE=\nTHRESHOLD=10\n", 1, "not \"\""},
      {"MODE=1\nTHRESHOLD=abc\n", 2, "THRESHOLD must be a whole percent from 1 to 99, not \"abc\""},
      {"MODE=1\nTHRESHOLD=100\n", 2, "not \"100\""},
      {"MODE=1\nTHRESHOLD=0\n", 2, "not \"0\""},
      {"MODE=1\nTHRESHOLD=07\n", 2, "not \"07\""},
      {"MODE=1\nTHRESHOLD=-5\n", 2, "not \"-5\""},
      {"MODE=1\nTHRESHOLD=$X\n", 2,
       "THRESHOLD: \"$X\" holds a $ or a ` that the shell once replaced"},
      // What the shell replaced, outside single quotes: refused, and per-host
      // logs pointed to the folder form.
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=/srv/share/usrlogs/$(hostname).log\n", 3,
       "For one log per computer, name the folder with a / at its end "
       "(LOGPATH=/srv/share/usrlogs/): the check writes each computer's own NAME.log in it"},
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=/srv/log/$(hostname)/corvane.log\n", 3,
       "(LOGPATH=/srv/log/)"},
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=\"/srv/log/`hostname`.log\"\n", 3, "(LOGPATH=/srv/log/)"},
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=/srv/${HOSTNAME}.log\n", 3, "(LOGPATH=/srv/)"},
      {"MODE=3\nTHRESHOLD=10\nDIR=/srv\nLOGPATH=$DIR/corvane.log\n", 4,
       "LOGPATH: \"$DIR/corvane.log\" holds a $ or a ` that the shell once replaced; this file is "
       "no longer read by a shell, so nothing is replaced: write the value itself"},
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=\"$HOME/corvane.log\"\n", 3, "write the value itself"},
      {"MODE=`nproc`\nTHRESHOLD=10\nLOGPATH=/l\n", 1, "MODE: \"`nproc`\" holds a $"},
      {"MODE=1\n", 0, "THRESHOLD must be"},
      {"MODE=off\nTHRESHOLD=abc\n", 2, "THRESHOLD must be"},
      {"MODE=3\nTHRESHOLD=10\n", 1, "MODE 3 writes a record and tells no one: it needs a LOGPATH"},
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=\"/srv/my logs/c.log\"\n", 3,
       "LOGPATH cannot hold a space or a tab: \"/srv/my logs/c.log\""},
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=/srv/my\tlogs\n", 3,
       "a value with a space or a tab needs quotes"},
      {"MODE=3 4\nTHRESHOLD=10\nLOGPATH=/l\n", 1, "needs quotes: \"3 4\""},
      {"MODE=\"3\" x\nTHRESHOLD=10\nLOGPATH=/l\n", 1, "text after the closing quote"},
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=/l\nexport\n", 4, "not KEY=VALUE"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFMODE=3\n", 1, "not KEY=VALUE"},  // one mark only
      {"MODE=3\nTHRESHOLD=10\nLOGPATH=\"/srv/l.log\n", 3, "a quote that is not closed"},
      {"MODE=1\nTHRESHOLD=10\nLOGPATH='/srv/l.log\"\n", 3, "a quote that is not closed"},
      {"MODE=1\nTHRESHOLD=10\nSHARE=/srv\n", 3, "unknown key SHARE"},
      {"MODE=1\nTHRESHOLD=10\nmode=2\n", 3, "unknown key mode"},
      {"MODE=1\nTHRESHOLD=10\nexports LOGPATH=/l\n", 3, "not KEY=VALUE: \"exports LOGPATH=/l\""},
      {"MODE=1\nTHRESHOLD=10\nif [ -x /bin/sh ]; then\n", 3, "not KEY=VALUE"},
      {"MODE=1\nTHRESHOLD=10\nLOGPATH=/l\x1b[2J\n", 3, "a control character in \"/l\\x1b[2J\""},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text);
    const Read read = ReadOne(c.text);
    ASSERT_FALSE(read.errors.empty());
    bool found = false;
    for (const login::Error& error : read.errors) {
      if (error.message.find(c.says) == std::string::npos) continue;
      found = true;
      EXPECT_EQ(error.origin.line, c.line);
      if (c.line > 0) {
        EXPECT_EQ(error.origin.file, "/etc/corvane/corvane.conf");
      }
    }
    EXPECT_TRUE(found) << read.errors.front().message;
  }
}

// A value refused where it is read is told once, there: the settings as a
// whole say nothing more of that key (no "MODE 3 needs a LOGPATH").
TEST(LoginSettings, ARefusedValueIsToldOnceWhereItIsRead) {
  for (const char* text : {"MODE=3\nTHRESHOLD=10\nLOGPATH=/srv/$(hostname).log\n",
                           "MODE=3\nTHRESHOLD=$PERCENT\nLOGPATH=/srv/l.log\n",
                           "MODE=$MODE\nTHRESHOLD=10\nLOGPATH=/srv/l.log\n",
                           "MODE=3\nTHRESHOLD=10\nLOGPATH=\"/srv/l.log\n"}) {
    SCOPED_TRACE(text);
    const Read read = ReadOne(text);
    ASSERT_EQ(read.errors.size(), 1u) << read.errors.back().message;
    EXPECT_NE(read.errors[0].origin.line, 0);
  }
}

// The settings blocks the README and the administrators' README print are
// read as they stand and give the values they document.
TEST(LoginSettings, TheDocumentedBlocksReadAsDocumented) {
  for (const char* doc : {"README.md", "docs/admin/README"}) {
    SCOPED_TRACE(doc);
    std::string text;
    ASSERT_EQ(login::ReadWhole(std::string(CORVANE_SOURCE_DIR) + "/" + doc, text), 0);
    // The block: the lines from the first "MODE=3" to the first "LOGPATH=".
    const std::size_t mode = text.find("MODE=3 ");
    ASSERT_NE(mode, std::string::npos);
    const std::size_t start = text.rfind('\n', mode) + 1;
    const std::size_t logPath = text.find("LOGPATH=", mode);
    ASSERT_NE(logPath, std::string::npos);
    const std::size_t end = text.find('\n', logPath);
    const Read read = ReadOne(text.substr(start, end - start));
    EXPECT_TRUE(read.errors.empty()) << read.errors.front().message;
    EXPECT_EQ(read.settings.mode.text, "3");
    EXPECT_EQ(read.settings.threshold.text, "10");
    EXPECT_EQ(read.settings.logPath.text, "/srv/share/usrlogs/corvane.log");
  }
}

TEST(LoginSettings, LaterFilesOverrideEarlierOnesAndSayWhere) {
  login::Settings settings;
  std::vector<login::Error> errors;
  login::ReadSettings("MODE=off\nTHRESHOLD=10\nLOGPATH=\n", "/usr/share/corvane/corvane.conf",
                      settings, errors);
  login::ReadSettings("MODE=3\n", "/etc/corvane/corvane.conf", settings, errors);
  login::ReadSettings("# the share\nLOGPATH=/srv/l.log\n",
                      "/etc/corvane/corvane.conf.d/10-share.conf", settings, errors);
  login::CheckSettings(settings, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(settings.mode.text, "3");
  EXPECT_EQ(settings.mode.origin.file, "/etc/corvane/corvane.conf");
  EXPECT_EQ(settings.threshold.origin.file, "/usr/share/corvane/corvane.conf");
  EXPECT_EQ(settings.threshold.origin.line, 2);
  EXPECT_EQ(settings.logPath.text, "/srv/l.log");
  EXPECT_EQ(settings.logPath.origin.line, 2);
}

// A process table and logind's records, as a test writes them.
class TableSystem : public login::System {
 public:
  std::map<pid_t, login::Process> processes;
  std::string session;
  std::map<std::string, std::string> fields;
  std::map<std::string, int> claims;
  std::map<std::string, std::string> variables;

  void Add(pid_t pid, pid_t parent, pid_t sid, bool terminal, bool loginShell,
           const std::string& name = "") {
    processes[pid] = {pid, parent, sid, terminal, loginShell, name};
  }
  std::optional<login::Process> Read(pid_t pid) const override {
    const auto found = processes.find(pid);
    if (found == processes.end()) return std::nullopt;
    return found->second;
  }
  std::string LogindSession() const override { return session; }
  std::string Variable(const char* name) const override {
    const auto found = variables.find(name);
    return found == variables.end() ? "" : found->second;
  }
  std::string SessionField(const std::string& id, const std::string& key) const override {
    const auto found = fields.find(id + "/" + key);
    return found == fields.end() ? "" : found->second;
  }
  bool Claim(const std::string& id) override { return claims[id]++ == 0; }
};

using login::Verdict;

// The processes of a host without logind: a console login, an SSH login and
// what is started from them.
TEST(LoginSession, WithoutLogindTheTerminalSessionsLeaderIsTheLogin) {
  TableSystem system;
  system.Add(1, 0, 1, false, false);
  system.Add(100, 1, 100, true, false);     // login (on tty1), its session's leader
  system.Add(101, 100, 100, true, true);    // -bash: the console login
  system.Add(200, 1, 200, false, false);    // sshd
  system.Add(201, 200, 201, false, false);  // sshd: user [priv]
  system.Add(202, 201, 201, false, false);  // sshd: user@pts/0
  system.Add(203, 202, 203, true, true);    // -bash: the SSH login
  system.Add(204, 203, 203, true, false);   // su -
  system.Add(205, 204, 203, true, true);    // -bash below su -
  system.Add(206, 203, 206, true, false);   // sudo -i, on a pty of its own
  system.Add(207, 206, 207, true, true);    // -bash, leading that pty's session
  system.Add(208, 203, 203, true, false);   // bash -l typed at the prompt
  system.Add(209, 208, 203, true, true);
  system.Add(300, 1, 300, false, false);    // cron
  system.Add(301, 300, 301, false, false);  // cron's child for a job
  system.Add(302, 301, 302, false, true);   // bash -lc true from a crontab
  system.Add(400, 101, 100, true, false);   // a script run at the console
  system.Add(401, 400, 100, true, true);    // ... that runs bash -l
  system.Add(500, 1, 500, false, false);    // a CI runner's service
  system.Add(501, 500, 500, false, true);   // its job's login shell

  const std::pair<pid_t, Verdict> cases[] = {
      {101, Verdict::kCheck},  {203, Verdict::kCheck},      {205, Verdict::kNested},
      {207, Verdict::kNested}, {209, Verdict::kNested},     {302, Verdict::kNoTerminal},
      {401, Verdict::kNested}, {501, Verdict::kNoTerminal}, {999, Verdict::kNoTerminal},
  };
  for (const auto& [pid, verdict] : cases) {
    SCOPED_TRACE(pid);
    EXPECT_EQ(login::ShellVerdict(system, pid), verdict);
  }
  // A login shell on a terminal whose session neither it nor its parent
  // leads (started by a program below the login) is no login.
  system.Add(600, 100, 100, true, false);
  system.Add(602, 600, 100, true, true);
  EXPECT_EQ(login::ShellVerdict(system, 602), Verdict::kNotLeader);
  // tmux and screen panes lead sessions of their own below the server,
  // which left the login (daemonised: its parent is init): no login, with
  // or without the variable the check leaves.
  system.Add(700, 1, 700, false, false, "tmux: server");
  system.Add(701, 700, 701, true, true, "bash");
  system.Add(710, 1, 710, false, false, "screen");
  system.Add(711, 710, 711, true, true, "bash");
  system.Add(720, 1, 720, false, false, "tmuxinator");  // no multiplexer of its own
  system.Add(721, 720, 721, true, true, "bash");
  EXPECT_EQ(login::ShellVerdict(system, 701), Verdict::kDetached);
  EXPECT_EQ(login::ShellVerdict(system, 711), Verdict::kDetached);
  EXPECT_EQ(login::ShellVerdict(system, 721), Verdict::kCheck);
}

// Without logind, a login shell in a graphical session's terminal window
// (xterm -ls, a desktop's terminal set to start login shells) is no login:
// the autostart entry counts the session.
TEST(LoginSession, WithoutLogindATerminalWindowsLoginShellIsTheGraphicalSessions) {
  struct Case {
    const char* what;
    const char* parent;  // the kernel's name of the shell's parent
    const char *display, *type;
    Verdict verdict;
  };
  const Case cases[] = {
      {"xterm -ls", "xterm", "", "", Verdict::kGraphical},
      {"GNOME's terminal", "gnome-terminal-", ":0", "x11", Verdict::kGraphical},
      {"Debian's x-terminal-emulator", "x-terminal-emul", "", "", Verdict::kGraphical},
      {"a display and a graphical session type", "login", ":0", "x11", Verdict::kGraphical},
      {"Wayland", "login", "", "wayland", Verdict::kCheck},  // no display of any kind
      {"ssh -X: a display, a terminal session", "sshd", "localhost:10.0", "tty", Verdict::kCheck},
      {"a console login", "login", "", "", Verdict::kCheck},
      {"a program only named like one", "xterm.sh", ":0", "", Verdict::kCheck},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableSystem system;
    system.Add(1, 0, 1, false, false);
    system.Add(100, 1, 100, true, false, c.parent);
    system.Add(101, 100, 101, true, true, "bash");  // leads its terminal's session
    if (*c.display) system.variables["DISPLAY"] = c.display;
    if (*c.type) system.variables["XDG_SESSION_TYPE"] = c.type;
    EXPECT_EQ(login::ShellVerdict(system, 101), c.verdict);
  }
  TableSystem wayland;
  wayland.Add(1, 0, 1, false, false);
  wayland.Add(101, 1, 101, true, true, "bash");
  wayland.variables = {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}};
  EXPECT_EQ(login::ShellVerdict(wayland, 101), Verdict::kGraphical);
}

TEST(LoginSession, WithLogindTheSessionIsClaimedOnceBelowItsLeader) {
  TableSystem system;
  system.session = "7";
  system.fields["7/TYPE"] = "tty";
  system.fields["7/LEADER"] = "201";
  system.Add(1, 0, 1, false, false);
  system.Add(200, 1, 200, false, false);    // sshd
  system.Add(201, 200, 201, false, false);  // sshd: user [priv], the session's leader
  system.Add(202, 201, 201, false, false);
  system.Add(203, 202, 203, true, true);  // -bash: the SSH login
  system.Add(300, 1, 300, false, false);  // the tmux server, left to init
  system.Add(301, 300, 301, true, true);  // -bash in a tmux pane
  EXPECT_EQ(login::ShellVerdict(system, 301), Verdict::kDetached);
  EXPECT_EQ(login::ShellVerdict(system, 203), Verdict::kCheck);
  EXPECT_EQ(login::ShellVerdict(system, 203), Verdict::kAlreadyChecked);

  // A session logind knows of, without its record: the claim alone.
  system.session = "8";
  system.Add(400, 1, 400, true, true);
  EXPECT_EQ(login::ShellVerdict(system, 400), Verdict::kCheck);
  EXPECT_EQ(login::ShellVerdict(system, 400), Verdict::kAlreadyChecked);

  // su - from a desktop's terminal, whose processes are in no session:
  // pam_systemd opens one for su, which is no login.
  system.session = "10";
  system.fields["10/SERVICE"] = "su-l";
  system.fields["10/TYPE"] = "tty";
  system.fields["10/LEADER"] = "500";
  system.Add(500, 1, 450, true, false);   // su -
  system.Add(501, 500, 450, true, true);  // -bash
  EXPECT_EQ(login::ShellVerdict(system, 501), Verdict::kNested);
  system.fields["10/SERVICE"] = "sshd";
  EXPECT_EQ(login::ShellVerdict(system, 501), Verdict::kCheck);

  // A display manager's session, even on a terminal.
  system.session = "9";
  for (const char* type : {"x11", "wayland", "mir"}) {
    system.fields["9/TYPE"] = type;
    EXPECT_EQ(login::ShellVerdict(system, 400), Verdict::kGraphical) << type;
  }
  EXPECT_EQ(system.claims.count("9"), 0U);
}

}  // namespace

#include <fcntl.h>
#include <unistd.h>

#include "login/system_linux.h"

namespace {

// The real reading of /proc, on this test's own process and its parent.
TEST(LoginSession, ReadsTheKernelsViewOfAProcess) {
  login::LinuxSystem system;
  const auto self = system.Read(getpid());
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(self->pid, getpid());
  EXPECT_EQ(self->parent, getppid());
  EXPECT_EQ(self->session, getsid(0));
  // A controlling terminal is one /dev/tty opens.
  const int tty = open("/dev/tty", O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(self->terminal, tty >= 0);
  if (tty >= 0) close(tty);
  EXPECT_FALSE(self->loginShell);
  EXPECT_FALSE(system.Read(0).has_value());
}

}  // namespace

namespace {

// A mount table as the kernel writes it, with a space in one point.
const char kMountinfo[] =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 0:25 / /run rw,nosuid - tmpfs tmpfs rw\n"
    "41 30 0:40 / /run/user/1000/gvfs rw,nosuid,nodev shared:9 - fuse.gvfsd-fuse gvfsd-fuse "
    "rw,user_id=1000\n"
    "52 22 0:41 / /mnt/smb\\040share rw - fuse.smbnetfs smbnetfs rw\n"
    "53 22 0:42 / /mnt/nfs rw - nfs4 srv:/export rw\n"
    "54 53 0:43 / /mnt/nfs/inner rw - fuse.smbnetfs smbnetfs rw\n";

TEST(LoginMounts, FindTheMountThatHoldsAPath) {
  const struct {
    const char *path, *type, *client;
  } cases[] = {
      {"/run/user/1000/gvfs/smb-share:server=s,share=l/corvane.log", "fuse.gvfsd-fuse", "gvfs"},
      {"/run/user/1000/gvfsother/x.log", "tmpfs", ""},  // a prefix of the name is not the folder
      {"/mnt/smb share/usrlogs/corvane.log", "fuse.smbnetfs", "smbnetfs"},
      {"/mnt/smb/x.log", "ext4", ""},
      {"/mnt/nfs/usrlogs/corvane.log", "nfs4", ""},
      {"/mnt/nfs/inner/x.log", "fuse.smbnetfs", "smbnetfs"},  // the deeper mount
      {"/srv/x.log", "ext4", ""},
  };
  for (const auto& c : cases) {
    const std::string type = platform::MountTypeOf(kMountinfo, c.path);
    EXPECT_EQ(type, c.type) << c.path;
    EXPECT_EQ(login::LocalLockClient(type), c.client) << c.path;
  }
  EXPECT_EQ(platform::MountTypeOf("garbage\n\n", "/x"), "");
}

// --check's word on the log's mount: a file on a client whose locks stay
// local, a folder on smbnetfs; nothing for the rest.
TEST(LoginMounts, CheckWarnsOfWhatTheMountCosts) {
  const struct {
    const char *path, *says;
  } cases[] = {
      {"/run/user/1000/gvfs/smb-share:server=s,share=l/corvane.log",
       "do not reach the file server"},
      {"/mnt/smb share/corvane.log", "do not reach the file server"},
      {"/mnt/smb share/usrlogs/", "made ahead on the server"},
      {"/run/user/1000/gvfs/smb-share:server=s,share=l/usrlogs/", ""},
      {"/mnt/nfs/usrlogs/", ""},
      {"/srv/corvane.log", ""},
      {"relative/x.log", ""},
  };
  for (const auto& c : cases) {
    const std::string warning = login::LogMountWarning(kMountinfo, c.path);
    if (*c.says == '\0') {
      EXPECT_EQ(warning, "") << c.path;
    } else {
      EXPECT_NE(warning.find(c.says), std::string::npos) << c.path << ": " << warning;
    }
  }
}

}  // namespace

namespace {

TEST(LoginSettings, ModeThreeWithoutALogPathNamesTheSiteFileNotThePackages) {
  login::Settings settings;
  std::vector<login::Error> errors;
  login::ReadSettings("MODE=off\nTHRESHOLD=10\nLOGPATH=\n", "/usr/share/corvane/corvane.conf",
                      settings, errors);
  login::ReadSettings("# site\nMODE=3\n", "/etc/corvane/corvane.conf", settings, errors);
  login::CheckSettings(settings, errors, "/usr/share/corvane/corvane.conf");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].origin.file, "/etc/corvane/corvane.conf");
  EXPECT_EQ(errors[0].origin.line, 2);
  EXPECT_NE(errors[0].message.find("no site file sets one"), std::string::npos);
}

// Only a regular file of a bounded size is read, and nothing waits: a FIFO
// with no writer, a device, a folder and a file past the limit are refused
// at once with their own errors.
TEST(LoginFiles, OnlyBoundedRegularFilesAreRead) {
  char pattern[] = "/tmp/corvane-login-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern, fifo = dir + "/fifo.conf", big = dir + "/big.conf",
                    good = dir + "/good.conf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  {
    const int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 65 * 1024), 0);
    close(fd);
    const int g = open(good.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(g, "MODE=3\n", 7), 7);
    close(g);
  }
  std::string text;
  EXPECT_EQ(login::ReadRegularFile(fifo, 64 * 1024, text), EINVAL);
  EXPECT_EQ(login::ReadRegularFile("/dev/zero", 64 * 1024, text), EINVAL);
  EXPECT_EQ(login::ReadRegularFile(dir, 64 * 1024, text), EINVAL);
  EXPECT_EQ(login::ReadRegularFile(big, 64 * 1024, text), EFBIG);
  EXPECT_EQ(login::ReadRegularFile(dir + "/none.conf", 64 * 1024, text), ENOENT);
  EXPECT_EQ(login::ReadRegularFile(good, 64 * 1024, text), 0);
  EXPECT_EQ(text, "MODE=3\n");
  for (const std::string& f : {fifo, big, good}) unlink(f.c_str());
  rmdir(dir.c_str());
}

}  // namespace
