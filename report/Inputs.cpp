// What a file argument names: a log, or a folder of them, and a log's
// rotated history.
#include "report/Inputs.h"

#include <algorithm>
#include <string>

#include "report/Files.h"

namespace report {

bool ListFolderLogs(const std::string& path, std::vector<std::string>& logs,
                    std::vector<std::string>& skipped) {
  std::vector<files::Entry> entries;
  if (!files::ListFolder(path, ".log", entries)) return false;
  std::vector<std::string> names, others;
  for (const files::Entry& e : entries) {
    if (e.name.size() <= 4) continue;  // ".log" alone names no computer's log
    if (e.kind == files::Kind::Regular) names.push_back(e.name);
    if (e.kind == files::Kind::Other) others.push_back(e.name);  // a folder is no log, left out
  }
  std::sort(names.begin(), names.end());
  std::sort(others.begin(), others.end());
  logs.clear();
  skipped.clear();
  for (const std::string& name : names) logs.push_back(files::Joined(path, name));
  for (const std::string& name : others) skipped.push_back(files::Joined(path, name));
  return true;
}

std::FILE* OpenFolderLog(const std::string& path) {
  return files::OpenRegular(path);
}

std::vector<std::string> RotatedLogs(const std::string& path) {
  std::vector<std::string> found;
  for (int n = 1;; ++n) {
    const std::string plain = path + "." + std::to_string(n);
    if (files::IsFile(plain)) {
      found.push_back(plain);
    } else if (files::IsFile(plain + ".gz")) {
      found.push_back(plain + ".gz");
    } else {
      break;
    }
  }
  std::reverse(found.begin(), found.end());
  return found;
}

}  // namespace report
