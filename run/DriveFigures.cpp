// WindowsDirectory and DiskFigure: the drive the run checks, and its figures.
#include <algorithm>

#include "run/Module1.h"
#include "run/Text.h"

namespace Module1 {

std::wstring WindowsDirectory() {
  try {
    std::string buffer(kBufferSize, ' ');
    platform::GetWindowsDirectoryA(buffer.data(), kBufferSize);
    std::string path(buffer.size(), ' ');
    path.erase(std::remove_copy(buffer.begin(), buffer.end(), path.begin(), '\0'), path.end());
    return Trim(platform::FromAnsi(path));
  } catch (...) {
    return {};
  }
}

std::int32_t DiskFigure(std::wstring Drive, const std::int16_t& Selector) {
  try {
    const std::string root = platform::ToAnsi(Drive + L":\\");
    // The volume's bytes, where the system can tell them exactly; the
    // cluster counts otherwise (and for the selectors that ask for them).
    if (Selector == FreeBytes || Selector == TotalBytes) {
      std::uint64_t available = 0, total = 0, free = 0;
      if (platform::GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free) != 0) {
        return RoundToInt32(double(Selector == FreeBytes ? available : total) / 1000000.0);
      }
    }
    platform::DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    platform::GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                &totalClusters);
    // The counts are unsigned: a volume of 2^31 clusters or more is not negative.
    const double clusterBytes = double(bytesPerSector) * double(sectorsPerCluster);
    double figure = 0;
    switch (Selector) {
      case FreeBytes:
        figure = clusterBytes * double(freeClusters);
        break;
      case SectorsPerCluster:
        figure = sectorsPerCluster;
        break;
      case BytesPerSector:
        figure = bytesPerSector;
        break;
      case FreeClusters:
        figure = freeClusters;
        break;
      case TotalClusters:
        figure = totalClusters;
        break;
      case TotalBytes:
        figure = clusterBytes * double(totalClusters);
        break;
      default:
        figure = 0;
        break;
    }
    return RoundToInt32(figure / 1000000.0);
  } catch (...) {
    return 0;
  }
}

}  // namespace Module1
