#!/usr/bin/env bash
# The real program on this machine's root file system, with no display and no
# terminal: it shows nothing, prints nothing and exits 0 on every path.
source "$(dirname "$0")/lib.sh"
corvane=$1
need python3 timeout ldd
scratch
cd "$SCRATCH"

# The binary links no GUI library: the check costs no toolkit.
if ldd "$corvane" 2>/dev/null | grep -E -i 'gtk|gdk|glib|cairo|pango|libX'; then
  fail "corvane links a GUI library"
fi

# Where it is built that way, the check is linked statically and hands what
# a static program cannot do safely (a window, the user database, a
# character set other than UTF-8) to corvane-run beside it.
full=$(dirname "$(realpath "$corvane")")/corvane-run
if [ -x "$full" ]; then
  need file
  file "$(realpath "$corvane")" | grep -Eq 'static-pie linked|statically linked' ||
    fail "the check is not linked statically: $(file "$corvane")"
  mkdir alone
  cp "$corvane" alone/corvane
  run_quiet alone/corvane 3 99 "$SCRATCH/alone.log"   # no full program: nothing written
  [ ! -e alone.log ] || fail "a record without the full program"
  latin=$(printf 'gr\xfcn.log')
  LC_ALL=de_DE.ISO-8859-1 run_quiet "$corvane" 3 99 "$SCRATCH/$latin"
  grep -Eq '^[0-9]{2}\.[0-9]{2}\.[0-9]{4},' "$SCRATCH/$latin" || fail "Latin-1 locale: $(ls; cat -A "$SCRATCH/$latin")"
  # A user who is not in /etc/passwd (the static program must not look them up).
  if [ "$(id -u)" = 0 ]; then
    chmod 777 "$SCRATCH"
    USER=nobody-here run_quiet setpriv --reuid=54322 --regid=54322 --clear-groups "$corvane" 3 99 "$SCRATCH/uid.log"
    [ "$(cut -d, -f3 uid.log)" = NOBODY-HERE ] || fail "a user without an account: $(cat -A uid.log)"
  fi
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

# Unusable arguments end the run silently, whatever the free space.
for args in "0 99" "4 99" "x 99" "-? 99" "/h" "1" "1 0" "1 100" "1 99.5" "/?x 99" "1e9 5"; do
  # shellcheck disable=SC2086
  run_quiet "$corvane" $args "$SCRATCH/bad.log"
done
[ ! -e "$SCRATCH/bad.log" ] || fail "unusable arguments wrote a record"

# No display but a terminal: the notice is shown there and Enter closes it;
# in mode 2 the record is written only after that.
need script
log=$SCRATCH/tty.log
{ sleep 1; [ ! -e "$log" ] && echo "no record yet" >"$SCRATCH/order"; printf '\n'; } |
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
