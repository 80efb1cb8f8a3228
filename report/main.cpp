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
#include <optional>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <sched.h>
#include <unistd.h>
#include <sys/stat.h>

#include <thread>
#endif

#include "report/Decoder.h"
#include "report/Gunzip.h"
#include "report/Html.h"
#include "report/Inputs.h"
#include "report/LogReader.h"
#include "report/Output.h"
#include "report/Streams.h"
#include "report/Summary.h"

namespace {

// kHelpText: the usage and the help, from report/help.txt (which the
// Windows kit's readme.txt holds too).
#include "report_help.h"

struct Options {
  std::string encoding;  // empty: the default
  report::Filter filter;
  bool records = false;
  bool byUser = false;
  bool rotated = false;
  report::Format format = report::Format::Table;
  std::vector<std::string> files;
};

// Standard error's one-line messages.
// Every name in it (a file's, a computer's, a line's) is shown as text:
// whoever can write to a log or a folder chooses those bytes.
void Complain(const std::string& message) {
  report::streams::Err("corvane-report: " + report::Shown(message) + "\n");
}

// Standard output written and closed: a write that failed (a full disk, a
// closed pipe) makes the run a failure.
int Finish(int status) {
  const std::string error = report::streams::Close();
  if (error.empty()) return status;
  Complain("cannot write standard output: " + error);
  return 1;
}

int Usage(const std::string& message) {
  Complain(message + " (see --help)");
  return 2;
}

void Write(const std::string& text) {
  report::streams::Out(text);
}

// The lines that could not be read: how many, and where the first are
// (standard error names five, the page a thousand).
struct Unreadable {
  static constexpr std::size_t kNamed = 5, kListed = 1000;
  long long count = 0;
  std::vector<std::pair<std::string, long long>> first;  // the file and the line
  void Note(const std::string& name, long long line) {
    if (first.size() < kListed) first.emplace_back(name, line);
    ++count;
  }
};

// What the lines of one stretch of a log add up to.
class Tally {
 public:
  explicit Tally(const Options& options)
      : options_(options),
        writer_(options.format),
        decoder_(report::Decoder::Open(options.encoding)) {
    result_.decoder = decoder_.get();
  }

  // Text that is one record, or no record.
  void Record(std::string_view text, const std::string& name, long long line) {
    if (text.size() > report::kLongestLine) {  // no record is that long
      unreadable.Note(name, line);
      return;
    }
    report::ReadLine(text, result_);
    if (result_.unreadable) unreadable.Note(name, line);
    for (std::size_t i = 0; i < result_.count; ++i) {
      const report::Record& r = result_.records[i];
      if (!options_.filter.Keeps(r)) continue;
      if (options_.records) {
        Write(writer_.Row(r));
      } else if (options_.byUser) {
        users.Add(r);
      } else {
        summary.Add(r);
        if (options_.format == report::Format::Html) days.Add(r);
      }
    }
  }

  // Where a file's reading stands: the line that goes on into the next
  // block, and how many lines came before it.
  struct Position {
    std::string carry;
    long long lines = 0;
    bool overlong = false;  // the line being read is past kLongestLine: skipped to its end
  };

