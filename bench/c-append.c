/* The floor for bench/append-storm: a C program that appends a record of
   the same shape as corvane's to the file named by its third argument
   (open with O_APPEND, one write, close), and does nothing else. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static const char kRecord[] =
      "01/04/2027,02:00:00,user,host,The Windows drive free space is below 99 % !\r\n";
  if (argc < 4) return 2;
  const int fd = open(argv[3], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  const ssize_t n = write(fd, kRecord, sizeof kRecord - 1);
  return close(fd) == 0 && n == (ssize_t)(sizeof kRecord - 1) ? 0 : 1;
}
