#include "login/Mounts.h"

#include <cstddef>

#include "login/Files.h"

namespace login {

namespace {

// mountinfo writes a space, a tab, a line feed and a backslash in a path as
// an octal escape (\040 ...).
std::string Unescaped(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
      out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool Holds(const std::string& point, const std::string& path) {
  if (point == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, point.size(), point) == 0 &&
         (path.size() == point.size() || path[point.size()] == '/');
}

}  // namespace

std::string MountTypeOf(const std::string& mountinfo, const std::string& path) {
  std::string best, type;
  bool found = false;
  for (const std::string& line : Lines(mountinfo)) {
    // ID PARENT MAJ:MIN ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER
    std::size_t fields[5] = {};
    std::size_t at = 0;
    bool ok = true;
    for (std::size_t& field : fields) {
      field = at;
      at = line.find(' ', at);
      if (at == std::string::npos) {
        ok = false;
        break;
      }
      ++at;
    }
    const std::size_t dash = line.find(" - ");
    if (!ok || dash == std::string::npos) continue;
    const std::size_t pointEnd = line.find(' ', fields[4]);
    const std::string point = Unescaped(line.substr(fields[4], pointEnd - fields[4]));
    const std::size_t typeStart = dash + 3, typeEnd = line.find(' ', typeStart);
    if (Holds(point, path) && (!found || point.size() >= best.size())) {
      best = point;
      type = line.substr(typeStart,
                         typeEnd == std::string::npos ? std::string::npos : typeEnd - typeStart);
      found = true;
    }
  }
  return type;
}

std::string LocalLockClient(const std::string& type) {
  if (type == "fuse.gvfsd-fuse" || type == "fuse.gvfs-fuse-daemon") return "gvfs";
  if (type == "fuse.smbnetfs") return "smbnetfs";
  return {};
}

}  // namespace login
