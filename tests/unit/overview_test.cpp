// What the report makes of the sums: the computers short now, the week's
// figures, the period, and the records to doubt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/Days.h"
#include "report/Doubts.h"
#include "report/Options.h"
#include "report/Output.h"
#include "report/Overview.h"
#include "report/Summary.h"
#include "report/Tally.h"

namespace {

using report::Moment;

const int kToday = report::DayNumber({2026, 12, 18, 0, 0, 0});

Moment Day(int daysAgo) {
  Moment m = report::DayOf(kToday - daysAgo);
  m.hour = 8;
  return m;
}

// A summary of records: computer, days ago, threshold.
struct Add {
  const char* computer;
  int daysAgo;
  int threshold;
  int times = 1;
};

// The rows and where the history begins, as the report looks at them.
struct Fleet {
  std::vector<report::ComputerSummary> rows;
  std::optional<int> begins;
  report::Overview Look(const report::Filter& filter = {}) {
    return report::Look(rows, begins, filter, kToday);
  }
};

Fleet RowsOf(const std::vector<Add>& adds) {
  report::Summary summary;
  for (const Add& a : adds) {
    for (int k = 0; k < a.times; ++k) {
      report::Record r;
      r.when = Day(a.daysAgo);
      r.computer = a.computer;
      r.user = "U";
      r.threshold = a.threshold;
      summary.Add(r);
    }
  }
  return {summary.Rows(), summary.HistoryBegins(kToday + 1)};
}

std::vector<Add> Daily(const char* computer, int from, int to, int threshold) {
  std::vector<Add> adds;
  for (int d = from; d >= to; --d) adds.push_back({computer, d, threshold});
  return adds;
}

std::vector<Add> Join(std::initializer_list<std::vector<Add>> parts) {
  std::vector<Add> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const report::NowRow* Find(const report::Overview& o, const std::string& computer) {
  for (const auto& row : o.now) {
    if (row.computer->computer == computer) return &row;
  }
  return nullptr;
}

TEST(Overview, ShortNowWorstFirstWithItsStretchAndWhetherNew) {
  auto fleet = RowsOf(Join({
      Daily("MILD", 6, 0, 40),    // 7 days, a mild threshold
      Daily("BAD", 1, 0, 5),      // 2 days, the worst threshold: first
      Daily("BAD-TOO", 2, 0, 5),  // 3 days at 5: before BAD
      Daily("BACK", 60, 45, 10),  // short, 15 quiet days, short again
      Daily("BACK", 29, 0, 10),
      Daily("GAPPY", 40, 40, 10),  // a gap of 13 days does not end a stretch
      Daily("GAPPY", 26, 26, 10), Daily("GAPPY", 12, 12, 10), Daily("GAPPY", 0, 0, 10),
      Daily("OLD", 100, 20, 10),  // 20 days quiet: recovered
  }));
  const report::Overview o = fleet.Look();
  ASSERT_EQ(o.now.size(), 5u);
  std::vector<std::string> order;
  for (const auto& row : o.now) order.push_back(row.computer->computer);
  EXPECT_EQ(order, (std::vector<std::string>{"BAD-TOO", "BAD", "BACK", "GAPPY", "MILD"}));

  const auto* back = Find(o, "BACK");
  EXPECT_EQ(back->shortSince, kToday - 29);  // after its 15 quiet days
  EXPECT_FALSE(back->isNew);
  EXPECT_EQ(back->daysShort, 7);
  EXPECT_EQ(Find(o, "GAPPY")->shortSince, kToday - 40);
  EXPECT_EQ(Find(o, "GAPPY")->daysShort, 1);
  EXPECT_TRUE(Find(o, "BAD")->isNew);
  EXPECT_TRUE(Find(o, "MILD")->isNew);  // nothing in the 4 weeks before its 7 days
  EXPECT_EQ(Find(o, "MILD")->lowest, 40);
  // The 8 weeks, oldest first: 55 to 45 days ago, then 29 days ago on.
  EXPECT_EQ(back->Weeks(), (std::array<int, 8>{7, 4, 0, 2, 7, 7, 7, 7}));
  EXPECT_EQ(back->lowestOn.back(), 10);
  EXPECT_EQ(back->lowestOn[55 - 29], 10);
  EXPECT_EQ(back->lowestOn[55 - 30], 0);

  // This week: 5 short, BAD, BAD-TOO and MILD new, OLD recovered. The week
  // before: BACK and GAPPY (12 days ago), neither new then (each has records
  // in the 4 weeks before), none recovered.
  EXPECT_EQ(o.thisWeek.shortNow, 5);
  EXPECT_EQ(o.thisWeek.fresh, 3);
  EXPECT_EQ(o.thisWeek.recovered, 1);
  EXPECT_EQ(o.lastWeek.shortNow, 2);
  EXPECT_EQ(o.lastWeek.fresh, 0);
  EXPECT_EQ(o.lastWeek.recovered, 0);
  ASSERT_EQ(o.recovered.size(), 1u);
  EXPECT_EQ(o.recovered[0].computer->computer, "OLD");
  EXPECT_EQ(o.recovered[0].lastDay, kToday - 20);
}

TEST(Overview, TheWeekFiguresCountRecoveryWhenTheFourteenDaysAreOver) {
  auto fleet = RowsOf(Join({
      Daily("R14", 30, 14, 10),  // recovered this week (14 to 20 days quiet)
      Daily("R20", 30, 20, 10), Daily("R21", 30, 21, 10),  // the week before
      Daily("R27", 30, 27, 10), Daily("R13", 30, 13, 10),  // not yet
      Daily("R56", 70, 56, 10),                            // more than 8 weeks: counted, not listed
  }));
  const report::Overview o = fleet.Look();
  EXPECT_EQ(o.thisWeek.recovered, 2);
  EXPECT_EQ(o.lastWeek.recovered, 2);
  std::vector<std::string> listed;
  for (const auto& r : o.recovered) listed.push_back(r.computer->computer);
  EXPECT_EQ(listed, (std::vector<std::string>{"R14", "R20", "R21", "R27"}));
  EXPECT_EQ(o.recoveredEarlier, 1);
  EXPECT_TRUE(o.now.empty());
}

TEST(Overview, ThePeriodEndsAtUntilElseTodayAndBeginsWithTheLogsHistory) {
  // A forged date 40 years back, a gap, then the logs.
  auto fleet =
      RowsOf(Join({{{"FORGED", 40 * 365, 5}}, Daily("A", 90, 0, 10), Daily("B", 80, 0, 10)}));
  report::Overview o = fleet.Look();
  EXPECT_EQ(o.first, kToday - 90);
  EXPECT_EQ(o.last, kToday);
  EXPECT_EQ(o.computersPerDay.size(), 91u);
  EXPECT_EQ(o.computersPerDay.front(), 1);
  EXPECT_EQ(o.computersPerDay.back(), 2);
  for (const auto& r : fleet.rows) {
    EXPECT_EQ((r.doubts & report::kEarlyDate) != 0, r.computer == "FORGED") << r.computer;
  }

  // --since and --until set it.
  report::Filter filter;
  filter.since = report::DayOf(kToday - 30);
  filter.until = report::DayOf(kToday - 10);
  fleet = RowsOf(Join({Daily("A", 90, 0, 10)}));
  o = fleet.Look(filter);
  EXPECT_EQ(o.first, kToday - 30);
  EXPECT_EQ(o.last, kToday - 10);
  ASSERT_EQ(o.now.size(), 1u);
  EXPECT_EQ(o.now[0].Weeks().back(), 7);  // the week up to --until

  // Many records before a gap are the logs' own: nothing is early.
  fleet = RowsOf(Join({Daily("A", 200, 150, 10), Daily("B", 200, 150, 10), Daily("A", 60, 0, 10)}));
  o = fleet.Look();
  EXPECT_EQ(o.first, kToday - 200);
  for (const auto& r : fleet.rows) EXPECT_EQ(r.doubts & report::kEarlyDate, 0u) << r.computer;

  // No record: a period of one day.
  fleet = RowsOf({});
  o = fleet.Look();
  EXPECT_EQ(o.first, o.last);
  EXPECT_TRUE(o.now.empty());
}

TEST(Overview, FloodsAndLookAlikeNamesAreDoubtedAndStillCounted) {
  auto fleet = RowsOf({{"FLOODED", 3, 10, 97},
                       {"BUSY", 3, 10, 96},
                       {"ACCT-0001", 3, 10},
                       {"ACCT\u200b-0001", 3, 10},
                       {"ACCT-\u041e001", 3, 10},
                       {"\uff21CCT-OOO1", 3, 10},  // fullwidth A, letters O for zeros
                       {"ACCT-0002", 3, 10}});
  const report::Overview o = fleet.Look();
  for (const auto& r : fleet.rows) {
    const bool alike =
        r.computer.rfind("ACCT-0002", 0) != 0 && r.computer != "FLOODED" && r.computer != "BUSY";
    EXPECT_EQ((r.doubts & report::kLookAlike) != 0, alike) << r.computer;
    EXPECT_EQ((r.doubts & report::kFlood) != 0, r.computer == "FLOODED") << r.computer;
  }
  EXPECT_EQ(o.doubtedComputers[6], 1);  // flood
  EXPECT_EQ(o.doubtedComputers[7], 4);  // look-alike
  // The flood is one computer that day.
  EXPECT_EQ(o.computersPerDay[o.computersPerDay.size() - 4], 7);
}

TEST(Doubts, ComputerOfALogsName) {
  const struct {
    const char *file, *computer;
  } cases[] = {
      {"WS-01.log", "WS-01"},
      {"/srv/logs/ws-01.log", "WS-01"},
      {"logs\\WS-01.log.2.gz", "WS-01"},
      {"WS-01.log.1", "WS-01"},
      {"WS~2E01.log", "WS.01"},        // a dot in the name
      {"WS~u0100.log", "WS\xc4\x80"},  // beyond Latin-1 as ~u and four digits
      {"B\xc3\x9cRO.log", "B\xc3\x9cRO"},
      {"~CON.log", "CON"},  // a device's name
      {"~41B.log", "AB"},
      {"notes.txt", ""},
      {".log", ""},
      {"WS~Z1.log", ""},  // no escape the program writes
      {"WS-01.logs", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(report::ComputerOfLogName(c.file), c.computer) << c.file;
}

TEST(Doubts, WhatTheSystemsLogSaysOfTheSender) {
  const long long at = report::SecondsOf({2026, 12, 18, 8, 0, 0});
  const auto doubts = [&](const char* comm, const char* host, long long realtime) {
    report::Sender s;
    s.comm = comm;
    s.host = host;
    s.realtime = realtime;
    return report::SenderDoubts(s, "PC-1", at);
  };
  EXPECT_EQ(doubts("corvane", "pc-1.example.org", at * 1000000), 0u);
  EXPECT_EQ(doubts("", "", -1), 0u);  // nothing said, nothing doubted
  EXPECT_EQ(doubts("logger", "pc-1", -1), unsigned(report::kOtherSender));
  EXPECT_EQ(doubts("corvane", "hr-0314", -1), unsigned(report::kOtherHost));
  EXPECT_EQ(doubts("corvane", "pc-1", (at + 35 * 3600) * 1000000), 0u);  // a time zone away
  EXPECT_EQ(doubts("corvane", "pc-1", (at - 36 * 3600) * 1000000), unsigned(report::kClock));
  EXPECT_EQ(doubts("python3", "x", (at + 7 * 86400) * 1000000),
            unsigned(report::kOtherSender | report::kOtherHost | report::kClock));
}

TEST(Doubts, ARecordOfAnotherComputerInAFoldersLogAndADateAfterToday) {
  report::Options options;
  options.today = kToday;
  report::Tally tally(options);
  report::Tally::Position at;
  at.computer = report::ComputerOfLogName("ws-a.log");
  tally.Block(
      "12/18/2026,08:00:00,U,ws-a,The Windows drive free space is below 10 % !\r\n"
      "12/18/2026,08:00:00,U,WS-Q,The Windows drive free space is below 10 % !\r\n"
      "12/19/2026,08:00:00,U,WS-A,The Windows drive free space is below 10 % !\r\n"
      "12/20/2026,08:00:00,U,WS-A,The Windows drive free space is below 10 % !\r\n",
      "ws-a.log", at);
  tally.End("ws-a.log", at);
  const auto rows = tally.summary.Rows();
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    if (r.computer == "WS-Q") {
      EXPECT_EQ(r.doubts, unsigned(report::kOtherFile));
    } else {
      // The day after today is a time zone away; the day after that is not.
      EXPECT_EQ(r.doubts, unsigned(report::kFutureDate));
      EXPECT_EQ(r.doubted, 1);
      EXPECT_EQ(r.records, 3);
    }
  }
}

// A computer is one row whatever the case of each of its letters, for
// names of every length up to past a short name's 16 bytes (read through
// the tally, as a log is).
TEST(Tally, EveryCaseOfANameIsOneComputer) {
  report::Options options;
  options.today = kToday;
  report::Tally tally(options);
  report::Tally::Position at;
  std::string log;
  long long records = 0;
  for (std::size_t length = 1; length <= 20; ++length) {
    std::string name;
    for (std::size_t i = 0; i < length; ++i) name += i % 2 == 0 ? 'A' : 'Z';
    for (std::size_t lower = 0; lower <= length; ++lower) {  // length: none lower
      std::string spelt = name;
      if (lower < length) spelt[lower] = char(spelt[lower] - 'A' + 'a');
      log += "12/18/2026,08:00:00,U," + spelt + ",The Windows drive free space is below 10 % !\r\n";
      ++records;
    }
  }
  tally.Block(log, "log", at);
  tally.End("log", at);
  const auto rows = tally.summary.Rows();
  EXPECT_EQ(tally.summary.Records(), records);
  ASSERT_EQ(rows.size(), 20u);
  for (const auto& r : rows) {
    EXPECT_EQ(r.records, static_cast<long long>(r.computer.size()) + 1) << r.computer;
    EXPECT_EQ(r.computer.find_first_of("az"), std::string::npos) << r.computer;
  }
}

// LF, CR LF, CR CR LF and a CR alone end lines; the same lines wherever
// the blocks are cut.
TEST(Tally, EveryKindOfLineEndWhereverABlockEnds) {
  report::Options options;
  options.today = kToday;
  const auto record = [](const char* computer) {
    return std::string("12/18/2026,08:00:00,U,") + computer +
           ",The Windows drive free space is below 10 % !";
  };
  const std::string log = "\xEF\xBB\xBF" + record("PC1") + "\r\n" + record("PC2") + "\n" +
                          record("PC3") + "\r\r\n" + record("PC4") + "\r" + record("PC5") +
                          "\r\n\r\njunk\n" + record("PC6") + "\r" + record("PC7");
  for (std::size_t cut = 0; cut <= log.size(); ++cut) {
    report::Tally tally(options);
    report::Tally::Position at;
    tally.Block(std::string_view(log).substr(0, cut), "log", at);
    tally.Block(std::string_view(log).substr(cut), "log", at);
    tally.End("log", at);
    SCOPED_TRACE(cut);
    EXPECT_EQ(tally.summary.Records(), 7);
    EXPECT_EQ(tally.summary.Rows().size(), 7u);
    EXPECT_EQ(at.lines, 9);
    const std::vector<std::pair<std::string, long long>> unreadable = {{"log", 6}, {"log", 7}};
    EXPECT_EQ(tally.unreadable.first, unreadable);
  }
}

TEST(Tally, NulsAreNoPartOfALineAndOtherProgramsAreNoDamage) {
  report::Options options;
  options.today = kToday;
  report::Tally tally(options);
  report::Tally::Position at;
  const std::string record =
      "12/18/2026,08:00:00,U,PC1,The Windows drive free space is below 10 % !";
  std::string log = record + "\r\n" + std::string(100000, '\0');
  tally.Block(log, "log", at);
  // The hole goes on in the next block, then the record it cut.
  tally.Block(std::string(70000, '\0') + "12/18/2026,08:00:00,U,PC2,The Windows drive free", "log",
              at);
  tally.Block(std::string(10, '\0') + " space is below 10 % !\r\n", "log", at);
  tally.End("log", at);
  EXPECT_EQ(tally.summary.Records(), 2);
  EXPECT_EQ(tally.unreadable.count, 0);
  EXPECT_TRUE(at.carry.capacity() < 4096) << at.carry.capacity();

  report::Tally journal(options);
  report::Tally::Position jat;
  journal.Block(
      "{\"MESSAGE\":\"(root) CMD (x)\",\"SYSLOG_IDENTIFIER\":\"CRON\"}\n"
      "{\"MESSAGE\":\"" +
          record +
          "\",\"SYSLOG_IDENTIFIER\":\"corvane\",\"_COMM\":\"corvane\"}\n"
          "{not json\n",
      "j", jat);
  journal.End("j", jat);
  EXPECT_EQ(journal.summary.Records(), 1);
  EXPECT_EQ(journal.others, 1);
  EXPECT_EQ(journal.unreadable.count, 1);
}

TEST(Output, TheNowTableFitsEightyColumnsAndEscapesNames) {
  auto fleet =
      RowsOf(Join({Daily("A-VERY-LONG-COMPUTER-NAME", 6, 0, 5), Daily("\x1b[2J", 1, 0, 10)}));
  for (auto& r : fleet.rows) r.lastUser = "A USER WITH A LONG NAME";
  fleet.rows[0].doubts = report::kFlood | report::kLookAlike;
  const report::Overview o = fleet.Look();
  const std::string table = report::FormatNow(o, report::Format::Table);
  std::size_t lines = 0;
  for (std::size_t start = 0; start < table.size();) {
    const std::size_t end = table.find('\n', start);
    const std::string line = table.substr(start, end - start);
    std::size_t columns = 0;  // every character here takes one
    for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    if (++lines <= 3) {
      EXPECT_LE(columns, 79u) << line;
    }
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    start = end + 1;
  }
  EXPECT_EQ(lines, 4u);
  EXPECT_NE(table.find("\\x1b[2J"), std::string::npos);
  EXPECT_NE(table.find(" 5 2026-12-12  new"), std::string::npos) << table;
}

TEST(Output, JsonWritesC1AsEscapesAndATerminalGetsTheInvisiblesEscaped) {
  EXPECT_EQ(report::JsonString("a\xc2\x9b"
                               "b"),
            "\"a\\u009bb\"");
  EXPECT_EQ(report::JsonString("a\xe2\x80\xae\xe2\x80\x8b"
                               "b"),
            "\"a\xe2\x80\xae\xe2\x80\x8b"
            "b\"");
  EXPECT_EQ(report::JsonString("x\xff"), "\"x\xff\"");  // no character: as it is
  report::ForTerminal(true);
  EXPECT_EQ(report::JsonString("a\xe2\x80\xae\xe2\x80\x8b"
                               "b"),
            "\"a\\u202e\\u200bb\"");
  EXPECT_EQ(report::CsvCell("\x1b[2J"), "\\x1b[2J");
  report::ForTerminal(false);
  EXPECT_EQ(report::CsvCell("\x1b[2J"), "\x1b[2J");
}

}  // namespace
