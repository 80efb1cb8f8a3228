#include <gtest/gtest.h>

#include <map>

#include <algorithm>

#include "run/Module1.h"
#include "tests/unit/test_names.h"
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

TEST_F(MainTest, ALogFolderGetsTheRecordInTheComputersOwnLog) {
  Run(L"3 10 \\\\server\\logs\\");
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].path, L"\\\\server\\logs\\WS-17.log");
  EXPECT_EQ(S().appends[0].record,
            L"12/18/2026,09:05:07,ALICE,WS-17,The Windows drive free space is below 10 % !");
}

// journal: sends the record to the system's log as one entry, and opens no
// file; only that exact text does.
TEST_F(MainTest, TheJournalLogPathSendsOneEntryAndOpensNoFile) {
  S().userName = "j doe";
  Run(L"2 10 journal:");
  EXPECT_EQ(S().boxes.size(), 1u);
  EXPECT_TRUE(S().appends.empty());
  ASSERT_EQ(S().systemLog.size(), 1u);
  std::map<std::string, std::string> fields;
  for (const platform::LogField& f : S().systemLog[0]) {
    EXPECT_TRUE(fields.emplace(f.name, f.value).second) << "twice: " << f.name;
  }
  const std::map<std::string, std::string> want{
      {"MESSAGE", "12/18/2026,09:05:07,J DOE,WS-17,The Windows drive free space is below 10 % !"},
      {"PRIORITY", "4"},
      {"SYSLOG_FACILITY", "1"},
      {"SYSLOG_IDENTIFIER", "corvane"},
      {"MESSAGE_ID", "827ac9a3a05e4e7ba2a0a410e9b8ef48"},
      {"CORVANE_USER", "J DOE"},
      {"CORVANE_COMPUTER", "WS-17"},
      {"CORVANE_THRESHOLD", "10"},
  };
  EXPECT_EQ(fields, want);
  const auto box = std::find(S().calls.begin(), S().calls.end(), "box");
  const auto sent = std::find(S().calls.begin(), S().calls.end(), "system log");
  EXPECT_LT(box, sent);
}

TEST_F(MainTest, OtherPathsLikeTheJournalAreFiles) {
  for (const std::wstring path : {L"journal:x", L"Journal:", L"journal", L"journal:/"}) {
    fake::Reset();
    SetUp();
    Run(L"3 10 " + path);
    EXPECT_TRUE(S().systemLog.empty()) << testing::PrintToString(path);
    ASSERT_EQ(S().appends.size(), 1u) << testing::PrintToString(path);
  }
}

// Where paths ignore case, every spelling of journal: is the journal (there
// no file has that name); the others stay files.
TEST_F(MainTest, WherePathsIgnoreCaseAnySpellingOfTheJournalIsTheJournal) {
  for (const std::wstring path : {L"JOURNAL:", L"Journal:", L"jOuRnAl:"}) {
    fake::Reset();
    SetUp();
    S().pathsIgnoreCase = true;
    Run(L"3 10 " + path);
    EXPECT_EQ(S().systemLog.size(), 1u) << testing::PrintToString(path);
    EXPECT_TRUE(S().appends.empty()) << testing::PrintToString(path);
  }
  fake::Reset();
  SetUp();
  S().pathsIgnoreCase = true;
  Run(L"3 10 JOURNAL:x");
  EXPECT_EQ(S().appends.size(), 1u);
}

TEST_F(MainTest, AJournalThatTakesNothingEndsTheRunQuietly) {
  S().systemLogTakes = false;
  Run(L"3 10 journal:");
  EXPECT_TRUE(Called("system log"));
  EXPECT_TRUE(S().appends.empty());
}

TEST_F(MainTest, EnoughSpaceSendsNothingToTheJournal) {
  S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 500e6);
  Run(L"3 10 journal:");
  EXPECT_FALSE(Called("system log"));
}

TEST_F(MainTest, ALogFolderAndNoComputerNameGiveNoRecord) {
  S().computerName = std::nullopt;
  Run(L"2 10 /srv/logs/");
  EXPECT_EQ(S().boxes.size(), 1u);
  EXPECT_FALSE(Called("append"));
  Run(L"3 10 /srv/logs/corvane.log");  // a file takes the record with an empty field
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].record,
            L"12/18/2026,09:05:07,ALICE,,The Windows drive free space is below 10 % !");
}

