/* map_time PROGRAM ARGS...: starts the program and prints, once one of its
 * windows is mapped on the X display, the seconds from its start to that
 * moment and its peak resident set in KiB; then ends it. The start is
 * taken just before fork, the map from the X server's MapNotify on the
 * root window (no polling). */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return 2;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  const double start = now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double mapped = -1;
  const double deadline = start + 20;
  while (mapped < 0 && now() < deadline) {
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == MapNotify && !e.xmap.override_redirect) {
        mapped = now();
        break;
      }
    }
    if (mapped < 0) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) return 1; /* ended without a window */
      usleep(200);
    }
  }
  usleep(300000); /* the window drawn and settled, as a user would see it */
  kill(pid, SIGTERM);
  int status;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  if (mapped < 0) return 1;
  printf("%.6f %ld\n", mapped - start, usage.ru_maxrss);
  return 0;
}
