// corvane-report's reading of the shared log, its summary and its formats.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "base/utf8.h"
#include "report/Days.h"
#include "report/Decoder.h"
#include "report/Gunzip.h"
#include "report/Html.h"
#include "report/LogReader.h"
#include "report/Output.h"
#include "report/Summary.h"
#include "report/SystemLog.h"

namespace {

using report::Moment;

struct LineCase {
  const char* what;
  std::string line;
  bool unreadable;
  std::vector<std::string> want;  // per record: "YYYY-MM-DDThh:mm:ss|user|computer|threshold"
};

std::string Show(const report::Record& r) {
  return report::IsoDateTime(r.when) + "|" + std::string(r.user) + "|" + std::string(r.computer) +
         "|" + report::Number(r.threshold);
}

class ReadLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLineTest, ReadsTheRecordAsTheRulesSay) {
  const LineCase& c = GetParam();
  report::LineResult got;
  report::ReadLine("12/01/2026,00:00:00,EARLIER,LINE,The Windows drive free space is below 1 % !",
                   got);  // a result used again must not keep anything of it
  report::ReadLine(c.line, got);
  EXPECT_EQ(got.unreadable, c.unreadable);
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < got.count; ++i) shown.push_back(Show(got.records[i]));
  EXPECT_EQ(shown, c.want);
}

const std::string kW = "The Windows drive free space is below ";

