// What a mount's type means for a log on it.
#pragma once

#include <string>

#include "platform/posix/mount_table.h"

namespace login {

// For a FUSE client that keeps byte-range locks to itself (the log's lock
// then never reaches the file server), its name ("gvfs", "smbnetfs");
// empty for any other type.
std::string LocalLockClient(const std::string& type);

// What --check tells of a LOGPATH (absolute, a file or a folder ending
// with /) on the mount the table puts it on; empty when nothing. A file on
// a client that keeps its locks to itself can lose records; a folder on
// smbnetfs gets a record only in a log made ahead on the server.
std::string LogMountWarning(const std::string& mountinfo, const std::string& logPath);

}  // namespace login
