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

// The lock free from the start.
LockStep Free(DWORD) {
  return {LockAnswer::Held, 90};
}
// Another holder that never lets go, nor writes.
LockStep Stuck(DWORD) {
  return {LockAnswer::Busy, 90};
}
LockStep Refused(DWORD) {
  return {LockAnswer::Unavailable, 90};
}
// A storm: the lock goes from one workstation to the next, each adding a
// record (the end grows every 40 ms), for `until` ms; then it is ours.
template <DWORD until>
LockStep Storm(DWORD t) {
  return t < until ? LockStep{LockAnswer::Busy, 90 + t / 40}
                   : LockStep{LockAnswer::Held, 90 + until / 40};
}
// The storm's last holder stops at 3 s and keeps the lock.
LockStep StormThenStuck(DWORD t) {
  return {LockAnswer::Busy, 90 + std::min<DWORD>(t, 3000) / 40};
}
// One holder for 500 ms that writes nothing meanwhile, then free.
LockStep BriefHolder(DWORD t) {
  return {t < 500 ? LockAnswer::Busy : LockAnswer::Held, 90};
}

struct Case {
  const char* name;
  fake::LockStep (*lock)(DWORD);
  bool appendsItself, seekFails, writeFails, closeFails;
  DWORD openTakesMs;
  // What is expected: the function's answer, the record in the log and
  // written under the lock, the wait (ms on the fake's clock, inclusive).
  bool result, written, underLock;
  DWORD waitedAtLeast, waitedAtMost;
};

const Case kCases[] = {
    {"a free lock: at once, under it", Free, false, false, false, false, 0, true, true, true, 0, 0},
    {"a holder that lets go soon is waited for", BriefHolder, false, false, false, false, 0, true,
     true, true, 500, 532},
    {"a storm longer than the stall is waited out, under the lock", Storm<5000>, false, false,
     false, false, 0, true, true, true, 5000, 5032},
    {"a storm past the lock's whole wait: the record goes in without it", Storm<60000>, false,
     false, false, false, 0, true, true, false, kLockWait, kLockWait + 32},
    {"a stuck holder costs the stall, not the record", Stuck, false, false, false, false, 0, true,
     true, false, kStall, kStall + 32},
    {"a storm whose last holder sticks: the stall counts from the last record", StormThenStuck,
     false, false, false, false, 0, true, true, false, 2960 + kStall, 3000 + kStall + 32},
    {"no locks on the file system: at once, without", Refused, false, false, false, false, 0, true,
     true, false, 0, 0},
    {"an append-data-only handle asks no lock and seeks nowhere", Stuck, true, false, false, false,
     0, true, true, false, 0, 0},
    {"the end cannot be found: nothing written", Free, false, true, false, false, 0, false, false,
     false, 0, 0},
    {"the write fails", Free, false, false, true, false, 0, false, false, false, 0, 0},
    {"closing reports a lost write", Free, false, false, false, true, 0, false, true, true, 0, 0},
    {"a server that answers past the deadline: the caller has gone on", Free, false, false, false,
     false, 60000, false, true, true, 0, 0},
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
    EXPECT_EQ(S().log.wroteLocked, c.underLock);
  }
  const DWORD waited = S().ticks - c.openTakesMs;
  EXPECT_GE(waited, c.waitedAtLeast);
  EXPECT_LE(waited, c.waitedAtMost);
  // The file is closed once, and the lock let go, whatever happened after it was opened.
  const auto& calls = S().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 1);
  EXPECT_FALSE(S().log.held) << "the lock is let go";
  const auto write = std::find(calls.begin(), calls.end(), "write");
  if (c.underLock && write != calls.end()) {
    EXPECT_NE(std::find(write, calls.end(), "unlock"), calls.end()) << "let go after the write";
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
  EXPECT_EQ(S().calls, std::vector<std::string>{"append"});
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
