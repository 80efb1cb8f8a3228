// The one seam between the program's logic and the system it runs on.
//
// The logic in run/ and about/ calls only what is declared here. Each platform
// (platform/posix, platform/win32) implements it; the unit tests link a
// scriptable fake instead. The four system calls keep their Win32 shapes:
// ANSI buffers, sizes and 32-bit counts.
//
// Every operation that can fail and has no neutral result of its own throws
// platform::Failure; the caller's failure policy decides what follows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace platform {

using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;

// What is thrown names the failure with a fixed text; nothing is ever shown.
// (Not std::runtime_error: its string would bring in parts of the C++
// runtime that import functions older Windows lacks.)
struct Failure : std::exception {
  explicit Failure(const char* what) noexcept : message(what) {}
  const char* what() const noexcept override { return message; }
  const char* message;
};

// Where the platform can tell them (Linux), bytes that the code page cannot
// decode are kept as the characters kEscapedByte + byte (U+DC80 to U+DCFF,
// lone surrogates that no decoding yields otherwise), and ToAnsi turns them
// back into the same bytes: a path reaches the file system as it was given.
// (Windows converts with flags 0, which every code page takes: such a byte
// comes back as the code page's default character.)
constexpr wchar_t kEscapedByte = 0xDC00;
constexpr bool IsEscapedByte(wchar_t c) {
  return c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF;
}

// A place in the argument text; what the two numbers mean is the platform's.
struct ArgumentCursor {
  std::size_t item = 0;
  std::size_t offset = 0;
};

// The argument text of the process (the command line less the program's own
// name), decoded as far as it is read: sets c to the character at the cursor,
// moves the cursor past it and returns true; false at the end of the text.
bool NextArgumentChar(ArgumentCursor& cursor, wchar_t& c);

// "kernel32": writes the Windows directory and a NUL into the buffer.
UINT GetWindowsDirectoryA(char* lpBuffer, UINT uSize);

// "kernel32": the geometry of the volume whose root is given. The counts are
// left as they are when the volume does not exist.
BOOL GetDiskFreeSpaceA(const char* lpRootPathName, DWORD* lpSectorsPerCluster,
                       DWORD* lpBytesPerSector, DWORD* lpNumberOfFreeClusters,
                       DWORD* lpTotalNumberOfClusters);

// "kernel32", from Windows 95 OSR2 and NT 4 on: the bytes of the volume that
// the caller may still use, its bytes in all and its free bytes, exact (the
// cluster counts of GetDiskFreeSpaceA stop at 2 GB on Windows 95, 98 and ME).
// Returns 0, leaving them as they are, where the system lacks the call or
// the volume does not exist.
BOOL GetDiskFreeSpaceExA(const char* lpDirectoryName, std::uint64_t* lpFreeBytesAvailableToCaller,
                         std::uint64_t* lpTotalNumberOfBytes,
                         std::uint64_t* lpTotalNumberOfFreeBytes);

// "advapi32.dll": the logged-on user's name and a NUL; *pcbBuffer becomes the
// number of characters written including the NUL. Returns 0 on failure.
BOOL GetUserNameA(char* lpBuffer, DWORD* pcbBuffer);

// "kernel32": the computer's name and a NUL.
BOOL GetComputerNameA(char* lpBuffer, DWORD* nSize);

// An environment variable of the process; empty when it is not set.
std::wstring EnvironmentVariable(const std::wstring& name);

// Conversions between the program's text and the system's ANSI code page.
// Neither ends a run for a character the other side lacks: FromAnsi keeps
// undecodable bytes (see kEscapedByte); ToAnsi writes the code page's default
// character on Windows and throws on Linux (where decoded text always goes
// back). Appending checks a path's round trip itself.
std::wstring FromAnsi(const std::string& bytes);
std::string ToAnsi(const std::wstring& text);

// A moment, as seconds since 1970-01-01 00:00 UTC. Reading the clock is
// cheap; turning a moment into the local date and time (which loads the time
// zone) is done only where a record needs it.
using Instant = std::int64_t;
Instant Clock();

struct LocalTime {
  int year;
  int month;   // 1 to 12
  int day;     // 1 to 31
  int hour;    // 0 to 23
  int minute;  // 0 to 59
  int second;  // 0 to 59
};
LocalTime ToLocalTime(Instant moment);

// The user's regional separators for numbers. Grouping may be empty (no
// grouping).
struct NumberSeparators {
  std::wstring decimal;
  std::wstring grouping;
};
NumberSeparators UserNumberSeparators();

// The user's regional separators for dates and times, as the system gives
// them (they may be empty).
struct DateTimeSeparators {
  std::wstring date;
  std::wstring time;
};
DateTimeSeparators UserDateTimeSeparators();

// Reads text in the plain form [-]digits[.digits][e[-]digits], whatever the
// user's locale, into the nearest double. A value too large for a double
// gives an infinity, one too small 0. False when the text is not in that form.
bool ParsePlainNumber(const std::string& plain, double& value);

