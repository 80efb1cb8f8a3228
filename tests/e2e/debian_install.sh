#!/usr/bin/env bash
# The Debian packages as an administrator installs them: apt-get install in a
# throwaway root (debian_root.sh), first corvane alone, then corvane-gtk.
# Checks what each package brings, the check as installed, the launcher with
# its settings files (a strict reader whose errors go to the journal), the
# autostart entry, the site's settings kept over a reinstall, and a purge
# that leaves nothing of the packages behind.
source "$(dirname "$0")/lib.sh"
# shellcheck source=debian_root.sh
source "$(dirname "$0")/debian_root.sh"
here=$(realpath "$(dirname "$0")")
if [ "${1:-}" != --inside ]; then
  use_display
  need apt-get dpkg-query unshare mount chroot python3 fallocate
fi
debian_root "$@"

# --- corvane alone: a console host.
before=$(packages)
apt_install "$main_deb"
added=$(comm -13 <(echo "$before") <(packages) | xargs)
[ "$added" = corvane ] || fail "installing corvane brought: $added"

# The package's own test, as Debian runs it: autopkgtest's null runner in
# this root, against the installed package, from the source package; it
# needs no breaks-testbed (the site's settings as it found them).
cp "$DEBS"/corvane_*.dsc "$DEBS"/corvane_*.tar.xz "$root/tmp/pkg/"
dsc=/tmp/pkg/$(basename "$DEBS"/corvane_*.dsc)
timeout 600 chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  autopkgtest -B "$dsc" -- null </dev/null >"$SCRATCH/autopkgtest.log" 2>&1 ||
  fail "autopkgtest: status $?: $(tail -n 30 "$SCRATCH/autopkgtest.log")"
grep -Eq '^login-record +PASS' "$SCRATCH/autopkgtest.log" ||
  fail "autopkgtest did not pass login-record: $(tail -n 30 "$SCRATCH/autopkgtest.log")"
[ ! -e "$root/etc/corvane" ] || fail "autopkgtest left /etc/corvane: $(ls -la "$root/etc/corvane")"

record_re=$(record_regex '[^,]*' '[^,]*' "$short")

in_root corvane 3 "$short" /tmp/direct.log </dev/null
grep -Eq "$record_re" "$root/tmp/direct.log" || fail "mode 3 wrote: $(cat -A "$root/tmp/direct.log" 2>/dev/null)"
in_root corvane 3 "$enough" /tmp/enough.log </dev/null
[ ! -e "$root/tmp/enough.log" ] || fail "a record with enough space"

# Without corvane-gtk, the windows fall back as with no display: with no
# terminal, nothing is shown and mode 2 writes nothing; the about screen does
# not open; every run ends at once with status 0 and prints nothing.
for args in "1 $short" "2 $short /tmp/mode2.log" ""; do
  # shellcheck disable=SC2086
  out=$(timeout 10 chroot "$root" env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin corvane $args </dev/null 2>&1) ||
    fail "corvane $args without corvane-gtk: status $?"
  [ -z "$out" ] || fail "corvane $args without corvane-gtk printed: $out"
done
[ ! -e "$root/tmp/mode2.log" ] || fail "mode 2 wrote a record with no box shown"
no_window classname '^corvane$' || fail "a window opened without corvane-gtk"

# --- The launcher and its settings files.
launcher=/usr/libexec/corvane/corvane-login
[ ! -e "$root/etc/corvane/corvane.conf" ] || fail "the package made a site settings file"
check=$(in_root "$launcher" --check 2>&1) || fail "--check on the shipped defaults: $check"
[[ "$check" == *"MODE=off"*"/usr/share/corvane/corvane.conf:"*"A login runs no check"* ]] ||
  fail "--check on the shipped defaults said: $check"
in_root "$launcher" --help | grep -- '--check' >/dev/null || fail "--help does not name --check"

# Errors go to the journal, once each, and nowhere else: a journal socket
# where systemd-journald has it.
mkdir -p "$root/run/systemd/journal"
python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
out = open(sys.argv[2], "ab", buffering=0)
while True:
    out.write(s.recv(65536).replace(b"\n", b"|") + b"\n")
' "$root/run/systemd/journal/socket" "$SCRATCH/journal" &
journal_pid=$!
# Ended however the test ends: it holds the test's output open.
trap 'kill "$journal_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do [ -S "$root/run/systemd/journal/socket" ] && break; sleep 0.1; done
journal() { sleep 0.2; cat "$SCRATCH/journal" 2>/dev/null; : >"$SCRATCH/journal"; }

