// corvane-report: the administrator's view of the shared log. Reads any
// number of logs (or standard input), never changes them, and prints which
// computers were short of space, since when and how often.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <algorithm>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <sys/mman.h>
#include <sys/stat.h>

#include <thread>
#endif

#include "report/Inputs.h"
#include "report/LogReader.h"
#include "report/Output.h"
#include "report/Summary.h"

namespace {

constexpr char kUsage[] =
    "usage: corvane-report [--since YYYY-MM-DD] [--computer NAME] [--records]\n"
    "                      [--format table|csv|json] [FILE|FOLDER...]\n";

constexpr char kHelp[] =
    "\n"
    "Reads corvane's shared log (FILE, several, or standard input for none or -;\n"
    "a FOLDER stands for every *.log file in it, one log a workstation)\n"
    "and prints one row per computer, the most recent first: its records, when it\n"
    "was first and last short of space, the user of its last record and the\n"
    "thresholds crossed; then a line of totals. Lines that are no record (a record\n"
    "cut short by a full disk, an empty line, junk) are counted and named on\n"
    "standard error. The files are only read.\n"
    "\n"
    "  --since YYYY-MM-DD   only records from that day on\n"
    "  --computer NAME      only that computer's records (any case)\n"
    "  --records            the records themselves, cleaned up, in the log's order\n"
    "  --format FORMAT      table (the default), csv (RFC 4180) or json\n"
    "  --help               this text\n"
    "\n"
    "Exit status: 0 when every file was read (lines that are no record\n"
    "included), 1 when a file could not be opened or a folder holds no log,\n"
    "2 for a usage error.\n";

struct Options {
  report::Filter filter;
  bool records = false;
  report::Format format = report::Format::Table;
  std::vector<std::string> files;
};

// Standard error's one-line messages (fputs: printf's machinery would bring
// imports that old Windows lacks into corvane-report.exe).
void Complain(const std::string& message) {
  std::fputs(("corvane-report: " + message + "\n").c_str(), stderr);
}

int Usage(const std::string& message) {
  Complain(message + " (see --help)");
  return 2;
}

void Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// The lines that could not be read: how many, and where the first few are.
struct Unreadable {
  static constexpr std::size_t kNamed = 5;
  long long count = 0;
  std::vector<std::string> first;
  void Note(const std::string& where) {
    if (first.size() < kNamed) first.push_back(where);
    ++count;
  }
};

// What the lines of one stretch of a log add up to.
class Tally {
 public:
  explicit Tally(const Options& options) : options_(options), writer_(options.format) {}

  // One line; `where` names it for the unreadable ones.
  template <typename Where>
  void Line(std::string_view text, Where where) {
    report::ReadLine(text, result_);
    if (result_.unreadable) {
      if (unreadable.first.size() < Unreadable::kNamed) {
        unreadable.Note(where());
      } else {
        ++unreadable.count;
      }
    }
    for (std::size_t i = 0; i < result_.count; ++i) {
      const report::Record& r = result_.records[i];
      if (!options_.filter.Keeps(r)) continue;
      if (options_.records) {
        Write(writer_.Row(r));
      } else {
        summary.Add(r);
      }
    }
  }

  // Complete lines, numbered from first.
  void Lines(std::string_view text, const std::string& name, long long first) {
    long long line = first;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view one = text.substr(0, end);
      Line(one, [&] { return name + ":" + report::Number(line); });
      ++line;
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }

  report::RecordWriter& Writer() { return writer_; }

  report::Summary summary;
  Unreadable unreadable;

 private:
  const Options& options_;
  report::RecordWriter writer_;
  report::LineResult result_;  // used again for every line
};

class Reader {
 public:
  explicit Reader(const Options& options) : options_(options), tally_(options) {}

  void Start() {
    if (options_.records) Write(tally_.Writer().Begin());
  }

  // Reads the whole stream, line by line.
  void Read(std::FILE* in, const std::string& name) {
#ifndef _WIN32
    if (!options_.records && ReadInParallel(in, name)) return;
#endif
    std::vector<char> buffer(1 << 20);
    std::string carry;  // a line that goes on into the next block
    long long line = 0;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
      std::string_view block(buffer.data(), n);
      std::size_t start = 0;
      for (;;) {
        const std::size_t end = block.find('\n', start);
        if (end == std::string_view::npos) {
          carry.append(block.substr(start));
          break;
        }
        ++line;
        auto where = [&] { return name + ":" + report::Number(line); };
        if (carry.empty()) {
          tally_.Line(block.substr(start, end - start), where);
        } else {
          carry.append(block.substr(start, end - start));
          tally_.Line(carry, where);
          carry.clear();
        }
        start = end + 1;
      }
    }
    if (!carry.empty()) {  // the last line, without its end
      ++line;
      tally_.Line(carry, [&] { return name + ":" + report::Number(line); });
    }
  }

