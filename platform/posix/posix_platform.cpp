// Linux presents itself to the logic as a Windows workstation would: the
// Windows directory is C:\, drive C: is the file system that holds /, every
// other drive letter is absent, and the ANSI code page is the locale's
// character set.
#include "platform/posix/posix_platform.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <vector>

#include "base/utf8.h"
#include "platform/gtk/corvane_gtk.h"
#include "platform/platform.h"

namespace platform {

namespace {

// argv[1..] as the process was given them.
int g_argumentCount = 0;
char** g_arguments = nullptr;
char* g_programName = nullptr;

// The locale categories the program uses are loaded from the environment
// when first needed (a check that finds enough space needs none of them).
bool g_localeFromEnvironment = false;

// The program named by HandOverTo, when this one is the statically linked
// check; empty in the full program.
std::string g_fullProgram;

// The statically linked check does nothing that needs glibc to load code at
// run time (NSS modules for the user database, gconv modules for character
// sets other than UTF-8, the GTK module): nothing of it is safe in a static
// program. Where the run comes to such a step, nothing has been shown or
// written yet; the full program takes over with the same arguments and
// environment and does the whole run itself.
void HandOver() {
  if (g_fullProgram.empty()) return;
  const std::string dir = OwnDirectory();
  if (dir.empty()) throw Failure("no own folder");
  for (const char* relative : {"/", "/../libexec/corvane/"}) {
    std::string path = dir + relative + g_fullProgram;
    // argv[0] stays the name it was started by: the windows' class is
    // "corvane" whichever of the two programs shows them.
    std::vector<char*> argv{g_programName != nullptr ? g_programName : path.data()};
    argv.insert(argv.end(), g_arguments, g_arguments + g_argumentCount);
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());  // returns only when it cannot run that program
  }
  throw Failure("the full program is missing");
}

void UseLocale(int category) {
  static unsigned loaded = 0;
  const unsigned bit = 1u << category;
  if (!g_localeFromEnvironment || (loaded & bit) != 0) return;
  loaded |= bit;
  setlocale(category, "");
  if (category == LC_CTYPE) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr ||
        (std::strcmp(codeset, "UTF-8") != 0 && std::strcmp(codeset, "ANSI_X3.4-1968") != 0)) {
      HandOver();
    }
  }
}

// Decodes one character of the locale's character set from at most
// `available` bytes; a byte that begins no valid character stands for
// itself (platform::kEscapedByte). Returns the bytes used (at least 1).
std::size_t DecodeOne(const char* p, std::size_t available, wchar_t& c) {
  const auto byte = static_cast<unsigned char>(*p);
  if (byte < 0x80) {  // every character set glibc runs a locale in is a superset of ASCII
    c = wchar_t(byte);
    return 1;
  }
  UseLocale(LC_CTYPE);
  std::mbstate_t state{};
  const std::size_t n = std::mbrtowc(&c, p, available, &state);
  if (n == std::size_t(-1) || n == std::size_t(-2) || IsEscapedByte(c) ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    c = wchar_t(kEscapedByte + byte);
    return 1;
  }
  return n;
}

// ---- text ---------------------------------------------------------------

// GTK speaks UTF-8 whatever the locale's character set is.
std::string ToUtf8(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    const auto u = static_cast<char32_t>(c);
    base::AppendUtf8(out, (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) ? U'\uFFFD' : u);
  }
  return out;
}

// ---- the GTK module -------------------------------------------------------

struct GtkModule {
  corvane_gtk_message_box_fn messageBox = nullptr;
  corvane_gtk_show_form_fn showForm = nullptr;
};

}  // namespace

std::string OwnDirectory() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return {};
  *slash = '\0';
  return path;
}

