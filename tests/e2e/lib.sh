# shellcheck shell=bash
# Helpers for the end-to-end tests of the real binaries. Sourced, not run.
set -euo pipefail
CORVANE_E2E_LIB=$(realpath "${BASH_SOURCE[0]}")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The test cannot run here (and ctest counts it as skipped, not passed: its
# SKIP_RETURN_CODE is 77). Under CI, where everything it needs is there, a
# skip is a failure.
skip() {
  [ "${CI:-}" != true ] || fail "CI cannot skip this: $*"
  echo "skipped: $*"
  exit 77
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
    # The root goes with the namespace: its tmpfs is unmounted then, and the
    # empty folder is taken away at once (the command runs in a chroot of it).
    set +e
    chroot "$root" /usr/bin/env bash -euo pipefail -c "source \"\$CORVANE_LIB\"; cd \"\$1\"; shift; \"\$@\"" \
      at_share "$PWD" "$@"
    rc=$?
    umount -l "$root" 2>/dev/null
    rmdir "$root" 2>/dev/null
    exit "$rc"
  ' at_share "$@"
}

# on_share PERCENT "$@": the calling test, run again once on a root file
# system PERCENT free (see at_share), so that its shortages do not depend
# on the free space of the machine's own disk. Call it first thing.
on_share() {
  local percent=$1
  shift
  [ -z "${CORVANE_ON_SHARE:-}" ] || return 0
  CORVANE_ON_SHARE=$percent at_share "$percent" bash "$0" "$@" || exit $?
  exit 0
}

# on_small_wine_drive WINE_RUN "$@": the calling test, run again once in a
# private mount namespace where the tree's Wine prefix is copied onto a
# small tmpfs (see small_wine_drive) with a wineserver of its own, and
# WINE_RUN runs programs in that copy (CORVANE_WINEPREFIX); so drive C:'s
# free share is the test's, not the machine's. Call it first thing.
on_small_wine_drive() {
  local wine_run=$1 prefix
  shift
  [ -z "${CORVANE_SMALL_WINE_DRIVE:-}" ] || return 0
  [ "$(id -u)" = 0 ] || skip "needs root (a sized tmpfs as drive C: in a private mount namespace)"
  "$wine_run" cmd /c exit 0 >/dev/null 2>&1 || fail "wine does not run"
  prefix=$(wine_prefix_of "$wine_run")
  [ -n "$prefix" ] || fail "no prefix in $wine_run"
  CORVANE_LIB=$CORVANE_E2E_LIB PREFIX=$prefix unshare -m --propagation private bash -euo pipefail -c '
    source "$CORVANE_LIB"
    dir=$(mktemp -d "${TMPDIR:-/tmp}/corvane-drive.XXXXXX")
    small_wine_drive "$PREFIX" "$(( $(du -sm "$PREFIX" | cut -f1) + 400 ))" "$dir"
    set +e
    CORVANE_WINEPREFIX=$WINEPREFIX CORVANE_SMALL_WINE_DRIVE=1 bash "$@"
    rc=$?
    wineserver -k >/dev/null 2>&1
    umount -l "$dir"
    rmdir "$dir"
    exit "$rc"' on_small_wine_drive "$0" "$@" || exit $?
  exit 0
}

# The Wine prefix that WINE_RUN runs programs in.
wine_prefix_of() {
  local prefix
  prefix=$(sed -n 's/^export WINEPREFIX="\${CORVANE_WINEPREFIX:-\(.*\)}"$/\1/p' "$1")
  echo "${CORVANE_WINEPREFIX:-$prefix}"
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

# Waits until a process waits for its user: asleep in poll(2) or ppoll(2)
# (a window's main loop once it has drawn, the terminal notice) at two
# readings in a row. Fails if it ends or is still busy after 10 s.
wait_idle() {
  local pid=$1 seen=0 call
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || return 1
    call=
    read -r call _ <"/proc/$pid/syscall" 2>/dev/null || true
    case $call in
      7 | 271) seen=$((seen + 1)) && [ "$seen" -lt 2 ] || return 0 ;;
      *) seen=0 ;;
    esac
    sleep 0.05
  done
  return 1
}
# Waits until a window has been drawn: two captures of it in a row the same,
# and not of one colour (a window mapped but not painted yet). Wine's
# windows have no main loop that wait_idle can see.
wait_drawn() {
  local win=$1 last='' shot
  for _ in $(seq 1 100); do
    shot=$(import -window "$win" png:- 2>/dev/null | /usr/bin/convert png:- -format '%k %#' info:- 2>/dev/null || true)
    if [ -n "$shot" ] && [ "${shot%% *}" != 1 ] && [ "$shot" = "$last" ]; then return 0; fi
    last=$shot
    sleep 0.1
  done
  return 1
}

