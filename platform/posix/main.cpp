#include "platform/posix/beyond_seam.h"
#include "run/Module1.h"

int main(int argc, char** argv) {
  // The locale is not loaded here: each category the program uses is read
  // from the environment the first time something needs it, so that a check
  // that finds enough space pays for none of them.
  platform::Start(argc, argv);
  Module1::Main();
  return 0;
}