# Good settings, as an administrator writes them: spaces around "=", CR LF,
# quotes, a comment, a later file overriding an earlier one.
mkdir -p "$root/etc/corvane/corvane.conf.d"
printf '# the site\r\nMODE = 3\r\nTHRESHOLD=%s\r\nLOGPATH="/tmp/launcher.log"\r\n' "$short" \
  >"$root/etc/corvane/corvane.conf"
check=$(in_root "$launcher" --check 2>&1) || fail "--check on good settings: $check"
[[ "$check" == *"MODE=3"*"(/etc/corvane/corvane.conf:2)"*"A login runs: /usr/bin/corvane 3 $short /tmp/launcher.log"* ]] ||
  fail "--check said: $check"
in_root "$launcher" </dev/null
expect_lines /tmp/launcher.log 1 "the launcher with MODE=3"
printf 'THRESHOLD=%s\n' "$enough" >"$root/etc/corvane/corvane.conf.d/50-enough.conf"
in_root "$launcher" </dev/null
expect_lines /tmp/launcher.log 1 "the launcher with a conf.d file's threshold"
rm "$root/etc/corvane/corvane.conf.d/50-enough.conf"
[ -z "$(journal)" ] || fail "good settings went to the journal"
# A Windows-style path, unquoted, keeps its backslashes.
printf 'MODE=3\nTHRESHOLD=%s\nLOGPATH=/tmp/C:\\srv\\corvane.log\n' "$short" >"$root/etc/corvane/corvane.conf"
in_root "$launcher" </dev/null
expect_lines '/tmp/C:\srv\corvane.log' 1 "a path with backslashes"
# LOGPATH=journal:: --check says so, and a login's record is one journal
# entry, the launcher's own journal messages none.
printf 'MODE=3\nTHRESHOLD=%s\nLOGPATH=journal:\n' "$short" >"$root/etc/corvane/corvane.conf"
check=$(in_root "$launcher" --check 2>&1) || fail "--check with journal:: $check"
[[ "$check" == *"A login runs: /usr/bin/corvane 3 $short journal:"*"Records go to the system's journal"*"MESSAGE_ID=827ac9a3a05e4e7ba2a0a410e9b8ef48"* ]] ||
  fail "--check with journal: said: $check"
[[ "$check" != *Warning* ]] || fail "--check warned about journal:: $check"
journal >/dev/null
in_root "$launcher" </dev/null
for _ in $(seq 1 50); do grep -q 'SYSLOG_IDENTIFIER=corvane|' "$SCRATCH/journal" 2>/dev/null && break; sleep 0.1; done
entries=$(journal)
[ "$(grep -c 'SYSLOG_IDENTIFIER=corvane|' <<<"$entries")" = 1 ] || fail "want one record in the journal: $entries"
grep -q "MESSAGE=[0-9/]*,[0-9:]*,.*below $short % !|" <<<"$entries" || fail "the journal entry: $entries"

# Bad settings: no check, nothing printed (with a terminal or without), one
# journal entry naming the file and the line; --check prints each, status 1.
while IFS='|' read -r what text line; do
  # shellcheck disable=SC2059
  printf "$text" "$short" >"$root/etc/corvane/corvane.conf"
  rm -f "$root/tmp/bad.log"
  out=$(in_root "$launcher" --shell 2>&1 </dev/null) || fail "$what: --shell failed the shell: status $?"
  [ -z "$out" ] || fail "$what: the launcher printed: $out"
  out=$(python3 "$here/tty_notice.py" enter /usr/sbin/chroot "$root" env -i PATH=/usr/bin:/bin \
    HOME=/root TERM=dumb bash -l -i -c 'echo login-goes-on' 2>&1)
  [[ "$out" == *login-goes-on* && "$out" != *corvane* && "$out" != *MODE* && "$out" != *"not found"* ]] ||
    fail "$what: a terminal login showed: $out"
  entries=$(journal)
  [ "$(grep -c . <<<"$entries")" = 2 ] || fail "$what: journal entries: $entries (the terminal showed: $out)"
  grep -q "PRIORITY=4|.*SYSLOG_IDENTIFIER=corvane-login|.*MESSAGE=no check: /etc/corvane/corvane.conf:$line: " <<<"$entries" ||
    fail "$what: the journal got: $entries"
  out=$(in_root "$launcher" --check 2>&1) && fail "$what: --check passed: $out"
  [[ "$out" == *"/etc/corvane/corvane.conf:$line: "* ]] || fail "$what: --check said: $out"
  [ ! -e "$root/tmp/bad.log" ] || fail "$what: a check ran"