namespace {

// Loaded from beside the program (the build tree) or from its installed
// folder (CORVANE_MODULE_DIR, under the same prefix as bin/ and
// libexec/corvane/); never through a search path or the current directory.
const GtkModule* LoadGtkModule() {
  static GtkModule module;
  static bool tried = false;
  if (tried) return module.showForm != nullptr ? &module : nullptr;
  tried = true;
  const std::string dir = OwnDirectory();
  if (dir.empty()) return nullptr;
  for (const char* relative : {"/corvane-gtk.so", "/../" CORVANE_MODULE_DIR "/corvane-gtk.so",
                               "/../../" CORVANE_MODULE_DIR "/corvane-gtk.so"}) {
    void* handle = dlopen((dir + relative).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) continue;
    module.messageBox =
        reinterpret_cast<corvane_gtk_message_box_fn>(dlsym(handle, "corvane_gtk_message_box"));
    module.showForm =
        reinterpret_cast<corvane_gtk_show_form_fn>(dlsym(handle, "corvane_gtk_show_form"));
    if (module.messageBox != nullptr && module.showForm != nullptr) return &module;
    module = {};
    dlclose(handle);
  }
  return nullptr;
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// ---- the notice on a terminal --------------------------------------------

// Writes all the bytes to the terminal, resuming after a short write or a
// signal. False when the terminal takes no more.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The terminal form is for a process that may read the terminal: standard
// input and standard error are terminals and the process is in the
// terminal's foreground (a job started with & would be stopped by SIGTTIN).
bool TerminalUsable() {
  if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) return false;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground != -1 && foreground == getpgrp();
}

void NoteSignal(int) {}

// Waits until the user closes the notice: Enter, the end of input, Ctrl+C,
// Ctrl+\ or the terminal hanging up. The signals are blocked except while
// waiting, so one that arrives at any moment ends the wait.
void WaitForClose() {
  const int kSignals[] = {SIGINT, SIGQUIT, SIGHUP};
  sigset_t blocked, waiting;
  sigemptyset(&blocked);
  for (int sig : kSignals) sigaddset(&blocked, sig);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  struct sigaction note {}, saved[3];
  note.sa_handler = NoteSignal;
  sigemptyset(&note.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &note, &saved[i]);
  waiting = previous;
  for (int sig : kSignals) sigdelset(&waiting, sig);

  for (;;) {
    struct pollfd in {STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&in, 1, nullptr, &waiting);
    if (ready < 0) break;  // a signal, or poll failed: either way the box is closed
    char c = 0;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
  }

  // A signal still pending is taken here, and ignored: it closed the box.
  const struct timespec now {0, 0};
  while (sigtimedwait(&blocked, nullptr, &now) > 0) {
  }
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &saved[i], nullptr);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// The notice's line breaks are CRs (or CR LFs); a terminal and GTK break at LF.
std::wstring LineFeeds(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') {
      out += L'\n';
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void TerminalMessageBox(const std::wstring& text, const std::wstring& caption) {
  const std::wstring shown = caption + L"\n\n" + LineFeeds(text) + L"\n\n[ OK ] (press Enter) ";
  if (!WriteAll(STDERR_FILENO, ToAnsi(shown))) throw Failure("the terminal takes no output");
  WaitForClose();
  WriteAll(STDERR_FILENO, "\n");  // a terminal that has hung up does not matter now
}

// ---- the form -------------------------------------------------------------

struct FormContext {
  FormEvents* events;
  bool failed = false;
};

// Runs one form event; a failure inside it closes the form, and the
// failure is reported once the window is gone.
template <typename Event>
int Deliver(void* context, Event event) {
  auto* ctx = static_cast<FormContext*>(context);
  try {
    if (event(*ctx->events)) return 1;
  } catch (...) {
    ctx->failed = true;
    return 1;
  }
  return 0;
}

int DeliverKey(void* context, int keyAscii) {
  return Deliver(context, [=](FormEvents& e) { return e.KeyPressed(keyAscii); });
}

int DeliverMouse(void* context, int down, int x, int y) {
  return Deliver(context, [=](FormEvents& e) { return down ? e.MouseDown(x, y) : e.MouseUp(x, y); });
}

int DeliverClick(void* context, int index) {
  return Deliver(context, [=](FormEvents& e) { return e.ControlClicked(index); });
}

// ---- the log file -----------------------------------------------------------

// C:\dir\file is /dir/file; any other drive letter, or a path that starts with
// a backslash (a UNC share), does not exist here; anything else is a POSIX path.
std::string LogFilePath(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) throw Failure("no such path");
  if (path[0] == L'\\') throw Failure("no such share");
  const bool hasDrive =
      path.size() >= 2 && path[1] == L':' &&
      ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  if (!hasDrive) return ToAnsi(path);
  if (path[0] != L'C' && path[0] != L'c') throw Failure("no such drive");
  std::wstring rest = path.substr(2);
  for (wchar_t& c : rest) {
    if (c == L'\\') c = L'/';
  }
  if (rest.empty() || rest[0] != L'/') rest.insert(rest.begin(), L'/');
  return ToAnsi(rest);
}

}  // namespace

