#!/usr/bin/env bash
# The record through the system's log (log path journal:), by the real
# program, on a root file system 40 % free: one journal entry with the
# record's fields; syslog's form on /dev/log where no journal listens; a
# full socket or none costs no wait and no output. Then the report reads
# the same records from journalctl's JSON and export forms and from syslog
# lines exactly as from a log file. The journal and syslog are sockets of
# the test's own, on a /run and a /dev of its own in a private mount
# namespace.
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1") report=$(realpath "$2")
here=$(realpath "$(dirname "$0")")
on_share 40 "$@"
[ "$(id -u)" = 0 ] || skip "needs root: a /run and a /dev of its own"
need python3 mount mknod timeout
if [ -z "${CORVANE_OWN_RUN:-}" ]; then
  # Again, in a mount namespace of its own: /dev and /run are tmpfs there.
  CORVANE_OWN_RUN=1 exec unshare -m --propagation private bash "$0" "$@"
fi
scratch
mount -t tmpfs -o mode=0755 tmpfs /dev
mknod -m 666 /dev/null c 1 3
mknod -m 666 /dev/zero c 1 5
mknod -m 666 /dev/urandom c 1 9
ln -s /proc/self/fd /dev/fd
mount -t tmpfs -o mode=0755 tmpfs /run
mkdir -p /run/systemd/journal
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$SCRATCH"' EXIT

listen() {  # listen(SOCKET, DIR, [--full]): a receiver; returns once it is ready
  mkdir -p "$2"
  python3 "$here/datagrams.py" "$@" &
  pids+=($!)
  for _ in $(seq 1 100); do [ -e "$2/ready" ] && return 0; sleep 0.05; done
  fail "the receiver at $1 did not start"
}
stop() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; pids=(); rm -f "$1"; }
quiet() {  # quiet(ARGS...): the program ends with 0 and prints nothing
  local out
  out=$(cd "$SCRATCH" && timeout 20 "$corvane" "$@" 2>&1 </dev/null) || fail "corvane $*: exit status $?"
  [ -z "$out" ] || fail "corvane $* printed: $out"
}

user=$(id -un | tr '[:lower:]' '[:upper:]')
host=$(hostname | cut -d. -f1 | tr '[:lower:]' '[:upper:]')
record_re=$(record_regex "$user" "$host" 41 '')

# The journal: one entry, its fields as named, no file written.
listen /run/systemd/journal/socket "$SCRATCH/journal"
quiet 3 41 journal:
quiet 3 40 journal:  # the share itself: no record
for _ in $(seq 1 100); do [ -e "$SCRATCH/journal/1" ] && break; sleep 0.05; done
[ -e "$SCRATCH/journal/1" ] && [ ! -e "$SCRATCH/journal/2" ] || fail "want one entry: $(ls "$SCRATCH/journal")"
python3 - "$SCRATCH/journal/1" "$record_re" "$user" "$host" <<'PY' || fail "the entry: $(cat -A "$SCRATCH/journal/1")"
import re, sys
data = open(sys.argv[1], "rb").read().decode()
assert data.endswith("\n"), "no LF after the last field"
fields = dict(line.split("=", 1) for line in data[:-1].split("\n"))
assert re.match(sys.argv[2], fields.pop("MESSAGE")), "MESSAGE"
want = {"PRIORITY": "4", "SYSLOG_FACILITY": "1", "SYSLOG_IDENTIFIER": "corvane",
        "MESSAGE_ID": "827ac9a3a05e4e7ba2a0a410e9b8ef48", "CORVANE_USER": sys.argv[3],
        "CORVANE_COMPUTER": sys.argv[4], "CORVANE_THRESHOLD": "41"}
assert fields == want, fields
PY
[ -z "$(find "$SCRATCH" -mindepth 1 -maxdepth 1 ! -name journal)" ] || fail "a file was written: $(ls -A "$SCRATCH")"
stop /run/systemd/journal/socket

# A journal whose socket is full: no record, and no wait for room.
listen /run/systemd/journal/socket "$SCRATCH/full" --full
quiet 3 41 journal:
stop /run/systemd/journal/socket

# No journal: syslog's form on /dev/log, facility user, severity warning.
listen /dev/log "$SCRATCH/syslog"
quiet 3 41 journal:
for _ in $(seq 1 100); do [ -e "$SCRATCH/syslog/1" ] && break; sleep 0.05; done
python3 - "$SCRATCH/syslog/1" "${record_re#^}" <<'PY' || fail "the syslog message: $(cat -A "$SCRATCH/syslog/1")"
import re, sys
data = open(sys.argv[1], "rb").read().decode()
assert re.match(r"<12>[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} corvane\[[0-9]+\]: " + sys.argv[2], data), data
PY
stop /dev/log

# Neither: nothing, at once.
quiet 3 41 journal:

