#!/usr/bin/env bash
# One check per login session, with real logins into the installed packages
# (debian_root.sh): SSH logins from sshd (with a forwarded display too), a
# console login from login(1), su -, tmux, a zsh login with the documented
# hook, and a cron job from a running cron. There is no logind here: the
# sessions are the kernel's (debian_logins is the no-logind half; the unit
# tests take logind's).
source "$(dirname "$0")/lib.sh"
# shellcheck source=debian_root.sh
source "$(dirname "$0")/debian_root.sh"
here=$(realpath "$(dirname "$0")")
if [ "${1:-}" != --inside ]; then
  use_display
  need apt-get unshare mount chroot python3 fallocate ssh sshd ssh-keygen cron tmux zsh useradd xauth
fi
debian_root "$@"

apt_install "$main_deb" "$gtk_deb"
in_root useradd -m -s /bin/bash tester
in_root useradd -m -s /bin/zsh zuser
in_root su zuser -c 'touch ~/.zshrc'  # no new-user menu from zsh
log=/tmp/session.log
install -m 0666 /dev/null "$root$log"
settings 3 "$short" "$log"

# sshd on a free port of the loopback, keys for root and the users.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$root/run/sshd"
in_root ssh-keygen -q -t ed25519 -N '' -f /root/.ssh/id_ed25519 </dev/null >/dev/null
for home in /root /home/tester /home/zuser; do
  mkdir -p "$root$home/.ssh"
  cp "$root/root/.ssh/id_ed25519.pub" "$root$home/.ssh/authorized_keys"
done
in_root chown -R tester: /home/tester/.ssh
in_root chown -R zuser: /home/zuser/.ssh
in_root /usr/sbin/sshd -p "$port" -o ListenAddress=127.0.0.1 -o PidFile=/run/sshd.pid \
  -o X11Forwarding=yes -o X11UseLocalhost=yes </dev/null || fail "sshd did not start"
for _ in $(seq 1 50); do [ -s "$root/run/sshd.pid" ] && break; sleep 0.1; done
ssh_opts=(-o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR
  -o BatchMode=yes -p "$port")