std::wstring FirstSeparator(const char* format, const wchar_t* fallback) {
  const std::wstring f = FromAnsi(format != nullptr ? format : "");
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != L'%') {
      if (!std::iswalnum(f[i]) && f[i] != L' ') return std::wstring(1, f[i]);
      continue;
    }
    ++i;
    while (i < f.size() && std::wcschr(L"EO_-0^#", f[i]) != nullptr) ++i;
    if (i >= f.size()) break;
    switch (f[i]) {
      case L'D':
        return L"/";
      case L'F':
        return L"-";
      case L'T':
      case L'R':
      case L'r':
        return L":";
      default:
        break;
    }
  }
  return fallback;
}

void SetArguments(int argc, char** argv) {
  g_programName = argc > 0 ? argv[0] : nullptr;
  g_argumentCount = argc > 1 ? argc - 1 : 0;
  g_arguments = argc > 1 ? argv + 1 : nullptr;
}

void Start(int argc, char** argv) {
  g_localeFromEnvironment = true;
  SetArguments(argc, argv);
}

void HandOverTo(const char* fullProgram) {
  g_fullProgram = fullProgram;
}

// The items of argv joined by single spaces; the cursor is an item and a
// byte offset in it. Each character is decoded as it is read.
bool NextArgumentChar(ArgumentCursor& cursor, wchar_t& c) {
  if (cursor.item >= std::size_t(g_argumentCount)) return false;
  const char* item = g_arguments[cursor.item];
  if (item[cursor.offset] == '\0') {
    if (cursor.item + 1 >= std::size_t(g_argumentCount)) return false;
    ++cursor.item;
    cursor.offset = 0;
    c = L' ';
    return true;
  }
  // The item ends with a NUL, which no multibyte character contains: reading
  // up to MB_LEN_MAX bytes never goes past it.
  cursor.offset += DecodeOne(item + cursor.offset, MB_LEN_MAX, c);
  return true;
}

UINT GetWindowsDirectoryA(char* lpBuffer, UINT uSize) {
  static const char kDirectory[] = "C:\\";
  if (uSize < sizeof kDirectory) return sizeof kDirectory;
  std::memcpy(lpBuffer, kDirectory, sizeof kDirectory);
  return sizeof kDirectory - 1;
}

BOOL GetDiskFreeSpaceA(const char* lpRootPathName, DWORD* lpSectorsPerCluster,
                       DWORD* lpBytesPerSector, DWORD* lpNumberOfFreeClusters,
                       DWORD* lpTotalNumberOfClusters) {
  if (lpRootPathName == nullptr ||
      (std::strcmp(lpRootPathName, "C:\\") != 0 && std::strcmp(lpRootPathName, "c:\\") != 0)) {
    return 0;
  }
  struct statvfs fs {};
  if (statvfs("/", &fs) != 0) return 0;
  return DriveGeometry(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize, fs.f_blocks, fs.f_bavail,
                       lpSectorsPerCluster, lpBytesPerSector, lpNumberOfFreeClusters,
                       lpTotalNumberOfClusters);
}

BOOL DriveGeometry(unsigned long long blockSize, unsigned long long blocks,
                   unsigned long long available, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                   DWORD* freeClusters, DWORD* totalClusters) {
  constexpr unsigned long long kSector = 512;
  unsigned long long sectors = blockSize / kSector;
  if (sectors == 0 || blockSize % kSector != 0) {
    // Blocks that are no whole number of sectors: count in sectors instead.
    blocks = static_cast<unsigned long long>(double(blocks) * double(blockSize) / kSector);
    available = static_cast<unsigned long long>(double(available) * double(blockSize) / kSector);
    sectors = 1;
  }
  // Larger clusters where a count would not fit in 32 bits.
  while (blocks > 0xFFFFFFFFull || available > 0xFFFFFFFFull || sectors > 0xFFFFFFFFull) {
    if (sectors > 0x7FFFFFFFull) return 0;
    sectors *= 2;
    blocks /= 2;
    available /= 2;
  }
  *sectorsPerCluster = DWORD(sectors);
  *bytesPerSector = DWORD(kSector);
  *freeClusters = DWORD(available);
  *totalClusters = DWORD(blocks);
  return 1;
}

