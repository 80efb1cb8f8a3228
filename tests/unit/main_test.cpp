#include <gtest/gtest.h>

#include <algorithm>

#include "run/Module1.h"
#include "tests/fake/fake_platform.h"

namespace {

using fake::S;

const wchar_t kNotice40Of1000Below10[] =
    L"The Windows drive capacity is: 1000 Mb\r"
    L"The Windows drive free space is: 40 Mb\r\r"
    L"The Windows drive free space is below 10 % !";

class MainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 40e6);  // 4 % free
    S().userName = "alice";
    S().computerName = "ws-17";
  }

  void Run(const std::wstring& arguments) {
    S().argumentText = arguments;
    Module1::Main();
  }

  bool NothingHappened() const {
    return S().boxes.empty() && S().appends.empty() && S().formsShown == 0;
  }

  bool Called(const std::string& what) const {
    return std::find(S().calls.begin(), S().calls.end(), what) != S().calls.end();
  }
};

TEST_F(MainTest, ModeOneShowsTheExactNoticeAndWritesNothing) {
  Run(L"1 10");
  ASSERT_EQ(S().boxes.size(), 1u);
  EXPECT_EQ(S().boxes[0].text, kNotice40Of1000Below10);
  EXPECT_EQ(S().boxes[0].caption, L"Corvane");
  EXPECT_EQ(S().boxes[0].style, 16u);
  EXPECT_TRUE(S().appends.empty());
}

TEST_F(MainTest, ModeTwoShowsTheBoxThenAppendsToTheDefaultLog) {
  Run(L"2 10");
  ASSERT_EQ(S().boxes.size(), 1u);
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].path, L"x:\\usrlogs\\corvane.log");
  const auto box = std::find(S().calls.begin(), S().calls.end(), "box");
  const auto append = std::find(S().calls.begin(), S().calls.end(), "append");
  EXPECT_LT(box, append);
}

TEST_F(MainTest, ModeThreeAppendsOnlyToTheThirdArgument) {
  Run(L"3 10 \\\\server\\logs\\disk.log ignored");
  EXPECT_TRUE(S().boxes.empty());
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].path, L"\\\\server\\logs\\disk.log");
  EXPECT_EQ(S().appends[0].record,
            L"12/18/2026,09:05:07,ALICE,WS-17,The Windows drive free space is below 10 % !");
}

TEST_F(MainTest, NoArgumentsOrHelpShowTheAboutScreenAndCheckNothing) {
  for (const wchar_t* text : {L"", L"  \t ", L"/?", L"/? 3 99", L"/?\t1"}) {
    SCOPED_TRACE(testing::Message() << "arguments: " << std::string(text, text + wcslen(text)));
    SetUp();
    Run(text);
    EXPECT_EQ(S().formsShown, 1);
    EXPECT_TRUE(S().boxes.empty());
    EXPECT_TRUE(S().appends.empty());
    EXPECT_FALSE(Called("disk C:\\"));
  }
}

TEST_F(MainTest, AboutScreenThatCannotOpenEndsQuietly) {
  S().formFails = true;
  Run(L"");
  EXPECT_TRUE(NothingHappened());
}

TEST_F(MainTest, UnusableArgumentsEndTheRunBeforeTheDriveIsQueried) {
  for (const wchar_t* text :
       {L"0 10", L"4 10", L"-1 10", L"x 10", L"-? 10", L"/h", L"/?x", L"3.5 10", L"1", L"3", L"1 0",
        L"1 100", L"1 -5", L"1 ten", L"1 99.5", L"1 0.4", L"40000 10", L"1 1e9", L"1e9 1"}) {
    SCOPED_TRACE(testing::Message() << "arguments: " << std::string(text, text + wcslen(text)));
    SetUp();
    Run(text);
    EXPECT_TRUE(NothingHappened());
    EXPECT_FALSE(Called("disk C:\\"));
  }
}

TEST_F(MainTest, ModeAndThresholdRoundHalvesToEven) {
  struct {
    const wchar_t* text;
    bool box, append;
  } cases[] = {
      {L"2.5 10", true, true},    // mode 2
      {L"0.6 10", true, false},   // mode 1
      {L"1.5 10", true, true},    // mode 2
      {L"2.5e0 10", true, true},  // mode 2
      {L"1 4.5", false, false},   // threshold 4: 4 % is no shortage
      {L"1 5.5", true, false},    // threshold 6
      {L"1 98.5", true, false},   // threshold 98
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
    SetUp();
    Run(c.text);
    EXPECT_EQ(!S().boxes.empty(), c.box);
    EXPECT_EQ(!S().appends.empty(), c.append);
  }
}

TEST_F(MainTest, RegionalDecimalSeparatorIsUsed) {
  S().separators = {L".", L":", L",", L"."};
  Run(L"2,5 10");
  EXPECT_EQ(S().boxes.size(), 1u);
  EXPECT_EQ(S().appends.size(), 1u);
  SetUp();
  S().separators = {L".", L":", L",", L"."};
  Run(L"0.6 10");  // grouping, not a fraction: 6
  EXPECT_TRUE(NothingHappened());
}

TEST_F(MainTest, ShareEqualToTheThresholdIsNoShortageOnePointLessIs) {
  S().volumes["C:\\"] = fake::VolumeOfBytes(800e6, 60e6);  // 7.5 % rounds to 8
  Run(L"3 8 log");
  EXPECT_TRUE(NothingHappened());
  Run(L"3 9 log");
  EXPECT_EQ(S().appends.size(), 1u);
}

TEST_F(MainTest, HalfPercentRoundsToEven) {
  S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 125e6);  // 12.5 % rounds to 12
  Run(L"1 13");
  EXPECT_EQ(S().boxes.size(), 1u);
  SetUp();
  S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 125e6);
  Run(L"1 12");
  EXPECT_TRUE(NothingHappened());
}

