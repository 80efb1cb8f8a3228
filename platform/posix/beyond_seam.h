// What the Linux entry point (main.cpp) and the Linux tests need beyond the
// seam (platform/platform.h); the parts' own helpers are in parts.h.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// Process-wide set-up, once, before anything else: the arguments, and the
// locale categories read from the environment as they are first needed.
void Start(int argc, char** argv);

// The folder the running program lives in, its links resolved, found
// without /proc; empty when it cannot be told.
std::string OwnDirectory();

// The argument text is argv[1..] joined with single spaces. (Start sets it;
// the tests set it alone and keep the locale they chose themselves.)
void SetArguments(int argc, char** argv);

// The volume's geometry as Windows reports it: 512-byte sectors, clusters of
// the file system's block size, made larger until every count fits 32 bits.
// Returns 0 when no cluster size can make them fit.
BOOL DriveGeometry(unsigned long long blockSize, unsigned long long blocks,
                   unsigned long long available, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                   DWORD* freeClusters, DWORD* totalClusters);

// The first character of a date or time format (D_FMT, T_FMT) that is not
// part of a conversion, the composite conversions read as what they stand for
// (%D, %F, %T, %R, %r); the fallback where there is none.
std::wstring FirstSeparator(const char* format, const wchar_t* fallback);

}  // namespace platform
