// The process: its arguments, the locale it loads as needed, its own folder,
// its environment, and the hand-over to the full program.
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix/internal.h"
#include "platform/posix/posix_platform.h"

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

}  // namespace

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

std::wstring EnvironmentVariable(const std::wstring& name) {
  const char* value = std::getenv(ToAnsi(name).c_str());
  return value != nullptr ? FromAnsi(value) : std::wstring();
}

}  // namespace platform
