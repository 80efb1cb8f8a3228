#include "platform/posix/journal.h"

#include <sys/socket.h>
#include <syslog.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform::journal {

std::string NativeEntry(const std::vector<Field>& fields) {
  std::string datagram;
  for (const Field& f : fields) {
    datagram.append(f.name);
    if (f.value.find('\n') == std::string_view::npos) {
      datagram += '=';
      datagram.append(f.value);
    } else {  // NAME LF, the length as 64 bits little-endian, the bytes
      datagram += '\n';
      std::uint64_t size = f.value.size();
      for (int i = 0; i < 8; ++i, size >>= 8) datagram += static_cast<char>(size & 0xFF);
      datagram.append(f.value);
    }
    datagram += '\n';
  }
  return datagram;
}

namespace {

constexpr char kJournalSocket[] = "/run/systemd/journal/socket";
constexpr char kSyslogSocket[] = "/dev/log";

// One datagram to a local socket, never waiting: a socket whose buffer is
// full refuses it at once (MSG_DONTWAIT), as does a datagram too large.
Sent SendDatagram(const char* path, std::size_t pathSize, const std::string& datagram) {
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Sent::Refused;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path, pathSize);
  const ssize_t sent = sendto(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                              reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int error = errno;
  close(fd);
  if (sent == static_cast<ssize_t>(datagram.size())) return Sent::Taken;
  if (sent < 0 && (error == ENOENT || error == ECONNREFUSED || error == ENOTSOCK ||
                   error == ENOTDIR || error == EPROTOTYPE)) {
    return Sent::NoJournal;
  }
  return Sent::Refused;
}

Sent ToJournal(const std::vector<Field>& fields) {
  return SendDatagram(kJournalSocket, sizeof kJournalSocket, NativeEntry(fields));
}

Sent ToSyslog(int priority, std::string_view tag, std::string_view message) {
  static const char kMonths[][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "<%d>%s %2d %02d:%02d:%02d ", priority,
                kMonths[t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0], t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  std::string datagram = stamp;
  datagram.append(tag);
  datagram += '[' + std::to_string(getpid()) + "]: ";
  for (const char c : message) datagram += (c == '\n' || c == '\r') ? ' ' : c;
  return SendDatagram(kSyslogSocket, sizeof kSyslogSocket, datagram);
}

// A field's value as a small number, or the fallback.
int Code(std::string_view value, int highest, int fallback) {
  if (value.empty() || value.size() > 2) return fallback;
  int n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return fallback;
    n = n * 10 + (c - '0');
  }
  return n <= highest ? n : fallback;
}

}  // namespace

Sent ToSystemLog(const std::vector<Field>& fields) {
  const Sent sent = ToJournal(fields);
  if (sent != Sent::NoJournal) return sent;
  std::string_view message, identifier, priority, facility;
  for (const Field& f : fields) {
    if (f.name == "MESSAGE") message = f.value;
    if (f.name == "SYSLOG_IDENTIFIER") identifier = f.value;
    if (f.name == "PRIORITY") priority = f.value;
    if (f.name == "SYSLOG_FACILITY") facility = f.value;
  }
  return ToSyslog(Code(facility, 23, LOG_USER >> 3) << 3 | Code(priority, 7, LOG_NOTICE),
                  identifier, message);
}

}  // namespace platform::journal
