// corvane-report: the administrator's view of the shared log. Reads any
// number of logs (or standard input), never changes them, and prints which
// computers were short of space, since when and how often.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "report/LogReader.h"
#include "report/Output.h"
#include "report/Summary.h"

namespace {

constexpr char kUsage[] =
    "usage: corvane-report [--since YYYY-MM-DD] [--computer NAME] [--records]\n"
    "                      [--format table|csv|json] [FILE...]\n";

constexpr char kHelp[] =
    "\n"
    "Reads corvane's shared log (FILE, several, or standard input for none or -)\n"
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
    "included), 1 when a file could not be opened, 2 for a usage error.\n";

struct Options {
  report::Filter filter;
  bool records = false;
  report::Format format = report::Format::Table;
  std::vector<std::string> files;
};

int Usage(const std::string& message) {
  std::fprintf(stderr, "corvane-report: %s (see --help)\n", message.c_str());
  return 2;
}

void Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// The lines that could not be read: how many, and where the first few are.
struct Unreadable {
  long long count = 0;
  std::vector<std::string> first;
  void Note(const std::string& where) {
    if (first.size() < 5) first.push_back(where);
    ++count;
  }
};

class Reader {
 public:
  Reader(const Options& options) : options_(options), writer_(options.format) {}

  void Start() {
    if (options_.records) Write(writer_.Begin());
  }

  // Reads the whole stream, line by line.
  void Read(std::FILE* in, const std::string& name) {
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
        if (carry.empty()) {
          Line(block.substr(start, end - start), name, line);
        } else {
          carry.append(block.substr(start, end - start));
          Line(carry, name, line);
          carry.clear();
        }
        start = end + 1;
      }
    }
    if (!carry.empty()) Line(carry, name, ++line);  // the last line, without its end
  }

  void Finish() {
    if (options_.records) {
      Write(writer_.End());
    } else {
      Write(report::FormatSummary(summary_.Rows(), summary_.Records(), options_.format));
    }
    if (unreadable_.count > 0) {
      std::string where;
      for (const std::string& w : unreadable_.first) where += (where.empty() ? "" : ", ") + w;
      if (unreadable_.count > static_cast<long long>(unreadable_.first.size())) where += ", ...";
      std::fprintf(stderr, "corvane-report: %s %s no record: %s\n",
                   report::Number(unreadable_.count).c_str(),
                   unreadable_.count == 1 ? "line is" : "lines are", where.c_str());
    }
  }

 private:
  void Line(std::string_view text, const std::string& name, long long number) {
    const report::LineResult result = report::ReadLine(text);
    if (result.unreadable) unreadable_.Note(name + ":" + report::Number(number));
    for (const report::Record& r : result.records) {
      if (!options_.filter.Keeps(r)) continue;
      if (options_.records) {
        Write(writer_.Row(r));
      } else {
        summary_.Add(r);
      }
    }
  }

  const Options& options_;
  report::RecordWriter writer_;
  report::Summary summary_;
  Unreadable unreadable_;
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
    auto value = [&](const char* option) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)option;
      return argv[++i];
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
      const char* v = value("--since");
      report::Moment day;
      if (v == nullptr || !report::ParseIsoDate(v, day)) {
        return Usage("--since wants a date as YYYY-MM-DD");
      }
      options.filter.since = day;
    } else if (arg == "--computer") {
      const char* v = value("--computer");
      if (v == nullptr || *v == '\0') return Usage("--computer wants a name");
      options.filter.computer = report::UpperAscii(v);
    } else if (arg == "--format") {
      const char* v = value("--format");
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
  for (const std::string& file : options.files) {
    if (file == "-") {
      reader.Read(stdin, "(standard input)");
      continue;
    }
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
      std::fprintf(stderr, "corvane-report: cannot open %s: %s\n", file.c_str(),
                   std::strerror(errno));
      status = 1;
      continue;
    }
    reader.Read(in, file);
    std::fclose(in);
  }
  reader.Finish();
  return status;
}
