#!/usr/bin/env bash
# corvane.exe and the shared log under Wine: on four mounts of netfs (the
# network client rig, tests/rig) with locks passed to the server, 50 logins
# at once on each, ten times: 2000 records, all whole (Wine turns LockFile
# into a POSIX lock, which the rig hands to the server; one wineserver
# settles LockFile between its own processes, so these runs stand for the
# workstations of one prefix). A lock that is never let go costs the stall,
# not the record. The Windows 9x path
# (GENERIC_WRITE, LockFile polled, the end found, one write) under Wine set
# to Windows 95, on a local disk: 50 runs at once, all whole.
#
# Everything runs in a private mount namespace on a copy of the tree's
# prefix in a small tmpfs filled to a known free share, with a wineserver of
# its own (Wine's server opens the files, so it must see the mounts).
source "$(dirname "$0")/lib.sh"
exe=$(realpath "$1") wine_run=$(realpath "$2") netfs=$(realpath "$3")
need unshare mount fallocate python3 wine wineserver fusermount3 mountpoint timeout
[ -c /dev/fuse ] || fail "no /dev/fuse"
[ "$(id -u)" = 0 ] || fail "needs root (FUSE mounts in a private mount namespace)"
scratch
prefix=$(wine_prefix_of "$wine_run")
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 || fail "wine does not run"
size_mb=$(($(du -sm "$prefix" | cut -f1) + 400))

EXE=$exe PREFIX=$prefix NETFS=$netfs SIZE=$size_mb LIB=$(dirname "$0")/lib.sh SCRATCH=$SCRATCH \
  unshare -m --propagation private bash -c '
source "$LIB"
T=$SCRATCH/t
trap "unmount_netfs; wineserver -k >/dev/null 2>&1 || true" EXIT
small_wine_drive "$PREFIX" "$SIZE" "$T"
cp "$EXE" "$drive_c/t/corvane.exe"
record_re=$(record_regex "[^,]*" "[^,]+" 99)

whole() { whole_records "$1" "$2" "$record_re"; }

# storm ROUNDS N COMMAND...: N runs of the command at the same moment, ROUNDS
# times: they wait at a gate (a lock of a file) that opens once all of them
# have said they are there.
storm() {
  local rounds=$1 n=$2 r pids
  shift 2
  for r in $(seq 1 "$rounds"); do
    : >"$T/ready"
    exec 8>"$T/gate"
    flock -x 8
    pids=()
    for _ in $(seq 1 "$n"); do
      (printf . >>"$T/ready"; flock -s "$T/gate" true; "$@") 8>&- &
      pids+=($!)
    done
    for _ in $(seq 1 3000); do [ "$(stat -c %s "$T/ready")" -ge "$n" ] && break; sleep 0.02; done
    [ "$(stat -c %s "$T/ready")" -ge "$n" ] || fail "storm: $(stat -c %s "$T/ready") of $n runs came to the gate"
    flock -u 8
    exec 8>&-
    wait "${pids[@]}" || true
  done
}
win() { env -u DISPLAY timeout 60 wine "$@" </dev/null >/dev/null 2>&1; }

# Four workstations on netfs with locks passed to the server.
mkdir -p "$T/server"
mount_netfs "$NETFS" "$T/server" pass "$T"/ws{1,2,3,4}
winpath() { echo "Z:$1" | tr / "\\\\"; }
on_all() {  # a run on each mount, given the file name
  for i in 1 2 3 4; do win "C:\\t\\corvane.exe" 3 99 "$(winpath "$T/ws$i/$1")" & done
  wait
}
storm 10 50 on_all corvane.log
whole "$T/server/corvane.log" 2000
echo "under Wine, locks passed: 2000 of 2000 records"

# The per-workstation folder: the computer name as the file name.
mkdir -p "$T/server/usrlogs"
win "C:\\t\\corvane.exe" 3 99 "$(winpath "$T/ws1/usrlogs")\\"
computer=$(head -n1 "$T/server/corvane.log" | cut -d, -f4)
[ "$(ls "$T/server/usrlogs")" = "$computer.log" ] || fail "the folder holds: $(ls "$T/server/usrlogs")"
whole "$T/server/usrlogs/$computer.log" 1

# A lock another workstation takes and never lets go: the record lands
# without it after about the stall.
cp "$T/server/corvane.log" "$T/before.log"
hold_log "$T/ws2/corvane.log" byte
start=$(date +%s%N)
win "C:\\t\\corvane.exe" 3 99 "$(winpath "$T/ws1/corvane.log")" || fail "a held lock: exit status $?"
elapsed=$((($(date +%s%N) - start) / 1000000))
release_log
cmp -s "$T/before.log" <(head -c "$(wc -c <"$T/before.log")" "$T/server/corvane.log") || fail "a held lock: the earlier records changed"
whole "$T/server/corvane.log" 2001
[ "$elapsed" -ge 2000 ] && [ "$elapsed" -lt 15000 ] || fail "a held lock: the run took $elapsed ms"
echo "under Wine, a lock that is never let go: the record landed without it after $elapsed ms"

# 24 runs at once meanwhile, on the four workstations: the runs that gave up
# append one at a time under the fallback'"'"'s byte, every record whole.
hold_log "$T/ws2/corvane.log" byte
start=$(date +%s%N)
storm 1 6 on_all corvane.log
elapsed=$((($(date +%s%N) - start) / 1000000))
release_log
whole "$T/server/corvane.log" 2025
echo "under Wine, 24 runs at once while a lock is never let go: 24 of 24 records, all in $elapsed ms"

# A server that stops answering is not tested here: the threads of Wine are
# Linux threads, and a process with one stuck in the kernel cannot end, so
# under Wine the wait of the worker thread holds the process however soon
# the main thread is done (e2e.network_log tests the deadline of the Linux
# program).

# Windows 95 on a local disk.
cp "$EXE" "$drive_c/t/corvane95.exe"
wine reg add "HKCU\\Software\\Wine\\AppDefaults\\corvane95.exe" /v Version /d win95 /f >/dev/null 2>&1
storm 1 50 win "C:\\t\\corvane95.exe" 3 99 "C:\\t\\w95.log"
whole "$drive_c/t/w95.log" 50
echo "under Wine set to Windows 95: 50 of 50 records"
' || fail "the shared log under Wine failed"
echo ok