BOOL GetUserNameA(char* lpBuffer, DWORD* pcbBuffer) {
  HandOver();  // the user database may be more than a file
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string scratch(size > 0 ? std::size_t(size) : 16384, '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  int rc;
  while ((rc = getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found)) == ERANGE &&
         scratch.size() < (1u << 20)) {
    scratch.resize(scratch.size() * 2);
  }
  if (rc != 0 || found == nullptr || entry.pw_name == nullptr) return 0;
  const std::size_t length = std::strlen(entry.pw_name);
  if (length + 1 > *pcbBuffer) {
    *pcbBuffer = DWORD(length + 1);
    return 0;
  }
  std::memcpy(lpBuffer, entry.pw_name, length + 1);
  *pcbBuffer = DWORD(length + 1);
  return 1;
}

BOOL GetComputerNameA(char* lpBuffer, DWORD* nSize) {
  char host[HOST_NAME_MAX + 1] = {};  // the longest name and its NUL
  if (gethostname(host, sizeof host) != 0) return 0;
  const std::size_t length = std::strcspn(host, ".");
  if (length == 0) return 0;
  if (length + 1 > *nSize) {
    *nSize = DWORD(length + 1);
    return 0;
  }
  std::memcpy(lpBuffer, host, length);
  lpBuffer[length] = '\0';
  *nSize = DWORD(length);
  return 1;
}

std::wstring EnvironmentVariable(const std::wstring& name) {
  const char* value = std::getenv(ToAnsi(name).c_str());
  return value != nullptr ? FromAnsi(value) : std::wstring();
}

std::wstring FromAnsi(const std::string& bytes) {
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;
  if (ascii) return std::wstring(bytes.begin(), bytes.end());
  std::wstring out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    wchar_t c = 0;
    at += DecodeOne(bytes.data() + at, bytes.size() - at, c);
    out.push_back(c);
  }
  return out;
}

std::string ToAnsi(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  char buffer[MB_LEN_MAX];
  for (wchar_t c : text) {
    if (c >= 0 && c < 0x80) {
      out.push_back(char(c));
    } else if (IsEscapedByte(c)) {
      out.push_back(char(c - kEscapedByte));
    } else {
      UseLocale(LC_CTYPE);
      std::mbstate_t state{};
      const std::size_t n = std::wcrtomb(buffer, c, &state);
      if (n == std::size_t(-1)) throw Failure("not representable in this code page");
      out.append(buffer, n);
    }
  }
  return out;
}

Instant Clock() {
  return static_cast<Instant>(time(nullptr));
}

LocalTime ToLocalTime(Instant moment) {
  const auto seconds = static_cast<time_t>(moment);
  struct tm t {};
  if (localtime_r(&seconds, &t) == nullptr) throw Failure("no local time");
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

NumberSeparators UserNumberSeparators() {
  UseLocale(LC_CTYPE);
  UseLocale(LC_NUMERIC);
  NumberSeparators s;
  const struct lconv* numeric = localeconv();
  s.decimal = FromAnsi(numeric->decimal_point != nullptr ? numeric->decimal_point : ".");
  if (s.decimal.empty()) s.decimal = L".";
  s.grouping = FromAnsi(numeric->thousands_sep != nullptr ? numeric->thousands_sep : "");
  return s;
}

DateTimeSeparators UserDateTimeSeparators() {
  UseLocale(LC_CTYPE);
  UseLocale(LC_TIME);
  return {FirstSeparator(nl_langinfo(D_FMT), L"/"), FirstSeparator(nl_langinfo(T_FMT), L":")};
}

bool ParsePlainNumber(const std::string& plain, double& value) {
  if (plain.empty() || plain.find_first_not_of("0123456789.-e") != std::string::npos) return false;
  // The C locale's reading, whatever LC_NUMERIC says; overflow gives an
  // infinity and underflow 0 or a subnormal, as wanted.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  if (c == locale_t(nullptr)) return false;
  char* end = nullptr;
  const double parsed = strtod_l(plain.c_str(), &end, c);
  if (end != plain.c_str() + plain.size()) return false;
  value = parsed;
  return true;
}

std::wstring UpperCase(const std::wstring& text) {
  UseLocale(LC_CTYPE);
  std::wstring out = text;
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return out;
}

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) {
  HandOver();
  if (DisplayNamed()) {
    if (const GtkModule* gtk = LoadGtkModule()) {
      const int rc =
          gtk->messageBox(ToUtf8(LineFeeds(text)).c_str(), ToUtf8(caption).c_str(), style);
      if (rc == CORVANE_GTK_SHOWN) return;
      if (rc != CORVANE_GTK_NO_DISPLAY) throw Failure("message box failed");
    }
  }
  if (TerminalUsable()) {
    TerminalMessageBox(text, caption);
    return;
  }
  throw Failure("nowhere to show a message box");
}

