#include <locale.h>

#include "platform/posix/posix_platform.h"
#include "run/Module1.h"

int main(int argc, char** argv) {
  setlocale(LC_ALL, "");
  platform::SetArguments(argc, argv);
  Module1::Main();
  return 0;
}
