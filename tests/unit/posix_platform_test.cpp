// The Linux side of the seam, against the real system.
#include <gtest/gtest.h>
#include <sched.h>

#include <limits.h>
#include <locale.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/beyond_seam.h"
#include "platform/posix/journal.h"
#include "platform/posix/mount_table.h"
#include "run/Module1.h"

namespace {

class LocaleScope {
 public:
  explicit LocaleScope(const char* name) { ok_ = setlocale(LC_ALL, name) != nullptr; }
  ~LocaleScope() { setlocale(LC_ALL, "C"); }
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

struct GeometryCase {
  unsigned long long blockSize, blocks, available;
  platform::DWORD sectors, bytes, freeClusters, totalClusters;
};

class DriveGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(DriveGeometryTest, ReportsWindowsShapedCountsThatFitThirtyTwoBits) {
  const GeometryCase& c = GetParam();
  platform::DWORD s = 0, b = 0, f = 0, t = 0;
  ASSERT_EQ(platform::DriveGeometry(c.blockSize, c.blocks, c.available, &s, &b, &f, &t), 1);
  EXPECT_EQ(s, c.sectors);
  EXPECT_EQ(b, c.bytes);
  EXPECT_EQ(f, c.freeClusters);
  EXPECT_EQ(t, c.totalClusters);
  // The byte totals survive the scaling to within one cluster.
  const double total = double(c.blockSize) * double(c.blocks);
  EXPECT_NEAR(double(s) * b * t, total, double(s) * b);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, DriveGeometryTest,
    ::testing::Values(GeometryCase{4096, 66053021, 20305145, 8, 512, 20305145, 66053021},
                      GeometryCase{512, 1000, 10, 1, 512, 10, 1000},
                      // 16 TiB of 4 KiB blocks: 2^32 blocks, one too many for 32 bits
                      GeometryCase{4096, 1ull << 32, 1ull << 31, 16, 512, 1u << 30, 1u << 31},
                      // blocks of 1 KiB and 256 bytes
                      GeometryCase{1024, 10, 4, 2, 512, 4, 10},
                      GeometryCase{256, 10, 4, 1, 512, 2, 5}));

TEST(GetDiskFreeSpaceA, DriveCIsTheRootFileSystemAndOtherLettersAreAbsent) {
  platform::DWORD s = 0, b = 0, f = 0, t = 0;
  ASSERT_EQ(platform::GetDiskFreeSpaceA("C:\\", &s, &b, &f, &t), 1);
  EXPECT_EQ(b, 512u);
  EXPECT_GT(t, 0u);
  EXPECT_LE(f, t);
  for (const char* root : {"D:\\", "X:\\", ":\\", "C:", "C:\\WINDOWS", "\\\\server\\share\\"}) {
    platform::DWORD counts[4] = {0, 0, 0, 0};
    EXPECT_EQ(platform::GetDiskFreeSpaceA(root, &counts[0], &counts[1], &counts[2], &counts[3]), 0)
        << root;
    EXPECT_EQ(counts[0] | counts[1] | counts[2] | counts[3], 0u) << root;
  }
}

TEST(GetWindowsDirectoryA, IsTheRootOfDriveC) {
  char buffer[255];
  std::memset(buffer, ' ', sizeof buffer);
  EXPECT_EQ(platform::GetWindowsDirectoryA(buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "C:\\");
  EXPECT_EQ(buffer[4], ' ') << "the rest of the buffer is left as it was";
  char tiny[2] = {'?', '?'};
  EXPECT_EQ(platform::GetWindowsDirectoryA(tiny, 2), 4u);
  EXPECT_EQ(tiny[0], '?');
}

// The computer name under host names the test sets, each in a UTS namespace
// of a child of its own (root only: CI runs as root).
TEST(Names, ComputerNameIsTheShortHostName) {
  if (geteuid() != 0) GTEST_SKIP() << "setting a host name in a UTS namespace needs root";
  const struct {
    const char* host;
    const char* name;  // nullptr: no name
    platform::DWORD room;
  } cases[] = {
      {"ws-acct-07.corp.example.com", "ws-acct-07", 255},
      {"LAB-01", "LAB-01", 255},
      {"a", "a", 255},
      {"a-name-of-sixty-three-characters-which-is-the-longest-a-host-ha",
       "a-name-of-sixty-three-characters-which-is-the-longest-a-host-ha", 255},
      {".corp", nullptr, 255},  // nothing before the first dot
      {"LAB-01", nullptr, 6},   // no room for the NUL: the size wanted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipefd[0]);
      std::string result = "setup failed";
      if (unshare(CLONE_NEWUTS) == 0 && sethostname(c.host, std::strlen(c.host)) == 0) {
        char buffer[255] = {};
        platform::DWORD size = c.room;
        const int ok = platform::GetComputerNameA(buffer, &size);
        result = std::to_string(ok) + "|" + (ok ? buffer : "") + "|" + std::to_string(size);
      }
      if (write(pipefd[1], result.data(), result.size()) < 0) _exit(2);
      _exit(0);
    }
    close(pipefd[1]);
    char got[512] = {};
    const ssize_t n = read(pipefd[0], got, sizeof got - 1);
    close(pipefd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GT(n, 0);
    const std::string want =
        c.name != nullptr ? "1|" + std::string(c.name) + "|" + std::to_string(std::strlen(c.name))
        : c.room < 255    ? "0||" + std::to_string(std::strlen(c.host) + 1)
                          : "0||" + std::to_string(c.room);
    EXPECT_EQ(std::string(got, std::size_t(n)), want);
  }
}

TEST(Names, UserNameComesFromTheUserDatabase) {
  char buffer[255] = {};
  platform::DWORD size = 255;
  ASSERT_EQ(platform::GetUserNameA(buffer, &size), 1);
  EXPECT_EQ(size, std::strlen(buffer) + 1);
  // The name /etc/passwd gives this uid, read here without the C library.
  std::ifstream passwd("/etc/passwd");
  std::string line, expected;
  while (expected.empty() && std::getline(passwd, line)) {
    const auto first = line.find(':'), second = line.find(':', first + 1);
    const auto third = line.find(':', second + 1);
    if (third != std::string::npos &&
        line.substr(second + 1, third - second - 1) == std::to_string(geteuid())) {
      expected = line.substr(0, first);
    }
  }
  ASSERT_FALSE(expected.empty()) << "uid " << geteuid() << " is not in /etc/passwd";
  EXPECT_EQ(std::string(buffer), expected);
  platform::DWORD small = 1;
  EXPECT_EQ(platform::GetUserNameA(buffer, &small), 0);
  EXPECT_EQ(small, size) << "a buffer too small reports the size it needs";
}

struct SeparatorCase {
  const char* locale;
  const wchar_t *date, *time, *decimal, *grouping;
};

class SeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(SeparatorTest, ComeFromTheLocale) {
  const SeparatorCase& c = GetParam();
  LocaleScope scope(c.locale);
  ASSERT_TRUE(scope.ok()) << c.locale << " is not installed (scripts/install-test-deps)";
  const platform::DateTimeSeparators d = platform::UserDateTimeSeparators();
  EXPECT_EQ(d.date, c.date);
  EXPECT_EQ(d.time, c.time);
  const platform::NumberSeparators n = platform::UserNumberSeparators();
  EXPECT_EQ(n.decimal, c.decimal);
  EXPECT_EQ(n.grouping, c.grouping);
}

INSTANTIATE_TEST_SUITE_P(Locales, SeparatorTest,
                         ::testing::Values(SeparatorCase{"C", L"/", L":", L".", L""},
                                           SeparatorCase{"en_US.UTF-8", L"/", L":", L".", L","},
                                           SeparatorCase{"de_DE.UTF-8", L".", L":", L",", L"."}));

TEST(FirstSeparator, IsTheFirstCharacterOutsideTheConversions) {
  const struct {
    const char* format;
    const wchar_t* expected;
  } cases[] = {{"%m/%d/%y", L"/"}, {"%d.%m.%Y", L"."}, {"%Y-%m-%d", L"-"}, {"%F", L"-"},
               {"%D", L"/"},       {"%H:%M:%S", L":"}, {"%T", L":"},       {"%r", L":"},
               {"%d %B %Y", L"?"}, {"", L"?"},         {"%", L"?"},        {"%-d/%-m/%Y", L"/"}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FirstSeparator(c.format, L"?"), c.expected) << c.format;
  }
}

TEST(Text, ConvertsThroughTheLocaleCharacterSet) {
  {
    LocaleScope scope("de_DE.UTF-8");
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(platform::FromAnsi("gr\xc3\xbc\xc3\x9f"), L"gr\u00fc\u00df");
    EXPECT_EQ(platform::ToAnsi(L"gr\u00fc\u00df"), "gr\xc3\xbc\xc3\x9f");
    // Bytes that are not valid text stand for themselves, and go back as they came.
    const std::wstring bad = platform::FromAnsi("bad \xff byte, cut \xc3");
    EXPECT_EQ(bad, L"bad \xDCFF byte, cut \xDCC3");
    EXPECT_EQ(platform::ToAnsi(bad), "bad \xff byte, cut \xc3");
    EXPECT_EQ(platform::FromAnsi("\xc3\x28\xe2\x82"), L"\xDCC3(\xDCE2\xDC82");
    EXPECT_EQ(platform::FromAnsi(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
    EXPECT_EQ(platform::UpperCase(L"gr\u00fc\u00dfe b\u00e9"), L"GR\u00dc\u00dfE B\u00c9");
  }
  {
    LocaleScope scope("de_DE.ISO-8859-1");
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(platform::FromAnsi("gr\xfc"), L"gr\u00fc");
    EXPECT_EQ(platform::ToAnsi(L"gr\u00fc"), "gr\xfc");
    EXPECT_THROW(platform::ToAnsi(L"\u4E2D"), platform::Failure);
  }
}

std::wstring ReadArguments(std::size_t most = std::size_t(-1)) {
  std::wstring text;
  platform::ArgumentCursor cursor;
  wchar_t c = 0;
  while (text.size() < most && platform::NextArgumentChar(cursor, c)) text.push_back(c);
  return text;
}

TEST(ArgumentText, JoinsTheArgumentsWithSingleSpaces) {
  char a0[] = "corvane", a1[] = "3 99", a2[] = "/tmp/x.log", a3[] = "";
  char* argv[] = {a0, a1, a2, a3};
  platform::SetArguments(4, argv);
  EXPECT_EQ(ReadArguments(), L"3 99 /tmp/x.log ");
  platform::SetArguments(1, argv);
  EXPECT_EQ(ReadArguments(), L"");
}

TEST(ArgumentText, DecodesInTheLocaleAndKeepsBytesItCannotDecode) {
  char a0[] = "corvane", a1[] = "gr\xc3\xbcn", a2[] = "x\xff\xc3", a3[] = "\xe2\x82\xac";
  char* argv[] = {a0, a1, a2, a3};
  platform::SetArguments(4, argv);
  {
    LocaleScope scope("de_DE.UTF-8");
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(ReadArguments(), L"gr\u00fcn x\xDCFF\xDCC3 \u20AC");
    EXPECT_EQ(platform::ToAnsi(ReadArguments()), "gr\xc3\xbcn x\xff\xc3 \xe2\x82\xac");
  }
  {
    LocaleScope scope("C");
    EXPECT_EQ(platform::ToAnsi(ReadArguments()), "gr\xc3\xbcn x\xff\xc3 \xe2\x82\xac")
        << "in ASCII every such byte is kept";
  }
  {
    LocaleScope scope("de_DE.ISO-8859-1");
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(ReadArguments(3), L"gr\u00c3") << "Latin-1 decodes every byte";
  }
}

TEST(ParsePlainNumber, ReadsThePlainFormWhateverTheLocale) {
  LocaleScope scope("de_DE.UTF-8");
  ASSERT_TRUE(scope.ok());
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"2.5", true, 2.5},        {"-0.6", true, -0.6}, {"1e3", true, 1000}, {"7", true, 7},
      {"1e999", true, HUGE_VAL}, {"1e-999", true, 0},  {"2,5", false, 0},   {"", false, 0},
      {" 1", false, 0},          {"inf", false, 0},    {"0x10", false, 0},  {"1.", true, 1}};
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_EQ(platform::ParsePlainNumber(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// The whole append as the program does it: the logic's policy over the
// Linux primitives, on the real file system.
class AppendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-append-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    char here[PATH_MAX] = {};
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    cwd_ = here;
  }
  void TearDown() override {
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    std::filesystem::remove_all(dir_);
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
  // Whether the record was appended; a path or record with no form here is not.
  bool Append(const std::wstring& path, const std::wstring& record, bool everyUser = false) {
    try {
      return Module1::AppendRecord(path, record, everyUser);
    } catch (const platform::Failure&) {
      return false;
    }
  }
  std::string dir_, cwd_;
};

TEST_F(AppendTest, CreatesThenAppendsWholeLinesEndedByCrLf) {
  const std::string file = dir_ + "/log.txt";
  EXPECT_TRUE(Append(Wide(file), L"first"));
  EXPECT_TRUE(Append(Wide(file), L"second"));
  EXPECT_EQ(Read(file), "first\r\nsecond\r\n");
}

TEST_F(AppendTest, DriveCPathsMapToTheRootFileSystem) {
  std::string windows = "C:" + dir_ + "\\log.txt";
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  EXPECT_TRUE(Append(Wide(windows), L"rec"));
  std::string lower = windows;
  lower[0] = 'c';
  EXPECT_TRUE(Append(Wide(lower), L"rec2"));
  EXPECT_EQ(Read(dir_ + "/log.txt"), "rec\r\nrec2\r\n");
}

TEST_F(AppendTest, OtherDrivesSharesAndBadPathsFailWithoutCreatingAnything) {
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  for (const std::wstring& path :
       {std::wstring(L"x:\\usrlogs\\corvane.log"), std::wstring(L"D:log.txt"),
        std::wstring(L"\\\\server\\share\\log.txt"), std::wstring(L"\\log.txt"), std::wstring(L""),
        Wide(dir_) + L"/missing/log.txt", Wide(dir_), std::wstring(L"log\0.txt", 8)}) {
    EXPECT_FALSE(Append(path, L"r")) << testing::PrintToString(path);
  }
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir_ + "')\"").c_str()), 0)
      << "nothing was created";
}

// Only a regular file is a log, and a link at the last step is not followed
// (a link planted in a folder every user may write to would aim another
// user's record at that user's own files): a FIFO must not hold the run up,
// whether a reader waits on it or not, nor get a byte.
TEST_F(AppendTest, WhatIsNoRegularFileOrALinkGetsNothingAndHoldsNothingUp) {
  EXPECT_FALSE(Append(L"/dev/full", L"r"));
  EXPECT_FALSE(Append(L"/dev/null", L"r"));
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  EXPECT_FALSE(Append(Wide(fifo), L"r"));  // no reader
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(Append(Wide(fifo), L"r"));  // a reader
  char byte = 0;
  EXPECT_LE(read(reader, &byte, 1), 0) << "nothing reached the reader";
  close(reader);
  const std::string link = dir_ + "/link";
  ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
  EXPECT_FALSE(Append(Wide(link), L"r"));
  const std::string victim = dir_ + "/profile", planted = dir_ + "/WS1.log",
                    dangling = dir_ + "/WS2.log";
  { std::ofstream(victim, std::ios::binary) << "theirs\n"; }
  ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
  ASSERT_EQ(symlink((dir_ + "/nothing-yet").c_str(), dangling.c_str()), 0);
  EXPECT_FALSE(Append(Wide(planted), L"through a link", true));
  EXPECT_FALSE(Append(Wide(dangling), L"through a link", true));
  EXPECT_EQ(Read(victim), "theirs\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/nothing-yet"));
  // A link higher up the path is the administrator's, and followed.
  ASSERT_EQ(symlink(dir_.c_str(), (dir_ + "/up").c_str()), 0);
  EXPECT_TRUE(Append(Wide(dir_ + "/up/real.log"), L"through a folder link"));
  EXPECT_EQ(Read(dir_ + "/real.log"), "through a folder link\r\n");
}