done <<'TABLE'
MODE=ON|MODE=ON\nTHRESHOLD=%s\nLOGPATH=/tmp/bad.log\n|1
MODE=3.0|MODE=3.0\nTHRESHOLD=%s\nLOGPATH=/tmp/bad.log\n|1
a threshold of abc|MODE=3\nTHRESHOLD=abc\nLOGPATH=/tmp/bad.log\n#%s\n|2
an unknown key|MODE=3\nTHRESHOLD=%s\nLOGPATH=/tmp/bad.log\nMOD=1\n|4
a shell line|MODE=3\nTHRESHOLD=%s\nLOGPATH=/tmp/bad.log\nif true; then\n|4
a path with a space|MODE=3\nTHRESHOLD=%s\nLOGPATH="/tmp/bad log"\n|3
a per-host path the shell made|MODE=3\nTHRESHOLD=%s\nLOGPATH=/tmp/$(hostname).log\n|3
a variable|MODE=3\nTHRESHOLD=%s\nLOGPATH=$HOME/bad.log\n|3
TABLE

# No settings file can hold up or flood a login: a FIFO as the site file, a
# conf.d entry that links to /dev/zero, a megabyte of junk; each an error
# named at once, with at most five journal entries a file and a count.
settings 3 "$short" /tmp/launcher.log
bounded() {  # bounded WHAT EXPECTED: the launcher ends at once, its journal says EXPECTED
  local start elapsed entries
  start=$(date +%s%N)
  timeout 20 chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root "$launcher" --shell </dev/null ||
    fail "$1: status $?"
  elapsed=$((($(date +%s%N) - start) / 1000000))
  [ "$elapsed" -lt 2000 ] || fail "$1: the launcher took $elapsed ms"
  entries=$(journal)
  grep -q "$2" <<<"$entries" || fail "$1: the journal got: $entries"
  [ "$(grep -c . <<<"$entries")" -le 6 ] || fail "$1: $(grep -c . <<<"$entries") journal entries"
}
mv "$root/etc/corvane/corvane.conf" "$SCRATCH/site"
mkfifo "$root/etc/corvane/corvane.conf"
bounded "a FIFO as the site file" "corvane.conf: is no regular file"
rm "$root/etc/corvane/corvane.conf"
mv "$SCRATCH/site" "$root/etc/corvane/corvane.conf"
ln -s /dev/zero "$root/etc/corvane/corvane.conf.d/10-zero.conf"
bounded "a conf.d link to /dev/zero" "10-zero.conf: is no regular file"
rm "$root/etc/corvane/corvane.conf.d/10-zero.conf"
head -c 1000000 /dev/urandom | base64 >"$root/etc/corvane/corvane.conf.d/20-junk.conf"
bounded "a megabyte of junk" "20-junk.conf: is larger than 64 KiB"
for _ in $(seq 3000); do echo 'not a setting'; done >"$root/etc/corvane/corvane.conf.d/20-junk.conf"
bounded "3000 bad lines" "20-junk.conf: and 2995 more errors"
rm "$root/etc/corvane/corvane.conf.d/20-junk.conf"
# A settings path that is a link the login cannot follow (a dangling one,
# to a share not mounted; one that loops) still runs the launcher from the
# profile, which tells the journal once; nothing on the terminal.
mv "$root/etc/corvane/corvane.conf" "$SCRATCH/site"
mv "$root/etc/corvane/corvane.conf.d" "$SCRATCH/site.d"
for link in /mnt/share/corvane.conf /etc/corvane/corvane.conf; do
  ln -s "$link" "$root/etc/corvane/corvane.conf"
  out=$(python3 "$here/tty_notice.py" enter /usr/sbin/chroot "$root" env -i PATH=/usr/bin:/bin \
    HOME=/root TERM=dumb bash -l -i -c 'echo login-goes-on' 2>&1)
  [[ "$out" == *login-goes-on* && "$out" != *corvane* ]] || fail "a link to $link: the login showed: $out"
  entries=$(journal)
  [ "$(grep -c 'SYSLOG_IDENTIFIER=corvane-login|' <<<"$entries")" = 1 ] &&
    grep -q "MESSAGE=no check: /etc/corvane/corvane.conf: " <<<"$entries" ||
    fail "a link to $link: the journal got: $entries"
  rm "$root/etc/corvane/corvane.conf"