  // Text up to an LF (or the file's end), numbered on from `at`: a byte
  // order mark before the first line is skipped; every CR at its end is
  // dropped (CR LF, CR CR LF); a CR inside it ends a line too (a log written
  // with CR line ends).
  void Line(std::string_view text, const std::string& name, Position& at) {
    if (at.lines == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    for (std::size_t cr; (cr = text.find('\r')) != std::string_view::npos;) {
      Record(text.substr(0, cr), name, ++at.lines);
      text.remove_prefix(cr + 1);
    }
    Record(text, name, ++at.lines);
  }

  // Text of a line that goes on into the next block. Past kLongestLine, the
  // lines that CRs end in it are read (a log written with CR line ends),
  // and what is left, if still too long, is dropped.
  void Carry(std::string_view text, const std::string& name, Position& at) {
    if (at.overlong) return;
    at.carry.append(text);
    if (at.carry.size() <= report::kLongestLine) return;
    const std::size_t cr = at.carry.rfind('\r');
    if (cr != std::string::npos) {
      Line(std::string_view(at.carry).substr(0, cr), name, at);
      at.carry.erase(0, cr + 1);
    }
    if (at.carry.size() > report::kLongestLine) {
      at.overlong = true;
      at.carry.clear();
      at.carry.shrink_to_fit();
    }
  }

  // At a line's end: a line that went past kLongestLine counts as no record.
  bool SkippedOverlong(const std::string& name, Position& at) {
    if (!at.overlong) return false;
    at.overlong = false;
    unreadable.Note(name, ++at.lines);
    return true;
  }

  // A block of the file: every line it ends, numbered on from `at`. What a
  // line holds past kLongestLine (a run of NULs that a crash left, say) is
  // not kept: the line is counted as no record and skipped to its end, so
  // memory does not grow with it.
  void Block(std::string_view block, const std::string& name, Position& at) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = block.find('\n', start);
      if (end == std::string_view::npos) {
        Carry(block.substr(start), name, at);
        return;
      }
      if (at.carry.empty() && !at.overlong) {
        Line(block.substr(start, end - start), name, at);
      } else {
        Carry(block.substr(start, end - start), name, at);
        if (!SkippedOverlong(name, at)) Line(at.carry, name, at);
        at.carry.clear();
      }
      start = end + 1;
    }
  }

  // The file's last line, when it has no line end.
  void End(const std::string& name, Position& at) {
    if (SkippedOverlong(name, at) || at.carry.empty()) return;
    Line(at.carry, name, at);
    at.carry.clear();
  }

  report::RecordWriter& Writer() { return writer_; }

  report::Summary summary;
  report::UserTally users;
  report::DayTally days;  // for the page
  Unreadable unreadable;

 private:
  const Options& options_;
  report::RecordWriter writer_;
  std::unique_ptr<report::Decoder> decoder_;  // this tally's own: a conversion keeps state
  report::LineResult result_;                 // used again for every line
};

class Reader {
 public:
  explicit Reader(const Options& options) : options_(options), tally_(options) {}

  void Start() {
    if (options_.records) Write(tally_.Writer().Begin());
  }

  // Reads the whole stream, line by line (inflated first when it is gzip
  // data). Not Whole when a regular file gave fewer bytes than it held when
  // the reading began (it was cut short or replaced meanwhile), or gzip data
  // ended inside a member or is corrupt: the lines read whole count, the
  // rest is lost.
  enum class Outcome { Whole, CutShort, Corrupt };
  Outcome Read(std::FILE* in, const std::string& name, bool gzip = false) {
#ifndef _WIN32
    bool parallelWhole = true;
    if (!gzip && !options_.records && ReadInParallel(in, name, parallelWhole)) {
      return parallelWhole ? Outcome::Whole : Outcome::CutShort;
    }
#endif
    buffer_.resize(kBuffer);
    return ReadStream(tally_, in, name, gzip, buffer_);
  }

  // What reading one log of a folder gave: it could not be opened (errno),
  // or how its reading ended.
  struct FileRead {
    int openError = 0;
    Outcome outcome = Outcome::Whole;
  };