TEST_F(AppendTest, RecordIsWrittenInTheLocaleCharacterSet) {
  LocaleScope scope("de_DE.ISO-8859-1");
  ASSERT_TRUE(scope.ok());
  const std::string file = dir_ + "/latin1.txt";
  EXPECT_TRUE(Append(Wide(file), L"M\u00dcLLER"));
  EXPECT_EQ(Read(file), "M\xdcLLER\r\n");
  EXPECT_FALSE(Append(Wide(file), L"\u4E2D"));
  EXPECT_EQ(Read(file), "M\xdcLLER\r\n");
}

// A computer's own log, made by the first user who logs in there, takes
// every later user's records too, whatever that first user's umask; any
// other log keeps the umask's mode.
TEST_F(AppendTest, AComputersOwnLogIsMadeWritableForEveryUser) {
  const mode_t saved = umask(077);
  EXPECT_TRUE(Append(Wide(dir_ + "/WS1.log"), L"first", true));
  EXPECT_TRUE(Append(Wide(dir_ + "/shared.log"), L"first", false));
  umask(saved);
  struct stat own {
  }, shared{};
  ASSERT_EQ(stat((dir_ + "/WS1.log").c_str(), &own), 0);
  ASSERT_EQ(stat((dir_ + "/shared.log").c_str(), &shared), 0);
  EXPECT_EQ(own.st_mode & 07777, 0662u);
  EXPECT_EQ(shared.st_mode & 07777, 0600u);
  // One that is there already keeps the mode its owner gave it.
  ASSERT_EQ(chmod((dir_ + "/WS1.log").c_str(), 0640), 0);
  EXPECT_TRUE(Append(Wide(dir_ + "/WS1.log"), L"second", true));
  ASSERT_EQ(stat((dir_ + "/WS1.log").c_str(), &own), 0);
  EXPECT_EQ(own.st_mode & 07777, 0640u);
}

