#!/usr/bin/env bash
# The login-script examples, run as a login would run them.
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1") examples=$(realpath "$2")
use_display
need desktop-file-validate unshare mount
scratch
share=$(stable_share)
[ "$share" -lt 99 ] || fail "the root file system is too free to test a shortage"

# An administrator's edit: this build's program, threshold 99, a scratch log.
site() { sed -e "s|/usr/bin/corvane|$corvane|g" -e "s| 10 | 99 |" -e "s|/srv/share/usrlogs/corvane.log|$2|" "$1"; }
record_re='^[0-9]{2}/[0-9]{2}/[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},[^,]*,[^,]*,The Windows drive free space is below 99 % !'$'\r$'

# /etc/profile.d: a login shell (bash and sh) sources the snippet and the record appears.
mkdir "$SCRATCH/profile.d"
site "$examples/profile.d/corvane.sh" "$SCRATCH/profile.log" >"$SCRATCH/profile.d/corvane.sh"
grep -q "$corvane 3 99 $SCRATCH/profile.log" "$SCRATCH/profile.d/corvane.sh" || fail "the snippet did not take the site's values"
unshare -m true 2>/dev/null || fail "a private mount namespace is needed (run as root)"
for shell in bash sh; do
  out=$(SCRATCH=$SCRATCH unshare -m --propagation private "$shell" -c '
    mount --bind "$SCRATCH/profile.d" /etc/profile.d
    env -i HOME="$SCRATCH" USER=tester PATH=/usr/bin:/bin TERM=dumb '"$shell"' -l -c true </dev/null 2>&1')
  [ -z "$out" ] || fail "the $shell login printed: $out"
done
[ "$(grep -Ec "$record_re" "$SCRATCH/profile.log")" = 2 ] || fail "profile.log: $(cat -A "$SCRATCH/profile.log" 2>/dev/null)"

# XDG autostart: a valid entry whose Exec line, run as the desktop runs it
# (split into words, no shell), shows the box and then writes the record.
desktop-file-validate "$examples/autostart/corvane.desktop" || fail "the autostart entry is not valid"
site "$examples/autostart/corvane.desktop" "$SCRATCH/autostart.log" >"$SCRATCH/corvane.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$SCRATCH/corvane.desktop")
read -r -a words <<<"$exec_line"
[ "${words[0]}" = "$corvane" ] || fail "Exec: $exec_line"
"${words[@]}" </dev/null >/dev/null 2>&1 &
pid=$!
win=$(wait_window name '^Corvane$') || fail "the autostart entry showed no box"
[ ! -e "$SCRATCH/autostart.log" ] || fail "the record came before the box was closed"
press "$win" Return
wait_exit "$pid" 10
grep -Eq "$record_re" "$SCRATCH/autostart.log" || fail "autostart.log: $(cat -A "$SCRATCH/autostart.log" 2>/dev/null)"
echo ok
