#include "login/Journal.h"

#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>

namespace login {

namespace {

constexpr char kIdentifier[] = "corvane-login";
constexpr char kJournalSocket[] = "/run/systemd/journal/socket";

bool SendToJournal(const std::string& message) {
  // One datagram of NAME=value lines; the message holds no line break.
  const std::string datagram = std::string("PRIORITY=4\nSYSLOG_FACILITY=10\nSYSLOG_IDENTIFIER=") +
                               kIdentifier + "\nSYSLOG_PID=" + std::to_string(getpid()) +
                               "\nMESSAGE=" + message + "\n";
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, kJournalSocket, sizeof kJournalSocket);
  const ssize_t sent = sendto(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                              reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(fd);
  return sent == static_cast<ssize_t>(datagram.size());
}

}  // namespace

void JournalWarning(const std::string& raw) {
  std::string message;
  for (char c : raw) message += (c == '\n' || c == '\r') ? ' ' : c;
  if (SendToJournal(message)) return;
  openlog(kIdentifier, LOG_PID, LOG_AUTHPRIV);
  syslog(LOG_WARNING, "%s", message.c_str());
  closelog();
}

}  // namespace login
