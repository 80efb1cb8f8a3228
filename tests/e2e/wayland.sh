#!/usr/bin/env bash
# Both windows under a Wayland compositor (a headless weston of this test's
# own, no X display): each is shown whole, at its size, inside the output,
# and the program prints nothing. A Wayland client cannot place its own
# window; the about screen asks for a centred dialog, and where it lands is
# weston's choice.
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1") shots=$2
need weston weston-screenshooter convert
scratch
mkdir -p "$shots"
export XDG_RUNTIME_DIR=$SCRATCH/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket='corvane-test'
weston --backend=headless-backend.so --use-pixman --debug --socket="$socket" --width=1024 \
  --height=768 --idle-time=0 >"$SCRATCH/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null || true; rm -rf "$SCRATCH"' EXIT
for _ in $(seq 1 50); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start: $(tail "$SCRATCH/weston.log")"
# (The desktop shell may still be drawing its background: shown() takes
# screenshots until the window's colour is found.)

# shown(NAME, WIDTH, HEIGHT, COLOUR ARGS...): the program's window, found in a
# screenshot of the output as a WIDTH x HEIGHT area around the given colour.
shown() {
  local name=$1 width=$2 height=$3 colour=$4
  shift 4
  env -u DISPLAY WAYLAND_DISPLAY=$socket "$corvane" "$@" </dev/null >"$SCRATCH/out" 2>&1 &
  local pid=$! found=
  for _ in $(seq 1 30); do
    sleep 0.3
    rm -f "$SCRATCH"/wayland-screenshot*.png
    (cd "$SCRATCH" && WAYLAND_DISPLAY=$socket weston-screenshooter >/dev/null 2>&1) || continue
    local shot
    shot=$(ls "$SCRATCH"/wayland-screenshot*.png 2>/dev/null | head -n1)
    [ -n "$shot" ] || continue
    # The window's area: everything of its colour, with its border around it.
    found=$(convert "$shot" -fill black -fuzz 2% +opaque "$colour" -trim -format '%w %h %X %Y' info: 2>/dev/null || true)
    if [ -n "$found" ] && [ "${found%% *}" -ge "$width" ]; then
      cp "$shot" "$shots/wayland-$name.png"
      break
    fi
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$found" ] || fail "$name: no window on the Wayland output"
  read -r w h x y <<<"$found"
  x=${x#+} y=${y#+}
  [ "$w" -ge "$width" ] && [ "$h" -ge "$height" ] || fail "$name: shown ${w}x${h}, want at least ${width}x${height}"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
    fail "$name: not whole on the output: ${w}x${h} at $x,$y"
  [ ! -s "$SCRATCH/out" ] || fail "$name: printed $(cat "$SCRATCH/out")"
}

# The about screen's yellow client area is 502 x 294 less its frames' lines.
shown about 480 280 '#FFFFC0'
# The notice box, by its red stop sign.
shown notice-box 28 28 '#D90000' 1 99
echo ok