  // The logs of a folder, each opened as a folder's log is: spread over the
  // processors in stretches of the list (each thread its own tally, added
  // up in the list's order, so the result is the one a single pass gives)
  // where the records are not listed; else one after the other.
  std::vector<FileRead> ReadFolder(const std::vector<std::string>& files,
                                   const std::vector<std::string>& names) {
    std::vector<FileRead> reads(files.size());
    const auto readOne = [&](Tally& tally, std::vector<char>& buffer, std::size_t i) {
      std::FILE* in = report::OpenFolderLog(files[i]);
      if (in == nullptr) {
        reads[i].openError = errno;
        return;
      }
      reads[i].outcome = ReadStream(tally, in, names[i], IsGzip(files[i]), buffer);
      std::fclose(in);
    };
#ifndef _WIN32
    const unsigned cores = Processors();
    const std::size_t parts = std::min<std::size_t>({cores == 0 ? 1 : cores, 16, files.size()});
    if (!options_.records && parts >= 2) {
      // Stretches of about the same number of bytes.
      std::vector<long long> sizes(files.size(), 0);
      long long total = 0;
      for (std::size_t i = 0; i < files.size(); ++i) {
        struct stat st {};
        if (lstat(files[i].c_str(), &st) == 0) sizes[i] = static_cast<long long>(st.st_size) + 1;
        total += sizes[i];
      }
      std::vector<std::size_t> bounds{0};
      long long sum = 0;
      for (std::size_t i = 0; i < files.size(); ++i) {
        sum += sizes[i];
        const bool share =
            sum * static_cast<long long>(parts) >= total * static_cast<long long>(bounds.size());
        if (bounds.size() < parts && share && i + 1 < files.size()) bounds.push_back(i + 1);
      }
      bounds.push_back(files.size());
      std::vector<std::unique_ptr<Tally>> tallies;
      for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        tallies.push_back(std::make_unique<Tally>(options_));
      }
      std::vector<std::thread> threads;
      for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        threads.emplace_back([&, k] {
          std::vector<char> buffer(kBuffer);
          for (std::size_t i = bounds[k]; i < bounds[k + 1]; ++i) readOne(*tallies[k], buffer, i);
        });
      }
      for (std::thread& t : threads) t.join();
      for (const auto& tally : tallies) Absorb(*tally, 0);
      return reads;
    }
#endif
    buffer_.resize(kBuffer);
    for (std::size_t i = 0; i < files.size(); ++i) readOne(tally_, buffer_, i);
    return reads;
  }

  static bool IsGzip(const std::string& file) {
    return file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0;
  }

 private:
  // Reads the whole stream into the tally, line by line (inflated first when
  // it is gzip data), through the caller's buffer: one a thread, not one a
  // file (a folder holds thousands).
  static Outcome ReadStream(Tally& tally, std::FILE* in, const std::string& name, bool gzip,
                            std::vector<char>& buffer) {
#ifndef _WIN32
    struct stat st {};
    const int fd = fileno(in);
    const long long expected = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                                   ? static_cast<long long>(st.st_size)
                                   : -1;
#else
    const long long expected = -1;
#endif
    long long got = 0;
    Tally::Position at;
    report::Gunzip gunzip;
    const auto block = [&](std::string_view text) { tally.Block(text, name, at); };
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
      got += static_cast<long long>(n);
      const std::string_view bytes(buffer.data(), n);
      if (!gzip) {
        block(bytes);
      } else if (!gunzip.Feed(bytes, block)) {
        return Outcome::Corrupt;
      }
    }
    if (std::ferror(in) != 0 || (expected >= 0 && got < expected)) return Outcome::CutShort;
    if (gzip && !gunzip.Complete()) return Outcome::CutShort;
    tally.End(name, at);
    return Outcome::Whole;
  }

  // Another tally's sums added to this one's, after everything read so far;
  // its line numbers are `before` lines on in the same file.
  void Absorb(const Tally& part, long long before) {
    tally_.summary.Merge(part.summary);
    tally_.users.Merge(part.users);
    tally_.days.Merge(part.days);
    for (const auto& [file, line] : part.unreadable.first) {
      if (tally_.unreadable.first.size() < Unreadable::kListed) {
        tally_.unreadable.first.emplace_back(file, before + line);
      }
    }
    tally_.unreadable.count += part.unreadable.count;
  }

 public:
  void Finish() {
    if (options_.records) {
      Write(tally_.Writer().End());
    } else {
      const report::Summary& summary = tally_.summary;
      if (options_.byUser) {
        const auto rows = tally_.users.Rows();
        long long records = 0;
        for (const auto& row : rows) records += row.records;
        Write(report::FormatUsers(rows, records, options_.format));
      } else if (options_.format == report::Format::Html) {
        const report::PageLines lines{tally_.unreadable.count, tally_.unreadable.first};
        Write(report::FormatHtml(summary.Rows(), summary.Records(), tally_.days, lines));
      } else {
        Write(report::FormatSummary(summary.Rows(), summary.Records(), options_.format));
      }
    }
    const Unreadable& unreadable = tally_.unreadable;
    if (unreadable.count > 0) {
      std::string where;
      std::size_t named = 0;
      for (const auto& [file, line] : unreadable.first) {
        if (named++ == Unreadable::kNamed) break;
        if (!where.empty()) where += ", ";
        where += file + ":" + report::Number(line);
      }
      if (unreadable.count > static_cast<long long>(Unreadable::kNamed)) where += ", ...";
      Complain(report::Number(unreadable.count) +
               (unreadable.count == 1 ? " line is" : " lines are") + " no record: " + where);
    }
  }

 private:
