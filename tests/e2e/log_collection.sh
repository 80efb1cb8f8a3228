#!/usr/bin/env bash
# Records collected the way a Linux fleet collects logs: two workstations
# (network, mount and host-name namespaces of the test's own) run the real
# program with the log path journal:, their rsyslogd takes each record on
# /dev/log (no journal runs there) and forwards it over RELP (omrelp: every
# message acknowledged, a queue kept on disk; plain TCP, omfwd, loses the
# message that meets a collector just gone, and sends others twice) to a collector in a third namespace, all joined by a
# bridge; loopback and that bridge are the only network. The collector is
# stopped, the workstations log on (their queues keep the records on
# disk), the collector comes back: nothing is lost, and the report on the collector's files (the
# traditional and the RFC 5424 form) gives every record, once.
# (systemd-journal-upload and -remote need systemd as PID 1 and a journal;
# this machine runs neither, so rsyslog carries the records here.)
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1") report=$(realpath "$2")
on_share 40 "$@"
[ "$(id -u)" = 0 ] || skip "needs root: network namespaces and a bridge"
need rsyslogd ip unshare nsenter python3 mknod
[ -e /usr/lib/x86_64-linux-gnu/rsyslog/omrelp.so ] || fail "no omrelp (rsyslog-relp)"
scratch
S=$SCRATCH
holders=()
daemons=()
cleanup() {
  # rsyslogd ends up apart from what started it: its pid files name it.
  for f in "$S"/*/rsyslogd.pid; do [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null || true; done
  for pid in "${daemons[@]}" "${holders[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

# A namespace is a process that holds it; `ns NAME CMD` runs CMD there, in
# the test's root (the chroot of the 40 % free root file system).
declare -A pid_of
hold() {
  unshare -n -m -u --propagation private sleep 100000 &
  holders+=($!)
  pid_of[$1]=$!
  for _ in $(seq 1 100); do [ "$(readlink "/proc/$!/ns/net")" != "$(readlink /proc/self/ns/net)" ] && break; sleep 0.02; done
}
ns() {
  local name=$1
  shift
  nsenter -t "${pid_of[$name]}" -n -m -u -r -w -- "$@"
}
hold switch
ns switch ip link set lo up
ns switch ip link add br0 type bridge
ns switch ip link set br0 up
n=1
for name in collector ws1 ws2; do
  hold "$name"
  ns switch ip link add "v$name" type veth peer name eth0 netns "${pid_of[$name]}"
  ns switch ip link set "v$name" master br0 up
  ns "$name" ip link set lo up
  ns "$name" ip addr add "10.77.0.$n/24" dev eth0
  ns "$name" ip link set eth0 up
  ns "$name" hostname "$name"
  n=$((n + 1))
done
# Each workstation's own /dev (for its /dev/log) and /run (no journal).
for ws in ws1 ws2; do
  ns "$ws" bash -euc '
    mount -t tmpfs -o mode=0755 tmpfs /dev
    mknod -m 666 /dev/null c 1 3
    mknod -m 666 /dev/zero c 1 5
    mknod -m 666 /dev/urandom c 1 9
    ln -s /proc/self/fd /dev/fd
    mount -t tmpfs -o mode=0755 tmpfs /run'
done

mkdir -p "$S/collector/work" "$S/ws1/work" "$S/ws2/work"
cat >"$S/collector/rsyslog.conf" <<CONF
global(workDirectory="$S/collector/work")
module(load="imrelp")
input(type="imrelp" address="10.77.0.1" port="10514")
if \$programname == "corvane" then {
  action(type="omfile" file="$S/collector/corvane.log" template="RSYSLOG_TraditionalFileFormat")
  action(type="omfile" file="$S/collector/corvane-5424.log" template="RSYSLOG_SyslogProtocol23Format")
}
CONF
for ws in ws1 ws2; do
  cat >"$S/$ws/rsyslog.conf" <<CONF
global(workDirectory="$S/$ws/work")
module(load="imuxsock" SysSock.Name="/dev/log")
module(load="omrelp")
if \$programname == "corvane" then {
  action(type="omrelp" target="10.77.0.1" port="10514"
         queue.type="Disk" queue.filename="forward" queue.saveOnShutdown="on"
         action.resumeRetryCount="-1" action.resumeInterval="1")
}
CONF
done

start() {  # start(NAME): its rsyslogd, once it listens
  ns "$1" rsyslogd -n -f "$S/$1/rsyslog.conf" -i "$S/$1/rsyslogd.pid" >>"$S/$1/rsyslogd.out" 2>&1 &
  daemons+=($!)
  for _ in $(seq 1 200); do
    if [ "$1" = collector ]; then
      # listening, and reached from a workstation over the bridge
      [ -s "$S/$1/rsyslogd.pid" ] &&
        ns ws2 python3 -c 'import socket; socket.create_connection(("10.77.0.1", 10514), 1).close()' 2>/dev/null && return 0
    else
      ns "$1" test -S /dev/log && [ -s "$S/$1/rsyslogd.pid" ] && return 0
    fi
    sleep 0.05
  done
  fail "$1: rsyslogd did not start: $(cat "$S/$1/rsyslogd.out")"
}
stop() {  # stop(NAME): its rsyslogd, ended as a shutdown ends it
  local pid
  pid=$(cat "$S/$1/rsyslogd.pid") || fail "$1: no pid file"
  kill -TERM "$pid"
  for _ in $(seq 1 200); do [ -e "$S/$1/rsyslogd.pid" ] || break; sleep 0.05; done
  [ ! -e "$S/$1/rsyslogd.pid" ] || fail "$1: rsyslogd did not stop"
  ns "$1" rm -f /dev/log
}
logins() {  # logins(WS, THRESHOLDS...): one login a threshold, each a record
  local ws=$1 t out
  shift
  for t in "$@"; do
    out=$(ns "$ws" env USER=user-$ws "$corvane" 3 "$t" journal: 2>&1 </dev/null) || fail "$ws: exit status $?"
    [ -z "$out" ] || fail "$ws printed: $out"
  done
}
records() {  # the (computer, threshold) pairs the report reads in a collector's file
  "$report" --records --format csv "$1" 2>/dev/null | tr -d '\r' | tail -n +2 | awk -F, '{print $3 "," $NF}' | sort
}
wait_records() {  # wait_records(FILE, COUNT): up to 60 s for the collector to hold them
  for _ in $(seq 1 600); do
    [ "$(records "$1" | wc -l)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 holds $(records "$1" | wc -l) records, not $2: $(cat "$1" 2>/dev/null | tail -3)"
}

start collector
start ws1
start ws2
logins ws1 41 42 43
logins ws2 41 42 43
wait_records "$S/collector/corvane.log" 6

# The collector away: the workstations keep on disk what they cannot send.
stop collector
logins ws1 44 45 46 47
logins ws2 44 45 46
for _ in $(seq 1 100); do ls "$S/ws1/work"/forward.0* >/dev/null 2>&1 && break; sleep 0.05; done
ls "$S/ws1/work"/forward.0* >/dev/null 2>&1 || fail "ws1 keeps no queue on disk: $(ls "$S/ws1/work"; cat "$S/ws1/rsyslogd.out")"
start collector
wait_records "$S/collector/corvane.log" 13
wait_records "$S/collector/corvane-5424.log" 13

want=$(for ws in WS1 WS2; do for t in 41 42 43 44 45 46; do echo "$ws,$t"; done; done; echo "WS1,47")
for file in corvane.log corvane-5424.log; do
  got=$(records "$S/collector/$file")
  [ "$got" = "$(sort <<<"$want")" ] || fail "$file: $(diff <(sort <<<"$want") <(echo "$got")) $(cat "$S/collector/$file")"
done
table=$("$report" "$S/collector/corvane.log") || fail "the report's table"
grep -Eq '^WS1 +7 ' <<<"$table" && grep -Eq '^WS2 +6 ' <<<"$table" || fail "the table: $table"
grep -q "13 records from 2 computers" <<<"$table" || fail "the table: $table"
echo ok
