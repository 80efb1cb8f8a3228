// What the Linux entry point and the Linux tests need beyond the seam.
#pragma once

#include "platform/platform.h"

namespace platform {

// Rebuilds the argument text from argv[1..], joined with single spaces.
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
