#!/usr/bin/env bash
# The about screen under Xvfb, driven as a user would drive it.
source "$(dirname "$0")/lib.sh"
corvane=$1 shots=$2
use_display
need python3 compare
scratch
mkdir -p "$shots"

# Twips to screen pixels at 96 dpi (15 twips a pixel), from the client's corner.
px() { echo $(($1 / 15)); }

open_about() {
  "$corvane" "$@" </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err" &
  PID=$!
  WIN=$(wait_window classname "^corvane$") || fail "no about screen for: corvane $*"
  read -r WX WY < <(xwininfo -id "$WIN" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
  # The client area, inside the fixed dialog border of 3 pixels.
  X=$((WX + 3)) Y=$((WY + 3))
  window_idle "$WIN"
}

closed() {
  wait_exit "$PID" 10 || fail "exit status not 0"
  [ ! -s "$SCRATCH/out" ] && [ ! -s "$SCRATCH/err" ] || fail "printed: $(cat "$SCRATCH/out" "$SCRATCH/err")"
}

click_at() {  # twips from the client area's corner
  xdotool mousemove --sync $((X + $(px "$1"))) $((Y + $(px "$2"))) click 1
}

# Geometry, decorations, taskbar.
open_about
import -window root "$shots/about-screen.png"
read -r W H < <(xwininfo -id "$WIN" | awk '/^  Width/{w=$2} /^  Height/{h=$2} END{print w, h}')
read -r SW SH < <(xwininfo -root | awk '/^  Width/{w=$2} /^  Height/{h=$2} END{print w, h}')
[ "$W" = 508 ] && [ "$H" = 300 ] || fail "window ${W}x${H}, want 502x294 and its border"
dx=$((WX - (SW - W) / 2)) dy=$((WY - (SH - H) / 2))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "not centred: at $X,$Y on ${SW}x${SH}"
xprop -id "$WIN" _MOTIF_WM_HINTS | grep -q '= 0x2, 0x0,' || fail "decorated: $(xprop -id "$WIN" _MOTIF_WM_HINTS)"
xprop -id "$WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "shown in the taskbar"
xprop -id "$WIN" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32 x 32 icon"

# The fixed dialog border: light grey and white on the top and left, black
# and dark grey on the bottom and right, then the button face.
for spot in "0 100 192 192 192" "1 100 255 255 255" "2 100 192 192 192" \
  "$((W - 1)) 100 0 0 0" "$((W - 2)) 100 128 128 128" "100 $((H - 1)) 0 0 0" "100 0 192 192 192"; do
  read -r bx by want <<<"$spot"
  [ "$(pixel $((WX + bx)) $((WY + by)))" = "$want" ] || fail "border at $bx,$by: $(pixel $((WX + bx)) $((WY + by))), want $want"
done

# Close has the focus and shows it: a dotted line 4 pixels inside its edge.
close_x=$((X + $(px $((5280 + 120))))) close_y=$((Y + $(px $((3240 + 120)))))
marked=$(import -window root -crop "$(px 1215)x1+${close_x}+$((close_y + 4))" -depth 8 txt:- | grep -vc '(255,255,192)\|^#' || true)
[ "$marked" -gt 30 ] || fail "Close shows no focus mark ($marked marked pixels)"

# Label3 (inside Frame1, from the client's corner at 480,3240) is cut at its
# bottom edge, as the form gives it: its wrapped "at :" does not show below
# it, above Label5.
below=$(import -window root -crop "$(px 3735)x5+$((X + $(px 480)))+$((Y + $(px $((3240 + 255)))))" -depth 8 txt:- |
  grep -v '^#' | grep -vc '(255,255,192)' || true)
[ "$below" = 0 ] || fail "Label3's text shows below its edge ($below pixels)"

# Colours: a bare spot of the outer frame, the logo's transparent corner, the warning text.
[ "$(pixel $((X + $(px 5120))) $((Y + $(px 1020))))" = "255 255 192" ] || fail "frame colour: $(pixel $((X + $(px 5120))) $((Y + $(px 1020))))"
[ "$(pixel $((X + 16 + 1)) $((Y + 24 + 1)))" = "255 255 192" ] || fail "logo's transparent colour: $(pixel $((X + 17)) $((Y + 25)))"
teal=$(import -window root -crop "$(px 6615)x$(px 255)+$((X + $(px 480)))+$((Y + $(px 3960)))" -depth 8 txt:- | grep -c '(0,128,128)' || true)
[ "$teal" -gt 20 ] || fail "the warning line is not in the desktop colour"

# Keys that type nothing leave it open; a click on a text, the logo, the inner
# frame or the margin outside the outer frame does nothing.
for key in Left F1 Shift_L; do
  press "$WIN" "$key"
  still_running "$PID" 0.4 || fail "$key closed the about screen"
done
for spot in "1500 1900" "1000 900" "3240 3070" "40 40" "1200 3300"; do
  # shellcheck disable=SC2086
  click_at $spot
  still_running "$PID" 0.4 || fail "a click at twips $spot closed the about screen"
done
press "$WIN" Escape
closed

# Every key that types a character closes it.
for key in Return space a 7 BackSpace; do
  open_about
  press "$WIN" "$key"
  closed
done

# A click on the bare yellow area of the outer frame closes it, and so does Close.
open_about "/?"
click_at 7120 3420
closed
open_about "/?" 3 99 anything
click_at $((5280 + 120 + 600)) $((3240 + 120 + 180))
closed

# The locale does not reach the drawing: the Close button is the same, pixel
# for pixel, under C and under a German locale (whose decimal comma once made
# GTK drop the button's font size).
close_button() {  # the button's pixels, as the window shows them
  import -window root -crop "$(px 1215)x$(px 375)+$((X + $(px 5400)))+$((Y + $(px 3360)))" +repage "$1"
}
LC_ALL=C open_about
close_button "$SCRATCH/close-c.png"
press "$WIN" Escape
closed
LC_ALL=de_DE.UTF-8 open_about
close_button "$SCRATCH/close-de.png"
press "$WIN" Escape
closed
differ=$(compare -metric AE "$SCRATCH/close-c.png" "$SCRATCH/close-de.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the Close button differs under de_DE.UTF-8: $differ pixels"

# Bytes the locale cannot decode after "/?" do not keep the screen from opening.
LC_ALL=C open_about "/?" "$(printf '\xc3\xa9')"
press "$WIN" Escape
closed

# Only "/?" asks for it: other help forms end silently with no window.
for args in "-?" "/h"; do
  "$corvane" "$args" </dev/null >/dev/null 2>&1 &
  pid=$!
  wait_exit "$pid" 10
  no_window classname '^corvane$' || fail "$args opened a window"
done
echo ok
