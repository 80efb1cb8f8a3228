// What the report's file arguments name: a log, or a folder of them (the
// per-workstation logs that a log path ending with a separator gives).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace report {

// Whether the path names a folder. When it does, `logs` gets the paths of the
// regular files in it whose names end with ".log", in the byte order of
// their names, and `skipped` the paths of the other entries so named (a
// symbolic link, a FIFO, a device; not a folder), which are not followed:
// anyone who may write to the folder may have put them there. False
// otherwise (a file, or nothing at all).
bool ListFolderLogs(const std::string& path, std::vector<std::string>& logs,
                    std::vector<std::string>& skipped);

// Opens a log found in a folder for reading: a regular file only, not
// through a link at the last step, and without waiting for a FIFO put there
// since the folder was listed. Null when it is no such file (errno tells).
std::FILE* OpenFolderLog(const std::string& path);

// The rotated logs of the log at `path`, as logrotate leaves them, oldest
// first: PATH.N or PATH.N.gz for N from 1 on, up to the first N with
// neither.
std::vector<std::string> RotatedLogs(const std::string& path);

}  // namespace report
