#!/usr/bin/env bash
# The shared log on a network file system, played by netfs (tests/rig):
# four mounts over one folder, each mount a workstation with its own host
# name, its own cached idea of the log's size and appends emulated from it,
# every write a network's 2 ms late. 50 logins at once on each.
#
# With locks passed to the server: a plain O_APPEND appender loses records
# (the rig bites), the program loses none, in a storm longer than any fixed
# wait too; a lock that is never let go costs the stall, not the record; a
# server that stops answering holds no login past the deadline; a client
# that refuses appending opens (smbnetfs) still gets every record. With locks
# the client keeps to itself: the shared file is measured, the
# per-workstation folder is whole and the report reads it as one log. A file
# system that refuses locks gets its records as before.
source "$(dirname "$0")/lib.sh"
if [ "${1:-}" != inside ]; then
  corvane=$(realpath "$1") netfs=$(realpath "$2") report=$(realpath "$3")
  need unshare mount umount fusermount3 mountpoint python3 hostname timeout setpriv prlimit flock
  [ -c /dev/fuse ] || fail "no /dev/fuse"
  [ "$(id -u)" = 0 ] || { [ "${CI:-}" != true ] || fail "CI runs this as root"; fail "needs root (FUSE mounts in a private mount namespace)"; }
  scratch
  # On a root file system 50 % free: every run is short of space at 99.
  at_share 50 bash "$0" inside "$corvane" "$netfs" "$report" "$SCRATCH"
  echo ok
  exit 0
fi

