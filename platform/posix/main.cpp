#include <locale.h>

#include "platform/posix/posix_platform.h"
#include "run/Module1.h"

int main(int argc, char** argv) {
  // The user's locale for what the program uses of it: the character set,
  // the number separators and the date and time formats. Loading these three
  // alone, not all twelve categories, keeps every login's check fast.
  setlocale(LC_CTYPE, "");
  setlocale(LC_NUMERIC, "");
  setlocale(LC_TIME, "");
  platform::SetArguments(argc, argv);
  Module1::Main();
  return 0;
}
