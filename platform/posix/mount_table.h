// Which mounts a path lies on, from the text of the kernel's mount table
// (/proc/self/mountinfo): nothing is opened, no link is resolved, so no file
// system is asked anything.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct Mount {
  std::string point, type;  // "/home", "ext4"
};

// The mounts whose points are folder prefixes of the absolute path, from /
// down to the one that holds it (a later mount over the same point hides
// an earlier one). Empty when none matches. The path is read as written.
std::vector<Mount> MountsAlong(const std::string& mountinfo, const std::string& path);

// The type of the mount that holds the path; empty when none matches.
std::string MountTypeOf(const std::string& mountinfo, const std::string& path);

}  // namespace platform
