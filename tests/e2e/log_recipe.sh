#!/usr/bin/env bash
# The recipe for the shared log folder (docs/admin/shared-log.md), end to end, on an ext4
# image mounted in a private mount namespace: the log created ahead by root,
# writable by all, readable by the administrators' group alone, append-only.
# Three users' records land whole; no user can empty, rewrite or remove the
# log; the logrotate example rotates it and the next record lands in the new
# file.
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1") examples=$(realpath "$2")
need mkfs.ext4 chattr lsattr logrotate setpriv unshare mount truncate dd getent
if [ "$(id -u)" != 0 ]; then
  skip "the recipe needs root (loop mounts, chattr, other uids)"
fi
on_share 50 "$@"  # the whole test on a root file system 50 % free
scratch
getent group adm >/dev/null || fail "no group adm"

CORVANE=$corvane EXAMPLES=$examples SCRATCH=$SCRATCH unshare -m --propagation private bash -euo pipefail -c '
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$SCRATCH"
truncate -s 32M fs.img
mkfs.ext4 -q -F fs.img
mkdir srv
mount -o loop fs.img srv
chmod 755 "$SCRATCH"

# The recipe, as docs/admin/shared-log.md gives it.
install -d -m 0755 -o root -g root srv/usrlogs
install -m 0662 -o root -g adm /dev/null srv/usrlogs/corvane.log
chattr +a srv/usrlogs/corvane.log
log=$SCRATCH/srv/usrlogs/corvane.log

as() {  # as(uid, command...): a user with no other groups
  local uid=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY USER="user$uid" HOME=/ \
    setpriv --reuid="$uid" --regid="$uid" --clear-groups "$@" </dev/null
}
for uid in 61001 61002 61003; do
  out=$(as "$uid" "$CORVANE" 3 99 "$log" 2>&1) || fail "user $uid: exit status $?"
  [ -z "$out" ] || fail "user $uid printed: $out"
done
cr=$(printf "\r")
re="^[0-9]{2}/[0-9]{2}/[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},USER6100[123],[^,]*,The Windows drive free space is below 99 % !$cr\$"
[ "$(grep -Ec "$re" "$log")" = 3 ] && [ "$(wc -l <"$log")" = 3 ] || fail "the three records: $(cat -A "$log")"
[ "$(cut -d, -f3 "$log" | sort | tr "\n" " ")" = "USER61001 USER61002 USER61003 " ] || fail "users: $(cat -A "$log")"

# A user cannot read, empty, rewrite or remove it.
cp "$log" before
as 61001 cat "$log" >/dev/null 2>&1 && fail "a user could read the log"
as 61001 sh -c ": > \"\$1\"" sh "$log" 2>/dev/null && fail "a user emptied the log"
as 61001 truncate -s 0 "$log" 2>/dev/null && fail "truncate -s 0 worked"
as 61001 sh -c "printf XXXX | dd of=\"\$1\" conv=notrunc seek=0 bs=1 2>/dev/null" sh "$log" && fail "dd rewrote the log"
as 61001 rm -f "$log" 2>/dev/null || true; [ -e "$log" ] || fail "a user removed the log"
as 61001 mv "$log" "$log.x" 2>/dev/null && fail "a user renamed the log"
cmp -s before "$log" || fail "the log changed: $(cat -A "$log")"
# An administrator reads it.
env setpriv --reuid=61009 --regid=61009 --groups="$(getent group adm | cut -d: -f3)" cat "$log" | cmp -s before - ||
  fail "the administrators group cannot read the log"

# The logrotate example, with this test s path.
sed "s|/srv/share/usrlogs|$SCRATCH/srv/usrlogs|g" "$EXAMPLES/logrotate/corvane" >rotate.conf
chmod 644 rotate.conf
logrotate -f -s "$SCRATCH/rotate.state" rotate.conf || fail "logrotate failed"
cmp -s before "$log.1" || fail "the rotated log lost bytes"
[ -e "$log" ] && [ ! -s "$log" ] || fail "no new, empty log"
lsattr -d "$log" | cut -d" " -f1 | grep -q a || fail "the new log is not append-only: $(lsattr "$log")"
[ "$(stat -c "%a %U %G" "$log")" = "662 root adm" ] || fail "the new log: $(stat -c "%a %U %G" "$log")"
[ "$(stat -c %a "$log.1")" = 640 ] || fail "the old log stays writable: $(stat -c %a "$log.1")"
as 61002 "$CORVANE" 3 99 "$log" || fail "after rotation: exit status $?"
[ "$(grep -Ec "$re" "$log")" = 1 ] || fail "after rotation: $(cat -A "$log")"
as 61002 sh -c ": > \"\$1\"" sh "$log" 2>/dev/null && fail "the new log can be emptied"
umount srv
' || fail "the shared-log recipe failed"
echo ok
