#!/usr/bin/env bash
# corvane.exe on a drive C: of 10 GB, 15 % free, under Wine set to Windows 95,
# 98, NT 4.0 and 10. Wine set to 95 or 98 reports that drive in clusters as
# those systems did, capped at 2 GB (65535 clusters of 32 KB); the program
# takes the true figures from GetDiskFreeSpaceExA where the system has it,
# so under every version the record appears exactly when the share is below
# the threshold.
#
# In a private mount namespace: a sparse 10 GB ext4 image (filled with
# fallocate, which writes nothing), a copy of the tree's prefix on it and a
# wineserver of its own.
source "$(dirname "$0")/lib.sh"
exe=$(realpath "$1") wine_run=$(realpath "$2") probe=$(realpath "$3")
need unshare mount mkfs.ext4 fallocate truncate python3 wine wineserver
[ "$(id -u)" = 0 ] || fail "needs root (a loop-mounted image in a private mount namespace)"
scratch
prefix=$(wine_prefix_of "$wine_run")
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 || fail "wine does not run"

EXE=$exe PROBE=$probe PREFIX=$prefix LIB=$(dirname "$0")/lib.sh SCRATCH=$SCRATCH \
  unshare -m --propagation private bash -c '
source "$LIB"
T=$SCRATCH/t
mkdir -p "$T"
truncate -s 10G "$SCRATCH/drive.img"
mkfs.ext4 -q -m 0 "$SCRATCH/drive.img"
mount -o loop "$SCRATCH/drive.img" "$T"
trap "wineserver -k >/dev/null 2>&1 || true; umount -l \"$T\" 2>/dev/null || true" EXIT
wine_prefix_on "$PREFIX" "$T"
# 15 % of the drive left free, in whole megabytes away from a rounding edge.
python3 - "$T" <<"PY"
import os, sys
s = os.statvfs(sys.argv[1])
total, free = s.f_blocks * s.f_frsize, s.f_bavail * s.f_frsize
want = int(total * 0.15) + 250_000
with open(os.path.join(sys.argv[1], "filler"), "wb") as f:
    os.posix_fallocate(f.fileno(), 0, free - want)
PY
share=$(free_share "$drive_c")  # a drive of its own: nothing else writes there
[ "$share" = 15 ] || fail "the drive is $share % free, not 15 %"
[ "$(df -m --output=size "$T" | tail -n1)" -gt 9000 ] || fail "the drive is not larger than 2 GB"

for version in win95 win98 nt40 win10; do
  name=corvane-$version.exe
  cp "$EXE" "$drive_c/t/$name"
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$name" /v Version /d "$version" /f >/dev/null 2>&1
  cp "$PROBE" "$drive_c/t/probe-$version.exe"
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\probe-$version.exe" /v Version /d "$version" /f >/dev/null 2>&1
  reported=$(env -u DISPLAY wine "C:\\t\\probe-$version.exe" </dev/null 2>/dev/null | tr -d "\r")
  case "$version:$reported" in
    win95:9x* | win98:9x* | nt40:nt* | win10:nt*) ;;
    *) fail "$version: the version setting did not take (GetVersion: $reported)" ;;
  esac
  for threshold in 15 16 99; do
    env -u DISPLAY timeout 60 wine "C:\\t\\$name" 3 "$threshold" "C:\\t\\$version-$threshold.log" \
      </dev/null >/dev/null 2>&1 || fail "$version: exit status $?"
  done
  [ ! -e "$drive_c/t/$version-15.log" ] || fail "$version: a record at a threshold equal to the share"
  grep -q "below 16 % !" "$drive_c/t/$version-16.log" 2>/dev/null ||
    fail "$version: no record one point above the share (the drive was judged by its clusters?)"
  grep -q "below 99 % !" "$drive_c/t/$version-99.log" 2>/dev/null || fail "$version: no record at 99"
  echo "$version: 15 % of 10 GB free, a record at 16, none at 15"
done
' || fail "the large drive failed"
echo ok
