#include <gtest/gtest.h>

#include "run/Module1.h"
#include "tests/fake/fake_platform.h"

namespace {

using fake::S;

TEST(WindowsDirectory, IsTheTrimmedPathOrEmpty) {
  fake::Reset();
  EXPECT_EQ(Module1::WindowsDirectory(), L"C:\\WINDOWS");
  S().windowsDirectory = " D:\\WINNT ";
  EXPECT_EQ(Module1::WindowsDirectory(), L"D:\\WINNT");
  S().windowsDirectory = std::nullopt;
  EXPECT_EQ(Module1::WindowsDirectory(), L"");
  S().windowsDirectory = std::string(300, 'x');  // does not fit the buffer: nothing written
  EXPECT_EQ(Module1::WindowsDirectory(), L"");
}

struct FigureCase {
  fake::Volume volume;
  std::int16_t selector;
  std::int32_t expected;
};

class DiskFigureTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(DiskFigureTest, GivesWholeMegabytes) {
  fake::Reset();
  S().volumes["C:\\"] = GetParam().volume;
  EXPECT_EQ(Module1::DiskFigure(L"C", GetParam().selector), GetParam().expected);
}

// 8 sectors of 512 bytes a cluster: 4096-byte clusters.
constexpr fake::Volume kTypical{8, 512, 2500000, 60000000};      // 10.24 GB free of 245.76
constexpr fake::Volume kHuge{8, 512, 4000000000u, 4294967295u};  // beyond 2^31 clusters
constexpr fake::Volume kMillions{1, 1000000, 3, 7};              // exact megabytes per cluster

INSTANTIATE_TEST_SUITE_P(
    Selectors, DiskFigureTest,
    ::testing::Values(
        FigureCase{kTypical, Module1::FreeBytes, 10240},
        FigureCase{kTypical, Module1::TotalBytes, 245760},
        FigureCase{kTypical, Module1::SectorsPerCluster, 0},  // 8 / 1e6 rounds to 0
        FigureCase{kTypical, Module1::BytesPerSector, 0},     // 512 bytes a sector gives 0
        FigureCase{kTypical, Module1::FreeClusters, 2},
        FigureCase{kTypical, Module1::TotalClusters, 60}, FigureCase{kTypical, 6, 0},
        FigureCase{kTypical, -1, 0}, FigureCase{kHuge, Module1::TotalBytes, 17592186},
        FigureCase{kHuge, Module1::FreeBytes, 16384000},
        FigureCase{kHuge, Module1::TotalClusters, 4295},
        FigureCase{kMillions, Module1::FreeBytes, 3},
        // rounding: 1.5 MB gives 2, 2.5 MB gives 2, 0.5 MB gives 0, one byte more gives 1
        FigureCase{{1, 1, 1500000, 0}, Module1::FreeBytes, 2},
        FigureCase{{1, 1, 2500000, 0}, Module1::FreeBytes, 2},
        FigureCase{{1, 1, 500000, 0}, Module1::FreeBytes, 0},
        FigureCase{{1, 1, 500001, 0}, Module1::FreeBytes, 1},
        FigureCase{{1, 1, 3500000, 0}, Module1::FreeBytes, 4}));

TEST(DiskFigure, UnknownDriveGivesZero) {
  fake::Reset();
  S().volumes["C:\\"] = kTypical;
  EXPECT_EQ(Module1::DiskFigure(L"Q", Module1::TotalBytes), 0);
  EXPECT_EQ(Module1::DiskFigure(L"", Module1::TotalBytes), 0);
  EXPECT_EQ(S().calls.back(), "disk :\\");
}

TEST(DiskFigure, FigureBeyondThirtyTwoBitsGivesZero) {
  fake::Reset();
  // 2^32 - 1 clusters of 2^31 bytes: far more megabytes than an int32 holds.
  S().volumes["C:\\"] = {4194304, 512, 4294967295u, 4294967295u};
  EXPECT_EQ(Module1::DiskFigure(L"C", Module1::TotalBytes), 0);
}

TEST(DiskFigure, DriveTextThatCannotBeConvertedGivesZero) {
  fake::Reset();
  S().volumes["C:\\"] = kTypical;
  EXPECT_EQ(Module1::DiskFigure(L"\u4E2D", Module1::TotalBytes), 0);
}

// Windows 95 OSR2, 98 and ME report at most 2 GB in clusters (65535 of 32 KB);
// where the system gives exact bytes, the byte figures come from them.
TEST(DiskFigure, ExactBytesWhereTheSystemGivesThemClustersElsewhere) {
  fake::Reset();
  S().volumes["C:\\"] = {64, 512, 65535, 65535};  // the 9x cap: 2147 MB of 2147 free
  EXPECT_EQ(Module1::DiskFigure(L"C", Module1::TotalBytes), 2147);
  S().exactBytes["C:\\"] = {1500000000ull, 10000000000ull};  // 1.5 GB free of 10 GB
  EXPECT_EQ(Module1::DiskFigure(L"C", Module1::TotalBytes), 10000);
  EXPECT_EQ(Module1::DiskFigure(L"C", Module1::FreeBytes), 1500);
  EXPECT_EQ(Module1::DiskFigure(L"C", Module1::TotalClusters), 0);  // 65535 / 1e6: clusters still
  S().exactBytes["C:\\"] = {2500000, 5000000000000000ull};          // the rounding as ever
  EXPECT_EQ(Module1::DiskFigure(L"C", Module1::FreeBytes), 2);
  EXPECT_EQ(Module1::DiskFigure(L"C", Module1::TotalBytes), 0);  // beyond int32: a failure
}

}  // namespace
