#include <gtest/gtest.h>

#include "tests/unit/test_names.h"

#include "run/Module1.h"
#include "tests/fake/fake_platform.h"

namespace {

using fake::S;

const wchar_t kWarning[] = L"The Windows drive free space is below 10 % !";
const platform::DateTimeSeparators kSeparators{L"/", L":"};

struct RecordCase {
  const char* what;
  std::optional<std::string> systemUser;
  std::wstring user, username;  // USER and USERNAME
  std::optional<std::string> computer;
  std::wstring dateText, warning;
  std::wstring expected;
};

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, BuildsTheFiveFields) {
  const RecordCase& c = GetParam();
  fake::Reset();
  S().clock = {{2026, 12, 18, 7, 8, 9}};
  S().userName = c.systemUser;
  if (!c.user.empty()) S().environment[L"USER"] = c.user;
  if (!c.username.empty()) S().environment[L"USERNAME"] = c.username;
  S().computerName = c.computer;
  EXPECT_EQ(Module1::BuildLogRecord(c.dateText, c.warning, kSeparators).line, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RecordTest,
    ::testing::Values(
        RecordCase{"system name wins", "alice", L"bob", L"carol", "pc1", L"12/18/2026", kWarning,
                   L"12/18/2026,07:08:09,ALICE,PC1,The Windows drive free space is below 10 % !"},
        RecordCase{"USER next", std::nullopt, L"  bob  ", L"carol", "pc1", L"12/18/2026", kWarning,
                   L"12/18/2026,07:08:09,BOB,PC1,The Windows drive free space is below 10 % !"},
        RecordCase{"empty system name", "", L"bob", L"", "pc1", L"12/18/2026", kWarning,
                   L"12/18/2026,07:08:09,BOB,PC1,The Windows drive free space is below 10 % !"},
        RecordCase{"USERNAME last", std::nullopt, L"", L"carol", "pc1", L"12/18/2026", kWarning,
                   L"12/18/2026,07:08:09,CAROL,PC1,The Windows drive free space is below 10 % !"},
        RecordCase{"no user at all", std::nullopt, L"", L"", "pc1", L"12/18/2026", kWarning,
                   L"12/18/2026,07:08:09,,PC1,The Windows drive free space is below 10 % !"},
        RecordCase{"no computer name", "alice", L"", L"", std::nullopt, L"12/18/2026", kWarning,
                   L"12/18/2026,07:08:09,ALICE,,The Windows drive free space is below 10 % !"},
        RecordCase{"spaces trimmed, tabs kept", " al ice ", L"", L"", "\tpc 1\t", L"  12/18/2026 ",
                   L"  The warning  ", L"12/18/2026,07:08:09,AL ICE,\tPC 1\t,The warning"},
        RecordCase{"a comma stays as it is", "smith, j", L"", L"", "pc,1", L"12/18/2026", L"w",
                   L"12/18/2026,07:08:09,SMITH, J,PC,1,w"},
        RecordCase{"line breaks cannot forge records", std::nullopt,
                   L"eve\r\n12/18/2026,00:00:00,ROOT,SERVER,fake", L"", "pc\n1\x7f\x01",
                   L"12/18/2026", L"w\r",
                   L"12/18/2026,07:08:09,EVE??12/18/2026,00:00:00,ROOT,SERVER,FAKE,PC?1??,w?"},
        RecordCase{"C1 controls and bidirectional overrides become ?", std::nullopt,
                   L"a\u009b2Jb\u0085c\u202ed\u2066e\u2069", L"",
                   "pc\x9b"
                   "1",
                   L"12/18/2026", L"w", L"12/18/2026,07:08:09,A?2JB?C?D?E?,PC?1,w"},
        RecordCase{"characters that show nothing become ?", std::nullopt,
                   L"a\u200bb\u200cc\u200dd\u200ee\u200ff\u2028g\u2029h\u2060i\u2064j\u061ck"
                   L"\ufeffl\u00adm",
                   L"", std::nullopt, L"12/18/2026", L"w",
                   L"12/18/2026,07:08:09,A?B?C?D?E?F?G?H?I?J?K?L?M,,w"},
        RecordCase{"what is next to them stays", std::nullopt, L"a\u200a\u2065\u2030\u00ae", L"",
                   std::nullopt, L"12/18/2026", L"w",
                   L"12/18/2026,07:08:09,A\u200a\u2065\u2030\u00ae,,w"},
        RecordCase{"Latin-1 letters upper-cased, warning keeps its case", "j\xe9r\xf4me", L"", L"",
                   "b\xfcro", L"12/18/2026", L"Below 10 % !",
                   L"12/18/2026,07:08:09,J\u00c9R\u00d4ME,B\u00dcRO,Below 10 % !"}),
    [](const auto& test) { return testnames::Identifier(test.param.what); });

TEST(CurrentUserName, EmptyWhenTheSystemHasNone) {
  fake::Reset();
  S().userName = std::nullopt;
  EXPECT_EQ(Module1::CurrentUserName(), L"");
  S().userName = "Dana";
  EXPECT_EQ(Module1::CurrentUserName(), L"Dana");
  S().userName = std::string(254, 'u');  // 254 characters and the NUL fill the buffer
  EXPECT_EQ(Module1::CurrentUserName().size(), 254u);
  S().userName = std::string(255, 'u');  // too long for the buffer: the call fails
  EXPECT_EQ(Module1::CurrentUserName(), L"");
}

TEST(ComputerName, EmptyWhenItCannotBeRead) {
  fake::Reset();
  S().computerName = std::nullopt;
  EXPECT_EQ(Module1::ComputerName(), L"");
  S().computerName = "ws-01";
  EXPECT_EQ(Module1::ComputerName(), L"ws-01");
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
      {L"1", L"h0", L"/", L":"},                       // a digit would join two numbers
      {L"--------", L"---------", L"--------", L":"},  // at most 8 bytes, as the report reads
  };
  for (const auto& c : cases) {
    const platform::DateTimeSeparators got = Module1::RecordSeparators({c.date, c.time});
    EXPECT_EQ(got.date, c.wantDate) << testing::PrintToString(std::wstring(c.date));
    EXPECT_EQ(got.time, c.wantTime) << testing::PrintToString(std::wstring(c.time));
  }
}