count=0
# login NEW WHAT TYPED COMMAND...: a login on a terminal of its own, the
# text TYPED typed ahead at once (it ends with "exit"), the notice answered
# with Enter if one is shown. NEW: the records it adds.
login() {
  local new=$1 what=$2 typed=$3
  shift 3
  screen=$(TYPE_AHEAD="$typed" python3 "$here/tty_notice.py" enter "$@" 2>&1) ||
    fail "$what: $screen"
  [[ "$screen" == *"status 0" ]] || fail "$what ended: $screen"
  count=$((count + new))
  expect_lines "$log" "$count" "$what"
}
ssh_login() {  # ssh_login NEW WHAT USER TYPED [ssh options; default -tt, a terminal]
  local new=$1 what=$2 user=$3 typed=$4
  shift 4
  [ $# -gt 0 ] || set -- -tt
  login "$new" "$what" "$typed" /usr/sbin/chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root \
    TERM=dumb DISPLAY="$DISPLAY" ssh "${ssh_opts[@]}" "$@" "$user@127.0.0.1"
}

ssh_login 1 "an SSH login" tester $'echo "marker=[${CORVANE_SESSION_CHECKED-}]"; exit\n'
[[ "$screen" == *"marker=[1]"* ]] || fail "an SSH login: no marker for the shells below it: $screen"
[[ "$screen" != *corvane* ]] || fail "an SSH login in mode 3 showed: $screen"
# The tmux server is started without the check's variable, as one started
# while the check was off would be: its panes are told by their parent.
ssh_login 1 "su -, sudo-less nested logins and tmux inside an SSH login" root \
  'su - tester -c true; su - -c true; bash -l -i -c true; sh -l -i -c true; '\
'env -u CORVANE_SESSION_CHECKED tmux -S /tmp/tmux.sock -f /dev/null new-session -d "bash -l -i -c \"touch /tmp/pane1\"" && '\
'tmux -S /tmp/tmux.sock new-window "bash -l -i -c \"touch /tmp/pane2\""; '\
'for i in $(seq 50); do [ -e /tmp/pane1 ] && [ -e /tmp/pane2 ] && break; sleep 0.1; done; '\
'tmux -S /tmp/tmux.sock kill-server; ls /tmp/pane1 /tmp/pane2 && echo panes-ran; exit'$'\n'
[[ "$screen" == *panes-ran* ]] || fail "the tmux panes did not run: $screen"
# The same with XDG_SESSION_ID left to the server, on a host whose logind
# has no record of that session: the panes are still no logins.
ssh_login 1 "tmux panes with an XDG_SESSION_ID that no logind keeps" root \
'env -u CORVANE_SESSION_CHECKED XDG_SESSION_ID=77 tmux -S /tmp/tmux2.sock -f /dev/null new-session -d "bash -l -i -c \"touch /tmp/pane3\"" && '\
'tmux -S /tmp/tmux2.sock new-window "bash -l -i -c \"touch /tmp/pane4\""; '\
'for i in $(seq 50); do [ -e /tmp/pane3 ] && [ -e /tmp/pane4 ] && break; sleep 0.1; done; '\
'tmux -S /tmp/tmux2.sock kill-server; ls /tmp/pane3 /tmp/pane4 && echo panes-ran; exit'$'\n'
[[ "$screen" == *panes-ran* ]] || fail "the tmux panes with XDG_SESSION_ID did not run: $screen"
ssh_login 0 "an SSH login without a terminal" tester $'echo no-tty-login\nexit\n' -T
[[ "$screen" == *no-tty-login* ]] || fail "the SSH login without a terminal did not run: $screen"
in_root su - tester -c true </dev/null
expect_lines "$log" "$count" "su - with no terminal"
login 1 "a console login" $'echo console-login; exit\n' /usr/sbin/chroot "$root" login -f tester
[[ "$screen" == *console-login* ]] || fail "the console login did not run: $screen"
# A login shell in a graphical session's terminal window is the session's,
# which the autostart entry checks: told by a display and a graphical
# session type, or by the terminal emulator that started it (an xterm -ls
# played by a program of that name that starts a login shell on a pty).
login 0 "a login shell with a display in an X11 session" $'echo x11-login; exit\n' \
  /usr/sbin/chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root TERM=dumb DISPLAY=:7 \
  XDG_SESSION_TYPE=x11 bash -l -i
[[ "$screen" == *x11-login* ]] || fail "the X11 session's login shell did not run: $screen"
# The terminal emulator: the pty runner under the name xterm, as the
# kernel names a program after the file it was started from.
ln -s /usr/bin/python3 "$SCRATCH/xterm"  # Debian's own, which no shim stands for
out=$(TYPE_AHEAD=$'echo xterm-shell-ran; exit\n' "$SCRATCH/xterm" "$here/tty_notice.py" enter \
  /usr/sbin/chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root TERM=dumb bash -l -i 2>&1) ||
  fail "the terminal window: $out"
[[ "$out" == *xterm-shell-ran* && "$out" == *"status 0"* ]] || fail "the terminal window's shell: $out"
expect_lines "$log" "$count" "a terminal window's login shell (xterm -ls)"

# zsh: Debian's zsh reads no /etc/profile; the documented line in zsh's own
# /etc/zsh/zprofile hooks it.
ssh_login 0 "a zsh login, not hooked" zuser $'exit\n'
echo "emulate sh -c '. /etc/profile.d/corvane.sh'" >>"$root/etc/zsh/zprofile"
ssh_login 1 "a zsh login with the documented hook" zuser $'zsh -l -c true; exit\n'

# cron running, with a job that starts a login shell.
printf '@reboot bash -lc "echo cron-ran >>/tmp/cron.out"\n' | in_root crontab -u tester -
in_root cron </dev/null
for _ in $(seq 1 100); do [ -s "$root/tmp/cron.out" ] && break; sleep 0.1; done
[ -s "$root/tmp/cron.out" ] || fail "cron did not run the job"
expect_lines "$log" "$count" "a cron job's login shell"
kill "$(cat "$root/run/crond.pid")" 2>/dev/null || true

# Mode 1: the notice on the login's terminal, never on the display SSH
# forwards; what was typed ahead is left for the shell.
settings 1 "$short" ""
ssh_login 0 "an SSH login with a forwarded display" tester \
  $'echo "display=$DISPLAY typed-ahead-ran"; exit\n' -Y -tt
[[ "$screen" == *"below $short % !"*"press Enter"*"typed-ahead-ran"* ]] ||
  fail "the notice was not on the terminal, or the typed-ahead line was lost: $screen"
[[ "$screen" == *"display=localhost:"* ]] || fail "no display was forwarded: $screen"
no_window name '^Corvane$' || fail "a window opened on the forwarded display"

# A login shell that runs a command (bash -lc through ssh -tt) is no login:
# with a shortage in mode 1 it shows no notice and waits for nothing.
login 0 "bash -lc through ssh -tt" '' /usr/sbin/chroot "$root" env -i PATH=/usr/bin:/bin \
  HOME=/root TERM=dumb ssh "${ssh_opts[@]}" -tt tester@127.0.0.1 'bash -lc "echo ran-the-command"'
[[ "$screen" == *ran-the-command* && "$screen" != *"press Enter"* ]] ||
  fail "a login shell that runs a command checked: $screen"

# Off: nothing runs, and the session counts as seen (the shells below the
# login start nothing either). No site file at all: not even the launcher.
settings off "$short" "$log"
ssh_login 0 "an SSH login with MODE=off" tester $'echo "marker=[${CORVANE_SESSION_CHECKED-}]"; exit\n'
[[ "$screen" == *"marker=[1]"* ]] || fail "MODE=off: the session is not marked as seen: $screen"
mv "$root/etc/corvane/corvane.conf" "$root/etc/corvane/site.off"
ssh_login 0 "an SSH login without a site file" tester $'echo "marker=[${CORVANE_SESSION_CHECKED-}]"; exit\n'
[[ "$screen" == *"marker=[]"* ]] || fail "no site file: the launcher ran: $screen"
mv "$root/etc/corvane/site.off" "$root/etc/corvane/corvane.conf"
# Removed: nothing runs and no variable is left in the session.
settings 3 "$short" "$log"
in_root env DEBIAN_FRONTEND=noninteractive dpkg --remove corvane-gtk corvane >/dev/null 2>&1 ||
  fail "dpkg --remove"
ssh_login 0 "an SSH login after removal" tester $'echo "marker=[${CORVANE_SESSION_CHECKED-}]"; exit\n'
[[ "$screen" == *"marker=[]"* ]] || fail "the removed package left a variable: $screen"
kill "$(cat "$root/run/sshd.pid")"