// Another workstation holding the log's turn: a child process that locks
// the turn's byte and appends `lines` records at `everyMs` intervals while
// it holds it, then lets go (lines 0: it never lets go, nor writes). With
// `tickets` it plays a queue of holders, one a record, each holding the
// ticket of the end it found; without, one stuck holder, its records as
// those of runs that gave up on it. Ready once the turn is held.
class LockHolder {
 public:
  LockHolder(const std::string& file, int lines, int everyMs, bool tickets = true) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
      const auto lock = [fd](short type, platform::DWORD byte) {
        struct flock range {};
        range.l_type = type;
        range.l_whence = SEEK_SET;
        range.l_start = off_t(byte);
        range.l_len = 1;
        return fcntl(fd, F_SETLK, &range) == 0;
      };
      const char ok = fd >= 0 && lock(F_WRLCK, Module1::kLogTurnByte) ? 'y' : 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      if (lines == 0) pause();
      platform::DWORD ticket = 0;
      for (int i = 0; i < lines; ++i) {
        if (tickets) {
          if (ticket != 0) lock(F_UNLCK, ticket);
          ticket = Module1::LogTicketByte(std::uint64_t(lseek(fd, 0, SEEK_END)));
          if (!lock(F_WRLCK, ticket)) _exit(1);
        }
        usleep(useconds_t(everyMs) * 1000);
        const std::string line = "theirs " + std::to_string(i) + "\r\n";
        if (write(fd, line.data(), line.size()) != ssize_t(line.size())) _exit(1);
      }
      _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    held_ = read(ready[0], &ok, 1) == 1 && ok == 'y';
    close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The stall in seconds as the append can measure it: in whole milliseconds
// of its tick count, so up to one millisecond short of the stall itself.
constexpr double kStallAtLeast = (Module1::kLogStallMs - 1) / 1000.0;

std::string Theirs(int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) out += "theirs " + std::to_string(i) + "\r\n";
  return out;
}