TEST_F(MainTest, ADriveThatReportsTwoGigabytesInClustersIsJudgedByItsBytes) {
  S().volumes["C:\\"] = {64, 512, 49000, 65535};             // 75 % free, as 9x reports it
  S().exactBytes["C:\\"] = {1500000000ull, 10000000000ull};  // the truth: 15 % free
  Run(L"3 20 log");
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].record.substr(S().appends[0].record.size() - 12), L"below 20 % !");
  fake::Reset();
  SetUp();
  S().volumes["C:\\"] = {64, 512, 49000, 65535};
  Run(L"3 20 log");  // without the exact bytes: the clusters, 75 %, no shortage
  EXPECT_TRUE(S().appends.empty());
}

TEST_F(MainTest, AboutScreenThatCannotOpenEndsQuietly) {
  S().formFails = true;
  Run(L"");
  EXPECT_TRUE(NothingHappened());
}

TEST_F(MainTest, TotalThatRoundsToZeroEndsTheRunAtTheDivision) {
  S().volumes["C:\\"] = {1, 1, 0, 500000};  // exactly half a megabyte
  Run(L"2 99");
  EXPECT_TRUE(NothingHappened());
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

TEST_F(MainTest, DateUsesTheSystemSeparator) {
  S().separators = {L".", L".", L",", L"."};
  S().clock = {{987, 3, 4, 5, 6, 7}};
  Run(L"3 10 log");
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].record.substr(0, 20), L"03.04.0987,05.06.07,");
}

// What a run does with its arguments, against a drive of a given size: the
// about screen, the box, the record, and whether the drive was looked at.
struct RunCase {
  const char* what;
  const wchar_t* arguments;
  double totalBytes = 1000e6, freeBytes = 40e6;  // 4 % free
  bool regionalComma = false;                    // decimal "," and grouping "."
  bool about = false, box = false, append = false, diskRead = false;
};

class MainRun : public MainTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(MainRun, ShowsWritesAndReadsWhatTheArgumentsAsk) {
  const RunCase& c = GetParam();
  S().volumes["C:\\"] = fake::VolumeOfBytes(c.totalBytes, c.freeBytes);
  if (c.regionalComma) S().separators = {L".", L":", L",", L"."};
  Run(c.arguments);
  EXPECT_EQ(S().formsShown, c.about ? 1 : 0);
  EXPECT_EQ(S().boxes.size(), c.box ? 1u : 0u);
  EXPECT_EQ(S().appends.size(), c.append ? 1u : 0u);
  EXPECT_EQ(Called("disk C:\\"), c.diskRead);
}

RunCase About(const char* what, const wchar_t* arguments) {
  RunCase c{what, arguments};
  c.about = true;
  return c;
}
RunCase Unusable(const char* what, const wchar_t* arguments) {
  return RunCase{what, arguments};
}
RunCase Checked(const char* what, const wchar_t* arguments, bool box, bool append,
                double total = 1000e6, double free = 40e6) {
  RunCase c{what, arguments, total, free};
  c.box = box, c.append = append, c.diskRead = true;
  return c;
}
RunCase Regional(RunCase c) {
  c.regionalComma = true;
  return c;
}

INSTANTIATE_TEST_SUITE_P(About, MainRun,
                         ::testing::Values(About("no arguments", L""),
                                           About("only blanks", L"  \t "), About("help", L"/?"),
                                           About("help with more", L"/? 3 99"),
                                           About("help and a tab", L"/?\t1")),
                         [](const auto& test) { return testnames::Identifier(test.param.what); });

// Arguments that end the run before the drive is looked at.
INSTANTIATE_TEST_SUITE_P(
    Unusable, MainRun,
    ::testing::Values(Unusable("mode 0", L"0 10"), Unusable("mode 4", L"4 10"),
                      Unusable("mode -1", L"-1 10"), Unusable("mode x", L"x 10"),
                      Unusable("mode -?", L"-? 10"), Unusable("/h", L"/h"), Unusable("/?x", L"/?x"),
                      Unusable("mode 3.5 is 4", L"3.5 10"), Unusable("mode 1 alone", L"1"),
                      Unusable("mode 3 alone", L"3"), Unusable("threshold 0", L"1 0"),
                      Unusable("threshold 100", L"1 100"), Unusable("threshold -5", L"1 -5"),
                      Unusable("threshold ten", L"1 ten"),
                      Unusable("threshold 99.5 is 100", L"1 99.5"),
                      Unusable("threshold 0.4 is 0", L"1 0.4"),
                      Unusable("mode past 16 bits", L"40000 10"),
                      Unusable("threshold 1e9", L"1 1e9"), Unusable("mode 1e9", L"1e9 1"),
                      Regional(Unusable("0.6 with grouping dot is 6", L"0.6 10"))),
    [](const auto& test) { return testnames::Identifier(test.param.what); });

