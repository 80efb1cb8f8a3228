#!/usr/bin/env bash
# The shared log as it is deployed: paths that are no regular file, writes
# cut short, host names of every length, bytes the locale cannot decode, the
# terminal notice and its signals, every locale's separators. Each case ends
# with status 0 and nothing printed, and leaves other writers' bytes whole.
source "$(dirname "$0")/lib.sh"
on_share 50 "$@"  # the whole test on a root file system 50 % free
corvane=$(realpath "$1") shim=$(realpath "$2") here=$(cd "$(dirname "$0")" && pwd)
need python3 timeout unshare hostname setpriv cmp mkfifo locale
scratch
cd "$SCRATCH" || exit 1
share=$(free_share)
[ "$share" = 50 ] || fail "the root file system is $share % free, not 50 %"
[ "$(id -u)" = 0 ] || [ "${CI:-}" != true ] || fail "CI runs these as root"
fields_re='^[^,]*,[^,]*,[^,]*,[^,]*,The Windows drive free space is below 99 % !'$'\r$'
as_root() { [ "$(id -u)" = 0 ]; }

# 1. A log path that is no regular file gets nothing and holds nothing up.
mkfifo -m 666 fifo.log
run_quiet "$corvane" 3 99 "$SCRATCH/fifo.log"        # no reader: open would block
exec 7<>fifo.log                                      # a reader (and writer) waiting
run_quiet "$corvane" 3 99 "$SCRATCH/fifo.log"
timeout 1 dd if=fifo.log of=fifo.got bs=1 count=1 iflag=nonblock 2>/dev/null || true
exec 7>&-
[ ! -s fifo.got ] || fail "the FIFO was written to"
ln -s fifo.log fifo-link.log
run_quiet "$corvane" 3 99 "$SCRATCH/fifo-link.log"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$SCRATCH/sock.log"
run_quiet "$corvane" 3 99 "$SCRATCH/sock.log"
run_quiet "$corvane" 3 99 /dev/null
[ -p fifo.log ] && [ -S sock.log ] || fail "a special file was replaced"

# 2. One record, one write: a write cut short is neither resumed nor taken
# back, so the record another workstation appended right after the part
# that went down stays whole, byte for byte, and nothing of ours follows it.
other='12/18/2026,07:59:59,OTHER,WS-OTHER,The Windows drive free space is below 5 % !'$'\r\n'
printf 'earlier\r\n' >short.log
ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$shim CORVANE_SHIM_LOG=$SCRATCH/short.log \
  CORVANE_SHIM_OTHER=$other run_quiet "$corvane" 3 99 "$SCRATCH/short.log"
python3 - "$SCRATCH/short.log" "$other" <<'PY' || fail "short write: $(cat -A short.log)"
import sys
data = open(sys.argv[1], "rb").read()
other = sys.argv[2].encode()
assert data.startswith(b"earlier\r\n"), data
assert data.endswith(other), data                # the other record, whole and last
ours = data[len(b"earlier\r\n"):-len(other)]
assert 0 < len(ours) < 60 and b"\n" not in ours, ours   # the part that went down, and no more
PY

# 3. Host names of every legal length, with and without a domain; a byte the
# locale cannot decode is written as "?".
uts() {  # runs a command in a private UTS namespace with the given host name
  local host_name=$1 ns_flags=-u
  shift
  as_root || ns_flags=-ru
  unshare "$ns_flags" python3 -c '
import os, socket, sys
socket.sethostname(os.fsencode(sys.argv[1]))
os.execvp(sys.argv[2], sys.argv[2:])' "$host_name" "$@"
}
for n in 1 15 63 64; do
  name=$(head -c "$n" /dev/zero | tr '\0' h)
  for host in "$name" "${name:0:$((n > 8 ? n - 8 : n))}.example" ; do
    [ "${#host}" -le 64 ] || continue
    rm -f host.log
    uts "$host" env -u DISPLAY -u WAYLAND_DISPLAY "$corvane" 3 99 "$SCRATCH/host.log" </dev/null
    want=$(echo "${host%%.*}" | tr a-z A-Z)
    field=$(cut -d, -f4 host.log)
    [ "$field" = "$want" ] || fail "host name $host: computer field '$field', want '$want'"
  done
done
uts "$(printf 'ws\xff-07')" env -u DISPLAY LC_ALL=C.UTF-8 "$corvane" 3 99 "$SCRATCH/hostbyte.log" </dev/null
[ "$(cut -d, -f4 hostbyte.log)" = "WS?-07" ] || fail "undecodable host name: $(cat -A hostbyte.log)"

# 4. Argument bytes the locale cannot decode: the path keeps them byte for
# byte, an ignored fourth argument stops nothing, a user name shows "?".
bad=$(printf 'x\xffy')
for loc in C C.UTF-8 de_DE.UTF-8; do
  rm -f "$SCRATCH/$bad.log" plain.log
  LC_ALL=$loc run_quiet "$corvane" 3 99 "$SCRATCH/$bad.log"
  [ -f "$SCRATCH/$bad.log" ] || fail "$loc: no log at the path with the byte \\xff: $(ls)"
  LC_ALL=$loc run_quiet "$corvane" 3 99 "$SCRATCH/plain.log" "$bad" "$(printf '\xc3')"
  [ -s plain.log ] || fail "$loc: an undecodable fourth argument stopped the run"
done
if as_root; then
  # A uid with no account: the name comes from USER.
  chmod 777 "$SCRATCH"
  LC_ALL=C.UTF-8 USER=$(printf 'j\xffdoe') run_quiet setpriv --reuid=54321 --regid=54321 --clear-groups \
    "$corvane" 3 99 "$SCRATCH/user.log"
  [ "$(cut -d, -f3 user.log)" = "J?DOE" ] || fail "undecodable user name: $(cat -A user.log)"
