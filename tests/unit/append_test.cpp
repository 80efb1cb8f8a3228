// How a record is appended, against every answer a file server can give:
// the lock free, busy in a storm, stuck with one holder, refused; a handle
// that appends by itself; failures at each step; a server that stops
// answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/Module1.h"
#include "tests/fake/fake_platform.h"

namespace {

using fake::LockStep;
using fake::S;
using platform::DWORD;
using platform::LockAnswer;

constexpr DWORD kStall = Module1::kLogStallMs;
constexpr DWORD kLockWait = Module1::kLogLockWaitMs;

constexpr DWORD kFallbackStall = Module1::kLogFallbackStallMs;
constexpr LockAnswer kHeld = LockAnswer::Held, kBusy = LockAnswer::Busy;

// The turn free from the start.
LockStep Free(DWORD) {
  return {kHeld, 90};
}
// Another holder that never lets go, nor writes.
LockStep Stuck(DWORD) {
  return {kBusy, 90};
}
// Someone who holds the whole file, the fallback's byte with it.
LockStep WholeFile(DWORD) {
  return {kBusy, 90, false, kBusy, true};
}
LockStep Refused(DWORD) {
  return {LockAnswer::Unavailable, 90};
}
// A storm: the turn goes from one workstation to the next, each adding a
// record (the end grows every 40 ms, a new holder at each end), for `until`
// ms; then it is ours.
template <DWORD until>
LockStep Storm(DWORD t) {
  return t < until ? LockStep{kBusy, 90 + t / 40, true} : LockStep{kHeld, 90 + until / 40};
}
// The storm's last holder stops at 3 s and keeps the turn; the runs that
// gave up on it go on appending, without a ticket.
LockStep StormThenStuck(DWORD t) {
  return {kBusy, 90 + t / 40, t < 3000};
}
// A stuck holder, and a record every 40 ms from other runs that gave up on
// it: the end moves, no new holder takes the turn.
LockStep StuckWhileOthersAppend(DWORD t) {
  return {kBusy, 90 + t / 40};
}
// The same, the runs that gave up taking the fallback in turn: it is ours
// 300 ms after the stall.
LockStep FallbackQueue(DWORD t) {
  return {kBusy, 90 + t / 40, false, t < kStall + 300 ? kBusy : kHeld};
}
// The fallback's byte held too, by a run that hung while it held it.
LockStep FallbackStuck(DWORD) {
  return {kBusy, 90, false, kBusy};
}
// One holder for 500 ms that writes nothing meanwhile, then free.
LockStep BriefHolder(DWORD t) {
  return {t < 500 ? kBusy : kHeld, 90};
}

struct Case {
  const char* name;
  fake::LockStep (*lock)(DWORD);
  bool appendsItself, seekFails, writeFails, closeFails;
  DWORD openTakesMs;
  // What is expected: the function's answer, the record in the log and the
  // lock it was written under ("turn", "fallback", "" for none), the wait
  // (ms on the fake's clock, inclusive).
  bool result, written;
  const char* under;
  DWORD waitedAtLeast, waitedAtMost;
};

const Case kCases[] = {
    {"a free turn: at once, in it", Free, false, false, false, false, 0, true, true, "turn", 0, 0},
    {"a holder that lets go soon is waited for", BriefHolder, false, false, false, false, 0, true,
     true, "turn", 500, 532},
    {"a storm longer than the stall is waited out, in turn", Storm<5000>, false, false, false,
     false, 0, true, true, "turn", 5000, 5032},
    {"a storm past the turn's whole wait: the record goes in under the fallback", Storm<60000>,
     false, false, false, false, 0, true, true, "fallback", kLockWait, kLockWait + 32},
    {"a stuck holder costs the stall, not the record", Stuck, false, false, false, false, 0, true,
     true, "fallback", kStall, kStall + 32},
    {"records of runs that gave up are no new holder: one stall", StuckWhileOthersAppend, false,
     false, false, false, 0, true, true, "fallback", kStall, kStall + 32},
    {"a storm whose last holder sticks: the stall counts from the last new holder", StormThenStuck,
     false, false, false, false, 0, true, true, "fallback", 2960 + kStall, 3000 + kStall + 32},
    {"the fallback is waited for while those that gave up append", FallbackQueue, false, false,
     false, false, 0, true, true, "fallback", kStall + 300, kStall + 300 + 32},
    {"a fallback that stands still is given up: without a lock", FallbackStuck, false, false, false,
     false, 0, true, true, "", kStall + kFallbackStall, kStall + kFallbackStall + 64},
    {"a holder of the whole file: one stall, then without a lock", WholeFile, false, false, false,
     false, 0, true, true, "", kStall, kStall + 32},
    {"no locks on the file system: at once, without", Refused, false, false, false, false, 0, true,
     true, "", 0, 0},
    {"an append-data-only handle asks no lock and seeks nowhere", Stuck, true, false, false, false,
     0, true, true, "", 0, 0},
    {"the end cannot be found: nothing written", Free, false, true, false, false, 0, false, false,
     "", 0, 0},
    {"the write fails", Free, false, false, true, false, 0, false, false, "", 0, 0},
    {"closing reports a lost write", Free, false, false, false, true, 0, false, true, "turn", 0, 0},
    {"a server that answers past the deadline: the caller has gone on", Free, false, false, false,
     false, 60000, false, true, "turn", 0, 0},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class AppendCase : public ::testing::TestWithParam<Case> {};

TEST_P(AppendCase, FollowsTheLockPolicy) {
  const Case& c = GetParam();
  fake::Reset();
  S().log.lock = c.lock;
  S().log.appendsItself = c.appendsItself;
  S().log.seekFails = c.seekFails;
  S().log.writeFails = c.writeFails;
  S().log.closeFails = c.closeFails;
  S().log.openTakesMs = c.openTakesMs;
  EXPECT_EQ(Module1::AppendRecord(L"\\\\srv\\logs\\corvane.log", L"rec", false), c.result);
  ASSERT_EQ(S().appends.size(), c.written ? 1u : 0u);
  if (c.written) {
    EXPECT_EQ(S().appends[0].path, L"\\\\srv\\logs\\corvane.log");
    EXPECT_EQ(S().appends[0].record, L"rec");
    EXPECT_EQ(S().log.wroteUnder, c.under);
    // Every write under a lock is under the write's lock too.
    EXPECT_EQ(S().log.writeByteAtWrite, std::string(c.under) != "") << "the write's lock";
    // The turn's holder holds the ticket of the end it writes at; no one else takes one.
    if (std::string(c.under) == "turn") {
      EXPECT_EQ(S().log.ticketAtWrite, Module1::LogTicketByte(c.lock(S().ticks).end));
    } else {
      EXPECT_FALSE(S().log.ticketAtWrite.has_value());
    }
  }
  const DWORD waited = S().ticks - c.openTakesMs;
  EXPECT_GE(waited, c.waitedAtLeast);
  EXPECT_LE(waited, c.waitedAtMost);
  // The file is closed once, and the lock let go, whatever happened after it was opened.
  const auto& calls = S().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 1);
  EXPECT_TRUE(S().log.held.empty()) << "every lock is let go";
  const auto write = std::find(calls.begin(), calls.end(), "write");
  if (std::string(c.under) == "turn" && write != calls.end()) {
    EXPECT_NE(std::find(write, calls.end(), "unlock"), calls.end()) << "let go after the write";
  }
  if (c.lock == WholeFile) {
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "lock fallback"), 0)
        << "no wait for a byte the whole file's holder has";
  }
  if (c.appendsItself) {
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "lock"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "seek"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, AppendCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p != '\0'; ++p) {
                             const char ch = *p;
                             if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                 (ch >= '0' && ch <= '9')) {
                               name += ch;
                             } else if (!name.empty() && name.back() != '_') {
                               name += '_';
                             }
                           }
                           while (!name.empty() && name.back() == '_') name.pop_back();
                           return name;
                         });

