// What a mount's type means for a log on it.
#pragma once

#include <string>

#include "platform/posix/mount_table.h"

namespace login {

// For a FUSE client that keeps byte-range locks to itself (the log's lock
// then never reaches the file server), its name ("gvfs", "smbnetfs");
// empty for any other type.
std::string LocalLockClient(const std::string& type);

}  // namespace login
