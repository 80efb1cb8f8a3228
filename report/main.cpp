// corvane-report: the administrator's view of the shared log. Reads any
// number of logs (or standard input), never changes them, and prints which
// computers were short of space, since when and how often.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "report/Console.h"
#include "report/Decoder.h"
#include "report/Files.h"
#include "report/Inputs.h"
#include "report/Options.h"
#include "report/Reader.h"
#include "report/Streams.h"

int main(int argc, char** argv) {
  report::streams::Open();
  report::streams::TextLineEnds(true);  // --help and --version are text too
  report::Options options;
  switch (report::ParseArguments(argc, argv, options)) {
    case report::Parsed::Read:
      break;
    case report::Parsed::Done:
      return report::Finish(0);
    case report::Parsed::Wrong:
      return 2;
  }

  options.today = report::files::Today();
  report::ForTerminal(report::streams::OutputIsTerminal());
  // Notepad and Excel read a file as UTF-8 by its mark; JSON has none.
  const bool windowsText = report::TraitsOf(options.format).windowsText;
  report::streams::TextLineEnds(windowsText);
  if (windowsText && report::streams::OutputTakesByteOrderMark()) {
    report::Write("\xEF\xBB\xBF");
  }
  report::Reader reader(options);
  reader.Start();
  int status = 0;
  for (const std::string& argument : options.files) {
    if (argument == "-") {
      if (reader.Read(stdin, "(standard input)") != report::Reader::Outcome::Whole) {
        report::Complain("standard input could not be read to its end");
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
        report::Complain(report::ArgumentText(other.c_str()) +
                         " is no regular file (a link, a FIFO or a device): not read");
      }
      if (logs.empty()) {
        report::Complain("no log (*.log) in the folder " + report::ArgumentText(argument.c_str()));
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
    std::vector<report::Reader::FileRead> reads;
    if (inFolder) {
      reads = reader.ReadFolder(logs, names);
    } else {
      for (std::size_t i = 0; i < logs.size(); ++i) {
        report::Reader::FileRead read;
        std::FILE* in = std::fopen(logs[i].c_str(), "rb");
        if (in == nullptr) {
          read.openError = errno;
        } else {
          read.outcome = reader.Read(in, names[i], report::Reader::IsGzip(logs[i]));
          std::fclose(in);
        }
        reads.push_back(read);
      }
    }
    for (std::size_t i = 0; i < logs.size(); ++i) {
      const std::string& name = names[i];
      if (reads[i].openError != 0) {
        report::Complain("cannot open " + name + ": " + std::strerror(reads[i].openError));
        status = 1;
        continue;
      }
      switch (reads[i].outcome) {
        case report::Reader::Outcome::Whole:
          break;
        case report::Reader::Outcome::CutShort:
          report::Complain(name +
                           (report::Reader::IsGzip(logs[i])
                                ? " ends inside its compressed data: its last lines were not read"
                                : " changed while it was read (cut short or replaced): its last "
                                  "lines were not read"));
          status = 1;
          break;
        case report::Reader::Outcome::Corrupt:
          report::Complain(name +
                           " is no gzip data, or corrupt: the lines after that were not read");
          status = 1;
          break;
      }
    }
  }
  reader.Finish();
  return report::Finish(status);
}