// A holder that never lets go, nor writes: the record goes in without the
// lock once the lock has stood still for the stall, within the deadline.
TEST_F(AppendTest, ALockThatStaysWithOneHolderCostsTimeNotTheRecord) {
  const std::string file = dir_ + "/locked.log";
  { std::ofstream(file, std::ios::binary) << "earlier\r\n"; }
  LockHolder other(file, 0, 0);
  ASSERT_TRUE(other.held());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Append(Wide(file), L"ours"));
  const double waited = SecondsSince(start);
  EXPECT_GE(waited, kStallAtLeast);
  EXPECT_LT(waited, Module1::kLogDeadlineMs / 1000.0);
  EXPECT_EQ(Read(file), "earlier\r\nours\r\n");
}

// A queue of holders: the turn changes hands (a new holder at each new
// end), so the wait goes on past the stall, and the record follows all of
// theirs, once the turn is let go.
TEST_F(AppendTest, ATurnThatKeepsChangingHandsIsWaitedForPastTheStall) {
  const std::string file = dir_ + "/busy.log";
  const int lines = 2 * int(Module1::kLogStallMs) / 200 + 4;  // past the stall at 200 ms a line
  LockHolder other(file, lines, 200);
  ASSERT_TRUE(other.held());
  EXPECT_TRUE(Append(Wide(file), L"ours"));
  EXPECT_EQ(Read(file), Theirs(lines) + "ours\r\n");
}

