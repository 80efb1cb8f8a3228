#!/usr/bin/env bash
# The real program on this machine's root file system, with no display and no
# terminal: it shows nothing, prints nothing and exits 0 on every path.
source "$(dirname "$0")/lib.sh"
corvane=$1
need python3 timeout ldd
scratch
cd "$SCRATCH" || exit 1

# The binary links no GUI library: the check costs no toolkit.
if ldd "$corvane" 2>/dev/null | grep -E -i 'gtk|gdk|glib|cairo|pango|libX'; then
  fail "corvane links a GUI library"
fi

# One program, dynamically linked: it never executes another program, nor
# itself, whatever it is called and wherever it lies (a copy alone, a copy
# under another name beside a link named as the old full program, a
# symbolic link to it), with an environment at the kernel's limit, and with
# no /proc at all; in each case a shortage gives its record.
need file strace
file "$(realpath "$corvane")" | grep -q 'dynamically linked' || fail "not linked dynamically: $(file "$corvane")"
mkdir alone other
cp "$corvane" alone/corvane
cp "$corvane" other/check
ln -s check other/corvane-run
ln -s "$SCRATCH/alone/corvane" link
big=()  # 15 variables of 128 KiB (the longest string the kernel takes): near its 2 MiB limit
for i in $(seq 1 15); do big+=("BIG$i=$(head -c 131000 /dev/zero | tr '\0' x)"); done
one_run() {  # NAME PROGRAM [ENV...]: one shortage, one record, one execve
  local name=$1 program=$2
  shift 2
  # (LeakSanitizer, in the asan build, cannot run under ptrace.)
  at_share 50 run_quiet env ASAN_OPTIONS=detect_leaks=0 "$@" strace -f -qq -e trace=execve -o "$SCRATCH/$name.trace" \
    "$program" 3 99 "$SCRATCH/$name.log"
  [ "$(grep -c 'execve(' "$SCRATCH/$name.trace")" = 1 ] ||  # the program's own, no other
    fail "$name: programs executed: $(cat "$SCRATCH/$name.trace")"
  [ "$(wc -l <"$SCRATCH/$name.log" 2>/dev/null)" = 1 ] || fail "$name: no record"
}
one_run alone "$SCRATCH/alone/corvane"
one_run other "$SCRATCH/other/check"
one_run link "$SCRATCH/link"
one_run environment "$corvane" "${big[@]}"
# Without /proc (an empty folder over it, as in a chroot that mounts none).
# The sanitizers' own run-time needs /proc: the asan build is not asked.
if ! ldd "$corvane" 2>/dev/null | grep -q libasan; then
  no_proc() { mount -t tmpfs -o size=1m,mode=0555 tmpfs /proc && exec "$@"; }
  at_share 50 unshare -m bash -c "$(declare -f no_proc); no_proc \"\$@\"" _ \
    env -u DISPLAY -u WAYLAND_DISPLAY "$corvane" 3 99 "$SCRATCH/no-proc.log" </dev/null
  [ "$(wc -l <"$SCRATCH/no-proc.log" 2>/dev/null)" = 1 ] || fail "no /proc: no record"
fi

# A copy without its window module, and one beside a module that is no
# module: a mode 1 or 2 shortage with a display named that cannot be used
# and no terminal ends at once, status 0, nothing printed or written.
printf 'not a module' >other/corvane-gtk.so
for program in alone/corvane other/check; do
  start=$(date +%s%N)
  at_share 50 env DISPLAY=:987 timeout 10 "$SCRATCH/$program" 2 99 "$SCRATCH/module.log" </dev/null >out 2>&1 ||
    fail "$program without a module: status $?"
  elapsed=$((($(date +%s%N) - start) / 1000000))
  [ ! -s out ] && [ ! -e "$SCRATCH/module.log" ] && [ "$elapsed" -lt 5000 ] ||
    fail "$program without a module: $elapsed ms, printed $(cat out)"
done

