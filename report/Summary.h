// What the report tells: per computer, how often and since when it was short
// of space; and the filters that choose the records it counts.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/LogReader.h"

namespace report {

struct Filter {
  std::optional<Moment> since;  // records from this day on
  std::string computer;         // upper-case; empty: every computer

  bool Keeps(const Record& record) const;
};

struct ComputerSummary {
  std::string computer;
  long long records = 0;
  Moment firstSeen, lastSeen;
  std::string lastUser;  // the user of the most recent record
  std::set<int> thresholds;
};

// Adds records one by one; memory grows with the computers, not the records.
class Summary {
 public:
  void Add(const Record& record);
  // Most recent first; for the same moment, by name.
  std::vector<ComputerSummary> Rows() const;
  long long Records() const { return records_; }

 private:
  std::unordered_map<std::string, ComputerSummary> byComputer_;
  long long records_ = 0;
};

// Upper-cases ASCII letters, as the program wrote the names.
std::string UpperAscii(std::string text);

}  // namespace report