done
mv "$SCRATCH/site" "$root/etc/corvane/corvane.conf"
mv "$SCRATCH/site.d" "$root/etc/corvane/corvane.conf.d"
# The autostart exits 0 when it has nothing to run, so that no user unit
# fails at a graphical login: MODE=off, or a settings error.
settings off "$short" /tmp/launcher.log
in_root "$launcher" </dev/null || fail "the autostart with MODE=off: status $?"
printf 'MODE=ON\n' >"$root/etc/corvane/corvane.conf"
in_root "$launcher" </dev/null || fail "the autostart with a settings error: status $?"
journal >/dev/null
# --check, run by root, tells what an ordinary user cannot read.
settings 3 "$short" /tmp/launcher.log
chmod 600 "$root/etc/corvane/corvane.conf"
out=$(in_root "$launcher" --check 2>&1) || fail "--check with a private site file: $out"
[[ "$out" == *"an ordinary user cannot read /etc/corvane/corvane.conf (mode 0600)"* ]] ||
  fail "--check did not warn of a file users cannot read: $out"
chmod 644 "$root/etc/corvane/corvane.conf"
# and of a LOGPATH no Linux login can write to.
for path in 'x:\usrlogs\corvane.log' '\\srv\logs\c.log' 'logs/x.log'; do
  printf 'MODE=3\nTHRESHOLD=%s\nLOGPATH=%s\n' "$short" "$path" >"$root/etc/corvane/corvane.conf"
  out=$(in_root "$launcher" --check 2>&1) || fail "--check with LOGPATH=$path: $out"
  [[ "$out" == *"Warning: LOGPATH="*"can never log here"* ]] || fail "--check with LOGPATH=$path: $out"
done
# and of a log no login can write: its folder missing, or only root's; a
# $HOME kept as written in single quotes.
mkdir -p "$root/srv/root-only"
chmod 755 "$root/srv/root-only"
while IFS='|' read -r path says; do
  printf 'MODE=3\nTHRESHOLD=%s\nLOGPATH=%s\n' "$short" "$path" >"$root/etc/corvane/corvane.conf"
  out=$(in_root "$launcher" --check 2>&1) || fail "--check with LOGPATH=$path: $out"
  [[ "$out" == *"$says"* ]] || fail "--check with LOGPATH=$path: $out"
done <<'TABLE'
/srv/missing/c.log|Warning: the folder /srv/missing/ does not exist here
/srv/missing/|Warning: the folder /srv/missing/ does not exist here
/srv/root-only/c.log|Warning: an ordinary user cannot write in /srv/root-only/ (mode 0755): only root's logins write the log.
/srv/root-only/|only root's logins write a computer's log there
'$HOME/corvane.log'|a $HOME in single quotes is kept as written
TABLE
printf 'x\n' >"$root/srv/root-only/c.log"
chmod 666 "$root/srv/root-only/c.log"
printf 'MODE=3\nTHRESHOLD=%s\nLOGPATH=/srv/root-only/c.log\n' "$short" >"$root/etc/corvane/corvane.conf"
out=$(in_root "$launcher" --check 2>&1) || fail "--check with a shared file users may write: $out"
[[ "$out" != *Warning* ]] || fail "--check warned of a file users may write: $out"
settings 3 "$short" /tmp/launcher.log
mv "$root/usr/share/corvane/corvane.conf" "$SCRATCH/defaults"
out=$(in_root "$launcher" --check 2>&1) && fail "--check without the package's defaults passed"
[[ "$out" == *"/usr/share/corvane/corvane.conf: cannot read"* ]] || fail "--check without the defaults: $out"
mv "$SCRATCH/defaults" "$root/usr/share/corvane/corvane.conf"
journal >/dev/null
kill "$journal_pid"

# The autostart entry, run as a desktop runs it (its Exec line split into words).
exec_line=$(sed -n 's/^Exec=//p' "$root/etc/xdg/autostart/corvane.desktop")
settings 3 "$short" /tmp/autostart.log
# shellcheck disable=SC2086
in_root $exec_line </dev/null
expect_lines /tmp/autostart.log 1 "the autostart entry"

