# Helpers for the end-to-end tests of the real binaries. Sourced, not run.
set -euo pipefail
CORVANE_E2E_LIB=$(realpath "${BASH_SOURCE[0]}")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A tool the test needs; missing, the test fails (scripts/install-test-deps installs it).
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (run scripts/install-test-deps)"
  done
}

scratch() {
  SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/corvane-e2e.XXXXXX")
  trap 'rm -rf "$SCRATCH"' EXIT
}

# The free share of / in whole percent as the program works it out: both
# figures in whole megabytes, halves to even (as Python's round does).
free_share() {
  python3 -c '
import os, sys
s = os.statvfs(sys.argv[1])
total = round(s.f_blocks * s.f_frsize / 1e6)
free = round(s.f_bavail * s.f_frsize / 1e6)
print(round(free / total * 100))' "${1:-/}"
}

# A share that stays put while the test runs (it is read twice), of the
# file system holding the given path (default /).
stable_share() {
  local a b
  for _ in 1 2 3 4 5; do
    a=$(free_share "${1:-/}")
    b=$(free_share "${1:-/}")
    [ "$a" = "$b" ] && { echo "$a"; return; }
    sleep 0.2
  done
  fail "the free share of ${1:-/} keeps changing"
}

# at_share PERCENT COMMAND...: runs the command (a program, or a function of
# this file) with a root file system whose free share the test sets: a
# tmpfs of 100 MB as /, filled to leave PERCENT free (as the program counts
# it), with every folder of the real root mounted on it. In a private mount
# namespace (and a user namespace when not root), so nothing outside
# changes; what the command writes under the real folders (the scratch
# folder among them) stays. The command runs as root there, in the current
# folder, with the current environment.
at_share() {
  local percent=$1
  shift
  local flags=(-m --propagation private)
  [ "$(id -u)" = 0 ] || flags=(-r -m)
  CORVANE_LIB=$CORVANE_E2E_LIB CORVANE_SHARE=$percent unshare "${flags[@]}" bash -euo pipefail -c '
    source "$CORVANE_LIB"
    root=$(mktemp -d "${TMPDIR:-/tmp}/corvane-root.XXXXXX")
    mount -t tmpfs -o size=100000000,mode=0755 tmpfs "$root"
    for entry in /*; do
      name=${entry#/}
      if [ -L "$entry" ]; then
        cp -P "$entry" "$root/$name"
      elif [ -d "$entry" ]; then
        mkdir "$root/$name"
        mount --rbind "$entry" "$root/$name"
      fi
    done
    python3 - "$root" "$CORVANE_SHARE" <<"PY"
import os, sys
root, percent = sys.argv[1], int(sys.argv[2])
s = os.statvfs(root)
free = s.f_bavail * s.f_frsize
want = percent * 1_000_000 + 250_000  # whole megabytes, away from a rounding edge
with open(os.path.join(root, "filled"), "wb") as f:
    os.posix_fallocate(f.fileno(), 0, free - want)
PY
    [ "$(free_share "$root")" = "$CORVANE_SHARE" ] || fail "the test root is $(free_share "$root") % free, not $CORVANE_SHARE %"
    exec chroot "$root" /usr/bin/env bash -euo pipefail -c "source \"\$CORVANE_LIB\"; cd \"\$1\"; shift; \"\$@\"" \
      at_share "$PWD" "$@"
  ' at_share "$@"
}

# Runs the program with no display and no terminal; it must print nothing and
# exit 0 within a few seconds.
run_quiet() {
  local out err rc
  out=$(mktemp) err=$(mktemp)
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$@" </dev/null >"$out" 2>"$err"
  rc=$?
  set -e
  [ "$rc" = 0 ] || fail "exit status $rc from: $*"
  [ ! -s "$out" ] || fail "printed on standard output: $(cat "$out")"
  [ ! -s "$err" ] || fail "printed on standard error: $(cat "$err")"
  rm -f "$out" "$err"
}

use_display() {
  [ -n "${CORVANE_XVFB_FILE:-}" ] || fail "CORVANE_XVFB_FILE is not set"
  [ -s "$CORVANE_XVFB_FILE" ] || fail "Xvfb did not start ($CORVANE_XVFB_FILE is empty)"
  DISPLAY=":$(head -n1 "$CORVANE_XVFB_FILE")"
  export DISPLAY
  need xdotool xwininfo xprop import
}

# Waits for a visible window whose name or class matches; prints its id.
wait_window() {
  local kind=$1 pattern=$2 id
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible "--$kind" "$pattern" 2>/dev/null | tail -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

no_window() {
  local kind=$1 pattern=$2
  [ -z "$(xdotool search --onlyvisible "--$kind" "$pattern" 2>/dev/null || true)" ]
}

# Types a key into a window the way a user at it would. The key goes to the
# focused window through XTEST; when the window closes on the key going down,
# the key is still let go, so that it cannot stay held and repeat into the
# next window.
press() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  sleep 0.1
  xdotool keydown "$2" 2>/dev/null || true
  xdotool keyup "$2" 2>/dev/null || true
}

# Waits for a background process to end; fails after the timeout.
wait_exit() {
  local pid=$1 seconds=${2:-10}
  for _ in $(seq 1 $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  fail "process $pid did not end within ${seconds}s"
}

still_running() {
  sleep "${2:-0.5}"
  kill -0 "$1" 2>/dev/null
}

# The colour of one screen pixel as "r g b" (0-255).
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}