# A character set other than UTF-8, and a user who is not in /etc/passwd.
latin=$(printf 'gr\xfcn.log')
LC_ALL=de_DE.ISO-8859-1 at_share 50 run_quiet "$corvane" 3 99 "$SCRATCH/$latin"
grep -Eq '^[0-9]{2}\.[0-9]{2}\.[0-9]{4},' "$SCRATCH/$latin" || fail "Latin-1 locale: $(ls; cat -A "$SCRATCH/$latin")"
if [ "$(id -u)" = 0 ]; then
  chmod 777 "$SCRATCH"
  USER=nobody-here at_share 50 run_quiet setpriv --reuid=54322 --regid=54322 --clear-groups "$corvane" 3 99 "$SCRATCH/uid.log"
  [ "$(cut -d, -f3 uid.log)" = NOBODY-HERE ] || fail "a user without an account: $(cat -A uid.log)"
fi

# On a root file system 40 % free: a share equal to the threshold, or above
# it, is enough space (nothing at all); one point below it is a shortage.
at_share 40 run_quiet "$corvane" 3 40 "$SCRATCH/equal.log"
[ ! -e "$SCRATCH/equal.log" ] || fail "a share equal to the threshold wrote a record"
at_share 40 run_quiet "$corvane" 3 39 "$SCRATCH/above.log"
[ ! -e "$SCRATCH/above.log" ] || fail "a share above the threshold wrote a record"
at_share 40 run_quiet "$corvane" 3 41 "$SCRATCH/below.log"
[ "$(wc -l <"$SCRATCH/below.log")" = 1 ] || fail "a share below the threshold: $(cat -A "$SCRATCH/below.log")"
at_share 1 run_quiet "$corvane" 3 1 "$SCRATCH/one.log"
at_share 98 run_quiet "$corvane" 3 99 "$SCRATCH/ninety-eight.log"
[ ! -e "$SCRATCH/one.log" ] && [ -s "$SCRATCH/ninety-eight.log" ] || fail "the edges of the threshold's range"

# A shortage in mode 1 with no display and no terminal: the box cannot be
# shown, the run ends promptly and quietly.
start=$(date +%s%N)
at_share 40 run_quiet "$corvane" 1 41
at_share 40 run_quiet "$corvane" 2 41 "$SCRATCH/mode2.log"
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$elapsed" -lt 5000 ] || fail "two runs took ${elapsed} ms"
[ ! -e "$SCRATCH/mode2.log" ] || fail "mode 2 wrote a record although its box was never closed"

# Unusable arguments end the run silently, whatever the free space: in mode
# 3 on a root 40 % free, where any threshold above 40 that were taken would
# write a record ("3 100" would be "below 100 % !").
at_share 40 bash -c 'source "$0"; corvane=$1 log=$2
  for args in "0 99" "4 99" "x 99" "-? 99" "/h" "3" "3 0" "3 100" "3 101" "3 99.5" "3 1e9" \
              "3 -5" "/?x 99" "1e9 5" "1 0" "1 100"; do
    # shellcheck disable=SC2086
    run_quiet "$corvane" $args "$log"
  done
  run_quiet "$corvane" 3 99 "$log.good"  # the same runs with a threshold in range write
  [ -s "$log.good" ]' "$CORVANE_E2E_LIB" "$corvane" "$SCRATCH/bad.log" ||
  fail "the unusable arguments' runs"
[ ! -e "$SCRATCH/bad.log" ] || fail "unusable arguments wrote a record: $(cat "$SCRATCH/bad.log")"

# No display but a terminal: the notice is shown there and Enter closes it;
# in mode 2 the record is written only after that.
need script
log=$SCRATCH/tty.log
{ for _ in $(seq 100); do grep -q OK "$SCRATCH/tty.out" 2>/dev/null && break; sleep 0.1; done
  [ ! -e "$log" ] && echo "no record yet" >"$SCRATCH/order"; printf '\n'; } |
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 bash -c 'source "$1"; at_share 40 script -qec "$2 2 41 $3" /dev/null' \
    _ "$CORVANE_E2E_LIB" "$corvane" "$log" >"$SCRATCH/tty.out"
grep -q "The Windows drive free space is below 41 % !" "$SCRATCH/tty.out" ||
  fail "no notice on the terminal: $(cat -A "$SCRATCH/tty.out")"
grep -q "OK" "$SCRATCH/tty.out" || fail "no OK prompt"
[ -s "$SCRATCH/order" ] || fail "the record was written before Enter"
[ "$(wc -l <"$log")" = 1 ] || fail "no record after Enter"

# "/?" or no arguments with no display: the about screen cannot open; quiet.
run_quiet "$corvane"
run_quiet "$corvane" "/?" 3 99
echo ok