// Halves to the even neighbour, in the arguments and in the free share.
INSTANTIATE_TEST_SUITE_P(
    Rounding, MainRun,
    ::testing::Values(
        Checked("mode 2.5 is 2", L"2.5 10", true, true),
        Checked("mode 0.6 is 1", L"0.6 10", true, false),
        Checked("mode 1.5 is 2", L"1.5 10", true, true),
        Checked("mode 2.5e0 is 2", L"2.5e0 10", true, true),
        Checked("threshold 4.5 is 4 no shortage", L"1 4.5", false, false),
        Checked("threshold 5.5 is 6", L"1 5.5", true, false),
        Checked("threshold 98.5 is 98", L"1 98.5", true, false),
        Regional(Checked("regional 2,5 is 2", L"2,5 10", true, true)),
        Checked("share equal to the threshold", L"3 8 log", false, false, 800e6, 60e6),
        Checked("share one below the threshold", L"3 9 log", false, true, 800e6, 60e6),
        Checked("share 12.5 is 12 below 13", L"1 13", true, false, 1000e6, 125e6),
        Checked("share 12.5 is 12 not below 12", L"1 12", false, false, 1000e6, 125e6)),
    [](const auto& test) { return testnames::Identifier(test.param.what); });

TEST_F(MainTest, NoWindowsDirectoryEndsTheRun) {
  S().windowsDirectory = std::nullopt;
  Run(L"2 99");
  EXPECT_TRUE(NothingHappened());
}

TEST_F(MainTest, WindowsDirectoryOnAMissingDriveEndsTheRun) {
  S().windowsDirectory = "D:\\WINNT";  // no such volume scripted
  Run(L"2 99");
  EXPECT_TRUE(NothingHappened());
  EXPECT_TRUE(Called("disk D:\\"));
}

// Bytes that were not valid text (kept as escaped bytes) stop nothing: the
// path keeps them, an ignored argument is never looked at, "/?" still opens
// the about screen, and in a name they are written as "?".
const std::wstring kBadByte(1, wchar_t(platform::kEscapedByte + 0xFF));

TEST_F(MainTest, UndecodableByteAfterHelpStillOpensTheAboutScreen) {
  Run(L"/? " + kBadByte);
  EXPECT_EQ(S().formsShown, 1);
}

TEST_F(MainTest, UndecodableBytesInThePathAreKeptAndInIgnoredArgumentsUnread) {
  Run(L"3 10 log" + kBadByte + L" x" + kBadByte);
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().appends[0].path, L"log" + kBadByte);
}

TEST_F(MainTest, UndecodableByteInTheUserNameIsWrittenAsAQuestionMark) {
  S().userName = std::nullopt;
  S().environment[L"USER"] = L"j" + kBadByte + L"doe";
  Run(L"3 10 log");
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_NE(S().appends[0].record.find(L",J?DOE,WS-17,"), std::wstring::npos);
}

// Plain digits read the same in every locale; only other numbers need the
// user's separators, and a run with enough space reads no date either.
TEST_F(MainTest, PlainDigitsReadNoRegionalSeparators) {
  S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 500e6);  // 50 %: no shortage
  Run(L"1 10");
  EXPECT_FALSE(Called("number separators"));
  EXPECT_FALSE(Called("date separators"));
}

// The date and the time of one record come from one reading of the user's
// separators.
TEST_F(MainTest, ARecordReadsTheDateAndTimeSeparatorsOnce) {
  Run(L"3 10 log");
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(std::count(S().calls.begin(), S().calls.end(), "date separators"), 1);
}

TEST_F(MainTest, ADecimalPointReadsTheRegionalSeparators) {
  Run(L"1.0 10");
  EXPECT_TRUE(Called("number separators"));
}

TEST_F(MainTest, ASignReadsTheRegionalSeparators) {
  Run(L"+1 10");
  EXPECT_TRUE(Called("number separators"));
}

}  // namespace
