#!/usr/bin/env bash
# What a screen reader finds: under a session bus with the accessibility bus
# running, the notice box is an alert holding its three lines and an OK push
# button; the about screen a window holding every label's text, an image
# with a name and a Close push button. Without an accessibility bus, the
# bridge prints nothing.
source "$(dirname "$0")/lib.sh"
on_share 50 "$@"  # the whole test on a root file system 50 % free
corvane=$(realpath "$1")
use_display
need dbus-run-session
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "no $launcher (at-spi2-core)"
# Debian's Python, whose modules the accessibility bindings are.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "no pyatspi for /usr/bin/python3 (python3-pyatspi)"
scratch
here=$(realpath "$(dirname "$0")")

# tree(ARGS...): the program's objects as a screen reader sees them, while it
# runs with those arguments. (On the real root file system: a program in a
# user namespace could not log in to the session bus.)
tree() {
  HERE=$here CORVANE=$corvane dbus-run-session -- bash -c '
    "'"$launcher"'" --launch-immediately >/dev/null 2>&1 &
    bus=$!
    "$CORVANE" "$@" </dev/null >/dev/null 2>&1 &
    pid=$!
    /usr/bin/python3 "$HERE/a11y_tree.py" corvane 15
    status=$?
    kill "$pid" "$bus" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    exit $status
  ' tree "$@" 2>/dev/null
}
has() {  # has(TREE, ROLE, NAME-OR-TEXT): a line of that role whose name or text is that
  awk -F '\t' -v role="$2" -v want="$3" '$2 == role && ($3 == want || $4 == want) { found = 1 } END { exit !found }' <<<"$1"
}

[ "$(free_share)" = 50 ] || fail "the root file system is $(free_share) % free, not 50 %"
notice=$(tree 1 99) || fail "the notice box is not on the accessibility bus"
awk -F '\t' '$2 == "alert" || $2 == "dialog"' <<<"$notice" | grep -q . || fail "no alert: $notice"
for line in "The Windows drive capacity is: " "The Windows drive free space is: " \
  "The Windows drive free space is below 99 % !"; do
  awk -F '\t' '$2 == "label"' <<<"$notice" | grep -qF "$line" || fail "the alert does not read \"$line\": $notice"
done
has "$notice" "push button" OK || fail "no OK push button: $notice"

about=$(tree) || fail "the about screen is not on the accessibility bus"
for caption in "Corvane  1.1" "Copyright (C) 1999 Ondraxis, Inc.  All rights reserved." \
  "For details on all of our utilities, visit us at :" "www.ondraxis.com" \
  "  Warning : Doing everything right the first time makes your job look too easy."; do
  has "$about" label "$caption" || fail "no label \"$caption\": $about"
done
awk -F '\t' '$2 == "label" && $3 ~ /^Corvane is a Windows 95\/98\/NT 4 remote support utility/' <<<"$about" |
  grep -q . || fail "no description label: $about"
awk -F '\t' '$2 == "image" && $3 != ""' <<<"$about" | grep -q . || fail "no named image: $about"
has "$about" "push button" Close || fail "no Close push button: $about"

# A session bus but no accessibility bus running, and no session bus at
# all: the box opens and the program prints nothing.
dbus-run-session -- bash -c '"$1" 1 99 </dev/null >"$2/bus.out" 2>&1 & pid=$!
  for _ in $(seq 100); do xdotool search --onlyvisible --name "^Corvane$" >/dev/null 2>&1 && break; sleep 0.1; done
  kill $pid' \
  _ "$corvane" "$SCRATCH" >/dev/null 2>&1
[ ! -s "$SCRATCH/bus.out" ] || fail "with no accessibility bus running: $(cat "$SCRATCH/bus.out")"
env -u DBUS_SESSION_BUS_ADDRESS "$corvane" 1 99 </dev/null >"$SCRATCH/nobus.out" 2>&1 &
pid=$!
wait_window name '^Corvane$' >/dev/null || fail "no box without a session bus"
kill "$pid"
[ ! -s "$SCRATCH/nobus.out" ] || fail "with no session bus: $(cat "$SCRATCH/nobus.out")"
echo ok