#ifndef _WIN32
  // A large regular file is cut at line ends into one stretch a processor;
  // each is read with pread (a file that is cut short while it is read then
  // reads short, where a mapping would end the program with SIGBUS) and
  // tallied on its own thread, and the tallies are added up in the file's
  // order, so the result is the one a single pass gives. What the file holds
  // beyond its size when the reading began is left for the next report.
  bool ReadInParallel(std::FILE* in, const std::string& name, bool& whole) {
    const int fd = fileno(in);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < (64 << 20)) {
      return false;
    }
    const unsigned cores = Processors();
    const std::size_t parts = std::min<std::size_t>(cores == 0 ? 1 : cores, 16);
    if (parts < 2) return false;
    const off_t size = st.st_size;
    std::vector<off_t> bounds{0};
    for (std::size_t i = 1; i < parts; ++i) {
      off_t at = std::max(size / off_t(parts) * off_t(i), bounds.back());
      const off_t lf = FindLineEnd(fd, at, size);
      if (lf < 0 || lf + 1 >= size) break;
      if (lf + 1 > bounds.back()) bounds.push_back(lf + 1);
    }
    bounds.push_back(size);

    struct Part {
      std::unique_ptr<Tally> tally;
      Tally::Position at;
      bool whole = true;
    };
    std::vector<Part> partsRead(bounds.size() - 1);
    for (Part& p : partsRead) p.tally = std::make_unique<Tally>(options_);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
      threads.emplace_back(
          [&, i] { ReadStretch(fd, bounds[i], bounds[i + 1], name, partsRead[i]); });
    }
    for (std::thread& t : threads) t.join();
    long long before = 0;
    for (const Part& p : partsRead) {
      Absorb(*p.tally, before);
      before += p.at.lines;
      whole = whole && p.whole;
    }
    return true;
  }

  // The processors this process may run on (taskset, a cgroup's cpuset),
  // not the machine's.
  static unsigned Processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
  }

  // The offset of the first LF at or after `at`, or -1 (none before `size`,
  // or the file reads short).
  static off_t FindLineEnd(int fd, off_t at, off_t size) {
    char window[1 << 16];
    while (at < size) {
      const ssize_t n =
          pread(fd, window, std::size_t(std::min<off_t>(sizeof window, size - at)), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return -1;
      const void* lf = std::memchr(window, '\n', std::size_t(n));
      if (lf != nullptr) return at + (static_cast<const char*>(lf) - window);
      at += n;
    }
    return -1;
  }

  // Reads [from, to) of the file line by line into the part's tally,
  // numbering its lines from 1 (the caller adds the stretches before it).
  template <typename Part>
  static void ReadStretch(int fd, off_t from, off_t to, const std::string& name, Part& part) {
    std::vector<char> buffer(4 << 20);
    off_t at = from;
    while (at < to) {
      const ssize_t n =
          pread(fd, buffer.data(), std::size_t(std::min<off_t>(off_t(buffer.size()), to - at)), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // cut short (or replaced) while it was read
        part.whole = false;
        return;
      }
      at += n;
      part.tally->Block(std::string_view(buffer.data(), std::size_t(n)), name, part.at);
    }
    part.tally->End(name, part.at);
  }
#endif

  static constexpr std::size_t kBuffer = 1 << 20;
  const Options& options_;
  Tally tally_;
  std::vector<char> buffer_;  // the one-pass reading's
};

}  // namespace

