#!/usr/bin/env python3
"""Runs a command on a terminal of its own and answers its notice.

    tty_notice.py ANSWER COMMAND...

The command runs on a new pseudo-terminal as the foreground job (or, with
ANSWER "background", in a process group of its own that is not). Once the
notice's "press Enter" prompt is on the screen the answer is given: "enter",
"eof" (Ctrl+D), "intr" (Ctrl+C), "quit" (Ctrl+\\) or "hangup" (the terminal
goes away); "window-intr" and "window-hangup" give Ctrl+C or the hang-up
once a window named "Corvane" is on the display instead (the notice shown
by GTK from a terminal). Prints what the screen showed to standard error and the
command's exit status ("status N", "signal N", "timeout") on standard
output. With TYPE_AHEAD set in the environment, its text is typed at once,
before anything is on the screen (as a user types ahead at a login); the
wait then lasts up to 30 seconds.
"""
import os
import pty
import select
import signal
import subprocess
import sys
import time

answer, argv = sys.argv[1], sys.argv[2:]
keys = {"enter": b"\r", "eof": b"\x04", "intr": b"\x03", "quit": b"\x1c"}

pid, master = pty.fork()
if pid == 0:
    if answer == "background":
        # A job started with & from an interactive shell: its own process
        # group, not the terminal's foreground one.
        child = os.fork()
        if child == 0:
            os.setpgid(0, 0)
            os.execv(argv[0], argv)
        _, status = os.waitpid(child, 0)
        os._exit(os.waitstatus_to_exitcode(status) & 0xFF)
    os.execv(argv[0], argv)

screen = b""
deadline = time.monotonic() + 10
typed = os.environ.get("TYPE_AHEAD")
if typed:
    os.write(master, typed.encode())
    deadline += 20
answered = False
while time.monotonic() < deadline:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        break
    ready, _, _ = select.select([master], [], [], 0.05)
    if ready:
        try:
            screen += os.read(master, 4096)
        except OSError:
            pass
    shown = b"press Enter" in screen
    if answer.startswith("window-") and not answered:
        shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Corvane$"],
                               capture_output=True).stdout.strip() != b""
    if not answered and shown:
        time.sleep(0.2)
        answered = True
        given = answer.removeprefix("window-")
        if given == "hangup":
            os.close(master)
            master = os.open(os.devnull, os.O_RDONLY)
        elif given in keys:
            os.write(master, keys[given])
else:
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    sys.stderr.write(screen.decode(errors="replace"))
    print("timeout")
    sys.exit(0)

sys.stderr.write(screen.decode(errors="replace"))
if os.WIFSIGNALED(status):
    print(f"signal {os.WTERMSIG(status)}")
else:
    print(f"status {os.WEXITSTATUS(status)}")
