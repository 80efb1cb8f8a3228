#!/usr/bin/env bash
# The notice box under Xvfb: appears captioned "Corvane" when the threshold is
# above the free share, and Enter closes it and ends the process.
source "$(dirname "$0")/lib.sh"
on_share 50 "$@"  # the whole test on a root file system 50 % free
corvane=$1 shots=$2
use_display
scratch
share=$(free_share)
[ "$share" = 50 ] || fail "the root file system is $share % free, not 50 %"

# A root file system 40 % free, threshold 41: the box.
err=$SCRATCH/err
at_share 40 "$corvane" 1 41 >"$SCRATCH/out" 2>"$err" </dev/null &
pid=$!
win=$(wait_window name '^Corvane$') || fail "no window captioned Corvane appeared"
[ "$(xdotool getwindowname "$win")" = "Corvane" ] || fail "caption is $(xdotool getwindowname "$win")"
window_idle "$win"
mkdir -p "$shots"
import -window root "$shots/notice-box.png"
still_running "$pid" 0.1 || fail "the process ended while its box was open"
press "$win" Return
wait_exit "$pid" 10 || fail "non-zero exit status"
[ ! -s "$SCRATCH/out" ] && [ ! -s "$err" ] || fail "printed: $(cat "$SCRATCH/out" "$err")"

# Mode 2: no record while the box is open; Enter closes it and the record appears.
log=$SCRATCH/mode2.log
at_share 40 "$corvane" 2 41 "$log" </dev/null >/dev/null 2>&1 &
pid=$!
win=$(wait_window name '^Corvane$') || fail "mode 2 showed no box"
window_idle "$win"
[ ! -e "$log" ] || fail "the record was written while the box was open"
press "$win" Return
wait_exit "$pid" 10
[ "$(wc -l <"$log")" = 1 ] || fail "mode 2 left no record after the box closed"
grep -q "below 41 % !" "$log" || fail "record: $(cat -A "$log")"

# The X server goes away under the open box (a session ending): the run ends
# with status 0, prints nothing and, the box never closed, writes no record.
own=$SCRATCH/own-xvfb
bash "$(dirname "$0")/xvfb.sh" start "$own"
lost=$SCRATCH/lost.log
DISPLAY=":$(head -n1 "$own")" "$corvane" 2 99 "$lost" </dev/null >"$SCRATCH/lost.out" 2>&1 &
pid=$!
DISPLAY=":$(head -n1 "$own")" wait_window name '^Corvane$' >/dev/null || fail "no box on the second display"
bash "$(dirname "$0")/xvfb.sh" stop "$own"
wait_exit "$pid" 10 || fail "the lost display ended the run with status $?"
[ ! -s "$SCRATCH/lost.out" ] || fail "the lost display printed: $(cat "$SCRATCH/lost.out")"
[ ! -e "$lost" ] || fail "a record without the box being closed"

# Fontconfig, when it can write no cache (a user whose HOME does not exist,
# a font folder not yet cached), prints an error itself: it goes nowhere.
need fc-list
mkdir -p "$SCRATCH/fc/fonts"
cp "$(fc-list : file | head -n1 | sed 's/: *$//')" "$SCRATCH/fc/fonts/"
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>/proc/no-cache</cachedir></fontconfig>\n' \
  "$SCRATCH/fc/fonts" >"$SCRATCH/fc/fonts.conf"
HOME=/nonexistent FONTCONFIG_FILE=$SCRATCH/fc/fonts.conf "$corvane" 1 99 </dev/null >"$SCRATCH/fc.out" 2>&1 &
pid=$!
win=$(wait_window name '^Corvane$') || fail "no box without a font cache"
press "$win" Return
wait_exit "$pid" 10 || fail "status $? without a font cache"
[ ! -s "$SCRATCH/fc.out" ] || fail "printed without a font cache: $(cat "$SCRATCH/fc.out")"

# A display that takes the connection and never answers counts as no display
# after five seconds: the run ends, status 0, nothing printed, no record.
n=190
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
python3 "$(dirname "$0")/mute_x_server.py" "$n" 30 &
mute=$!
for _ in $(seq 1 50); do [ -S "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
start=$(date +%s%N)
DISPLAY=":$n" "$corvane" 2 99 "$SCRATCH/mute.log" </dev/null >"$SCRATCH/mute.out" 2>&1 &
pid=$!
wait_exit "$pid" 15 || fail "a display that never answers: status $?"
elapsed=$((($(date +%s%N) - start) / 1000000))
kill "$mute" 2>/dev/null || true
[ "$elapsed" -lt 12000 ] || fail "a display that never answers held the run ${elapsed} ms"
[ ! -s "$SCRATCH/mute.out" ] || fail "a display that never answers: printed $(cat "$SCRATCH/mute.out")"
[ ! -e "$SCRATCH/mute.log" ] || fail "a display that never answers: a record without the box"

# Equal to the share: no window at all.
# Started from a terminal, the box closes on Ctrl+C and on the terminal
# hanging up as on OK: mode 2 writes its record, status 0.
for answer in window-intr window-hangup; do
  rm -f "$SCRATCH/term.log"
  got=$(python3 "$(dirname "$0")/tty_notice.py" "$answer" "$(realpath "$corvane")" 2 99 "$SCRATCH/term.log" \
    2>/dev/null)
  [ "$got" = "status 0" ] || fail "$answer at the box: $got"
  [ "$(wc -l <"$SCRATCH/term.log" 2>/dev/null)" = 1 ] || fail "$answer: no record after the box closed"
done

at_share 40 "$corvane" 1 40 </dev/null &
pid=$!
wait_exit "$pid" 10
no_window name '^Corvane$' || fail "a window appeared with enough space"
echo ok
