// The program that every login runs: the check, linked statically. It
// decides whether there is anything to show or write; where there is, the
// full program (corvane-run, linked dynamically) takes over and does the run.
#include "platform/posix/posix_platform.h"
#include "run/Module1.h"

int main(int argc, char** argv) {
  platform::Start(argc, argv);
  platform::HandOverTo("corvane-run");
  Module1::Main();
  return 0;
}
