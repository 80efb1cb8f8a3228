#include "platform/posix/mount_table.h"

#include <algorithm>
#include <cstddef>

namespace platform {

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

// One line: ID PARENT MAJ:MIN ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER.
bool Parse(const std::string& line, Mount& mount) {
  std::size_t at = 0;
  for (int field = 0; field < 4; ++field) {
    at = line.find(' ', at);
    if (at == std::string::npos) return false;
    ++at;
  }
  const std::size_t pointEnd = line.find(' ', at);
  const std::size_t dash = line.find(" - ", at);
  if (pointEnd == std::string::npos || dash == std::string::npos) return false;
  mount.point = Unescaped(line.substr(at, pointEnd - at));
  const std::size_t typeStart = dash + 3, typeEnd = line.find(' ', typeStart);
  mount.type = line.substr(typeStart,
                           typeEnd == std::string::npos ? std::string::npos : typeEnd - typeStart);
  return true;
}

}  // namespace

std::vector<Mount> MountsAlong(const std::string& mountinfo, const std::string& path) {
  std::vector<Mount> along;
  std::size_t start = 0;
  while (start < mountinfo.size()) {
    std::size_t end = mountinfo.find('\n', start);
    if (end == std::string::npos) end = mountinfo.size();
    Mount mount;
    if (Parse(mountinfo.substr(start, end - start), mount) && Holds(mount.point, path)) {
      const auto same = std::find_if(along.begin(), along.end(),
                                     [&](const Mount& m) { return m.point == mount.point; });
      if (same != along.end()) along.erase(same);
      along.push_back(mount);
    }
    start = end + 1;
  }
  std::stable_sort(along.begin(), along.end(),
                   [](const Mount& a, const Mount& b) { return a.point.size() < b.point.size(); });
  return along;
}

std::string MountTypeOf(const std::string& mountinfo, const std::string& path) {
  const std::vector<Mount> along = MountsAlong(mountinfo, path);
  return along.empty() ? std::string() : along.back().type;
}

}  // namespace platform
