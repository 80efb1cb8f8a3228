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

// The rotated logs of the log at `path`, as logrotate leaves them, oldest
// first: PATH.N or PATH.N.gz for N from 1 on, up to the first N with
// neither.
std::vector<std::string> RotatedLogs(const std::string& path);

}  // namespace report