TEST(AppendRecord, AnUnopenableLogGetsNothingAndNoLockIsAsked) {
  fake::Reset();
  S().log.opens = false;
  EXPECT_FALSE(Module1::AppendRecord(L"log", L"rec", false));
  EXPECT_TRUE(S().appends.empty());
  EXPECT_EQ(S().calls, (std::vector<std::string>{"deadline", "append"}));
}

// A local disk's calls all end: no child, no deadline; the lock as anywhere.
TEST(AppendRecord, OnALocalDiskTheAppendRunsHereWithoutTheDeadline) {
  fake::Reset();
  S().log.mayHang = false;
  S().log.lock = Storm<3000>;
  S().log.openTakesMs = 60000;  // a slow disk: waited for, not given up
  EXPECT_TRUE(Module1::AppendRecord(L"log", L"rec", false));
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().log.wroteUnder, "turn");
  const auto& calls = S().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "deadline"), 0);
  fake::Reset();
  S().log.openTakesMs = 60000;
  EXPECT_FALSE(Module1::AppendRecord(L"log", L"rec", false)) << "elsewhere the deadline holds";
}

// Waiters that look at the ticket by taking it for a moment (Windows) are
// waited out for a while; a ticket never had leaves the record in its turn.
TEST(AppendRecord, TheTicketIsAskedForAgainWhileWaitersLookAtIt) {
  for (const unsigned busy : {5u, Module1::kLogTicketTries + 5}) {
    fake::Reset();
    S().log.ticketBusyAsks = busy;
    EXPECT_TRUE(Module1::AppendRecord(L"log", L"rec", false));
    ASSERT_EQ(S().appends.size(), 1u);
    EXPECT_EQ(S().log.wroteUnder, "turn");
    EXPECT_EQ(S().log.ticketAtWrite.has_value(), busy < Module1::kLogTicketTries) << busy;
    EXPECT_LE(S().ticks, Module1::kLogTicketTries) << "a millisecond an ask, no more";
    EXPECT_TRUE(S().log.held.empty());
  }
}

TEST(AppendRecord, WhereNoChildCanBeStartedTheRecordIsAppendedHere) {
  fake::Reset();
  S().noChildren = true;
  S().log.lock = Storm<3000>;
  EXPECT_TRUE(Module1::AppendRecord(L"log", L"rec", false));
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_EQ(S().log.wroteUnder, "turn");
  S().log.writeFails = true;
  EXPECT_FALSE(Module1::AppendRecord(L"log", L"rec", false)) << "a failure is told as before";
}

TEST(AppendRecord, AComputersOwnLogIsOpenedForEveryUser) {
  fake::Reset();
  S().computerName = "ws-17";
  S().userName = "alice";
  S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 40e6);
  S().argumentText = L"3 10 \\\\srv\\logs\\";
  Module1::Main();
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_TRUE(S().log.everyUser);
  fake::Reset();
  S().volumes["C:\\"] = fake::VolumeOfBytes(1000e6, 40e6);
  S().argumentText = L"3 10 \\\\srv\\logs\\corvane.log";
  Module1::Main();
  ASSERT_EQ(S().appends.size(), 1u);
  EXPECT_FALSE(S().log.everyUser);
}

}  // namespace