// Upper-casing by the system's rules.
std::wstring UpperCase(const std::wstring& text);

// Message box styles the program uses.
constexpr UINT kOkOnly = 0x00;    // the OK button alone
constexpr UINT kIconStop = 0x10;  // the stop icon

// A modal message box; returns once the user has closed it. Throws when it
// cannot be shown.
void ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style);

// Whether a log path names a folder rather than a file: it ends with one of
// the system's path separators ("\\" or "/" on Windows; "/" on Linux, and
// "\\" in a path on drive C:).
bool EndsWithPathSeparator(const std::wstring& path);

// Whether the system's paths ignore the case of letters (Windows': "JOURNAL:"
// and "journal:" are one name there).
bool PathsIgnoreCase() noexcept;

// ---- the log file ------------------------------------------------------------
//
// How a record is appended (the lock, how long it is waited for, where the
// record goes) is the logic's; these are the primitives it is built from, in
// Win32's shapes: a handle, a lock that does not wait, a seek to the end, one
// write, and the time it all may take. None of them throws, allocates or
// takes a lock of the C runtime's: on Linux they run in a child process
// forked from a program that may have threads (see RunWithDeadline).

// A log file as this system opens it, worked out before any I/O of the
// append: its name; whether a call there may wait without end (a network's
// or a FUSE file system: the append then runs under the deadline; a local
// disk's is run as it is); whether the system opens it plainly first (a
// client whose appending opens fail).
struct LogName {
  std::string name;
  bool mayHang = true;
  bool plainOpen = false;
};
// Throws when the path names nothing that can be opened here (another drive
// letter or a share on Linux; a character the code page lacks on Windows).
LogName LogFileSystemName(const std::wstring& path);

// An open log file.
struct LogFile {
  std::intptr_t handle = -1;
  // Each write goes where the file's end is as the system has it, without a
  // seek (Windows' append-data-only handle, which cannot lock either).
  bool appendsItself = false;
};

// Opens a regular file for writing, creating it when it does not exist; a
// file it creates for `everyUser` can be appended to by every user of this
// computer (a computer's own log in a shared folder). Never follows a link
// at the last step, never waits for a device or a FIFO, and opens nothing
// that is no regular file. False when it cannot.
bool OpenLogFile(const LogName& name, bool everyUser, LogFile& file) noexcept;

enum class LockAnswer {
  Held,         // the byte's lock is ours
  Busy,         // another process holds it
  Unavailable,  // the file system keeps no locks, or would not say
};
// Asks once, without waiting, for an exclusive lock of the one byte at
// `offset` (which bytes mean what is the logic's), and lets it go. A file
// server enforces such a lock between its clients.
LockAnswer TryLockLog(LogFile& file, DWORD offset) noexcept;
void UnlockLog(LogFile& file, DWORD offset) noexcept;
// Whether another process holds a lock of the byte at `offset` now, leaving
// none behind (where the system can only tell by taking it, it is let go at
// once). False where it cannot be told.
bool LogByteTaken(LogFile& file, DWORD offset) noexcept;

// Moves to the end of the file as its server reports it now (not a size the
// client cached) and gives that end. False when it cannot be told.
bool SeekLogEnd(LogFile& file, std::uint64_t& end) noexcept;

// One write of the bytes at the current place (at the end, for a handle
// that appends itself); false unless all of them were written. A write cut
// short is not resumed.
bool WriteLog(LogFile& file, const char* data, DWORD size) noexcept;

// Closes the file; false when closing reported a failure (a network file
// system tells of a lost write there).
bool CloseLog(LogFile& file) noexcept;

// Milliseconds on a clock that only goes forward (it wraps after 49 days, as
// GetTickCount does), and a pause of that many milliseconds.
DWORD TickCount() noexcept;
void Pause(DWORD milliseconds) noexcept;

// Runs work(context) so that the caller waits for it at most `milliseconds`,
// even when the file system never answers. Past that time the work is left
// to finish or fail on its own and the caller goes on (Late); the context
// must then stay valid until the process ends. On Linux the work runs in a
// child process (a process with a thread stuck in the kernel cannot end),
// which keeps none of the caller's descriptors; on Windows in a thread.
using Work = bool (*)(void* context) noexcept;
// NotStarted: the system would start no child or thread (a process limit),
// and the work has not run.
enum class WorkResult { Succeeded, Failed, Late, NotStarted };
WorkResult RunWithDeadline(Work work, void* context, DWORD milliseconds) noexcept;

// ---- the system's log -------------------------------------------------------

// One entry for the system's log, as named fields (MESSAGE the text,
// PRIORITY its severity, SYSLOG_IDENTIFIER who sends it): to the journal,
// or where there is none to syslog (facility user, the MESSAGE alone).
// Never waits: false at once when nothing took it. Windows keeps no such
// log: false.
struct LogField {
  const char* name;
  std::string value;
};
bool SendSystemLogEntry(const std::vector<LogField>& fields) noexcept;

// ---- forms ------------------------------------------------------------------