  void Finish() {
    if (options_.records) {
      Write(tally_.Writer().End());
    } else {
      const report::Summary& summary = tally_.summary;
      Write(report::FormatSummary(summary.Rows(), summary.Records(), options_.format));
    }
    const Unreadable& unreadable = tally_.unreadable;
    if (unreadable.count > 0) {
      std::string where;
      for (const std::string& w : unreadable.first) {
        if (!where.empty()) where += ", ";
        where += w;
      }
      if (unreadable.count > static_cast<long long>(unreadable.first.size())) where += ", ...";
      Complain(report::Number(unreadable.count) +
               (unreadable.count == 1 ? " line is" : " lines are") + " no record: " + where);
    }
  }

 private:
#ifndef _WIN32
  static long long CountLines(std::string_view text) {
    long long n = 0;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string_view::npos; ++at) ++n;
    return n;
  }

  // A large regular file is mapped and cut at line ends into one stretch a
  // processor; each is tallied on its own thread, and the tallies are added
  // up in the file's order, so the result is the one a single pass gives.
  bool ReadInParallel(std::FILE* in, const std::string& name) {
    const int fd = fileno(in);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < (64 << 20)) {
      return false;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    const std::size_t parts = std::min<std::size_t>(cores == 0 ? 1 : cores, 16);
    if (parts < 2) return false;
    const std::size_t size = std::size_t(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return false;
    madvise(map, size, MADV_SEQUENTIAL);
    const std::string_view all(static_cast<const char*>(map), size);
    std::vector<std::string_view> stretches;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= parts && start < size; ++i) {
      std::size_t end = i == parts ? size : size / parts * i;
      if (end < start) end = start;
      if (end < size) {
        const std::size_t lf = all.find('\n', end);
        end = lf == std::string_view::npos ? size : lf + 1;
      }
      stretches.push_back(all.substr(start, end - start));
      start = end;
    }
    std::vector<long long> firstLines(stretches.size());
    std::vector<std::unique_ptr<Tally>> tallies;
    for (std::size_t i = 0; i < stretches.size(); ++i) tallies.push_back(std::make_unique<Tally>(options_));
    {
      std::vector<long long> counts(stretches.size());
      std::vector<std::thread> threads;
      for (std::size_t i = 0; i < stretches.size(); ++i) {
        threads.emplace_back([&, i] { counts[i] = CountLines(stretches[i]); });
      }
      for (std::thread& t : threads) t.join();
      long long line = 1;
      for (std::size_t i = 0; i < stretches.size(); ++i) {
        firstLines[i] = line;
        line += counts[i];
      }
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
      threads.emplace_back([&, i] { tallies[i]->Lines(stretches[i], name, firstLines[i]); });
    }
    for (std::thread& t : threads) t.join();
    munmap(map, size);
    for (const auto& t : tallies) {
      tally_.summary.Merge(t->summary);
      for (const std::string& w : t->unreadable.first) {
        if (tally_.unreadable.first.size() < Unreadable::kNamed) tally_.unreadable.first.push_back(w);
      }
      tally_.unreadable.count += t->unreadable.count;
    }
    return true;
  }
#endif

  const Options& options_;
  Tally tally_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  Options options;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {  // the option's value: the next argument
      return i + 1 < argc ? argv[++i] : nullptr;
    };
    if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
      options.files.push_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--records") {
      options.records = true;
    } else if (arg == "--since") {
      const char* v = value();
      report::Moment day;
      if (v == nullptr || !report::ParseIsoDate(v, day)) {
        return Usage("--since wants a date as YYYY-MM-DD");
      }
      options.filter.since = day;
    } else if (arg == "--computer") {
      const char* v = value();
      if (v == nullptr || *v == '\0') return Usage("--computer wants a name");
      options.filter.computer = report::UpperAscii(v);
    } else if (arg == "--format") {
      const char* v = value();
      const std::string f = v != nullptr ? v : "";
      if (f == "table") {
        options.format = report::Format::Table;
      } else if (f == "csv") {
        options.format = report::Format::Csv;
      } else if (f == "json") {
        options.format = report::Format::Json;
      } else {
        return Usage("--format wants table, csv or json");
      }
    } else {
      return Usage("unknown option " + arg);
    }
  }
  if (options.files.empty()) options.files.push_back("-");

  Reader reader(options);
  reader.Start();
  int status = 0;
  for (const std::string& argument : options.files) {
    if (argument == "-") {
      reader.Read(stdin, "(standard input)");
      continue;
    }
    // A folder is read as one log made of every log in it, in name order.
    std::vector<std::string> logs;
    if (report::ListFolderLogs(argument, logs)) {
      if (logs.empty()) {
        Complain("no log (*.log) in the folder " + argument);
        status = 1;
      }
    } else {
      logs.push_back(argument);
    }
    for (const std::string& file : logs) {
      std::FILE* in = std::fopen(file.c_str(), "rb");
      if (in == nullptr) {
        Complain("cannot open " + file + ": " + std::strerror(errno));
        status = 1;
        continue;
      }
      reader.Read(in, file);
      std::fclose(in);
    }
  }
  reader.Finish();
  return status;
}
