#!/usr/bin/env bash
# The Debian packages as an administrator installs them: apt-get install in a
# throwaway root (an overlay of / with a tmpfs upper layer, in a private mount
# namespace, so that this machine is not changed), first corvane alone, then
# corvane-gtk. The root file system's free share there is the tmpfs's, which
# the test sets. Checks what each package brings, the check as installed,
# the launcher and its settings file, one check per login session, the
# autostart entry, a settings edit kept over a reinstall, and a purge that
# leaves nothing behind.
source "$(dirname "$0")/lib.sh"
here=$(realpath "$(dirname "$0")")

if [ "${1:-}" != --inside ]; then
  cpack_config=$(realpath "$1")
  use_display
  need cpack apt-get dpkg-query unshare mount chroot su tmux useradd python3 fallocate
  if [ "$(id -u)" != 0 ]; then
    skip "installing needs root (a mount namespace, chroot, apt-get)"
  fi
  scratch
  cpack --config "$cpack_config" -G DEB -B "$SCRATCH/pkg" >"$SCRATCH/cpack.log" 2>&1 ||
    fail "cpack: $(tail "$SCRATCH/cpack.log")"
  SCRATCH=$SCRATCH unshare -m --propagation private "$0" --inside
  echo ok
  exit 0
fi

# In the private mount namespace from here on.
root=$SCRATCH/root
mkdir "$SCRATCH/t" "$root"
mount -t tmpfs -o size=256M,mode=0755 tmpfs "$SCRATCH/t"
mkdir "$SCRATCH/t/upper" "$SCRATCH/t/work"
mount -t overlay overlay -o "lowerdir=/,upperdir=$SCRATCH/t/upper,workdir=$SCRATCH/t/work" "$root"
mount --bind /proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/run"
mount -t tmpfs tmpfs "$root/tmp"
mkdir -p "$root/tmp/.X11-unix" "$root/tmp/pkg" "$root/run/user/0"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp "$SCRATCH"/pkg/*.deb "$root/tmp/pkg/"
chmod 700 "$root/run/user/0"
main_deb=/tmp/pkg/$(basename "$SCRATCH"/pkg/corvane_*.deb)
gtk_deb=/tmp/pkg/$(basename "$SCRATCH"/pkg/corvane-gtk_*.deb)

# A command in the installed system, with a login's bare environment.
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 USER=root \
    LOGNAME=root SHELL=/bin/bash "$@"
}
packages() { in_root dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
apt_install() {
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@" >"$SCRATCH/apt.log" 2>&1 ||
    fail "apt-get install $*: $(tail "$SCRATCH/apt.log")"
}
lines() { if [ -e "$root$1" ]; then wc -l <"$root$1"; else echo 0; fi; }
# Waits for a log to hold the given number of records, then for it to stay so.
expect_lines() {
  local log=$1 want=$2 what=$3
  for _ in $(seq 1 50); do
    [ "$(lines "$log")" -lt "$want" ] || break
    sleep 0.1
  done
  sleep 0.3
  [ "$(lines "$log")" = "$want" ] || fail "$what: $(lines "$log") records in $log, not $want"
}
settings() { printf 'MODE=%s\nTHRESHOLD=%s\nLOGPATH=%s\n' "$1" "$2" "$3" >"$root/etc/default/corvane"; }

# --- corvane alone: a console host.
before=$(packages)
apt_install "$main_deb"
added=$(comm -13 <(echo "$before") <(packages) | xargs)
[ "$added" = corvane ] || fail "installing corvane brought: $added"

# The free share of the installed root, set by filling its tmpfs to about 40 %.
avail=$(df -k --output=avail "$root" | tail -n1)
fallocate -l "$(((avail - 256 * 1024 * 40 / 100) * 1024))" "$root/var/tmp/fill"
share=$(free_share "$root")
[ "$share" -ge 30 ] && [ "$share" -le 50 ] || fail "the installed root is $share % free, not about 40 %"
short=$((share + 10)) enough=$((share - 10))
record_re="^[0-9]{2}/[0-9]{2}/[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},[^,]*,[^,]*,The Windows drive free space is below $short % !"$'\r$'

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

# --- The launcher and its settings file.
launcher=/usr/libexec/corvane/corvane-login
grep -qx 'MODE=off' "$root/etc/default/corvane" || fail "the shipped settings do not start off"
sed -i "s|^THRESHOLD=.*|THRESHOLD=$short|; s|^LOGPATH=.*|LOGPATH=/tmp/shipped.log|" "$root/etc/default/corvane"
in_root "$launcher" </dev/null
sleep 0.3
[ ! -e "$root/tmp/shipped.log" ] || fail "the shipped MODE=off ran a check"
settings 3 "$short" /tmp/launcher.log
in_root "$launcher" </dev/null
expect_lines /tmp/launcher.log 1 "the launcher with MODE=3"
settings 3 "$enough" /tmp/launcher.log
in_root "$launcher" </dev/null
settings off "$short" /tmp/launcher.log
in_root "$launcher" </dev/null
expect_lines /tmp/launcher.log 1 "the launcher with enough space, then MODE=off"
mv "$root/etc/default/corvane" "$root/etc/default/corvane.away"
in_root "$launcher" </dev/null || fail "the launcher with no settings file: status $?"
mv "$root/etc/default/corvane.away" "$root/etc/default/corvane"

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

# --- Once per login session: login shells as login, sshd, su - and tmux start them.
settings 3 "$short" /tmp/session.log
in_root useradd -m -s /bin/bash tester
count=0
login() {  # login(expected new records, what, environment and command...)
  local new=$1 what=$2
  shift 2
  in_root "$@" </dev/null >"$SCRATCH/login.out" 2>&1 || fail "$what: status $?: $(cat "$SCRATCH/login.out")"
  [ ! -s "$SCRATCH/login.out" ] || fail "$what printed: $(cat "$SCRATCH/login.out")"
  count=$((count + new))
  expect_lines /tmp/session.log "$count" "$what"
}
session() { echo "XDG_SESSION_ID=$1 XDG_RUNTIME_DIR=/run/user/0"; }
# shellcheck disable=SC2046
{
  login 1 "a bash login shell" env $(session 1) bash -l -c true
  login 0 "the same session again" env $(session 1) bash -l -c true
  login 1 "a second session, sh" env $(session 2) sh -l -c true
  login 1 "nested login shells" bash -l -c 'bash -l -c true; sh -l -c true'
  login 1 "su - from a login" bash -l -c 'su - tester -c true; su - -c true'
  login 1 "tmux panes" bash -l -c '
    tmux -S /tmp/tmux.sock -f /dev/null new-session -d "bash -l -c \"touch /tmp/pane1\"" &&
      tmux -S /tmp/tmux.sock new-window "bash -l -c \"touch /tmp/pane2\""
    for _ in $(seq 1 50); do [ -e /tmp/pane1 ] && [ -e /tmp/pane2 ] && break; sleep 0.1; done
    tmux -S /tmp/tmux.sock kill-server 2>/dev/null || true
    [ -e /tmp/pane1 ] && [ -e /tmp/pane2 ]'
  login 0 "a graphical session" env $(session 3) XDG_SESSION_TYPE=x11 DISPLAY=:9 bash -l -c true
  login 0 "a display manager sourcing /etc/profile" env DISPLAY=:9 sh -l -c true
  login 0 "a Wayland session" env WAYLAND_DISPLAY=wayland-0 bash -l -c true
  login 1 "SSH with X forwarding" env $(session 4) XDG_SESSION_TYPE=tty DISPLAY=localhost:10.0 \
    SSH_CONNECTION="10.0.0.1 1 10.0.0.2 22" bash -l -c true
}
settings off "$short" /tmp/session.log
login 0 "a login with MODE=off" env $(session 5) bash -l -c true

# Mode 1 at a login with a terminal: the notice is answered there, then the
# login goes on. Without one it runs beside the login, which goes on at once.
settings 1 "$short" ""
screen=$(python3 "$here/tty_notice.py" enter /usr/sbin/chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root \
  TERM=dumb XDG_SESSION_ID=6 XDG_RUNTIME_DIR=/run/user/0 bash -l -c 'echo login-goes-on' 2>&1) ||
  fail "the terminal login: $screen"
[[ "$screen" == *"below $short % !"*"press Enter"*"login-goes-on"* ]] || fail "the terminal login showed: $screen"
[[ "$screen" == *"status 0" ]] || fail "the terminal login ended: $screen"
start=$(date +%s%N)
login 0 "mode 1 at a login without a terminal" env $(session 7) bash -l -c true
[ $(($(date +%s%N) - start)) -lt 3000000000 ] || fail "a login without a terminal was held up"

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
edited=$(cat "$root/etc/default/corvane")
apt_install --reinstall "$main_deb" "$gtk_deb"
[ "$(cat "$root/etc/default/corvane")" = "$edited" ] || fail "a reinstall changed the edited settings"
mapfile -t owned < <(in_root dpkg-query -L corvane corvane-gtk | grep -v '^$' | sort -u)
in_root env DEBIAN_FRONTEND=noninteractive dpkg --purge corvane-gtk corvane >"$SCRATCH/purge.log" 2>&1 ||
  fail "dpkg --purge: $(tail "$SCRATCH/purge.log")"
left=()
for f in "${owned[@]}"; do
  if [ -f "$root$f" ] || [ -L "$root$f" ]; then left+=("$f"); fi
  if [ -d "$root$f" ] && [[ "$f" == */corvane* ]]; then left+=("$f/"); fi
done
[ "${#left[@]}" = 0 ] || fail "the purge left: ${left[*]}"
