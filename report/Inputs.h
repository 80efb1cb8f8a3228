// What the report's file arguments name: a log, or a folder of them (the
// per-workstation logs that a log path ending with a separator gives).
#pragma once

#include <string>
#include <vector>

namespace report {

// Whether the path names a folder. When it does, `logs` gets the paths of the
// regular files in it whose names end with ".log", in the byte order of
// their names; false otherwise (a file, or nothing at all).
bool ListFolderLogs(const std::string& path, std::vector<std::string>& logs);

}  // namespace report
