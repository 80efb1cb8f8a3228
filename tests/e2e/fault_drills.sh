#!/usr/bin/env bash
# Fault drills against the real program: every one ends with status 0, nothing
# printed, no window, and the log's earlier bytes unchanged.
source "$(dirname "$0")/lib.sh"
on_share 50 "$@"  # the whole test on a root file system 50 % free
corvane=$(realpath "$1") shim=$(realpath "$2")
need python3 timeout cmp unshare mount dd
scratch
cd "$SCRATCH" || exit 1
share=$(free_share)
[ "$share" = 50 ] || fail "the root file system is $share % free, not 50 %"

seed() {  # a log with earlier records, and a copy to compare it with
  printf '12/01/2026,08:00:00,OLD,PC,The Windows drive free space is below 5 %% !\r\n' >"$1"
  cp "$1" "$SCRATCH/before"
}
unchanged() { cmp -s "$SCRATCH/before" "$1" || fail "$2: the log changed: $(cat -A "$1")"; }

# A log on a full file system: a small tmpfs in a mount namespace of its own.
# The log's last page has room for a few bytes of the record but not all of
# it: the part that fits goes down in the one write and nothing more is
# written (the rest resumed later could land after another machine's record).
if unshare -m --propagation private true 2>/dev/null; then
  mkdir full ro
  CORVANE=$corvane SCRATCH=$SCRATCH unshare -m --propagation private bash -euc '
    mount -t tmpfs -o size=64k tmpfs "$SCRATCH/full"
    head -c 4086 /dev/zero | tr "\0" x >"$SCRATCH/full/corvane.log"
    cp "$SCRATCH/full/corvane.log" "$SCRATCH/before"
    dd if=/dev/zero of="$SCRATCH/full/filler" bs=4096 2>/dev/null || true
    out=$(env -u DISPLAY timeout 10 "$CORVANE" 3 99 "$SCRATCH/full/corvane.log" 2>&1 </dev/null) ||
      { echo "FAIL: full: exit status $?" >&2; exit 1; }
    [ -z "$out" ] || { echo "FAIL: full: printed $out" >&2; exit 1; }
    cmp -s -n 4086 "$SCRATCH/before" "$SCRATCH/full/corvane.log" ||
      { echo "FAIL: full: earlier bytes changed" >&2; exit 1; }
    extra=$(($(stat -c %s "$SCRATCH/full/corvane.log") - 4086))
    breaks=$(tail -c +4087 "$SCRATCH/full/corvane.log" | tr -d -c "\n" | wc -c)
    [ "$extra" -lt 80 ] && [ "$breaks" = 0 ] ||
      { echo "FAIL: full: more than the part that fitted was written ($extra bytes)" >&2; exit 1; }
  ' || fail "the full file system drill failed"

  # A log on a read-only mount.
  CORVANE=$corvane SCRATCH=$SCRATCH unshare -m --propagation private bash -euc '
    mount -t tmpfs -o size=64k tmpfs "$SCRATCH/ro"
    printf "old\r\n" >"$SCRATCH/ro/corvane.log"
    cp "$SCRATCH/ro/corvane.log" "$SCRATCH/before"
    mount -o remount,ro "$SCRATCH/ro"
    out=$(env -u DISPLAY timeout 10 "$CORVANE" 3 99 "$SCRATCH/ro/corvane.log" 2>&1 </dev/null) ||
      { echo "FAIL: read-only: exit status $?" >&2; exit 1; }
    [ -z "$out" ] || { echo "FAIL: read-only: printed $out" >&2; exit 1; }
    cmp -s "$SCRATCH/before" "$SCRATCH/ro/corvane.log" || { echo "FAIL: read-only: the log changed" >&2; exit 1; }
    out=$(env -u DISPLAY timeout 10 "$CORVANE" 3 99 "$SCRATCH/ro/new.log" 2>&1 </dev/null)
    [ ! -e "$SCRATCH/ro/new.log" ] || { echo "FAIL: read-only: a file was created" >&2; exit 1; }
  ' || fail "the read-only drill failed"
else
  [ "${CI:-}" != true ] || fail "no private mount namespace under CI (run as root)"
  echo "no private mount namespace here: the full-disk drill uses /dev/full"
fi
run_quiet "$corvane" 3 99 /dev/full