# The same for the process that owns a window (its _NET_WM_PID).
window_idle() {
  local pid
  pid=$(xdotool getwindowpid "$1") || fail "window $1 names no process"
  wait_idle "$pid" || fail "the process of window $1 did not settle in its main loop"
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

# wine_prefix_on PREFIX DIR: a copy of the Wine prefix in DIR (the caller's
# drive C: there) with a wineserver of its own, which the caller ends on exit
# (wineserver -k); a folder t on drive C:. Sets WINEPREFIX and drive_c.
wine_prefix_on() {
  cp -a "$1" "$2/prefix"
  export WINEPREFIX=$2/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1
  drive_c=$WINEPREFIX/drive_c
  mkdir -p "$drive_c/t"
}

# small_wine_drive PREFIX SIZE_MB DIR: in a private mount namespace (the
# caller's), a copy of the Wine prefix on a tmpfs of SIZE_MB at DIR (see
# wine_prefix_on) with about a third of the tmpfs free, so that its drive C:
# is short of space at 99 % under every Windows version, the 2 GB that 95
# and 98 report included.
small_wine_drive() {
  local prefix=$1 size=$2 dir=$3 free_mb share
  mkdir -p "$dir"
  mount -t tmpfs -o "size=${size}m" tmpfs "$dir"
  wine_prefix_on "$prefix" "$dir"
  free_mb=$(df -m --output=avail "$dir" | tail -n1)
  fallocate -l "$((free_mb - size / 3))m" "$dir/filler"
  share=$(free_share "$drive_c")
  [ "$share" -ge 10 ] && [ "$share" -le 60 ] || fail "the small drive is $share % free"
}

# record_regex USER HOST THRESHOLD [END]: the extended regular expression of
# one record line as the program writes it (USER and HOST are expressions
# themselves, "[^,]*" for any), CR LF at the end unless END says otherwise
# (empty: a journal entry's MESSAGE).
record_regex() {
  local end=${4-$'\r'}
  printf '%s' "^[0-9]{2}/[0-9]{2}/[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},$1,$2,The Windows drive free space is below $3 % !$end\$"
}

# whole_records FILE COUNT REGEX: the file holds COUNT lines, each a record
# matching REGEX, all of one length: none cut short, run together or lost.
whole_records() {
  local lines good
  lines=$(wc -l <"$1" 2>/dev/null || echo 0)
  good=$(grep -Ec "$3" "$1" 2>/dev/null || true)
  [ "$lines" = "$2" ] && [ "$good" = "$2" ] ||
    fail "$1: $good well-formed of $lines lines, want $2: $(grep -Ev "$3" "$1" 2>/dev/null | head -3 | cat -A)"
  [ "$(wc -c <"$1")" = "$(($2 * $(head -n1 "$1" | wc -c)))" ] || fail "$1: its size is no whole number of records"
}

# mount_netfs NETFS BACKING LOCKS DIR...: the network client rig mounted on
# each DIR over the backing folder (tests/rig/netfs.c), with locks passed to
# the server, kept local or refused, and the rig's further options in
# NETFS_OPTIONS (",append=eio", ",delay_us=10000" ...); waits for the mounts.
# unmount_netfs takes them all down again.
NETFS_MOUNTS=() NETFS_PIDS=()
mount_netfs() {
  local netfs=$1 backing=$2 locks=$3 dir
  shift 3
  for dir in "$@"; do
    mkdir -p "$dir"
    "$netfs" "$dir" -f -o "backing=$backing,locks=$locks,delay_us=2000,ttl_ms=1000,max_threads=160,allow_other${NETFS_OPTIONS:-}" \
      </dev/null >"$dir.netfs.out" 2>&1 &
    NETFS_PIDS+=($!)
    NETFS_MOUNTS+=("$dir")
  done
  for dir in "$@"; do
    for _ in $(seq 1 100); do mountpoint -q "$dir" && break; sleep 0.05; done
    mountpoint -q "$dir" || fail "netfs did not mount on $dir: $(cat "$dir.netfs.out")"
  done
}
unmount_netfs() {
  local dir
  for dir in "${NETFS_MOUNTS[@]}"; do
    mountpoint -q "$dir" && { fusermount3 -u "$dir" 2>/dev/null || umount -l "$dir"; }
  done
  [ "${#NETFS_PIDS[@]}" = 0 ] || wait "${NETFS_PIDS[@]}" 2>/dev/null || true
  NETFS_MOUNTS=() NETFS_PIDS=()
}

# hold_log FILE byte|whole: another workstation's process holds the log's
# turn (the byte at 0x7FFFFFF0) or the whole file, until release_log; ready
# once the lock is held.
hold_log() {
  rm -f "$SCRATCH/held"
  /usr/bin/python3 - "$1" "$2" "$SCRATCH/held" <<'PY' &
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT, 0o666)
if sys.argv[2] == "byte":
    fcntl.lockf(fd, fcntl.LOCK_EX, 1, 0x7FFFFFF0)
else:
    fcntl.lockf(fd, fcntl.LOCK_EX, 0, 0)
open(sys.argv[3], "w").close()
time.sleep(300)
PY
  holder=$!
  for _ in $(seq 1 400); do [ -e "$SCRATCH/held" ] && break; sleep 0.05; done
  [ -e "$SCRATCH/held" ] || fail "the other workstation could not take the lock"
}
release_log() {
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
}