INSTANTIATE_TEST_SUITE_P(
    Rules, ReadLineTest,
    ::testing::Values(
        LineCase{"us",
                 "12/18/2026,08:14:03,JSMITH,WS-07," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03|JSMITH|WS-07|10"}},
        LineCase{"cr_dropped",
                 "12/18/2026,08:14:03,J,W," + kW + "10 % !\r",
                 false,
                 {"2026-12-18T08:14:03|J|W|10"}},
        LineCase{"german",
                 "12.18.2026,08:14:03,J,W," + kW + "5 % !",
                 false,
                 {"2026-12-18T08:14:03|J|W|5"}},
        LineCase{"dashes_and_dotted_time",
                 "12-18-2026,08.14.03,J,W," + kW + "99 % !",
                 false,
                 {"2026-12-18T08:14:03|J|W|99"}},
        LineCase{"dot_space",
                 "12. 18. 2026,08:14:03,J,W," + kW + "1 % !",
                 false,
                 {"2026-12-18T08:14:03|J|W|1"}},
        LineCase{"two_byte_time_separator",
                 "12/18/2026,08h 14h 03,J,W," + kW + "1 % !",
                 false,
                 {"2026-12-18T08:14:03|J|W|1"}},
        LineCase{"two_byte_separators_that_differ",
                 "12. 18.-2026,08:14:03,J,W," + kW + "1 % !",
                 true,
                 {}},
        LineCase{"comma_in_user",
                 "12/18/2026,08:14:03,SMITH, JOHN,W," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03|SMITH, JOHN|W|10"}},
        LineCase{"commas_before_dashes_in_the_last_words",
                 "12/18/2026,08:14:03,A,-B,-WS-LAB-0001," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03|A,-B|-WS-LAB-0001|10"}},
        LineCase{"empty_user",
                 "12/18/2026,08:14:03,,W," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03||W|10"}},
        LineCase{"empty_computer",
                 "12/18/2026,08:14:03,J,," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03|J||10"}},
        LineCase{"utf8",
                 "12/18/2026,08:14:03,M\xc3\x9cLLER,W," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03|M\xc3\x9cLLER|W|10"}},
        LineCase{"windows_1252",
                 "12/18/2026,08:14:03,M\xdcLLER \x80,W," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03|M\xc3\x9cLLER \xe2\x82\xac|W|10"}},
        LineCase{"overlong_utf8_read_as_windows_1252",
                 "12/18/2026,08:14:03,\xc0\x80,W," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03|\xc3\x80\xe2\x82\xac|W|10"}},
        LineCase{"utf8_surrogate_read_as_windows_1252",
                 "12/18/2026,08:14:03,\xed\xa0\x80,W," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03|\xc3\xad\xc2\xa0\xe2\x82\xac|W|10"}},
        LineCase{"utf8_replacement_character_kept",
                 "12/18/2026,08:14:03,A\xef\xbf\xbd,W," + kW + "10 % !",
                 false,
                 {"2026-12-18T08:14:03|A\xef\xbf\xbd|W|10"}},
        LineCase{"torn_then_glued",
                 "12/18/2026,08:14:03,AL12/18/2026,08:14:05,BOB,W," + kW + "10 % !",
                 true,
                 {"2026-12-18T08:14:05|BOB|W|10"}},
        LineCase{"torn_then_glued_after_a_long_name",  // the commas in the user's last bytes
                 "12/18/2026,08:14:03,ALEXANDRAPETROVA12/18/2026,08:14:05,BOB,W," + kW + "10 % !",
                 true,
                 {"2026-12-18T08:14:05|BOB|W|10"}},
        LineCase{"torn_in_the_time",
                 "12/18/2026,08:112/18/2026,08:14:05,BOB,W," + kW + "10 % !",
                 true,
                 {"2026-12-18T08:14:05|BOB|W|10"}},
        LineCase{"torn_in_the_warning",
                 "12/18/2026,08:14:03,AL,W,The Windows dr12/18/2026,08:14:05,BOB,W," + kW + "9 % !",
                 true,
                 {"2026-12-18T08:14:05|BOB|W|9"}},
        LineCase{"torn_alone", "12/18/2026,08:14:03,AL", true, {}}, LineCase{"empty", "", true, {}},
        LineCase{"junk", std::string("\x00\x01\xff junk", 9), true, {}},
        LineCase{"threshold_100", "12/18/2026,08:14:03,J,W," + kW + "100 % !", true, {}},
        LineCase{"threshold_0", "12/18/2026,08:14:03,J,W," + kW + "0 % !", true, {}},
        LineCase{"threshold_leading_zero", "12/18/2026,08:14:03,J,W," + kW + "05 % !", true, {}},
        LineCase{"month_13", "13/18/2026,08:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{"february_30", "02/30/2026,08:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{"april_31", "04/31/2026,08:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{
            "february_29_of_a_common_year", "02/29/2026,08:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{"february_29_of_a_leap_year",
                 "02/29/2028,08:14:03,J,W," + kW + "10 % !",
                 false,
                 {"2028-02-29T08:14:03|J|W|10"}},
        LineCase{"february_29_of_2000",
                 "02/29/2000,08:14:03,J,W," + kW + "10 % !",
                 false,
                 {"2000-02-29T08:14:03|J|W|10"}},
        LineCase{"december_31",
                 "12/31/2026,23:59:59,J,W," + kW + "10 % !",
                 false,
                 {"2026-12-31T23:59:59|J|W|10"}},
        LineCase{"day_32", "01/32/2026,08:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{"day_0", "01/00/2026,08:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{"year_0000", "01/01/0000,08:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{"year_1979", "12/31/1979,23:59:59,J,W," + kW + "10 % !", true, {}},
        LineCase{"year_1980",
                 "01/01/1980,00:00:00,J,W," + kW + "10 % !",
                 false,
                 {"1980-01-01T00:00:00|J|W|10"}},
        LineCase{"year_2099",
                 "12/31/2099,23:59:59,J,W," + kW + "10 % !",
                 false,
                 {"2099-12-31T23:59:59|J|W|10"}},
        LineCase{"year_2100", "01/01/2100,00:00:00,J,W," + kW + "10 % !", true, {}},
        LineCase{"hour_24", "12/18/2026,24:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{"mixed_separators", "12/18.2026,08:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{"two_digit_year", "12/18/26,08:14:03,J,W," + kW + "10 % !", true, {}},
        LineCase{"other_warning", "12/18/2026,08:14:03,J,W,The disk is full", true, {}}),
    [](const auto& test) { return std::string(test.param.what); });

// A name is read as UTF-8 exactly where every byte of it belongs to a
// sequence base::NextUtf8 reads whole, else in the code page (1252 here):
// every byte pair, and every lead byte's next byte with the bytes that may
// follow, in the user's name after eight ASCII bytes and at its end, where
// the computer's name goes on after the comma.
TEST(ReadLine, NamesAreUtf8WhereEverySequenceIsValid) {
  const auto valid = [](const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t at = i;
      if (base::NextUtf8(bytes, i) == 0xFFFD && i - at == 1) return false;
    }
    return true;
  };
  std::vector<std::string> names;
  for (int a = 0x80; a < 0x100; ++a) {
    for (int b = 0; b < 0x100; ++b) {
      if (b != ',' && b != '\r' && b != '\n' && b != 0) names.push_back({char(a), char(b)});
    }
  }
  for (int a = 0xE0; a <= 0xF4; ++a) {
    for (int b = 0x7F; b <= 0xC0; ++b) {
      for (int c : {0x41, 0x80, 0xBF, 0xC0}) {
        names.push_back({char(a), char(b), char(c)});
        for (int d : {0x41, 0x80, 0xBF}) names.push_back({char(a), char(b), char(c), char(d)});
      }
    }
  }
  report::LineResult got;
  for (const std::string& name : names) {
    for (const std::string& user : {"ABCDEFGH" + name + "Z", name}) {
      const std::string computer = "PC-\xC3\xA9";
      const std::string line = "12/18/2026,08:00:00," + user + "," + computer +
                               ",The Windows drive free space is below 10 % !";
      report::ReadLine(line, got);  // the record's names point into the line
      ASSERT_EQ(got.count, 1u);
      const bool utf8 = valid(user + "," + computer);
      SCOPED_TRACE(testing::PrintToString(user));
      EXPECT_EQ(got.records[0].user == user, utf8);
      std::string cp1252;
      report::Cp1252Decoder().ToUtf8(user, cp1252);
      EXPECT_EQ(got.records[0].user == cp1252, !utf8);
    }
  }
  // A sequence cut by the comma is none.
  report::ReadLine("12/18/2026,08:00:00,M\xC3,\xA9PC,The Windows drive free space is below 10 % !",
                   got);
  ASSERT_EQ(got.count, 1u);
  EXPECT_EQ(got.records[0].user, "M\xC3\x83");
  EXPECT_EQ(got.records[0].computer, "\xC2\xA9PC");
}

// Names in the code pages workstations write, on both platforms' tables.
struct PageCase {
  const char* page;
  std::string bytes;
  std::string utf8;
};

TEST(Decoder, NamesInTheCodePageTheyWereWrittenIn) {
  const PageCase cases[] = {
      {"cp1251", "\xc8\xc2\xc0\xcd\xce\xc2", "ИВАНОВ"},
      {"1251", "\xc8\xc2\xc0\xcd\xce\xc2", "ИВАНОВ"},
      {"windows-1251", "\xc8\xc2\xc0\xcd\xce\xc2", "ИВАНОВ"},
      {"koi8-r", "\xe9\xf7\xe1\xee\xef\xf7", "ИВАНОВ"},
      {"iso-8859-2",
       "\xa3\xf3"
       "d\xbc",
       "Łódź"},
      {"cp850", "M\x9aLLER", "MÜLLER"},
      {"cp932", "\x83\x5c\x83\x74\x83\x67\x95\x5c", "ソフト表"},
      {"cp932", "\x83\x65\x83\x58\x83\x67-PC", "テスト-PC"},  // ASCII trail bytes
      {"", "M\xdcLLER \x80", "MÜLLER €"},  // the default on Linux; Wine's ANSI page is 1252
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.page);
    const auto decoder = report::Decoder::Open(c.page);
    ASSERT_NE(decoder, nullptr);
    std::string out = "left over";
    decoder->ToUtf8(c.bytes, out);
    EXPECT_EQ(out, c.utf8);
  }
  EXPECT_EQ(report::Decoder::Open("no-such-page"), nullptr);
  EXPECT_EQ(report::Decoder::Open("cp"), nullptr);
}

// The built-in Windows-1252 reads every byte as the code page says (iconv's
// table), the five it leaves out as U+FFFD, several bytes in a row.
#ifndef _WIN32
TEST(Decoder, TheBuiltInWindows1252ReadsEveryByte) {
  const auto iconvPage = report::Decoder::Open("windows-1252");
  ASSERT_NE(iconvPage, nullptr);
  std::string all, want;
  for (int b = 1; b < 0x100; ++b) {
    const std::string byte(1, char(b));
    std::string one;
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
      one = "\xEF\xBF\xBD";
    } else {
      iconvPage->ToUtf8(byte, one);
    }
    std::string got = "left over";
    report::Cp1252Decoder().ToUtf8(byte, got);
    EXPECT_EQ(got, one) << b;
    all += byte;
    want += one;
  }
  std::string got;
  report::Cp1252Decoder().ToUtf8(all, got);
  EXPECT_EQ(got, want);
}
#endif

#ifndef _WIN32
TEST(Decoder, BytesThePageCannotReadBecomeReplacementCharacters) {
  const auto decoder = report::Decoder::Open("cp932");
  ASSERT_NE(decoder, nullptr);
  std::string out;
  decoder->ToUtf8("A\x83", out);  // a lead byte without its trail byte
  EXPECT_EQ(out, "A\xef\xbf\xbd");
  decoder->ToUtf8(
      "\xff"
      "B",
      out);
  EXPECT_EQ(out,
            "\xef\xbf\xbd"
            "B");
}
#endif

// A computer that wrote its name once in its code page and once in UTF-8
// (a Linux workstation of the same name) is one computer, and a DBCS
// character with a lower-case ASCII trail byte keeps that byte as it is.
TEST(Summary, ACodePageNameAndItsUtf8AreOneComputer) {
  const auto decoder = report::Decoder::Open("cp932");
  ASSERT_NE(decoder, nullptr);
  report::LineResult line;
  line.decoder = decoder.get();
  report::Summary summary;
  for (const std::string& computer :
       {std::string("\x83\x65\x83\x58\x83\x67"), std::string("テスト")}) {
    const std::string text = "12/18/2026,08:14:03,J," + computer + "," + kW + "10 % !";
    report::ReadLine(text, line);  // the record points into text
    ASSERT_EQ(line.count, 1u);
    summary.Add(line.records[0]);
  }
  const auto rows = summary.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].computer, "テスト");
  EXPECT_EQ(rows[0].records, 2);
}

TEST(Fold, OneSpellingForEveryCaseOfAName) {
  const struct {
    const char *in, *out;
  } cases[] = {{"LAB-İ", "LAB-I"},   {"LAB-ı", "LAB-I"},
               {"lab-i", "LAB-I"},   {"LAB-I", "LAB-I"},
               {"müller", "MÜLLER"}, {"иванов-пк", "ИВАНОВ-ПК"},
               {"ÿ", "Ÿ"},           {"÷", "÷"},
               {"テスト", "テスト"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(report::Fold(c.in), c.out) << c.in;
}

// Records of one machine that a Turkish-locale user wrote as LAB-İ and others
// as lab-i and LAB-I: one row, named as most of them spell it.
TEST(Summary, OneComputerWhateverTheCaseShownAsMostSpellIt) {
  report::LineResult line;
  report::Summary summary, first, second;
  const char* names[] = {"LAB-İ", "lab-i", "LAB-İ", "LAB-I", "LAB-ı"};
  int n = 0;
  for (const char* computer : names) {
    const std::string text =
        std::string("12/18/2026,08:14:0") + char('0' + n) + ",J," + computer + "," + kW + "10 % !";
    report::ReadLine(text, line);  // the record points into text
    ASSERT_EQ(line.count, 1u) << computer;
    summary.Add(line.records[0]);
    (n < 2 ? first : second).Add(line.records[0]);
    ++n;
  }
  for (report::Summary* s : {&summary, &(first.Merge(second), first)}) {
    const auto rows = s->Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].computer, "LAB-İ");
    EXPECT_EQ(rows[0].records, 5);
  }
}

TEST(UserTally, PerUserRecordsComputersAndDays) {
  report::LineResult line;
  report::UserTally users, first, second;
  const char* lines[] = {"12/01/2026,08:00:00,ANN,PC-1,", "12/03/2026,08:00:00,ann,pc-2,",
                         "12/02/2026,08:00:00,BOB,PC-1,", "12/05/2026,08:00:00,ANN,PC-1,"};
  int n = 0;
  for (const char* text : lines) {
    const std::string record = std::string(text) + kW + "10 % !";
    report::ReadLine(record, line);
    ASSERT_EQ(line.count, 1u) << text;
    users.Add(line.records[0]);
    (n++ < 2 ? first : second).Add(line.records[0]);
  }
  first.Merge(second);
  for (const report::UserTally* t : {&users, &first}) {
    const auto rows = t->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].user, "ANN");
    EXPECT_EQ(rows[0].records, 3);
    EXPECT_EQ(rows[0].computers, 2u) << "PC-1 and pc-2 are two computers, PC-1 twice is one";
    EXPECT_EQ(report::IsoDateTime(rows[0].firstSeen), "2026-12-01T08:00:00");
    EXPECT_EQ(report::IsoDateTime(rows[0].lastSeen), "2026-12-05T08:00:00");
    EXPECT_EQ(rows[1].user, "BOB");
    EXPECT_EQ(rows[1].records, 1);
  }
}

TEST(Summary, OneRowPerComputerMostRecentFirstWithTheLastUserAndTheThresholds) {
  report::Summary s;
  auto add = [&](int day, int hour, const char* user, const char* computer, int threshold) {
    report::Record r;
    r.when = Moment{2026, 12, day, hour, 0, 0};
    r.user = user;
    r.computer = computer;
    r.threshold = threshold;
    s.Add(r);
  };
  add(3, 8, "ANN", "PC-1", 10);
  add(1, 8, "BOB", "PC-2", 5);
  add(2, 9, "CY", "pc-1", 15);  // the same computer in another case, earlier
  add(4, 7, "DAN", "PC-2", 5);
  const auto rows = s.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].computer, "PC-2");
  EXPECT_EQ(rows[0].records, 2);
  EXPECT_EQ(rows[0].lastUser, "DAN");
  EXPECT_EQ(rows[1].computer, "PC-1");
  EXPECT_EQ(rows[1].records, 2);
  EXPECT_EQ(report::IsoDateTime(rows[1].firstSeen), "2026-12-02T09:00:00");
  EXPECT_EQ(rows[1].lastUser, "ANN") << "the most recent record's user, not the last line's";
  EXPECT_EQ(report::Thresholds(rows[1]), "10 15");
  EXPECT_EQ(s.Records(), 4);
}

TEST(Filter, UntilADayIncludedAndOneUserInAnyCase) {
  report::Filter f;
  ASSERT_TRUE(report::ParseIsoDate("2026-12-02", *(f.until = Moment{})));
  report::LineResult line;
  const std::string before = "12/02/2026,23:59:59,Müller,PC-1," + kW + "10 % !";
  const std::string after = "12/03/2026,00:00:00,Müller,PC-1," + kW + "10 % !";
  report::ReadLine(before, line);
  ASSERT_EQ(line.count, 1u);
  EXPECT_TRUE(f.Keeps(line.records[0]));
  report::ReadLine(after, line);
  EXPECT_FALSE(f.Keeps(line.records[0]));
  f.until.reset();
  f.user = report::Fold("MÜLLER");
  EXPECT_TRUE(f.Keeps(line.records[0]));
  f.user = report::Fold("BOB");
  EXPECT_FALSE(f.Keeps(line.records[0]));
}

TEST(Filter, SinceADayAndOneComputerInAnyCase) {
  report::Filter f;
  ASSERT_TRUE(report::ParseIsoDate("2026-12-02", *(f.since = Moment{})));
  report::Record r;
  r.computer = "Pc-1";
  r.when = Moment{2026, 12, 1, 23, 59, 59};
  EXPECT_FALSE(f.Keeps(r));
  r.when = Moment{2026, 12, 2, 0, 0, 0};
  EXPECT_TRUE(f.Keeps(r));
  f.computer = "PC-1";
  EXPECT_TRUE(f.Keeps(r));
  f.computer = "PC-2";
  EXPECT_FALSE(f.Keeps(r));
  Moment m;
  for (const char* bad : {"2026-13-01", "2026-12-32", "26-12-01", "2026/12/01", "2026-12-1", "",
                          "2026-02-29", "2026-04-31", "0000-01-01", "1979-12-31", "2100-01-01"}) {
    EXPECT_FALSE(report::ParseIsoDate(bad, m)) << bad;
  }
  for (const char* good : {"2028-02-29", "2000-02-29", "1980-01-01", "2099-12-31"}) {
    EXPECT_TRUE(report::ParseIsoDate(good, m)) << good;
  }
}

TEST(Days, NumbersOfDaysAndBack) {
  const struct {
    Moment day;
    int number;
  } cases[] = {{{1970, 1, 1}, 0},     {{1980, 1, 1}, 3652},    {{2000, 2, 29}, 11016},
               {{2000, 3, 1}, 11017}, {{2026, 12, 19}, 20806}, {{2099, 12, 31}, 47481},
               {{1969, 12, 31}, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(report::DayNumber(c.day), c.number) << report::IsoDate(c.day);
    EXPECT_EQ(report::IsoDate(report::DayOf(c.number)), report::IsoDate(c.day));
  }
}

// A gzip member of the text, as gzip writes it.
std::string Gzip(const std::string& text) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, uLong(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(Gunzip, MembersOneAfterAnotherFedInAnyPieces) {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "12/18/2026,08:14:03,J,W,line " + report::Number(i) + "\n";
  const std::string data = Gzip(text) + Gzip("second member\n");
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    report::Gunzip gunzip;
    std::string got;
    for (std::size_t at = 0; at < data.size(); at += piece) {
      ASSERT_TRUE(gunzip.Feed(std::string_view(data).substr(at, piece),
                              [&](std::string_view s) { got.append(s); }));
    }
    EXPECT_TRUE(gunzip.Complete());
    EXPECT_EQ(got, text + "second member\n") << "pieces of " << piece;
  }
  report::Gunzip cut;
  EXPECT_TRUE(cut.Feed(std::string_view(data).substr(0, data.size() / 3), [](std::string_view) {}));
  EXPECT_FALSE(cut.Complete()) << "a member cut short";
  report::Gunzip junk;
  EXPECT_FALSE(junk.Feed("no gzip at all", [](std::string_view) {}));
  EXPECT_FALSE(junk.Complete());
}

TEST(Html, TextIsEscaped) {
  EXPECT_EQ(report::HtmlText("<b>\"A&B\"</b> it's"),
            "&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt; it&#39;s");
}

TEST(Output, CsvCellsQuoteAndDisarmFormulas) {
  const struct {
    const char *in, *out;
  } cases[] = {{"PLAIN", "PLAIN"},
               {"SMITH, JOHN", "\"SMITH, JOHN\""},
               {"SAY \"HI\"", "\"SAY \"\"HI\"\"\""},
               {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
               {"+1", "'+1"},
               {"-1", "'-1"},
               {"@SUM", "'@SUM"},
               {"\tTAB", "'\tTAB"},
               {"\rCR", "\"'\rCR\""},
               {"A\nB", "\"A\nB\""},
               {" =1+1", "' =1+1"},  // a spreadsheet skips the spaces before a formula
               {"   @SUM", "'   @SUM"},
               {"A =1", "A =1"},
               {"   ", "   "},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(report::CsvCell(c.in), c.out) << c.in;
}

TEST(Output, JsonStringsAndTableCells) {
  EXPECT_EQ(report::JsonString("a\"b\\c\x01"), "\"a\\\"b\\\\c\\u0001\"");
  EXPECT_EQ(report::JsonString("M\xc3\x9cLLER"), "\"M\xc3\x9cLLER\"");
  EXPECT_EQ(report::Fit("SHORT", 8), "SHORT   ");
  EXPECT_EQ(report::Fit("A-VERY-LONG-NAME", 8), "A-VERY-\xe2\x80\xa6");
  EXPECT_EQ(report::Fit("\xc3\x9c\xc3\x9c\xc3\x9c", 2), "\xc3\x9c\xe2\x80\xa6")
      << "cut by characters, not bytes";
  // Cells, not characters: two wide characters fill four, a combining mark
  // none; a wide one that does not fit before the ellipsis leaves a space.
  EXPECT_EQ(report::Fit("田中", 6), "田中  ");
  EXPECT_EQ(report::Fit("田中太郎", 6), "田中\u2026 ");
  EXPECT_EQ(report::Fit("田中太郎", 5), "田中\u2026");
  EXPECT_EQ(report::Fit("Jose\u0301", 6), "Jose\u0301  ");
}

// Whatever a user put in a name reaches the terminal as text: controls,
// DEL, C1 controls, bidirectional overrides and bytes of no character as
// escapes, the same on every platform.
TEST(Output, ControlsAndOverridesAreShownAsEscapes) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"PLAIN", "PLAIN"},
      {"M\xc3\x9cLLER \xe7\x94\xb0", "M\xc3\x9cLLER \xe7\x94\xb0"},
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"ADMIN\b\b\b\b\bROOT", "ADMIN\\x08\\x08\\x08\\x08\\x08ROOT"},
      {"A\tB\x7f", "A\\x09B\\x7f"},
      {"\xc2\x9b"
       "2J \xc2\x85",
       "\\x9b2J \\x85"},                                 // C1: CSI, NEL
      {"abc\xe2\x80\xaetxt", "abc\\u202etxt"},           // right-to-left override
      {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u2066x\\u2069"},  // isolates
      {"\xe2\x80\xa9", "\\u2029"},                       // paragraph separator
      // What shows nothing: zero width space, soft hyphen, the byte order
      // mark, the Arabic letter mark, the word joiner.
      {"A\u200bB\u00adC", "A\\u200bB\\u00adC"},
      {"\xef\xbb\xbf\xd8\x9c\xe2\x81\xa0", "\\ufeff\\u061c\\u2060"},
      {"\xe2\x80\x8e\xe2\x80\x8f", "\\u200e\\u200f"},  // direction marks
      {"x\xff\xc3", "x\\xff\\xc3"},                    // bytes of no character
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},                // a real U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(report::Shown(c.in), c.out) << c.in;
}

TEST(Output, TableCellsCountEscapesAsShownAndNeverCutOne) {
  EXPECT_EQ(report::Fit("\x1b[2J", 8), "\\x1b[2J ");
  EXPECT_EQ(report::Fit("AB\x1b]0;xxxxxxxx", 8), "AB\\x1b]\u2026");
  EXPECT_EQ(report::Fit("ABCD\x1b]0;xxxxxxxx", 8), "ABCD\u2026   ") << "the escape is not cut";
  EXPECT_EQ(report::Fit("\xe2\x80\xae", 6), "\\u202e");
  EXPECT_EQ(report::Fit("\xe2\x80\xae", 5), "\u2026    ");
  // What a hostile name leaves in a row: no control byte at all.
  for (const char* name : {"\x1b]8;;http://x\x1b\\", "\x1b]0;T", "A\rB",
                           "\xc2\x9b"
                           "31m"}) {
    for (const std::size_t width : {3u, 8u, 16u, 30u}) {
      const std::string cell = report::Fit(name, width);
      for (const char c : cell) {
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << name << " in " << width;
      }
      EXPECT_EQ(cell.find("\xc2\x9b"), std::string::npos);
    }
  }
}

TEST(Output, TheTableFitsEightyColumns) {
  report::Summary s;
  report::Record r;
  r.when = Moment{2026, 12, 18, 8, 14, 3};
  const std::string user(40, 'U'), computer(40, 'C');
  r.user = user;
  r.computer = computer;
  for (int t = 1; t <= 99; t += 7) {
    r.threshold = t;
    s.Add(r);
  }
  const std::string table = report::FormatSummary(s.Rows(), s.Records(), report::Format::Table);
  std::size_t start = 0;
  while (start < table.size()) {
    const std::size_t end = table.find('\n', start);
    std::size_t columns = 0;
    for (std::size_t i = start; i < end; ++i) columns += (table[i] & 0xC0) == 0x80 ? 0u : 1u;
    EXPECT_LT(columns, 80u) << table.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace

// ---- records kept by a system's log -----------------------------------------

namespace {

using report::systemlog::Entry;
using report::systemlog::Form;

const std::string kLine =
    "12/18/2026,08:14:03,JSMITH,WS-07,The Windows drive free space is below 10 % !";

struct SyslogCase {
  const char* what;
  std::string line;
  Entry entry;
  std::string message;  // when Ours
};

class SyslogLineTest : public ::testing::TestWithParam<SyslogCase> {};

TEST_P(SyslogLineTest, ReadsTheFormsRsyslogWrites) {
  const SyslogCase& c = GetParam();
  std::string_view message, host;
  EXPECT_EQ(report::systemlog::SyslogLine(c.line, message, host), c.entry);
  if (c.entry == Entry::Ours) {
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(host, "ws-07");  // every line here names that host
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SyslogLineTest,
    ::testing::Values(
        SyslogCase{"traditional", "Dec 18 08:14:03 ws-07 corvane[123]: " + kLine, Entry::Ours,
                   kLine},
        SyslogCase{"traditional_day_padded", "Dec  8 08:14:03 ws-07 corvane[1]: " + kLine,
                   Entry::Ours, kLine},
        SyslogCase{"no_pid", "Dec 18 08:14:03 ws-07 corvane: " + kLine, Entry::Ours, kLine},
        SyslogCase{"precise", "2026-12-18T08:14:03.123456+01:00 ws-07 corvane[9]: " + kLine,
                   Entry::Ours, kLine},
        SyslogCase{"rfc5424_space_kept", "<12>1 2026-12-18T08:14:03Z ws-07 corvane 9 - -  " + kLine,
                   Entry::Ours, kLine},
        SyslogCase{"rfc5424", "<12>1 2026-12-18T08:14:03.123Z ws-07 corvane 9 - - " + kLine,
                   Entry::Ours, kLine},
        SyslogCase{
            "rfc5424_bom_and_data",
            "<12>1 2026-12-18T08:14:03Z ws-07 corvane 9 - [a@1 x=\"]\\\"\"][b@2] \xEF\xBB\xBF" +
                kLine,
            Entry::Ours, kLine},
        SyslogCase{
            "rfc5424_by_message_id",
            "<12>1 2026-12-18T08:14:03Z ws-07 other 9 827ac9a3a05e4e7ba2a0a410e9b8ef48 - " + kLine,
            Entry::Ours, kLine},
        SyslogCase{"priority_then_traditional", "<12>Dec 18 08:14:03 ws-07 corvane[1]: " + kLine,
                   Entry::Ours, kLine},
        SyslogCase{"another_program", "Dec 18 08:14:03 ws-07 sshd[1]: " + kLine, Entry::Other, ""},
        SyslogCase{"a_tag_that_only_starts_so", "Dec 18 08:14:03 ws-07 corvane-login[1]: x",
                   Entry::Other, ""},
        SyslogCase{"rfc5424_another_app", "<12>1 2026-12-18T08:14:03Z ws-07 cron 9 - - x",
                   Entry::Other, ""},
        SyslogCase{"a_record_itself", kLine, Entry::NotOne, ""},
        SyslogCase{"no_tag", "Dec 18 08:14:03 ws-07", Entry::NotOne, ""},
        SyslogCase{"broken_priority", "<x>1 2026 a b c d - m", Entry::NotOne, ""},
        SyslogCase{"rfc5424_cut_in_its_data", "<12>1 2026-12-18T08:14:03Z h corvane 9 - [a x=\"]",
                   Entry::NotOne, ""}),
    [](const auto& c) { return std::string(c.param.what); });

struct JsonCase {
  const char* what;
  std::string line;
  Entry entry;
  std::string message;
};

class JsonLineTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonLineTest, ReadsJournalctlJson) {
  const JsonCase& c = GetParam();
  std::string message;
  report::Sender sender;
  EXPECT_EQ(report::systemlog::JsonLine(c.line, message, sender), c.entry);
  if (c.entry == Entry::Ours) {
    EXPECT_EQ(message, c.message);
  }
}

// Where the reader of plain lines reads a line, what it reads is what the
// general reader reads: each case, every prefix of it, and it with spaces
// and tabs between its tokens or a byte of it dropped.
TEST(JsonLine, TheTwoReadersAgree) {
  const std::string lines[] = {
      R"({"__CURSOR":"s=1;i=2","MESSAGE":"a,b","SYSLOG_IDENTIFIER":"corvane","_PID":"12"})",
      R"({ "MESSAGE_ID" : "827ac9a3a05e4e7ba2a0a410e9b8ef48", "MESSAGE" : "x" })",
      R"({"__REALTIME_TIMESTAMP":"1767250800000000","_HOSTNAME":"ws-a","_COMM":"corvane",)"
      R"("MESSAGE":"12/18/2026,08:00:00,U,WS-A,x","SYSLOG_IDENTIFIER":"corvane"})",
      R"({"MESSAGE":"m","SYSLOG_IDENTIFIER":"sshd","_COMM":"sshd"})",
      R"({"MESSAGE":"m","SYSLOG_IDENTIFIER":["corvane","x"]})",
      R"({"MESSAGE":"m"","SYSLOG_IDENTIFIER":"corvane"})",
      R"({})",
      R"({"SYSLOG_IDENTIFIER":"corvane"})",
  };
  std::vector<std::string> variants;
  for (const std::string& line : lines) {
    for (std::size_t n = 0; n <= line.size(); ++n) variants.push_back(line.substr(0, n));
    for (std::size_t at = 0; at < line.size(); ++at) {
      variants.push_back(line.substr(0, at) + line.substr(at + 1));
      variants.push_back(line.substr(0, at) + " \t" + line.substr(at));
    }
  }
  std::size_t simple = 0;
  for (const std::string& v : variants) {
    SCOPED_TRACE(v);
    std::string message, generalMessage;
    report::Sender sender, generalSender;
    Entry entry = Entry::NotOne;
    const Entry general = report::systemlog::GeneralJsonLine(v, generalMessage, generalSender);
    if (!report::systemlog::SimpleJsonLine(v, entry, message, sender)) continue;
    ++simple;
    EXPECT_EQ(entry, general);
    if (general == Entry::NotOne) continue;
    EXPECT_EQ(message, generalMessage);
    EXPECT_EQ(sender.comm, generalSender.comm);
    EXPECT_EQ(sender.host, generalSender.host);
    EXPECT_EQ(sender.realtime, generalSender.realtime);
  }
  EXPECT_GT(simple, variants.size() / 4);  // the plain reader read most of them
}

INSTANTIATE_TEST_SUITE_P(
    Entries, JsonLineTest,
    ::testing::Values(
        JsonCase{
            "by_identifier",
            R"({"__CURSOR":"s=1;i=2","MESSAGE":"a,b","SYSLOG_IDENTIFIER":"corvane","_PID":"12"})",
            Entry::Ours, "a,b"},
        JsonCase{"by_message_id",
                 R"({ "MESSAGE_ID" : "827ac9a3a05e4e7ba2a0a410e9b8ef48", "MESSAGE" : "x" })",
                 Entry::Ours, "x"},
        JsonCase{
            "escapes",
            R"({"MESSAGE":"J\u00d6RG \"q\" \\ \ud83d\ude00 \ud800","SYSLOG_IDENTIFIER":"corvane"})",
            Entry::Ours, "J\xC3\x96RG \"q\" \\ \xF0\x9F\x98\x80 \xEF\xBF\xBD"},
        JsonCase{"bytes", R"({"MESSAGE":[74,201,82,x],"SYSLOG_IDENTIFIER":"corvane"})",
                 Entry::NotOne, ""},
        JsonCase{"byte_array", R"({"MESSAGE":[74,201,82],"SYSLOG_IDENTIFIER":"corvane"})",
                 Entry::Ours, "J\xC9R"},
        JsonCase{"repeated_field", R"({"MESSAGE":"m","SYSLOG_IDENTIFIER":["corvane","x"]})",
                 Entry::Ours, "m"},
        JsonCase{"null_and_numbers",
                 R"({"MESSAGE":"m","X":null,"Y":-1.5e3,"Z":true,"SYSLOG_IDENTIFIER":"corvane"})",
                 Entry::Ours, "m"},
        JsonCase{"another_program", R"({"MESSAGE":"m","SYSLOG_IDENTIFIER":"sshd"})", Entry::Other,
                 ""},
        JsonCase{"no_message", R"({"SYSLOG_IDENTIFIER":"corvane"})", Entry::Other, ""},
        JsonCase{"cut_short", R"({"MESSAGE":"m","SYSLOG_IDENTIFIER":"corv)", Entry::NotOne, ""},
        JsonCase{"trailing_bytes", R"({"MESSAGE":"m","SYSLOG_IDENTIFIER":"corvane"} x)",
                 Entry::NotOne, ""},
        JsonCase{"deep",
                 std::string(R"({"A":)") + std::string(40, '[') + std::string(40, ']') + "}",
                 Entry::NotOne, ""}),
    [](const auto& c) { return std::string(c.param.what); });

TEST(SystemLogForm, ToldFromTheFirstLine) {
  EXPECT_EQ(report::systemlog::FormOf(R"({"__CURSOR":"s"})"), Form::Json);
  EXPECT_EQ(report::systemlog::FormOf("__CURSOR=s=1;i=2"), Form::Export);
  EXPECT_EQ(report::systemlog::FormOf("__REALTIME_TIMESTAMP=1"), Form::Export);
  EXPECT_EQ(report::systemlog::FormOf(kLine), Form::Lines);
  EXPECT_EQ(report::systemlog::FormOf("Dec 18 08:14:03 ws-07 corvane[1]: x"), Form::Syslog);
  EXPECT_EQ(report::systemlog::FormOf("Dec 18 08:14:03 ws-07 sshd[1]: x"), Form::Syslog);
  EXPECT_EQ(report::systemlog::FormOf("<12>1 2026-12-18T08:14:03Z ws-07 cron 9 - - x"),
            Form::Syslog);
  EXPECT_EQ(report::systemlog::FormOf("junk, then records"), Form::Lines);
  EXPECT_EQ(report::systemlog::FormOf("MESSAGE=x"), Form::Lines);  // no journal field first
  EXPECT_EQ(report::systemlog::FormOf(""), Form::Unknown);         // blank: tells nothing
  EXPECT_EQ(report::systemlog::FormOf(" \r"), Form::Unknown);
}

// From the start of an input: the first line that is not blank and has
// ended, a byte order mark before it only at the input's start.
TEST(SystemLogForm, ToldFromTheStartOfAnInput) {
  using report::systemlog::Form;
  using report::systemlog::FormOfStart;
  EXPECT_EQ(FormOfStart("\n \r\n{\"MESSAGE\":\"x\"}\n", true), Form::Json);
  EXPECT_EQ(FormOfStart("\xEF\xBB\xBF__CURSOR=s\nMESSAGE=x\n", true), Form::Export);
  EXPECT_EQ(FormOfStart("\xEF\xBB\xBF__CURSOR=s\n", false), Form::Lines);
  EXPECT_EQ(FormOfStart(std::string("__CURSOR=s\0\0\0\n", 14), true), Form::Export);
  EXPECT_EQ(FormOfStart("\n\n{\"MESSAGE\"", true), Form::Unknown);  // no line has ended
  EXPECT_EQ(FormOfStart("Dec 18 08:14:03 ws-07 sshd[1]: x\n", true), Form::Syslog);
}

// The export form: text fields, a binary field whose bytes hold LFs (so it
// arrives over several lines) and a length with an LF byte in it; a blank
// line ends each entry, the input's end the last.
TEST(ExportReader, ReadsTextAndBinaryFieldsAcrossLines) {
  std::string binary = "MESSAGE\n";
  const std::string value =
      "a\nb" + std::string(7, 'x');  // 10 bytes: the length's first byte is LF
  binary += std::string("\x0A\0\0\0\0\0\0\0", 8) + value + "\n";
  const std::string input =
      "__CURSOR=1\nSYSLOG_IDENTIFIER=corvane\nMESSAGE=first=one\n\n"
      "__CURSOR=2\nSYSLOG_IDENTIFIER=cron\nMESSAGE=other\n\n"
      "__CURSOR=3\nMESSAGE_ID=827ac9a3a05e4e7ba2a0a410e9b8ef48\n" +
      binary + "\n__CURSOR=4\nSYSLOG_IDENTIFIER=corvane\nMESSAGE=last";
  report::systemlog::ExportReader reader;
  std::vector<std::pair<Entry, std::string>> closed;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    if (end == input.size()) {
      if (reader.Line(std::string_view(input).substr(start, end - start)) || reader.End()) {
        closed.emplace_back(reader.Closed(), reader.Message());
      }
      break;
    }
    if (reader.Line(std::string_view(input).substr(start, end - start))) {
      closed.emplace_back(reader.Closed(), reader.Closed() == Entry::Ours ? reader.Message() : "");
    }
    start = end + 1;
  }
  const std::vector<std::pair<Entry, std::string>> want{
      {Entry::Ours, "first=one"}, {Entry::Other, ""}, {Entry::Ours, value}, {Entry::Ours, "last"}};
  EXPECT_EQ(closed, want);
}

TEST(ExportReader, ABinaryFieldCutShortIsNoEntry) {
  report::systemlog::ExportReader reader;
  EXPECT_FALSE(reader.Line("SYSLOG_IDENTIFIER=corvane"));
  EXPECT_FALSE(reader.Line("MESSAGE"));
  EXPECT_FALSE(reader.Line(std::string_view("\x20\0\0\0\0\0\0\0abc", 11)));
  ASSERT_TRUE(reader.End());
  EXPECT_EQ(reader.Closed(), Entry::NotOne);
}

}  // namespace