enum class ControlKind { Frame, Picture, Label, CommandButton };

// Colours as forms store them: 0x00BBGGRR, or a system colour when the high
// bit is set (0x80000000 + index), or none (the container shows through).
using OleColor = std::uint32_t;
constexpr OleColor kSystemColorFlag = 0x80000000u;
constexpr OleColor kNoColor = 0xFFFFFFFFu;
// The system colours forms name, by Windows' indexes; a platform without
// them draws each as Windows' default scheme has it.
constexpr OleColor kDesktopColor = kSystemColorFlag | 1;
constexpr OleColor kWindowColor = kSystemColorFlag | 5;
constexpr OleColor kButtonFaceColor = kSystemColorFlag | 15;
constexpr OleColor kButtonShadowColor = kSystemColorFlag | 16;
constexpr OleColor kButtonTextColor = kSystemColorFlag | 18;
constexpr OleColor kButtonHighlightColor = kSystemColorFlag | 20;

struct Font {
  std::wstring name;  // empty: no font of its own
  double size = 0;    // points
  bool bold = false;
};

// A picture's sources, from the smallest: each is drawn for device widths up
// to `widest` pixels (0: any width); the form decides the table.
struct PictureSource {
  std::string resource;
  int widest = 0;
};

// A form as a window shows it, worked out by the form's owner: each control
// placed in twips from the client area's corner, with the font it draws with,
// containers before what they hold (the order they are drawn in).
struct ShownControl {
  std::string name;
  ControlKind kind = ControlKind::Label;
  int left = 0, top = 0, width = 0, height = 0;  // twips
  std::wstring caption;
  std::vector<PictureSource> pictures;  // a picture's sources; empty: none
  Font font;                            // name empty: the system's default font
  bool centred = false;
  OleColor backColor = kNoColor;
  OleColor foreColor = 0;
  bool wordWrap = false;
  bool tabStop = false;
  std::wstring accessibleName, accessibleDescription;  // for a screen reader; empty: none
  bool wholeLine = false;  // a label drawn on one line and whole, past its edge if need be
};

struct ShownForm {
  int clientWidth = 0, clientHeight = 0;  // twips
  bool centred = false;                   // on the screen
  bool fixedDialogBorder = false;
  bool titleBar = false;
  bool showInTaskbar = false;
  OleColor backColor = kNoColor;
  std::string icon;  // resource name, or empty
  std::wstring title;
  std::vector<ShownControl> controls;
};

// The resource a platform draws for a picture shown `pixels` wide (device
// pixels): the first source whose width covers it; empty for no picture.
inline std::string PictureFor(const ShownControl& control, int pixels) {
  for (const PictureSource& source : control.pictures) {
    if (source.widest == 0 || pixels <= source.widest) return source.resource;
  }
  return control.pictures.empty() ? std::string() : control.pictures.back().resource;
}

// What a form says, as text in reading order, for a place that shows no
// window (a terminal): the captions of its labels from the top, and from the
// left within a row, one a line; and the caption of its first button.
struct FormText {
  std::wstring text;
  std::wstring button;
};
inline FormText ReadingText(const ShownForm& form) {
  std::vector<const ShownControl*> labels;
  FormText out;
  for (const ShownControl& c : form.controls) {
    if (c.kind == ControlKind::Label && !c.caption.empty()) labels.push_back(&c);
    if (c.kind == ControlKind::CommandButton && out.button.empty()) out.button = c.caption;
  }
  // Stable: labels at one place keep the form's order.
  std::stable_sort(labels.begin(), labels.end(), [](const ShownControl* a, const ShownControl* b) {
    return a->top < b->top || (a->top == b->top && a->left < b->left);
  });
  for (const ShownControl* label : labels) {
    if (!out.text.empty()) out.text += L'\n';
    out.text += label->caption;
  }
  return out;
}

// The form's input, as a window reports it: mouse positions in twips from
// the client area's corner, a control by its index in ShownForm::controls.
// Each returns true once the form has been unloaded, when the window closes.
// None throws: the form decides what a failing event does (it unloads, and
// the failure comes out of ShowModal once the window is gone).
class FormEvents {
 public:
  virtual bool KeyPressed(int keyAscii) noexcept = 0;  // every key that typed a character
  virtual bool MouseDown(int x, int y) noexcept = 0;   // the left button
  virtual bool MouseUp(int x, int y) noexcept = 0;
  virtual bool ControlClicked(int index) noexcept = 0;  // a button pushed or activated
  virtual bool Closed() noexcept = 0;  // the user closed the window (its close button, Alt+F4)

 protected:
  ~FormEvents() = default;
};

// The width in pixels of the text on one line in the font at the resolution
// (dots per inch), as a window of this platform lays it out; -1 when it
// cannot be measured (no display).
int TextWidth(const Font& font, const std::wstring& text, int dpi);

// Shows the form modally, delivering its events, and returns once the form
// has been unloaded. Throws when the form cannot be shown.
void ShowFormModal(const ShownForm& form, FormEvents& events);

}  // namespace platform
