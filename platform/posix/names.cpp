// The user's and the computer's names.
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/parts.h"

namespace platform {

BOOL GetUserNameA(char* lpBuffer, DWORD* pcbBuffer) {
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

}  // namespace platform
