// Which mount a path lies on, from the kernel's mount table.
#pragma once

#include <string>

namespace login {

// The file system type ("ext4", "fuse.gvfsd-fuse" ...) of the mount that
// holds the absolute path, as /proc/self/mountinfo's text gives it: the
// mount whose point is the longest folder prefix of the path (a later mount
// over the same point hides an earlier one). Empty when none matches. The
// path is read as written: links are not resolved, nothing is opened.
std::string MountTypeOf(const std::string& mountinfo, const std::string& path);

// For a FUSE client that keeps byte-range locks to itself (the log's lock
// then never reaches the file server), its name ("gvfs", "smbnetfs");
// empty for any other type.
std::string LocalLockClient(const std::string& type);

}  // namespace login