fi

if as_root; then
  # A per-workstation folder on a workstation that several users share:
  # the first user's umask does not lock the later ones out of the
  # computer's log; a link another user planted in the folder is not
  # followed into the victim's own file.
  mkdir -m 1777 folder
  as_user() { local id=$1; echo setpriv "--reuid=$id" "--regid=$id" --clear-groups; }
  # shellcheck disable=SC2046 # as_user's words are the command's
  for id in 54321 54322 54323; do
    (umask 022; uts WS7 $(as_user "$id") env -u DISPLAY -u WAYLAND_DISPLAY "$corvane" 3 99 "$SCRATCH/folder/" </dev/null)
  done
  [ "$(grep -Ec "$fields_re" folder/WS7.log)" = 3 ] || fail "three users of one workstation: $(cat -A folder/WS7.log)"
  printf 'private\n' >victim && chown 54321 victim && chmod 600 victim
  # shellcheck disable=SC2046
  $(as_user 54322) ln -s "$SCRATCH/victim" folder/WS8.log
  # shellcheck disable=SC2046
  uts WS8 $(as_user 54321) env -u DISPLAY -u WAYLAND_DISPLAY "$corvane" 3 99 "$SCRATCH/folder/" </dev/null
  [ "$(cat victim)" = private ] || fail "a planted link was followed: $(cat -A victim)"
  # Names that mapped to one file before each have their own.
  uts 'a,b' env -u DISPLAY "$corvane" 3 99 "$SCRATCH/folder/" </dev/null
  uts 'a_b' env -u DISPLAY "$corvane" 3 99 "$SCRATCH/folder/" </dev/null
  [ "$(cat folder/*A*B*.log | wc -l)" = 2 ] && [ "$(find folder -name '*A*B*' | wc -l)" = 2 ] ||
    fail "two computers share a file: $(ls folder)"
fi

# 5. The terminal notice: Enter, the end of input, Ctrl+C, Ctrl+\ and the
# terminal hanging up close it; mode 2 then writes its record; status 0. A
# job that is not in the terminal's foreground does not use the terminal.
for answer in enter eof intr quit hangup; do
  rm -f tty.log
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY python3 "$here/tty_notice.py" "$answer" \
    "$corvane" 2 99 "$SCRATCH/tty.log" 2>tty.screen)
  [ "$got" = "status 0" ] || fail "$answer at the notice: $got"
  grep -q "press Enter" tty.screen || fail "$answer: no notice: $(cat -A tty.screen)"
  [ "$(grep -Ec "$fields_re" tty.log 2>/dev/null)" = 1 ] || fail "$answer: no record after closing"
done
# The hang-up as a login shell passes it on: bash takes the terminal's
# SIGHUP and sends its jobs another; the second must not cost the record.
for _ in 1 2 3; do
  rm -f tty.log
  env -u DISPLAY -u WAYLAND_DISPLAY python3 "$here/tty_notice.py" hangup /bin/bash --norc --noprofile -i \
    -c '"$0" 2 99 "$1"; true' "$corvane" "$SCRATCH/tty.log" >/dev/null 2>tty.screen || true
  grep -q "press Enter" tty.screen || fail "hang-up through bash: no notice: $(cat -A tty.screen)"
  [ "$(grep -Ec "$fields_re" tty.log 2>/dev/null)" = 1 ] || fail "hang-up through bash: no record after closing"
done
rm -f tty.log
start=$(date +%s%N)
got=$(env -u DISPLAY -u WAYLAND_DISPLAY python3 "$here/tty_notice.py" background \
  "$corvane" 2 99 "$SCRATCH/tty.log" 2>tty.screen)
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$got" = "status 0" ] && [ "$elapsed" -lt 5000 ] || fail "a background job: $got after ${elapsed} ms"
[ ! -s tty.screen ] && [ ! -e tty.log ] || fail "a background job used the terminal: $(cat -A tty.screen)"

# The about screen on a console (no display, a terminal): its text in
# reading order, the version first, closed by Enter like the notice; status 0.
for args in "" "/?"; do
  # shellcheck disable=SC2086
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY python3 "$here/tty_notice.py" enter "$corvane" $args 2>tty.screen)
  [ "$got" = "status 0" ] || fail "the about screen on a terminal ($args): $got"
  python3 - tty.screen <<'PY' || fail "the about screen on a terminal ($args): $(cat -A tty.screen)"
import sys
screen = open(sys.argv[1], encoding="utf-8", errors="replace").read().replace("\r", "")
order = ["Corvane  1.1", "Corvane is a Windows 95/98/NT 4 remote support utility",
         "For details on all of our utilities, visit us at :", "Warning : Doing everything right",
         "[ Close ] (press Enter)"]
at = [screen.find(t) for t in order]
assert all(a >= 0 for a in at) and at == sorted(at), (at, screen)
PY
done

# 6. In every locale the record has five fields: a date or time separator
# that is a comma, a control character or nothing is replaced.
count=0
while read -r loc; do
  rm -f loc.log
  LC_ALL=$loc run_quiet "$corvane" 3 99 "$SCRATCH/loc.log"
  grep -Eq "$fields_re" loc.log || fail "$loc: $(cat -A loc.log)"
  [ "$(wc -l <loc.log)" = 1 ] || fail "$loc: $(cat -A loc.log)"
  count=$((count + 1))
done < <(locale -a)
for loc in ar_AE bo_CN fi_FI de_DE ja_JP; do
  grep -Eqx "$loc(\.utf8)?" < <(locale -a) || fail "locale $loc is missing (run scripts/install-test-deps)"
done
echo "five fields in each of $count locales"
echo ok