// A stuck holder while runs that gave up on it append: their records move
// the end, but no new holder takes the turn, so the wait is the one stall
// (not the whole wait it would be if every record restarted the stall).
TEST_F(AppendTest, RecordsOfRunsThatGaveUpDoNotRestartTheStall) {
  const std::string file = dir_ + "/stuck.log";
  LockHolder other(file, 1000, 100, false);
  ASSERT_TRUE(other.held());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Append(Wide(file), L"ours"));
  const double waited = SecondsSince(start);
  EXPECT_GE(waited, kStallAtLeast);
  EXPECT_LT(waited, 2.0 * Module1::kLogStallMs / 1000.0);
  EXPECT_NE(Read(file).find("ours\r\n"), std::string::npos);
}

TEST_F(AppendTest, ALockLetGoSoonIsWaitedForAndTheRecordFollowsTheHoldersRecord) {
  const std::string file = dir_ + "/soon.log";
  LockHolder other(file, 1, 300);
  ASSERT_TRUE(other.held());
  EXPECT_TRUE(Append(Wide(file), L"ours"));
  EXPECT_EQ(Read(file), Theirs(1) + "ours\r\n");
}

// The deadline: work that never ends leaves the caller on time, and the
// process it runs in holds none of the caller's descriptors (a login script
// reading the program's output through a pipe sees the end of it at once).
TEST(RunWithDeadline, WorkThatNeverEndsIsLeftAndHoldsNoDescriptorOfTheCaller) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);                // inheritable, as a login script's pipe is
  const auto forever = [](void*) noexcept {  // as good as forever, and then it ends
    sleep(30);
    return true;
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::RunWithDeadline(forever, nullptr, 300), platform::WorkResult::Late);
  EXPECT_GE(SecondsSince(start), 0.3);
  close(output[1]);
  char byte = 0;
  EXPECT_EQ(read(output[0], &byte, 1), 0) << "the end of the pipe is seen";
  // ... at once, not when the work ends: a child that kept the pipe would
  // hold the read for its 30 s.
  EXPECT_LT(SecondsSince(start), 10.0);
  close(output[0]);
}