# systemd's generator makes a unit of the autostart entry, which runs the launcher.
generator=/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator
[ -x "$root$generator" ] || fail "no $generator (systemd)"
mkdir -p "$root/tmp/gen/normal" "$root/tmp/gen/early" "$root/tmp/gen/late"
in_root env XDG_CONFIG_DIRS=/etc/xdg XDG_CONFIG_HOME=/tmp/gen/home SYSTEMD_LOG_LEVEL=debug \
  "$generator" /tmp/gen/normal /tmp/gen/early /tmp/gen/late >"$SCRATCH/gen.log" 2>&1 ||
  fail "the generator: $(cat "$SCRATCH/gen.log")"
unit=$root/tmp/gen/late/app-corvane@autostart.service
[ -f "$unit" ] || fail "the generator made no unit: $(grep corvane "$SCRATCH/gen.log")"
grep -q '^ExecStart=:/usr/libexec/corvane/corvane-login$' "$unit" || fail "the unit runs: $(grep Exec "$unit")"

# The source package's autopkgtest (debian/tests), run here as its runner
# would run it on a testbed: inside the throwaway root, as root. (No
# autopkgtest runner fits this machine: the null runner would change it, and
# no virtual machine image is at hand.)
tar -xJf "$(ls "$DEBS"/corvane_*.debian.tar.xz)" -C "$root/tmp" debian/tests ||
  fail "no debian/tests in the source package"
settings 3 "$short" /tmp/launcher.log
mv "$root/etc/corvane/corvane.conf" "$SCRATCH/site.before"
mkdir -p "$root/tmp/autopkgtest"
out=$(in_root env AUTOPKGTEST_TMP=/tmp/autopkgtest /tmp/debian/tests/login-record 2>&1) ||
  fail "debian/tests/login-record: $out"
[[ "$out" == *"one record:"* ]] || fail "debian/tests/login-record said: $out"
[ ! -e "$root/etc/corvane/corvane.conf" ] || fail "the autopkgtest left a site file"
mv "$SCRATCH/site.before" "$root/etc/corvane/corvane.conf"

# --- corvane-gtk: the windows, from the installed module.
before=$(packages)
apt_install "$gtk_deb"
added=$(comm -13 <(echo "$before") <(packages) | xargs)
[ "$added" = corvane-gtk ] || fail "installing corvane-gtk here brought: $added"
chroot "$root" env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME=/root corvane </dev/null >/dev/null 2>&1 &
pid=$!
win=$(wait_window classname '^corvane$') || fail "the about screen did not open from corvane-gtk"
grep -q "/usr/lib/.*/corvane/corvane-gtk.so" "/proc/$pid/maps" || fail "the installed module was not loaded"
press "$win" Escape
wait_exit "$pid" 10
# The autostart entry in mode 2: the box, then the record once it is closed.
settings 2 "$short" /tmp/box.log
chroot "$root" env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME=/root $exec_line </dev/null >/dev/null 2>&1 &
pid=$!
win=$(wait_window name '^Corvane$') || fail "the autostart entry showed no box"
[ ! -e "$root/tmp/box.log" ] || fail "the record came before the box was closed"
press "$win" Return
wait_exit "$pid" 10
expect_lines /tmp/box.log 1 "mode 2 after the box"

# --- An edited settings file survives a reinstall; a purge leaves nothing.
settings 3 42 /srv/share/usrlogs/corvane.log
edited=$(cat "$root/etc/corvane/corvane.conf")
apt_install --reinstall "$main_deb" "$gtk_deb"
[ "$(cat "$root/etc/corvane/corvane.conf")" = "$edited" ] || fail "a reinstall changed the site's settings"
mapfile -t owned < <(in_root dpkg-query -L corvane corvane-gtk | grep -v '^$' | sort -u)
in_root env DEBIAN_FRONTEND=noninteractive dpkg --purge corvane-gtk corvane >"$SCRATCH/purge.log" 2>&1 ||
  fail "dpkg --purge: $(tail "$SCRATCH/purge.log")"
left=()
for f in "${owned[@]}"; do
  if [ -f "$root$f" ] || [ -L "$root$f" ]; then left+=("$f"); fi
  if [ -d "$root$f" ] && [[ "$f" == */corvane* ]]; then left+=("$f/"); fi
done
[ "${#left[@]}" = 0 ] || fail "the purge left: ${left[*]}"
