#include "login/Mounts.h"

namespace login {

std::string LocalLockClient(const std::string& type) {
  if (type == "fuse.gvfsd-fuse" || type == "fuse.gvfs-fuse-daemon") return "gvfs";
  if (type == "fuse.smbnetfs") return "smbnetfs";
  return {};
}

}  // namespace login