TEST_F(MainTest, TotalThatRoundsToZeroEndsTheRunAtTheDivision) {
  S().volumes["C:\\"] = {1, 1, 0, 500000};  // exactly half a megabyte
  Run(L"2 99");
  EXPECT_TRUE(NothingHappened());
}

TEST_F(MainTest, MissingDriveOrWindowsDirectoryEndsTheRun) {
  S().windowsDirectory = std::nullopt;
  Run(L"2 99");
  EXPECT_TRUE(NothingHappened());
  SetUp();
  S().windowsDirectory = "D:\\WINNT";  // no such volume scripted
  Run(L"2 99");
  EXPECT_TRUE(NothingHappened());
  EXPECT_TRUE(Called("disk D:\\"));
}

TEST_F(MainTest, DriveIsTheFirstCharacterOfTheWindowsDirectory) {
  S().windowsDirectory = "  E:\\WINDOWS  ";
  S().volumes["E:\\"] = fake::VolumeOfBytes(1000e6, 10e6);
  Run(L"1 2");
  ASSERT_EQ(S().boxes.size(), 1u);
  EXPECT_TRUE(Called("disk E:\\"));
}

TEST_F(MainTest, BoxThatCannotBeShownEndsTheRunBeforeTheLog) {
  S().boxFails = true;
  Run(L"2 10 log");
  EXPECT_TRUE(S().appends.empty());
}

TEST_F(MainTest, FailedAppendEndsQuietly) {
  S().appendFails = true;
  Run(L"3 10 log");
  EXPECT_TRUE(Called("append"));
  EXPECT_TRUE(S().boxes.empty());
}

// Bytes that were not valid text (kept as escaped bytes) stop nothing: the
// path keeps them, an ignored argument is never looked at, "/?" still opens
// the about screen, and in a name they are written as "?".
TEST_F(MainTest, UndecodableBytesNeitherStopTheRunNorReachTheRecordAsTheyAre) {
  const std::wstring bad(1, wchar_t(platform::kEscapedByte + 0xFF));
  Run(L"/? " + bad);
  EXPECT_EQ(S().formsShown, 1);
  SetUp();
  Run(L"3 10 log" + bad + L" x" + bad);
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].path, L"log" + bad);
  SetUp();
  S().userName = std::nullopt;
  S().environment[L"USER"] = L"j" + bad + L"doe";
  Run(L"3 10 log");
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_NE(S().appends[0].record.find(L",J?DOE,WS-17,"), std::wstring::npos);
}

TEST_F(MainTest, PlainDigitsNeedNoRegionalSeparatorsOtherNumbersDo) {
  S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 500e6);  // 50 %: no shortage
  Run(L"1 10");
  EXPECT_FALSE(Called("number separators"));
  EXPECT_FALSE(Called("date separators")) << "no shortage reads no date";
  Run(L"1.0 10");
  EXPECT_TRUE(Called("number separators"));
  SetUp();
  S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 500e6);
  Run(L"+1 10");
  EXPECT_TRUE(Called("number separators"));
}

TEST_F(MainTest, ArgumentsAfterTheThirdAreNeverRead) {
  S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 500e6);
  Run(L"1 10 log " + std::wstring(100000, L'x') + L" more");
  EXPECT_LE(S().argumentCharsRead, std::wstring(L"1 10 log x").size());
}

TEST_F(MainTest, DateIsTakenBeforeTheDiskAndTimeAfterTheBoxCloses) {
  S().clock = {{2026, 1, 2, 23, 59, 58}, {2026, 1, 3, 0, 1, 2}};
  S().whileBoxOpen = [] { EXPECT_EQ(S().clockReads, 1u) << "only the date was read so far"; };
  Run(L"2 10 log");
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].record.substr(0, 20), L"01/02/2026,00:01:02,");
  const auto now = std::find(S().calls.begin(), S().calls.end(), "now");
  const auto disk = std::find(S().calls.begin(), S().calls.end(), "disk C:\\");
  EXPECT_LT(now, disk);
}

struct RecordSeparatorCase {
  const wchar_t *date, *time;          // as the system gives them
  const wchar_t *wantDate, *wantTime;  // as the record uses them
};

TEST(RecordSeparators, OnesThatWouldBreakTheRecordAreReplaced) {
  const RecordSeparatorCase cases[] = {
      {L"/", L":", L"/", L":"},
      {L".", L".", L".", L"."},
      {L"-", L"h", L"-", L"h"},
      {L". ", L":", L". ", L":"},
      {L",", L",", L"/", L":"},
      {L"", L"", L"/", L":"},
      {L"\t", L"\r", L"/", L":"},
      {L"a,b", L"\n", L"/", L":"},
      {L"\u060C", L"\u0660", L"\u060C", L"\u0660"},  // the Arabic comma ends no field
      {L"\x7F", L"\x1B", L"/", L":"},
  };
  for (const auto& c : cases) {
    const platform::DateTimeSeparators got = Module1::RecordSeparators({c.date, c.time});
    EXPECT_EQ(got.date, c.wantDate) << testing::PrintToString(std::wstring(c.date));
    EXPECT_EQ(got.time, c.wantTime) << testing::PrintToString(std::wstring(c.time));
  }
}

TEST_F(MainTest, DateUsesTheSystemSeparator) {
  S().separators = {L".", L".", L",", L"."};
  S().clock = {{987, 3, 4, 5, 6, 7}};
  Run(L"3 10 log");
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].record.substr(0, 20), L"03.04.0987,05.06.07,");
}

}  // namespace