void ShowFormModal(const ShownForm& form, FormEvents& events) {
  HandOver();
  if (!DisplayNamed()) throw Failure("no display");
  const GtkModule* gtk = LoadGtkModule();
  if (gtk == nullptr) throw Failure("no window module");

  // The form as plain C data; its texts live in this deque (which never moves
  // what it holds) while the form is shown.
  std::deque<std::string> texts;
  auto keep = [&texts](std::string s) { return texts.emplace_back(std::move(s)).c_str(); };
  std::vector<corvane_control> controls;
  for (const ShownControl& c : form.controls) {
    corvane_control cc{};
    cc.name = c.name.c_str();
    cc.kind = c.kind == ControlKind::Frame     ? CORVANE_FRAME
              : c.kind == ControlKind::Picture ? CORVANE_PICTURE
              : c.kind == ControlKind::Label   ? CORVANE_LABEL
                                               : CORVANE_BUTTON;
    cc.left = c.left;
    cc.top = c.top;
    cc.width = c.width;
    cc.height = c.height;
    cc.caption = keep(ToUtf8(c.caption));
    cc.picture = c.picture.empty() ? nullptr : c.picture.c_str();
    cc.font_name = keep(ToUtf8(c.font.name));
    cc.font_size = c.font.size;
    cc.bold = c.font.bold;
    cc.centred = c.centred;
    cc.back_color = c.backColor;
    cc.fore_color = c.foreColor;
    cc.word_wrap = c.wordWrap;
    cc.graphical = c.graphicalStyle;
    cc.tab_stop = c.tabStop;
    controls.push_back(cc);
  }
  FormContext context{&events};
  corvane_form cf{};
  cf.client_width = form.clientWidth;
  cf.client_height = form.clientHeight;
  cf.centred = form.centred;
  cf.show_in_taskbar = form.showInTaskbar;
  cf.title_bar = form.titleBar;
  cf.key_preview = form.keyPreview;
  cf.back_color = form.backColor;
  cf.icon = form.icon.empty() ? nullptr : form.icon.c_str();
  cf.title = keep(ToUtf8(form.title));
  cf.control_count = int(controls.size());
  cf.controls = controls.data();
  cf.key_press = DeliverKey;
  cf.mouse_button = DeliverMouse;
  cf.click = DeliverClick;
  cf.context = &context;

  const int rc = gtk->showForm(&cf);
  if (rc != CORVANE_GTK_SHOWN || context.failed) throw Failure("form failed");
}

void AppendRecord(const std::wstring& path, const std::wstring& record) {
  const std::string file = LogFilePath(path);
  const std::string line = ToAnsi(record) + "\r\n";
  // O_NONBLOCK: opening a FIFO or a device must not wait for a peer. What
  // was opened is checked on the descriptor itself, before anything is
  // written, so no rename in between can slip something else in.
  const int fd = open(file.c_str(),
                      O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) throw Failure("cannot open the log file");
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw Failure("the log is not a regular file");
  }
  // One write of the whole line. A write cut short (the disk is full) is
  // not resumed: the rest would land after a record another workstation
  // appended meanwhile. Nor is the part written taken back: nothing can
  // tell that no other record has come after it.
  ssize_t n;
  do {
    n = write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  const bool whole = n == ssize_t(line.size());
  if (close(fd) != 0 || !whole) throw Failure("cannot write the log file");
}

}  // namespace platform