# A path naming a directory, a path through a missing directory.
mkdir logdir
run_quiet "$corvane" 3 99 "$SCRATCH/logdir"
[ -z "$(ls -A logdir)" ] || fail "something was written into the directory"
run_quiet "$corvane" 3 99 "$SCRATCH/missing/corvane.log"
[ ! -e missing ] || fail "the missing directory was created"

# A path longer than the system allows, and a name longer than a name may be.
long=$(printf 'd%.0s' $(seq 1 300))
deep=$SCRATCH$(for _ in $(seq 1 20); do printf '/%s' "$long"; done)/corvane.log
run_quiet "$corvane" 3 99 "$deep"
run_quiet "$corvane" 3 99 "$SCRATCH/$long.log"
[ ! -e "$long.log" ] || fail "an over-long name was created"

# A path with bytes the locale cannot decode (the C locale is ASCII) reaches
# the file system as it was given.
LC_ALL=C run_quiet "$corvane" 3 99 "$SCRATCH/gr$(printf '\xc3\xbc')n.log"
[ -s "$SCRATCH/gr$(printf '\xc3\xbc')n.log" ] || fail "the path's bytes changed: $(ls -A)"

# An existing log next to all that kept its bytes.
seed "$SCRATCH/kept.log"
run_quiet "$corvane" 3 99 "$SCRATCH/missing/kept.log"
unchanged "$SCRATCH/kept.log" "a neighbour"

# A root file system the program cannot query: the figures are 0 and the run
# ends at its division, whatever the mode. (A sanitized build lets the shim
# come before its runtime.)
seed "$SCRATCH/noquery.log"
ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$shim run_quiet "$corvane" 3 99 "$SCRATCH/noquery.log"
ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$shim run_quiet "$corvane" 1 99
unchanged "$SCRATCH/noquery.log" "an unqueryable drive (shim)"
# The same without a shim: the system call itself fails (strace injects the
# error into every process of the run; a sanitized build's runtime needs
# statfs itself, and takes the shim above).
need strace
if ! grep -aq __asan_init "$(realpath "$corvane")" && ! grep -aq __tsan_init "$(realpath "$corvane")"; then
  strace -f -qq -o /dev/null -e trace=statfs -e inject=statfs:error=EACCES \
    env -u DISPLAY "$corvane" 3 99 "$SCRATCH/noquery.log" </dev/null || fail "strace: status $?"
  unchanged "$SCRATCH/noquery.log" "an unqueryable drive"
  strace -f -qq -o /dev/null -e trace=statfs -e inject=statfs:error=EACCES:when=1000 \
    env -u DISPLAY "$corvane" 3 99 "$SCRATCH/traced.log" </dev/null || fail "strace: status $?"
  [ -s "$SCRATCH/traced.log" ] || fail "under strace without the fault, no record was written"
fi
run_quiet "$corvane" 3 99 "$SCRATCH/noquery.log"  # without the shim, the shortage is logged
[ "$(wc -l <"$SCRATCH/noquery.log")" = 2 ] || fail "without the shim no record was written"

# Argument text that is long, made of control characters, or not valid text
# in the locale: the run ends quietly and promptly.
seed "$SCRATCH/args.log"
run_quiet "$corvane" "$(head -c 100000 /dev/zero | tr '\0' 7)" 99 "$SCRATCH/args.log"
run_quiet "$corvane" 3 "$(head -c 100000 /dev/zero | tr '\0' 9)" "$SCRATCH/args.log"
run_quiet "$corvane" "$(printf '\x01\x02\x1b[2J\x7f')" 99 "$SCRATCH/args.log"
LC_ALL=C.UTF-8 run_quiet "$corvane" 3 99 "$SCRATCH/args.log$(printf '\xff\xfe')"
LC_ALL=C.UTF-8 run_quiet "$corvane" "$(printf '3\xff')" 99 "$SCRATCH/args.log"
start=$(date +%s%N)
# shellcheck disable=SC2046 # a hundred thousand characters as ten thousand arguments
run_quiet "$corvane" $(head -c 100000 /dev/zero | tr '\0' 'x' | sed 's/x\{10\}/& /g') 
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$elapsed" -lt 5000 ] || fail "100 000 characters of arguments took ${elapsed} ms"
unchanged "$SCRATCH/args.log" "odd arguments"
echo ok