corvane=$2 netfs=$3 report=$4 SCRATCH=$5
cd "$SCRATCH" || exit 1
record_re=$(record_regex '[^,]*' 'WS[1-4]' 99)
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
check() { env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$corvane" 3 99 "${LOG_DIR:-$SCRATCH/ws$1}/$LOG_IN" </dev/null; }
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

# A storm longer than a fixed wait would allow: every write 10 ms late,
# 4 x 60 logins at once queue for some 2.4 s and more; the lock changes
# hands all along, so every run waits its turn and every record lands.
NETFS_OPTIONS=,delay_us=10000 mount_all pass
logins 1 60 env LOG_IN=corvane.log bash -c 'check "$0"'
whole server/corvane.log 240
echo "locks passed, a storm of 240 logins at 10 ms a write: 240 of 240 records"
mount_all pass

# A workstation that takes the log's turn and never lets it go (it hung
# holding it, or holds it on purpose), or holds the whole file. A lone run
# waits for about the stall, then appends its record, status 0, nothing
# printed, the log's earlier lines kept.
logins 1 5 env LOG_IN=corvane.log bash -c 'check "$0"'
cp server/corvane.log before.log
hold_log "$SCRATCH/ws2/corvane.log" byte
start=$(date +%s%N)
unshare -u bash -c 'hostname WS1; source "$1"; run_quiet "$2" 3 99 "$3"' ws "$CORVANE_E2E_LIB" "$corvane" "$SCRATCH/ws1/corvane.log"
elapsed=$((($(date +%s%N) - start) / 1000000))
release_log
[ "$elapsed" -ge 2000 ] && [ "$elapsed" -lt 10000 ] || fail "a held lock: the run took $elapsed ms, want about 2000"
cmp -s before.log <(head -c "$(wc -c <before.log)" server/corvane.log) || fail "a held lock: the earlier records changed"
whole server/corvane.log 21
tail -n1 server/corvane.log | grep -q ',WS1,The' || fail "a held lock: the last record is not WS1's"
echo "a lock that is never let go: the record landed without it after $elapsed ms"

# Many logins meanwhile, 24 and 52 at once, on the rig's caching client and
# on a local disk: each waits about one stall (the records of the runs that
# gave up before it are no sign of a turn that moves); where the fallback's
# byte can be had (a holder of the turn's byte alone) the runs that gave up
# append one at a time and every record lands whole; a holder of the whole
# file leaves the lockless append, whole on a local disk, counted on the rig.
timed_check() {
  local began
  began=$(date +%s%N)
  check "$1"
  echo $((($(date +%s%N) - began) / 1000000)) >>"$SCRATCH/times"
}
export -f timed_check
mkdir -p "$SCRATCH/local"
for where in rig local; do
  for hold in byte whole; do
    for per in 6 13; do
      if [ "$where" = rig ]; then
        mount_all pass
        log=server/corvane.log dir=
      else
        rm -f local/corvane.log
        log=local/corvane.log dir=$SCRATCH/local
      fi
      hold_log "${dir:-$SCRATCH/ws2}/corvane.log" "$hold"
      rm -f times
      logins 1 "$per" env LOG_IN=corvane.log LOG_DIR="$dir" bash -c 'timed_check "$0"'
      release_log
      n=$((4 * per))
      [ "$(wc -l <"$SCRATCH/times")" = "$n" ] || fail "$where, a holder of the $hold: $(wc -l <"$SCRATCH/times") of $n logins ended"
      read -r fastest median slowest < <(sort -n "$SCRATCH/times" | awk '{ t[NR] = $1 } END { print t[1], t[int((NR + 1) / 2)], t[NR] }')
      kept=$(grep -Ec "$record_re" "$log" || true)
      echo "$where, a holder of the $hold, $n logins at once: $fastest/$median/$slowest ms (fastest/median/slowest), $kept of $n records"
      [ "$fastest" -ge 2000 ] || fail "$where, a holder of the $hold: a login took $fastest ms, less than the stall"
      [ "$slowest" -lt 5000 ] || fail "$where, a holder of the $hold: a login took $slowest ms, want about one stall"
      if [ "$where" = local ] || [ "$hold" = byte ]; then
        whole "$log" "$n"
      fi
    done
  done
done
mount_all pass

# A server that stops answering: every request to it waits, the caller in
# the kernel beyond any signal. The login goes on within the deadline, and a
# login script that reads the program's output sees the end of it then, not
# when the server comes back; the record lands once it does.
NETFS_OPTIONS=",freeze=$SCRATCH/frozen" mount_all pass
logins 1 1 env LOG_IN=corvane.log bash -c 'check "$0"'
touch frozen
# The login script's own descriptors 3 and up (here 3, 7 and 9, on a pipe
# whose reader tells when its last writer is gone) are closed in the child.
exec 9> >(cat >/dev/null; touch "$SCRATCH/closed")
start=$(date +%s%N)
out=$(unshare -u bash -c 'hostname WS1; exec env -u DISPLAY -u WAYLAND_DISPLAY "$1" 3 99 "$2" </dev/null 2>&1' \
  ws "$corvane" "$SCRATCH/ws1/corvane.log" 3>&9 7>&9)
elapsed=$((($(date +%s%N) - start) / 1000000))
exec 9>&-
for _ in $(seq 1 200); do [ -e closed ] && break; sleep 0.05; done
[ -e closed ] || fail "a server that stops answering: the program's child kept the login script's descriptors"
[ -z "$out" ] || fail "a server that stops answering: the program printed $out"
[ "$elapsed" -lt 13000 ] || fail "a server that stops answering held the login $elapsed ms"
[ "$(wc -l <server/corvane.log)" = 4 ] || fail "a record reached a server that answers nothing"
rm frozen
for _ in $(seq 1 300); do [ "$(wc -l <server/corvane.log)" = 5 ] && break; sleep 0.1; done
whole server/corvane.log 5
echo "a server that stops answering: the login went on after $elapsed ms, the record landed when it came back"

# smbnetfs's answers: an open for appending and the creation of a file fail
# with EIO, and after a failed open for appending every open of that file
# fails for 20 s; a plain open works. Told by the mount's type, the log is
# opened plainly first and the record goes where the end was found under
# the lock, in a shared file and in a folder of logs made ahead; a file that
# is not there yet cannot be made.
NETFS_OPTIONS=,append=poison,subtype=smbnetfs mount_all pass
grep -q ' fuse.smbnetfs ' /proc/self/mountinfo || fail "the rig did not mount as smbnetfs"
printf '' >server/corvane.log
logins 2 25 env LOG_IN=corvane.log bash -c 'check "$0"'
whole server/corvane.log 200
mkdir -p server/usrlogs
printf '' >server/usrlogs/WS1.log
printf '' >server/usrlogs/WS3.log
logins 1 5 env LOG_IN=usrlogs/ bash -c 'check "$0"'
whole server/usrlogs/WS1.log 5
whole server/usrlogs/WS3.log 5
[ "$(ls server/usrlogs | tr '\n' ' ')" = "WS1.log WS3.log " ] || fail "smbnetfs: the folder holds $(ls server/usrlogs)"
unshare -u bash -c 'hostname WS1; source "$1"; run_quiet "$2" 3 99 "$3"' ws "$CORVANE_E2E_LIB" "$corvane" "$SCRATCH/ws1/new.log"
[ ! -e server/new.log ] || fail "a file was made where the client cannot make one"
echo "smbnetfs: 200 of 200 records in a shared file, 10 of 10 in logs made ahead"

# No process to be had (a process limit of one, an ordinary user): the
# record is appended in the program itself.
mount_all pass
printf '' >server/limit.log
chmod 666 server/limit.log
chmod 755 "$SCRATCH"  # the ordinary user's way to the mount
# (A sanitized build's leak check would start a thread at the end: it is off.)
unshare -u bash -c 'hostname WS1; exec setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc=1 env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 "$1" 3 99 "$2" </dev/null' \
  ws "$corvane" "$SCRATCH/ws1/limit.log" || fail "under a process limit: exit status $?"
whole server/limit.log 1
echo "under a process limit of one: the record landed"

# 2. Locks the client keeps to itself (FUSE clients that pass none on): the
# shared file is measured; the per-workstation folder is whole.
mount_all local
logins 2 50 env LOG_IN=corvane.log bash -c 'check "$0"'
kept=$(grep -Ec "$record_re" server/corvane.log || true)
echo "locks kept by the client: the shared file kept $kept of 400 records"
mkdir -p server/usrlogs   # made ahead on the server, as docs/admin/shared-log.md says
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