TEST(LogFileName, ComputerFieldBecomesAFileNameEveryFileSystemTakes) {
  const struct {
    const wchar_t *computer, *file;
  } cases[] = {
      {L"WS-ACCT-07", L"WS-ACCT-07.log"},
      {L"LAB_1", L"LAB_1.log"},
      {L"PC.EXAMPLE", L"PC~2EEXAMPLE.log"},  // no dot: no "..", no hidden file, no extension
      {L"..", L"~2E~2E.log"},
      {L"A/B\\C:D*E?F\"G<H>I|J",
       L"A~2FB~5CC~3AD~2AE~3FF~22G~3CH~3EI~7CJ.log"},  // no folder, no stream, no wildcard
      {L"PC,1 \t", L"PC~2C1~20~09.log"},
      {L"M\u00dcLLER-PC", L"M\u00dcLLER-PC.log"},  // letters beyond ASCII name themselves
      {L"\u7D4C\u7406", L"\u7D4C\u7406.log"},
      {L"A\u0085B", L"A~85B.log"},  // a C1 control
      {L"A\xDCFF"
       L"B",
       L"A~uDCFFB.log"},  // a byte that was no text
      {L"~7E", L"~7E7E.log"},
      {L"CON", L"~CON.log"},
      {L"nul", L"~nul.log"},
      {L"COM1", L"~COM1.log"},
      {L"LPT9", L"~LPT9.log"},
      {L"COM\u00b9", L"~COM\u00b9.log"},
      {L"COM0", L"COM0.log"},
      {L"CONSOLE", L"CONSOLE.log"},
      {L"AUX_", L"AUX_.log"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Module1::LogFileName(c.computer), c.file)
        << testing::PrintToString(std::wstring(c.computer));
  }
}

// Computers that differ have files that differ, the ones whose names were
// joined before ("A_B", "A/B", "A,B", "A.B", "A B" were all A_B.log) too.
TEST(LogFileName, NoTwoComputersShareAFile) {
  const std::wstring names[] = {L"A_B",
                                L"A/B",
                                L"A,B",
                                L"A.B",
                                L"A B",
                                L"A~B",
                                L"_CON",
                                L"CON",
                                L"~CON",
                                L"A~2EB",
                                L"A\u0085B",
                                L"A\xDC85"
                                L"B"};
  std::vector<std::wstring> files;
  for (const std::wstring& name : names) files.push_back(Module1::LogFileName(name));
  std::sort(files.begin(), files.end());
  EXPECT_EQ(std::adjacent_find(files.begin(), files.end()), files.end());
}

TEST(LogFileFor, AFolderGetsOneLogPerComputerAndAFileStaysTheLog) {
  const struct {
    const wchar_t *path, *computer, *file;
  } cases[] = {
      {L"\\\\server\\share\\usrlogs\\", L"WS-07", L"\\\\server\\share\\usrlogs\\WS-07.log"},
      {L"/srv/share/usrlogs/", L"WS-07", L"/srv/share/usrlogs/WS-07.log"},
      {L"C:\\logs\\", L"PC.LAN", L"C:\\logs\\PC~2ELAN.log"},
      {L"C:\\logs\\", L"", L""},  // a folder and no computer name: no record
      {L"C:\\logs\\corvane.log", L"WS-07", L"C:\\logs\\corvane.log"},
      {L"C:\\logs\\corvane.log", L"", L"C:\\logs\\corvane.log"},
      {L"x:\\usrlogs\\corvane.log", L"WS-07", L"x:\\usrlogs\\corvane.log"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Module1::LogFileFor(c.path, c.computer), c.file)
        << testing::PrintToString(std::wstring(c.path));
  }
}

TEST(BuildLogRecord, GivesTheComputerFieldAsTheLineHasIt) {
  fake::Reset();
  S().userName = "alice";
  S().computerName = " ws\n07.lan ";
  const Module1::LogRecord record = Module1::BuildLogRecord(L"12/18/2026", kWarning, kSeparators);
  EXPECT_EQ(record.computer, L"WS?07.LAN");
  EXPECT_NE(record.line.find(L",ALICE,WS?07.LAN,"), std::wstring::npos)
      << testing::PrintToString(record.line);
}

}  // namespace
