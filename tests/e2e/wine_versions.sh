#!/usr/bin/env bash
# corvane.exe under Wine set to each Windows it is for: 95, 98, NT 4.0 and
# 10. Under each: a record (mode 3), the mode 2 box and its record, and the
# about screen. Wine set to 95 or 98 reports at most 2 GB of a drive, as those
# systems did, so the whole run takes place on a copy of the tree's prefix in
# a small tmpfs of a private mount namespace, filled to a known free share.
source "$(dirname "$0")/lib.sh"
exe=$(realpath "$1") wine_run=$(realpath "$2") shots=$3 probe=$(realpath "$4")
use_display
need unshare mount fallocate python3 wine wineserver
[ "$(id -u)" = 0 ] || skip "needs root (a sized tmpfs as drive C:)"
scratch
mkdir -p "$shots"
prefix=$(wine_prefix_of "$wine_run")
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 || fail "wine does not run"
size_mb=$(( $(du -sm "$prefix" | cut -f1) + 400 ))

EXE=$exe PROBE=$probe PREFIX=$prefix SCRATCH=$SCRATCH SHOTS=$shots SIZE=$size_mb LIB=$(dirname "$0")/lib.sh \
  unshare -m --propagation private bash -c '
source "$LIB"
trap "wineserver -k >/dev/null 2>&1 || true" EXIT
small_wine_drive "$PREFIX" "$SIZE" "$SCRATCH/t"

for version in win95 win98 nt40 win10; do
  name=corvane-$version.exe
  cp "$EXE" "$drive_c/t/$name"
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$name" /v Version /d "$version" /f >/dev/null 2>&1
  run="C:\\t\\$name"
  # The setting takes: the probe under the same settings reports that Windows.
  cp "$PROBE" "$drive_c/t/probe-$version.exe"
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\probe-$version.exe" /v Version /d "$version" /f >/dev/null 2>&1
  reported=$(env -u DISPLAY wine "C:\\t\\probe-$version.exe" </dev/null 2>/dev/null | tr -d "\r")
  case "$version:$reported" in
    # (Windows 8.1 and later report 6.2 to a program that names no later
    # Windows in its manifest, as the probe does not.)
    win95:"9x 4.0" | win98:"9x 4.10" | nt40:"nt 4.0" | win10:"nt 6.2") ;;
    *) fail "$version: the version setting did not take (GetVersion: $reported)" ;;
  esac

  # The record, in mode 3; no record with enough space.
  env -u DISPLAY timeout 60 wine "$run" 3 99 "C:\\t\\$version.log" </dev/null >/dev/null 2>&1 ||
    fail "$version: exit status $?"
  env -u DISPLAY timeout 60 wine "$run" 3 1 "C:\\t\\$version-none.log" </dev/null >/dev/null 2>&1
  grep -Eq "^[0-9]{2}/[0-9]{2}/[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},[^,]*,[^,]+,The Windows drive free space is below 99 % !"$'"'"'\r$'"'"' \
    "$drive_c/t/$version.log" || fail "$version: no record: $(cat -A "$drive_c/t/$version.log" 2>/dev/null)"
  [ ! -e "$drive_c/t/$version-none.log" ] || fail "$version: a record with enough space"

  # The mode 2 box: its record comes once it is closed.
  wine "$run" 2 99 "C:\\t\\$version-box.log" </dev/null >/dev/null 2>&1 &
  pid=$!
  win=$(wait_window name "^Corvane$") || fail "$version: no notice box"
  wait_drawn "$win" || fail "$version: the notice box was never drawn"
  [ ! -e "$drive_c/t/$version-box.log" ] || fail "$version: the record came before the box closed"
  [ "$version" != win95 ] || import -window "$win" "$SHOTS/wine-win95-notice-box.png"
  press "$win" Return
  wait_exit "$pid" 20 || fail "$version: the box run ended with status $?"
  grep -q "below 99 % !" "$drive_c/t/$version-box.log" || fail "$version: no record after the box"
  for _ in $(seq 1 50); do no_window name "^Corvane$" && break; sleep 0.1; done

  # The about screen opens and a key closes it.
  wine "$run" </dev/null >/dev/null 2>&1 &
  pid=$!
  win=$(wait_window classname "^$name\$") || fail "$version: no about screen"
  wait_drawn "$win" || fail "$version: the about screen was never drawn"
  [ "$version" != win95 ] || import -window "$win" "$SHOTS/wine-win95-about-screen.png"
  press "$win" Escape
  wait_exit "$pid" 20 || fail "$version: the about screen ended with status $?"
  echo "$version: record, box and about screen"
done

# At 144 dpi the about screen is laid out from twips at that resolution:
# a client area of 753 x 441 pixels, and the warning line whole to its last word.
wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p </dev/null >/dev/null 2>&1
wine "C:\\t\\corvane-win10.exe" </dev/null >/dev/null 2>&1 &
pid=$!
win=$(wait_window classname "^corvane-win10.exe\$") || fail "144 dpi: no about screen"
wait_drawn "$win" || fail "144 dpi: the about screen was never drawn"
import -window "$win" "$SHOTS/wine-about-144dpi.png"
read -r size offset < <(/usr/bin/convert "$SHOTS/wine-about-144dpi.png" -fill black +opaque "#FFFFC0" -trim info:- | awk "{print \$3, \$4}")
[ "$size" = 753x441 ] || fail "144 dpi: client area $size, want 753x441"
ox=$(echo "$offset" | cut -d+ -f2) oy=$(echo "$offset" | cut -d+ -f3)
# "easy." lies right of the place where "too" ends: 665 pixels in, on the warning line.
ink=$(/usr/bin/convert "$SHOTS/wine-about-144dpi.png" -crop "45x25+$((ox + 668))+$((oy + 394))" -depth 8 txt:- | grep -vc "#FFFFC0" || true)
[ "$ink" -gt 30 ] || fail "144 dpi: the warning line is cut short"
press "$win" Escape
wait_exit "$pid" 20 || fail "144 dpi: status $?"
echo "144 dpi: 753 x 441, nothing cut"
' || fail "the Windows versions failed"
echo ok
