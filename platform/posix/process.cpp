// The process: its arguments, the locale it loads as needed, its own folder
// and its environment.
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/posix/parts.h"
#include "platform/posix/beyond_seam.h"

namespace platform {

namespace {

// argv[1..] as the process was given them.
int g_argumentCount = 0;
char** g_arguments = nullptr;

// The locale categories the program uses are loaded from the environment
// when first needed (a check that finds enough space needs none of them).
bool g_localeFromEnvironment = false;

}  // namespace

void UseLocale(int category) {
  static unsigned loaded = 0;
  const unsigned bit = 1u << category;
  if (!g_localeFromEnvironment || (loaded & bit) != 0) return;
  loaded |= bit;
  setlocale(category, "");
}

// The file the kernel was asked to run (AT_EXECFN, as execve was given it,
// relative to the folder the program started in), with its links resolved:
// neither needs /proc. The program never changes its folder before this.
std::string OwnDirectory() {
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started == nullptr || *started == '\0') return {};
  char path[PATH_MAX];
  if (realpath(started, path) == nullptr) return {};
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return {};
  *slash = '\0';
  return path;
}

void SetArguments(int argc, char** argv) {
  g_argumentCount = argc > 1 ? argc - 1 : 0;
  g_arguments = argc > 1 ? argv + 1 : nullptr;
}

void Start(int argc, char** argv) {
  g_localeFromEnvironment = true;
  SetArguments(argc, argv);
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

std::wstring EnvironmentVariable(const std::wstring& name) {
  const char* value = std::getenv(ToAnsi(name).c_str());
  return value != nullptr ? FromAnsi(value) : std::wstring();
}

}  // namespace platform
