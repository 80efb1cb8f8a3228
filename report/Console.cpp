#include "report/Console.h"

#include "report/Output.h"
#include "report/Streams.h"

namespace report {

void Write(const std::string& text) {
  streams::Out(text);
}

void Complain(const std::string& message) {
  streams::Err("corvane-report: " + Shown(message) + "\n");
}

int Finish(int status) {
  const std::string error = streams::Close();
  if (error.empty()) return status;
  Complain("cannot write standard output: " + error);
  return 1;
}

}  // namespace report
