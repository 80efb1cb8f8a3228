// The drive: C:\ is the Windows directory, drive C: the file system that
// holds /; every other drive letter is absent.
#include <sys/statvfs.h>

#include <cstring>

#include "platform/posix/beyond_seam.h"

namespace platform {

namespace {

// The root of drive C: as a program names it, and the figures of / for it;
// false for any other drive.
bool DriveC(const char* root, struct statvfs& fs) {
  if (root == nullptr || (std::strcmp(root, "C:\\") != 0 && std::strcmp(root, "c:\\") != 0)) {
    return false;
  }
  return statvfs("/", &fs) == 0;
}

}  // namespace

UINT GetWindowsDirectoryA(char* lpBuffer, UINT uSize) {
  static const char kDirectory[] = "C:\\";
  if (uSize < sizeof kDirectory) return sizeof kDirectory;
  std::memcpy(lpBuffer, kDirectory, sizeof kDirectory);
  return sizeof kDirectory - 1;
}

BOOL GetDiskFreeSpaceA(const char* lpRootPathName, DWORD* lpSectorsPerCluster,
                       DWORD* lpBytesPerSector, DWORD* lpNumberOfFreeClusters,
                       DWORD* lpTotalNumberOfClusters) {
  struct statvfs fs {};
  if (!DriveC(lpRootPathName, fs)) return 0;
  return DriveGeometry(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize, fs.f_blocks, fs.f_bavail,
                       lpSectorsPerCluster, lpBytesPerSector, lpNumberOfFreeClusters,
                       lpTotalNumberOfClusters);
}

BOOL GetDiskFreeSpaceExA(const char* lpDirectoryName, std::uint64_t* lpFreeBytesAvailableToCaller,
                         std::uint64_t* lpTotalNumberOfBytes,
                         std::uint64_t* lpTotalNumberOfFreeBytes) {
  struct statvfs fs {};
  if (!DriveC(lpDirectoryName, fs)) return 0;
  const std::uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  *lpFreeBytesAvailableToCaller = std::uint64_t(fs.f_bavail) * unit;
  *lpTotalNumberOfBytes = std::uint64_t(fs.f_blocks) * unit;
  *lpTotalNumberOfFreeBytes = std::uint64_t(fs.f_bfree) * unit;
  return 1;
}

BOOL DriveGeometry(unsigned long long blockSize, unsigned long long blocks,
                   unsigned long long available, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                   DWORD* freeClusters, DWORD* totalClusters) {
  constexpr unsigned long long kSector = 512;
  unsigned long long sectors = blockSize / kSector;
  if (sectors == 0 || blockSize % kSector != 0) {
    // Blocks that are no whole number of sectors: count in sectors instead.
    blocks = static_cast<unsigned long long>(double(blocks) * double(blockSize) / kSector);
    available = static_cast<unsigned long long>(double(available) * double(blockSize) / kSector);
    sectors = 1;
  }
  // Larger clusters where a count would not fit in 32 bits.
  while (blocks > 0xFFFFFFFFull || available > 0xFFFFFFFFull || sectors > 0xFFFFFFFFull) {
    if (sectors > 0x7FFFFFFFull) return 0;
    sectors *= 2;
    blocks /= 2;
    available /= 2;
  }
  *sectorsPerCluster = DWORD(sectors);
  *bytesPerSector = DWORD(kSector);
  *freeClusters = DWORD(available);
  *totalClusters = DWORD(blocks);
  return 1;
}

}  // namespace platform
