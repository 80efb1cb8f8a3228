#include <gtest/gtest.h>

#include "tests/unit/test_names.h"

#include "run/Module1.h"
#include "tests/fake/fake_platform.h"

namespace {

using fake::S;

const wchar_t kWarning[] = L"The Windows drive free space is below 10 % !";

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
  EXPECT_EQ(Module1::BuildLogRecord(c.dateText, c.warning), c.expected);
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
  };
  for (const auto& c : cases) {
    const platform::DateTimeSeparators got = Module1::RecordSeparators({c.date, c.time});
    EXPECT_EQ(got.date, c.wantDate) << testing::PrintToString(std::wstring(c.date));
    EXPECT_EQ(got.time, c.wantTime) << testing::PrintToString(std::wstring(c.time));
  }
}

}  // namespace