TEST(RunWithDeadline, TellsTheWorksAnswer) {
  const auto yes = [](void*) noexcept { return true; };
  const auto no = [](void*) noexcept { return false; };
  const auto crash = [](void*) noexcept -> bool { _exit(3); };
  EXPECT_EQ(platform::RunWithDeadline(yes, nullptr, 5000), platform::WorkResult::Succeeded);
  EXPECT_EQ(platform::RunWithDeadline(no, nullptr, 5000), platform::WorkResult::Failed);
  EXPECT_EQ(platform::RunWithDeadline(crash, nullptr, 5000), platform::WorkResult::Failed);
}

// The mount table's text: every mount along a path, / first, a later mount
// over a point hiding the earlier one, escaped spaces read.
TEST(MountTable, TheMountsAlongAPathFromTheRootDown) {
  const std::string table =
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "30 22 0:40 / /mnt rw - tmpfs tmpfs rw\n"
      "31 30 0:41 / /mnt/share rw shared:5 - nfs4 srv:/x rw\n"
      "32 30 0:42 / /mnt/share rw - fuse.smbnetfs smbnetfs rw\n"
      "33 22 0:43 / /my\\040logs rw - xfs /dev/sdb rw\n"
      "garbage\n";
  const auto points = [&](const std::string& path) {
    std::string out;
    for (const platform::Mount& m : platform::MountsAlong(table, path))
      out += m.point + "=" + m.type + " ";
    return out;
  };
  EXPECT_EQ(points("/mnt/share/corvane.log"), "/=ext4 /mnt=tmpfs /mnt/share=fuse.smbnetfs ");
  EXPECT_EQ(points("/mnt/shared.log"), "/=ext4 /mnt=tmpfs ");
  EXPECT_EQ(points("/my logs/a.log"), "/=ext4 /my logs=xfs ");
  EXPECT_EQ(points("relative"), "");
  EXPECT_EQ(platform::MountTypeOf(table, "/mnt/share/x"), "fuse.smbnetfs");
}

