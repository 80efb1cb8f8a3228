#include "login/Mounts.h"

namespace login {

std::string LocalLockClient(const std::string& type) {
  if (type == "fuse.gvfsd-fuse" || type == "fuse.gvfs-fuse-daemon") return "gvfs";
  if (type == "fuse.smbnetfs") return "smbnetfs";
  return {};
}

std::string LogMountWarning(const std::string& mountinfo, const std::string& logPath) {
  if (logPath.empty() || logPath[0] != '/') return {};
  const std::string type = platform::MountTypeOf(mountinfo, logPath);
  const std::string client = LocalLockClient(type);
  if (logPath.back() == '/') {
    if (type != "fuse.smbnetfs") return {};
    return "Warning: LOGPATH is a folder on a smbnetfs mount, which makes no new file there:\n"
           "a workstation's record lands only in its log made ahead on the server (its computer\n"
           "name and .log, empty, writable by every user).\n";
  }
  if (client.empty()) return {};
  return "Warning: LOGPATH lies on a " + client +
         " mount, whose locks do not reach the file server: records\n"
         "from several workstations can overwrite each other in one file. A folder (a LOGPATH\n"
         "that ends with /) keeps one log per workstation and is whole on such a client.\n";
}

}  // namespace login
