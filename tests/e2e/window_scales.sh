#!/usr/bin/env bash
# Both windows at every scale a desktop gives them: GDK_SCALE 1 and 2 (also
# with GDK_DPI_SCALE 0.5), and Xft/DPI 144 and 192 from an XSETTINGS manager
# (xsettingsd), on an X server of this test's own. The client area is
# 7530 x 4410 twips at the resolution in use, inside a border of 3 pixels;
# the logo is drawn from its 2x source where the screen has the pixels for
# it; the description is not cut at its label's bottom; the stop icon grows
# with the text. Screenshots of each land in the screenshot folder.
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1") shots=$2 assets=$(realpath "$3")
need xsettingsd xdotool import convert compare python3
scratch
mkdir -p "$shots"
own=$SCRATCH/xvfb
bash "$(dirname "$0")/xvfb.sh" start "$own"
settings=
stop_settings() { if [ -n "$settings" ]; then kill "$settings" 2>/dev/null || true; fi; settings=; }
trap 'bash "$(dirname "$0")/xvfb.sh" stop "$own"; stop_settings; rm -rf "$SCRATCH"' EXIT
DISPLAY=":$(head -n1 "$own")"
export DISPLAY

# Twips to device pixels, as the windows place an edge: round(twips * dpi /
# 1440), half away from zero, then times the scale factor.
dev() { python3 -c 'import sys; t, d, s = map(float, sys.argv[1:]); print(int(t * d / 1440 + 0.5) * int(s))' "$1" "$2" "$3"; }

for config in "1x 96 1" "gdk-scale-2 96 2" "gdk-scale-2-dpi-0.5 48 2" "xft-dpi-144 144 1" "xft-dpi-192 192 1"; do
  read -r name dpi scale <<<"$config"
  envs=()
  case $name in
    gdk-scale-2) envs=(GDK_SCALE=2) ;;
    gdk-scale-2-dpi-0.5) envs=(GDK_SCALE=2 GDK_DPI_SCALE=0.5) ;;
  esac
  stop_settings
  if [[ $name == xft-dpi-* ]]; then
    printf 'Xft/DPI %d\n' $((dpi * 1024)) >"$SCRATCH/xsettings.conf"
    xsettingsd -c "$SCRATCH/xsettings.conf" >"$SCRATCH/xsettings.log" 2>&1 &
    settings=$!
    for _ in $(seq 1 50); do
      grep -q 'Took ownership of selection' "$SCRATCH/xsettings.log" && break
      sleep 0.1
    done
    grep -q 'Took ownership of selection' "$SCRATCH/xsettings.log" ||
      fail "$name: xsettingsd did not take the settings: $(cat "$SCRATCH/xsettings.log")"
  fi

  # The about screen.
  env "${envs[@]}" "$corvane" </dev/null >"$SCRATCH/out" 2>&1 &
  pid=$!
  win=$(wait_window classname '^corvane$') || fail "$name: no about screen"
  window_idle "$win"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  border=$((3 * scale))
  want_w=$(($(dev 7530 "$dpi" "$scale") + 2 * border)) want_h=$(($(dev 4410 "$dpi" "$scale") + 2 * border))
  [ "$WIDTH" = "$want_w" ] && [ "$HEIGHT" = "$want_h" ] ||
    fail "$name: window ${WIDTH}x${HEIGHT}, want ${want_w}x${want_h}"
  import -window "$win" "$SCRATCH/about.png"
  cp "$SCRATCH/about.png" "$shots/about-$name.png"

  # The logo, where the screen has its pixels: exactly the source for that size.
  lx=$(($(dev 240 "$dpi" "$scale") + border)) ly=$(($(dev 360 "$dpi" "$scale") + border))
  lw=$(($(dev $((240 + 2910)) "$dpi" "$scale") - $(dev 240 "$dpi" "$scale")))
  # (down to the inner frame, which is drawn over the logo's last rows)
  lh=$(($(dev 1320 "$dpi" "$scale") - $(dev 360 "$dpi" "$scale")))
  source_png=
  [ "$lw" = 194 ] && source_png=$assets/logo.png
  [ "$lw" = 388 ] && source_png=$assets/logo@2x.png
  if [ -n "$source_png" ]; then
    convert "$SCRATCH/about.png" -crop "${lw}x${lh}+${lx}+${ly}" +repage "$SCRATCH/logo-shown.png"
    convert "$source_png" -background '#FFFFC0' -flatten -crop "${lw}x${lh}+0+0" +repage "$SCRATCH/logo-want.png"
    diff=$(compare -metric AE "$SCRATCH/logo-shown.png" "$SCRATCH/logo-want.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || fail "$name: the logo is not $(basename "$source_png") as it is ($diff pixels differ)"
  fi

  # The description (Label4, word-wrapped) ends inside its label: the last
  # rows of the label hold no text.
  dx=$(($(dev 480 "$dpi" "$scale") + border)) dy=$(($(dev 1560 "$dpi" "$scale") + border))
  dh=$(($(dev $((1560 + 1095)) "$dpi" "$scale") - $(dev 1560 "$dpi" "$scale")))
  dw=$(($(dev $((480 + 6735)) "$dpi" "$scale") - $(dev 480 "$dpi" "$scale")))
  ink=$(convert "$SCRATCH/about.png" -crop "${dw}x$((2 * scale))+${dx}+$((dy + dh - 2 * scale))" +repage \
    -depth 8 txt:- | grep -v '^#' | grep -vc '(255,255,192)' || true)
  [ "$ink" = 0 ] || fail "$name: the description is cut at its label's bottom ($ink pixels of text)"
  press "$win" Escape
  wait_exit "$pid" 10
  [ ! -s "$SCRATCH/out" ] || fail "$name: printed $(cat "$SCRATCH/out")"

  # The notice box: the stop icon, 32 pixels at 96 dpi, in proportion (on a
  # root file system 50 % free, short of space at 99).
  at_share 50 env "${envs[@]}" "$corvane" 1 99 </dev/null >"$SCRATCH/out" 2>&1 &
  pid=$!
  win=$(wait_window name '^Corvane$') || fail "$name: no notice box"
  window_idle "$win"
  import -window "$win" "$SCRATCH/notice.png"
  cp "$SCRATCH/notice.png" "$shots/notice-box-$name.png"
  red=$(convert "$SCRATCH/notice.png" -fill black -fuzz 25% +opaque '#D90000' -fill white -opaque '#D90000' \
    -trim -format '%w' info: 2>/dev/null)
  want=$((32 * dpi * scale / 96))
  [ "$red" -ge $((want - 4)) ] && [ "$red" -le "$want" ] || fail "$name: the stop icon is $red pixels across, want $want"
  press "$win" Return
  wait_exit "$pid" 10
done
echo ok