// Where a log lies: a local disk's folder is appended to in the process; a
// folder reached through a link, or a path with "..", may lead anywhere and
// keeps the deadline.
TEST_F(AppendTest, ALogOnALocalDiskNeedsNoDeadlineOneThroughALinkKeepsIt) {
  struct statfs fs {};
  ASSERT_EQ(statfs(dir_.c_str(), &fs), 0);
  const long local[] = {0xEF53, 0x01021994, 0x58465342, 0x9123683E,
                        0x794C7630};  // ext, tmpfs, xfs, btrfs, overlay
  if (std::find(std::begin(local), std::end(local), long(fs.f_type)) == std::end(local)) {
    GTEST_SKIP() << "the scratch folder is on no local disk's file system";
  }
  ASSERT_EQ(mkdir((dir_ + "/real").c_str(), 0755), 0);
  ASSERT_EQ(symlink((dir_ + "/real").c_str(), (dir_ + "/link").c_str()), 0);
  EXPECT_FALSE(platform::LogFileSystemName(Wide(dir_ + "/real/a.log")).mayHang);
  EXPECT_FALSE(platform::LogFileSystemName(Wide(dir_ + "/real/")).mayHang);
  EXPECT_TRUE(platform::LogFileSystemName(Wide(dir_ + "/link/a.log")).mayHang);
  EXPECT_TRUE(platform::LogFileSystemName(Wide(dir_ + "/real/../real/a.log")).mayHang);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_FALSE(platform::LogFileSystemName(L"real/a.log").mayHang);
  EXPECT_TRUE(platform::LogFileSystemName(L"link/a.log").mayHang);
  EXPECT_FALSE(platform::LogFileSystemName(Wide(dir_ + "/real/a.log")).plainOpen);
}

TEST(PathSeparator, AFolderIsAPathEndingWithTheSystemsSeparator) {
  const struct {
    const wchar_t* path;
    bool folder;
  } cases[] = {{L"/srv/share/usrlogs/", true},
               {L"C:\\logs\\", true},
               {L"c:\\", true},
               {L"C:/logs/", true},
               {L"/srv/share/log", false},
               {L"/srv/x\\", false},
               {L"", false},
               {L"C:\\logs\\a.log", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::EndsWithPathSeparator(c.path), c.folder)
        << testing::PrintToString(std::wstring(c.path));
  }
}

TEST(OwnDirectory, IsTheRealFolderOfTheRunningProgram) {
  // What the kernel says the program is (through /proc, which the program
  // itself does not need), against what the program finds without it.
  char exe[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  EXPECT_EQ(platform::OwnDirectory(), std::filesystem::path(exe).parent_path().string());
}

}  // namespace

namespace {

// The journal's native protocol: NAME=value lines; a value with a line
// break as NAME LF, its length in 64 bits little-endian, the bytes, LF.
TEST(JournalEntry, TextFieldsAsLinesAndALineBreakInTheBinaryForm) {
  using platform::journal::NativeEntry;
  EXPECT_EQ(NativeEntry({{"MESSAGE", "a,b"}, {"PRIORITY", "4"}}), "MESSAGE=a,b\nPRIORITY=4\n");
  EXPECT_EQ(NativeEntry({{"MESSAGE", "x\ny"}, {"E", ""}}),
            std::string("MESSAGE\n\x03\0\0\0\0\0\0\0x\ny\nE=\n", 23));
}

}  // namespace
