#!/usr/bin/env bash
# The shared log on a network file system, played by netfs (tests/rig):
# four mounts over one folder, each mount a workstation with its own host
# name, its own cached idea of the log's size and appends emulated from it,
# every write a network's 2 ms late. 50 logins at once on each.
#
# With locks passed to the server: a plain O_APPEND appender loses records
# (the rig bites), the program loses none. With locks the client keeps to
# itself: the shared file is measured, the per-workstation folder is whole
# and the report reads it as one log. A file system that refuses locks gets
# its records as before; a lock held past the wait costs the run its record
# and nothing else.
source "$(dirname "$0")/lib.sh"
if [ "${1:-}" != inside ]; then
  corvane=$(realpath "$1") netfs=$(realpath "$2") report=$(realpath "$3")
  need unshare mount umount fusermount3 mountpoint python3 hostname timeout
  [ -c /dev/fuse ] || fail "no /dev/fuse"
  [ "$(id -u)" = 0 ] || { [ "${CI:-}" != true ] || fail "CI runs this as root"; fail "needs root (FUSE mounts in a private mount namespace)"; }
  scratch
  # On a root file system 50 % free: every run is short of space at 99.
  at_share 50 bash "$0" inside "$corvane" "$netfs" "$report" "$SCRATCH"
  echo ok
  exit 0
fi

corvane=$2 netfs=$3 report=$4 SCRATCH=$5
cd "$SCRATCH"
record_re='^[0-9]{2}/[0-9]{2}/[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},[^,]*,WS[1-4],The Windows drive free space is below 99 % !'$'\r$'
trap unmount_netfs EXIT

# mount_all LOCKS: four workstations, ws1 to ws4, over an empty server folder.
mount_all() {
  unmount_netfs
  rm -rf server
  mkdir -p server
  mount_netfs "$netfs" "$SCRATCH/server" "$1" "$SCRATCH"/ws{1,2,3,4}
}

# What workstation N runs: a plain appender, and the program (the log's
# name in the share is LOG_IN).
plain_append() { printf '%s\r\n' "12/18/2026,08:00:00,PLAIN,$(hostname),The Windows drive free space is below 99 % !" >>"$SCRATCH/ws$1/plain.log"; }
check() { env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$corvane" 3 99 "$SCRATCH/ws$1/$LOG_IN" </dev/null; }
export -f plain_append check
export corvane SCRATCH
whole() { whole_records "$1" "$2" "$record_re"; }

# 1. Locks passed to the server. A plain appender loses records ...
mount_all pass
logins 1 50 bash -c 'plain_append "$0"'
plain=$(wc -l <server/plain.log)
echo "locks passed: a plain O_APPEND appender kept $plain of 200 records"
[ "$plain" -lt 200 ] || fail "the rig did not bite: a plain appender lost nothing"
# ... the program loses none: 2000 records from 4 x 50 logins, ten times.
logins 10 50 env LOG_IN=corvane.log bash -c 'check "$0"'
whole server/corvane.log 2000
for i in 1 2 3 4; do
  [ "$(grep -c ",WS$i,The" server/corvane.log)" = 500 ] || fail "WS$i: $(grep -c ",WS$i,The" server/corvane.log) records, want 500"
done
echo "locks passed: the program kept 2000 of 2000 records"

# A lock that another workstation holds past the wait: the run ends within
# it, status 0, no record, the log untouched.
cp server/corvane.log before.log
python3 - "$SCRATCH/ws2/corvane.log" <<'PY' &
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_WRONLY)
fcntl.lockf(fd, fcntl.LOCK_EX, 1, 0x7FFFFFF0)
open(os.path.join(os.path.dirname(os.path.dirname(sys.argv[1])), "held"), "w").close()
time.sleep(8)
PY
holder=$!
for _ in $(seq 1 100); do [ -e held ] && break; sleep 0.05; done
[ -e held ] || fail "the other workstation could not take the lock"
start=$(date +%s%N)
run_quiet "$corvane" 3 99 "$SCRATCH/ws1/corvane.log"
elapsed=$((($(date +%s%N) - start) / 1000000))
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
[ "$elapsed" -ge 1900 ] && [ "$elapsed" -lt 4000 ] || fail "a held lock: the run took $elapsed ms, want about 2000"
cmp -s before.log server/corvane.log || fail "a held lock: the log changed"
echo "a lock held past the wait: no record, the run ended after $elapsed ms"

# 2. Locks the client keeps to itself (FUSE clients that pass none on): the
# shared file is measured; the per-workstation folder is whole.
mount_all local
logins 2 50 env LOG_IN=corvane.log bash -c 'check "$0"'
kept=$(grep -Ec "$record_re" server/corvane.log || true)
echo "locks kept by the client: the shared file kept $kept of 400 records"
mkdir -p server/usrlogs   # made ahead on the server, as the README says
logins 5 50 env LOG_IN=usrlogs/ bash -c 'check "$0"'
for i in 1 2 3 4; do
  whole "server/usrlogs/WS$i.log" 250
done
[ "$(ls server/usrlogs)" = "$(printf 'WS1.log\nWS2.log\nWS3.log\nWS4.log')" ] || fail "the folder holds: $(ls server/usrlogs)"
summary=$("$report" "$SCRATCH/server/usrlogs" 2>report.err) || fail "the report of the folder: $(cat report.err)"
echo "$summary" | tail -n1 | grep -q "^1000 records from 4 computers" || fail "the report of the folder: $summary"
echo "locks kept by the client: the per-workstation folder kept 1000 of 1000 records, read as one log"

# 3. A file system that refuses every lock: the record is appended without
# one, at once.
mount_all refuse
start=$(date +%s%N)
unshare -u bash -c 'hostname WS1; source "$1"; run_quiet "$2" 3 99 "$3"' ws "$CORVANE_E2E_LIB" "$corvane" "$SCRATCH/ws1/refused.log"
elapsed=$((($(date +%s%N) - start) / 1000000))
whole server/refused.log 1
[ "$elapsed" -lt 1500 ] || fail "locks refused: the run waited $elapsed ms"
echo "locks refused: the record is appended without a lock"
