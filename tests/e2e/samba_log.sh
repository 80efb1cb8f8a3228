#!/usr/bin/env bash
# The shared log on a real file server: Samba's smbd in a network namespace
# of the test's own (loopback only), and four workstations, each a session
# of its own with gvfs's SMB client mounted through FUSE (gvfsd-fuse) and a
# host name of its own, 50 logins at once on each. gvfs passes no lock to the
# server and emulates O_APPEND from its own idea of the size, so:
# - the per-workstation folder is whole (asserted), and the report reads it;
# - the one shared file is measured and its figure printed, not asserted.
source "$(dirname "$0")/lib.sh"
if [ "${1:-}" != inside ]; then
  corvane=$(realpath "$1") report=$(realpath "$2")
  need unshare ip smbd smbpasswd dbus-run-session gio fusermount3 mountpoint timeout hostname
  [ -x /usr/libexec/gvfsd ] && [ -x /usr/libexec/gvfsd-fuse ] || fail "gvfs is not installed (run scripts/install-test-deps)"
  [ -c /dev/fuse ] || fail "no /dev/fuse"
  [ "$(id -u)" = 0 ] || fail "needs root (a network namespace and FUSE mounts)"
  scratch
  # A root file system 50 % free, and a network of its own.
  at_share 50 unshare -n bash "$0" inside "$corvane" "$report" "$SCRATCH"
  echo ok
  exit 0
fi

corvane=$2 report=$3 S=$4
cd "$S" || exit 1
ip link set lo up
mkdir -p share state
cat >smb.conf <<EOF
[global]
  server role = standalone server
  interfaces = lo
  bind interfaces only = yes
  disable netbios = yes
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
  pid directory = $S/state
  lock directory = $S/state
  state directory = $S/state
  cache directory = $S/state
  private dir = $S/state
  ncalrpc dir = $S/state/ncalrpc
  passdb backend = tdbsam:$S/state/passdb.tdb
  log file = $S/state/log.%m
[share]
  path = $S/share
  read only = no
EOF
# The account is the test's own, in the server's private database; its
# password lives only in this scratch folder.
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
printf '%s\n%s\n' "$password" "$password" | smbpasswd -c smb.conf -s -a root >/dev/null
smbd -F -s "$S/smb.conf" --debug-stdout </dev/null >smbd.out 2>&1 &
smbd_pid=$!
sessions=()
finish() {
  touch "$S/stop"
  [ "${#sessions[@]}" = 0 ] || wait "${sessions[@]}" 2>/dev/null || true
  kill "$smbd_pid" 2>/dev/null || true
  wait "$smbd_pid" 2>/dev/null || true
}
trap finish EXIT
for _ in $(seq 1 100); do
  timeout 2 bash -c 'exec 3<>/dev/tcp/127.0.0.1/445' 2>/dev/null && break
  sleep 0.1
done

# Workstation i: a session bus, gvfsd and its FUSE mount in ws$i, the share
# mounted with the account; it stays until the test ends.
for i in 1 2 3 4; do
  mkdir -p "ws$i/run" && chmod 0700 "ws$i/run"
  mkdir -p "ws$i/home" "ws$i/fuse"
  XDG_RUNTIME_DIR=$S/ws$i/run HOME=$S/ws$i/home WS=$S/ws$i PASSWORD=$password \
    dbus-run-session -- bash -c '
      /usr/libexec/gvfsd --no-fuse >"$WS/gvfsd.out" 2>&1 &
      /usr/libexec/gvfsd-fuse "$WS/fuse" -f -o allow_other >"$WS/fuse.out" 2>&1 &
      for _ in $(seq 1 100); do mountpoint -q "$WS/fuse" && break; sleep 0.05; done
      printf "root\nWORKGROUP\n%s\n" "$PASSWORD" | timeout 30 gio mount smb://127.0.0.1/share >"$WS/mount.out" 2>&1 &&
        touch "$WS/ready"
      while [ ! -e "$WS/../stop" ]; do sleep 0.2; done
      gio mount -u smb://127.0.0.1/share >/dev/null 2>&1 || true
      fusermount3 -u "$WS/fuse" 2>/dev/null || true
    ' </dev/null >"ws$i/session.out" 2>&1 &
  sessions+=($!)
done
for i in 1 2 3 4; do
  for _ in $(seq 1 300); do [ -e "ws$i/ready" ] && break; sleep 0.1; done
  [ -e "ws$i/ready" ] || fail "workstation $i could not mount the share: $(cat "ws$i"/*.out)"
done
check() {  # workstation N's login
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$corvane" 3 99 \
    "$S/ws$1/fuse/smb-share:server=127.0.0.1,share=share/$LOG_IN" </dev/null
}
export -f check
export corvane S
record_re=$(record_regex '[^,]*' 'WS[1-4]' 99)

# The per-workstation folder, made ahead on the server: whole.
mkdir share/usrlogs
logins 2 50 env LOG_IN=usrlogs/ bash -c 'check "$0"'
for i in 1 2 3 4; do
  whole_records "share/usrlogs/WS$i.log" 100 "$record_re"
done
summary=$("$report" "$S/share/usrlogs" 2>report.err) || fail "the report of the folder: $(cat report.err)"
echo "$summary" | tail -n1 | grep -q "^400 records from 4 computers" || fail "the report of the folder: $summary"
echo "Samba through gvfs: the per-workstation folder kept 400 of 400 records"

# The one shared file: measured.
logins 2 50 env LOG_IN=corvane.log bash -c 'check "$0"'
kept=$(grep -Ec "$record_re" share/corvane.log 2>/dev/null || true)
echo "Samba through gvfs: the shared file kept $kept of 400 records (gvfs passes no lock to the server)"

# The server stops answering (every smbd process stopped: the connection
# stays, no reply comes), then is killed: the login goes on within the
# program's deadline either way, and a login script that reads the
# program's output sees its end then; gvfs's own wait is far longer.
timed_check() {
  local start out
  start=$(date +%s%N)
  out=$(unshare -u bash -c 'hostname WS1; exec env -u DISPLAY -u WAYLAND_DISPLAY "$1" 3 99 "$2" </dev/null 2>&1' \
    ws "$corvane" "$S/ws1/fuse/smb-share:server=127.0.0.1,share=share/corvane.log")
  [ -z "$out" ] || fail "$1: the program printed $out"
  elapsed=$((($(date +%s%N) - start) / 1000000))
  [ "$elapsed" -lt 13000 ] || fail "$1: the login waited $elapsed ms"
}
server_tree() {  # this test's smbd and every process it started
  local pids=("$smbd_pid") i=0 child
  while [ "$i" -lt "${#pids[@]}" ]; do
    for child in $(pgrep -P "${pids[$i]}" || true); do pids+=("$child"); done
    i=$((i + 1))
  done
  echo "${pids[@]}"
}
server=$(server_tree)
kill -STOP $server
timed_check "a server that stops answering"
stopped=$elapsed
kill -CONT $server
# The stopped run's append goes on once the server answers again (this test
# runs alone: no other corvane is running).
for _ in $(seq 1 600); do pgrep -x corvane >/dev/null || break; sleep 0.1; done
server=$(server_tree)
kill -KILL $server 2>/dev/null || true
timed_check "a server that was killed"
echo "Samba through gvfs: a server that stops answering held the login $stopped ms, a killed one $elapsed ms"