# The report: the same records, in a log file and in the forms a system's
# log gives them, with another program's entries between them, read alike
# in every output.
python3 - "$SCRATCH" <<'PY'
import json, os, struct, sys
d = sys.argv[1]
def files(suffix, noise):
    records = [
        "12/18/2026,08:14:03,JSMITH,WS-07,The Windows drive free space is below 10 % !",
        "12/18/2026,09:00:00,ANNA,WS-08,The Windows drive free space is below 15 % !",
        "12/19/2026,07:30:00,J\xd6RG,WS-07,The Windows drive free space is below 10 % !",
        "12/19/2026,07:31:00,JSMITH,WS-09,The Windows drive free space is below 20 % !",
    ]
    ours = lambda r: {"__CURSOR": "s=1", "MESSAGE": r, "PRIORITY": "4", "SYSLOG_IDENTIFIER": "corvane",
                      "MESSAGE_ID": "827ac9a3a05e4e7ba2a0a410e9b8ef48"}
    other = {"__CURSOR": "s=2", "MESSAGE": "Accepted publickey", "SYSLOG_IDENTIFIER": "sshd"}
    with open(os.path.join(d, "plain.log" + suffix), "wb") as f:
        for r in records:
            f.write(r.encode() + b"\r\n")
    with open(os.path.join(d, "journal.json" + suffix), "w") as f:
        for i, r in enumerate(records):
            entry = ours(r)
            if i == 2:  # text that journalctl gives as bytes
                entry["MESSAGE"] = list(r.encode())
            f.write(json.dumps(entry) + "\n" + (json.dumps(other) + "\n" if noise else ""))
    with open(os.path.join(d, "journal.export" + suffix), "wb") as f:
        for i, r in enumerate(records):
            for k, v in ours(r).items():
                if k == "MESSAGE" and i == 1:  # the binary form
                    f.write(b"MESSAGE\n" + struct.pack("<Q", len(v.encode())) + v.encode() + b"\n")
                else:
                    f.write(k.encode() + b"=" + v.encode() + b"\n")
            f.write(b"\n")
            for k, v in other.items() if noise else []:
                f.write(k.encode() + b"=" + v.encode() + b"\n")
            f.write(b"\n" if noise else b"")
    with open(os.path.join(d, "syslog.log" + suffix), "wb") as f:
        for i, r in enumerate(records):
            host = r.split(",")[3].lower().encode()  # the computer that sent it
            if i % 2 == 0:
                f.write(b"Dec 19 07:30:00 " + host + b" corvane[12]: " + r.encode() + b"\n")
            else:
                f.write(b"<12>1 2026-12-19T07:30:00.1Z " + host + b" corvane 12 - - " + r.encode() + b"\n")
            if noise:
                f.write(b"Dec 19 07:30:01 ws sshd[9]: Accepted publickey\n")
files('', True)
files('.only', False)
PY
for args in "" "--format csv" "--format json" "--records" "--records --format csv" "--by user" \
    "--by user --format json" "--since 2026-12-19"; do
  # shellcheck disable=SC2086
  want=$("$report" $args "$SCRATCH/plain.log" 2>/dev/null) || fail "report $args: the log"
  [ -n "$want" ] || fail "report $args: nothing for the log"
  for form in journal.json journal.export syslog.log; do
    # shellcheck disable=SC2086
    got=$("$report" $args "$SCRATCH/$form" 2>"$SCRATCH/err") || fail "report $args $form: status $?"
    [ "$got" = "$want" ] || fail "report $args $form: $(diff <(echo "$want") <(echo "$got"))"
    # Other programs' entries are no damage: nothing is said of them.
    [ ! -s "$SCRATCH/err" ] || fail "report $args $form: $(cat "$SCRATCH/err")"
  done
done
# The page counts other programs' entries apart: the same page from entries
# that are all records, and from those among others' but for that count.
want=$("$report" --format html "$SCRATCH/plain.log.only") || fail "the page of the log"
for form in journal.json journal.export syslog.log; do
  [ "$("$report" --format html "$SCRATCH/$form.only")" = "$want" ] || fail "the page from $form"
  page=$("$report" --format html "$SCRATCH/$form")
  grep -q "4 entries of other programs in the system" <<<"$page" || fail "the page of $form and others"
  [ "$(grep -v "entries of other programs" <<<"$page")" = "$want" ] || fail "the page from $form and others"
done
# A large JSON file (read in stretches on several processors) after a blank
# line: the same as one pass over a pipe.
python3 - "$SCRATCH/large.json" <<'PY'
import json, sys
entry = json.dumps({"MESSAGE": "12/18/2026,08:14:03,JSMITH,WS-07,The Windows drive free space is below 10 % !",
                    "SYSLOG_IDENTIFIER": "corvane", "_PAD": "x" * 400}) + "\n"
with open(sys.argv[1], "w") as f:
    f.write("\n" + entry * ((70 << 20) // len(entry) + 1))
PY
[ "$("$report" "$SCRATCH/large.json" 2>&1)" = "$("$report" <"$SCRATCH/large.json" 2>&1 | sed "s|(standard input)|$SCRATCH/large.json|")" ] ||
  fail "a large JSON file read in stretches: $("$report" "$SCRATCH/large.json" 2>&1 | tail -2)"
"$report" "$SCRATCH/large.json" 2>/dev/null | tail -n1 | grep -q '^[0-9]\{6\} records from 1 computer' ||
  fail "a large JSON file: $("$report" "$SCRATCH/large.json" 2>&1 | tail -2)"
rm -f "$SCRATCH/large.json"
# From standard input too, the form told the same way.
[ "$("$report" - <"$SCRATCH/journal.export" 2>/dev/null)" = "$("$report" "$SCRATCH/plain.log")" ] ||
  fail "the export form from standard input"
echo ok
