#!/usr/bin/env bash
# corvane.exe's windows under Wine and Xvfb: the notice box in mode 2 and the
# about screen, driven with xdotool.
source "$(dirname "$0")/lib.sh"
exe=$(realpath "$1") wine_run=$(realpath "$2") shots=$(realpath -m "$3") send_close=$(realpath "$4")
use_display  # before the copy's wineserver starts: its windows go to this display
on_small_wine_drive "$wine_run" "$@"  # drive C: about a third free
need python3
scratch
mkdir -p "$shots"
prefix=$(wine_prefix_of "$wine_run")
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 || fail "wine does not run"
drive_c="$prefix/drive_c"
dir=$(basename "$SCRATCH")
mkdir -p "$drive_c/$dir"
trap 'rm -rf "$SCRATCH" "$drive_c/$dir"' EXIT
share=$(free_share "$drive_c")  # a drive of its own: nothing else writes there
[ "$share" -lt 99 ] || fail "drive C: is too free to test a shortage"

# Mode 2: the box appears, no record while it is open, Enter closes it and the record appears.
log="$drive_c/$dir/mode2.log"
"$wine_run" "$exe" 2 $((share + 1)) "C:\\$dir\\mode2.log" </dev/null >/dev/null 2>&1 &
pid=$!
win=$(wait_window name '^Corvane$') || fail "no box captioned Corvane"
wait_drawn "$win" || fail "the box was never drawn"
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shots/wine-notice-box.png"
[ ! -e "$log" ] || fail "the record was written while the box was open"
still_running "$pid" 0.1 || fail "the program ended while its box was open"
press "$win" Return
wait_exit "$pid" 20 || fail "exit status not 0"
[ "$(wc -l <"$log" 2>/dev/null)" = 1 ] || fail "no record after the box closed"
grep -q "below $((share + 1)) % !" "$log" || fail "record: $(cat -A "$log")"
for _ in $(seq 1 50); do no_window name '^Corvane$' && break; sleep 0.1; done
no_window name '^Corvane$' || fail "the box stayed on the screen"

# The about screen.
yellow_box() {  # the extent of the back colour in the window: its client area
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage png:- |
    /usr/bin/convert png:- -fill black +opaque '#FFFFC0' -trim info:- | awk '{print $3, $4}'
}
open_about() {
  "$wine_run" "$exe" "$@" </dev/null >/dev/null 2>&1 &
  PID=$!
  WIN=$(wait_window classname '^corvane.exe$') || fail "no about screen for: corvane.exe $*"
  wait_drawn "$WIN" || fail "the about screen was never drawn"
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  read -r size offset < <(yellow_box)
  # The client area's corner on the screen, from the yellow extent's offset
  # (page geometry WxH+X+Y).
  CX=$((X + $(echo "$offset" | cut -d+ -f2))) CY=$((Y + $(echo "$offset" | cut -d+ -f3)))
  SIZE=$size
}
click_at() { xdotool mousemove --sync $((CX + $1 / 15)) $((CY + $2 / 15)) click 1; }

open_about
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shots/wine-about-screen.png"
[ "$SIZE" = "502x294" ] || fail "client area $SIZE, want 502x294"
read -r SW SH < <(xwininfo -root | awk '/^  Width/{w=$2} /^  Height/{h=$2} END{print w, h}')
dx=$((X - (SW - WIDTH) / 2)) dy=$((Y - (SH - HEIGHT) / 2))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "not centred: $X,$Y"
press "$WIN" Left
still_running "$PID" 0.5 || fail "Left closed the about screen"
click_at 1500 1900
still_running "$PID" 0.5 || fail "a click on the description closed the about screen"
press "$WIN" Escape
wait_exit "$PID" 20 || fail "exit status not 0"

open_about "/?" 3 99
click_at 7120 3420
wait_exit "$PID" 20 || fail "a click on the bare frame did not close it"

# WM_CLOSE sent from another program ends the about screen at once, with no
# input event to wake its loop.
"$wine_run" "$exe" </dev/null >/dev/null 2>&1 &
PID=$!
wait_window classname '^corvane.exe$' >/dev/null || fail "no about screen"
"$wine_run" "$send_close" CorvaneForm </dev/null >/dev/null 2>&1 || fail "WM_CLOSE was not delivered"
wait_exit "$PID" 3 || fail "exit status not 0 after WM_CLOSE"
echo ok