// The options: a long name, a short one (0: none), what a value is (null:
// it takes none).
struct Option {
  const char* name;
  char letter;
  const char* value;
};

constexpr Option kOptions[] = {
    {"since", 's', "a date as YYYY-MM-DD"},
    {"until", 'u', "a date as YYYY-MM-DD"},
    {"computer", 'c', "a name"},
    {"user", 0, "a name"},
    {"by", 'b', "computer or user"},
    {"records", 'r', nullptr},
    {"rotated", 'R', nullptr},
    {"format", 'f', "table, csv, json or html"},
    {"encoding", 'e', "a code page"},
    {"help", 'h', nullptr},
    {"version", 'V', nullptr},
};

const Option* FindOption(const std::string& name) {
  for (const Option& o : kOptions) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

const Option* FindOption(char letter) {
  for (const Option& o : kOptions) {
    if (o.letter != 0 && letter == o.letter) return &o;
  }
  return nullptr;
}

// Takes one option into `options`; what is wrong with it, or nothing.
std::string Apply(const Option& option, const std::string& value, Options& options, bool& done) {
  const std::string name = option.name;
  const std::string wants = "--" + name + " wants " + (option.value ? option.value : "");
  if (name == "help") {
    Write(kHelpText);
    done = true;
  } else if (name == "version") {
    Write("corvane-report " CORVANE_VERSION "\n");
    done = true;
  } else if (name == "records") {
    options.records = true;
  } else if (name == "rotated") {
    options.rotated = true;
  } else if (name == "since" || name == "until") {
    report::Moment day;
    if (!report::ParseIsoDate(value, day)) return wants;
    (name == "since" ? options.filter.since : options.filter.until) = day;
  } else if (name == "computer" || name == "user") {
    if (value.empty()) return wants;
    (name == "computer" ? options.filter.computer : options.filter.user) =
        report::Fold(report::ArgumentText(value.c_str()));
  } else if (name == "by") {
    if (value != "computer" && value != "user") return wants;
    options.byUser = value == "user";
  } else if (name == "format") {
    if (value == "table") {
      options.format = report::Format::Table;
    } else if (value == "csv") {
      options.format = report::Format::Csv;
    } else if (value == "json") {
      options.format = report::Format::Json;
    } else if (value == "html") {
      options.format = report::Format::Html;
    } else {
      return wants;
    }
  } else if (name == "encoding") {
    if (value.empty()) return wants;
    if (report::Decoder::Open(value) == nullptr) {
      return "this system has no code page " + report::ArgumentText(value.c_str());
    }
    options.encoding = value;
  }
  return {};
}

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  report::streams::Open();
  report::streams::TextLineEnds(true);  // --help and --version are text too
  Options options;
  bool onlyFiles = false;
  bool done = false;  // --help or --version: nothing to read
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    // --name, --name=value, --name value; -x, -xvalue, -x value, and flags
    // together (-rV).
    std::vector<std::pair<const Option*, std::optional<std::string>>> given;
    if (arg.compare(0, 2, "--") == 0) {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      const Option* option = FindOption(name);
      if (option == nullptr) return Usage("unknown option " + report::ArgumentText(arg.c_str()));
      std::optional<std::string> value;
      if (equals != std::string::npos) {
        if (!option->value) return Usage("--" + name + " takes no value");
        value = arg.substr(equals + 1);
      } else if (option->value) {
        if (i + 1 >= argc) return Usage("--" + name + " wants " + option->value);
        value = argv[++i];
      }
      given.emplace_back(option, value);
    } else {
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const Option* option = FindOption(arg[k]);
        if (option == nullptr) {
          return Usage("unknown option -" + report::ArgumentText(arg.substr(k, 1).c_str()));
        }
        if (!option->value) {
          given.emplace_back(option, std::nullopt);
          continue;
        }
        if (k + 1 < arg.size()) {
          given.emplace_back(option, arg.substr(k + 1));
        } else if (i + 1 < argc) {
          given.emplace_back(option, std::string(argv[++i]));
        } else {
          return Usage(std::string("-") + arg[k] + " wants " + option->value);
        }
        break;
      }
    }
    for (const auto& [option, value] : given) {
      const std::string error = Apply(*option, value.value_or(""), options, done);
      if (!error.empty()) return Usage(error);
    }
  }
  if (done) return Finish(0);
  if (options.format == report::Format::Html && (options.records || options.byUser)) {
    return Usage(
        "--format html draws the computers: --records and --by user take table, csv "
        "or json");
  }
  if (options.files.empty()) options.files.push_back("-");

  // Notepad and Excel read a file as UTF-8 by its mark; JSON has none.
  report::streams::TextLineEnds(options.format != report::Format::Json);
  if (options.format != report::Format::Json && report::streams::OutputTakesByteOrderMark()) {
    Write("\xEF\xBB\xBF");
  }
  Reader reader(options);
  reader.Start();
  int status = 0;
  for (const std::string& argument : options.files) {
    if (argument == "-") {
      if (reader.Read(stdin, "(standard input)") != Reader::Outcome::Whole) {
        Complain("standard input could not be read to its end");
        status = 1;
      }
      continue;
    }
    // A folder is read as one log made of every log in it, in name order.
    std::vector<std::string> logs, skipped;
    bool inFolder = false;
    if (report::ListFolderLogs(argument, logs, skipped)) {
      inFolder = true;
      for (const std::string& other : skipped) {
        Complain(report::ArgumentText(other.c_str()) +
                 " is no regular file (a link, a FIFO or a device): not read");
      }
      if (logs.empty()) {
        Complain("no log (*.log) in the folder " + report::ArgumentText(argument.c_str()));
        status = 1;
      }
    } else {
      logs.push_back(argument);
    }
    if (options.rotated) {
      // Each log's history, oldest first: its rotated logs, then itself.
      std::vector<std::string> history;
      for (const std::string& log : logs) {
        for (const std::string& older : report::RotatedLogs(log)) history.push_back(older);
        history.push_back(log);
      }
      logs.swap(history);
    }
    std::vector<std::string> names;
    for (const std::string& file : logs) names.push_back(report::ArgumentText(file.c_str()));
    std::vector<Reader::FileRead> reads;
    if (inFolder) {
      reads = reader.ReadFolder(logs, names);
    } else {
      for (std::size_t i = 0; i < logs.size(); ++i) {
        Reader::FileRead read;
        std::FILE* in = std::fopen(logs[i].c_str(), "rb");
        if (in == nullptr) {
          read.openError = errno;
        } else {
          read.outcome = reader.Read(in, names[i], Reader::IsGzip(logs[i]));
          std::fclose(in);
        }
        reads.push_back(read);
      }
    }
    for (std::size_t i = 0; i < logs.size(); ++i) {
      const std::string& name = names[i];
      if (reads[i].openError != 0) {
        Complain("cannot open " + name + ": " + std::strerror(reads[i].openError));
        status = 1;
        continue;
      }
      switch (reads[i].outcome) {
        case Reader::Outcome::Whole:
          break;
        case Reader::Outcome::CutShort:
          Complain(name + (Reader::IsGzip(logs[i])
                               ? " ends inside its compressed data: its last lines were not read"
                               : " changed while it was read (cut short or replaced): its last "
                                 "lines were not read"));
          status = 1;
          break;
        case Reader::Outcome::Corrupt:
          Complain(name + " is no gzip data, or corrupt: the lines after that were not read");
          status = 1;
          break;
      }
    }
  }
  reader.Finish();
  return Finish(status);
}