# logins ROUNDS PER COMMAND...: four workstations log in together, ROUNDS
# times: each (host name WS1 to WS4, in a UTS namespace of its own) starts
# PER runs of the command at the same moment, given the workstation's number
# as the last argument. The runs wait at a gate (a lock of a file) that opens
# once all of them have said they are there.
logins() {
  local rounds=$1 per=$2 gate ready i pids
  shift 2
  gate=$(mktemp "${TMPDIR:-/tmp}/corvane-gate.XXXXXX")
  ready=$gate.ready
  for _ in $(seq 1 "$rounds"); do
    : >"$ready"
    exec 8>"$gate"
    flock -x 8
    pids=()
    for i in 1 2 3 4; do
      unshare -u bash -c 'hostname "WS$1"; gate=$2 ready=$3 n=$4; shift 4
        for _ in $(seq 1 "$n"); do (printf . >>"$ready"; flock -s "$gate" true; exec "$@") 8>&- & done; wait' \
        ws "$i" "$gate" "$ready" "$per" "$@" "$i" 8>&- &
      pids+=($!)
    done
    for _ in $(seq 1 3000); do [ "$(stat -c %s "$ready")" -ge $((4 * per)) ] && break; sleep 0.02; done
    [ "$(stat -c %s "$ready")" -ge $((4 * per)) ] || fail "logins: $(stat -c %s "$ready") of $((4 * per)) runs came to the gate"
    flock -u 8
    exec 8>&-
    wait "${pids[@]}"
  done
  rm -f "$gate" "$ready"
}
