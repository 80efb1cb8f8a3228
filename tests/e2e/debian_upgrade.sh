#!/usr/bin/env bash
# Upgrades as a fleet takes them, non-interactive (apt-get -y, no standard
# input): from the earlier layout, whose settings were the conffile
# /etc/default/corvane, and to a later build whose shipped defaults and
# hooks changed, with the site's settings edited. No prompt, status 0, the
# site's values kept (debian_root.sh's throwaway root).
source "$(dirname "$0")/lib.sh"
# shellcheck source=debian_root.sh
source "$(dirname "$0")/debian_root.sh"
if [ "${1:-}" != --inside ]; then
  need apt-get dpkg-deb dpkg-query unshare mount chroot fallocate
fi
debian_root "$@"

version=$(dpkg-deb -f "$root$main_deb" Version)
# A package of this one's files under another version: a control field
# changed, files added or changed by a function on the unpacked tree.
repack() {  # repack VERSION OUT EDIT
  local tree=$SCRATCH/repack-$1
  rm -rf "$tree"
  dpkg-deb -R "$root$main_deb" "$tree"
  sed -i "s/^Version: .*/Version: $1/" "$tree/DEBIAN/control"
  "$3" "$tree"
  dpkg-deb --root-owner-group -b "$tree" "$root$2" >/dev/null || fail "repack $1"
}
# 1.1.0.0-1: the settings in the conffile /etc/default/corvane, no scripts.
earlier() {
  rm -f "$1"/DEBIAN/preinst "$1"/DEBIAN/postinst "$1"/DEBIAN/postrm "$1"/DEBIAN/prerm
  mkdir -p "$1/etc/default"
  printf 'MODE=off\nTHRESHOLD=10\nLOGPATH=\n' >"$1/etc/default/corvane"
  printf '/etc/default/corvane\n' >>"$1/DEBIAN/conffiles"
}
repack 1.1.0.0-1 /tmp/pkg/earlier.deb earlier
upgrade() {
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install --only-upgrade -y -q "$1" \
    </dev/null >"$SCRATCH/apt.log" 2>&1 || fail "the upgrade to $1: status $?: $(tail "$SCRATCH/apt.log")"
  ! grep -qi 'conffile prompt\|Configuration file' "$SCRATCH/apt.log" || fail "the upgrade asked: $(cat "$SCRATCH/apt.log")"
  [ "$(in_root dpkg-query -W -f '${db:Status-Abbrev}' corvane)" = "ii " ] ||
    fail "after the upgrade corvane is $(in_root dpkg-query -W -f '${db:Status-Abbrev}' corvane)"
}
launcher=/usr/libexec/corvane/corvane-login

# An edited /etc/default/corvane moves to /etc/corvane/corvane.conf, once.
apt_install /tmp/pkg/earlier.deb
printf 'MODE=3\nTHRESHOLD=%s\nLOGPATH=/tmp/moved.log\n' "$short" >"$root/etc/default/corvane"
upgrade "$main_deb"
[ ! -e "$root/etc/default/corvane" ] || fail "/etc/default/corvane is still there"
ls "$root"/etc/default/corvane.* 2>/dev/null && fail "a copy of the old file is left"
check=$(in_root "$launcher" --check 2>&1) || fail "--check after the move: $check"
[[ "$check" == *"MODE=3"*"/etc/corvane/corvane.conf:"*"LOGPATH=/tmp/moved.log"* ]] ||
  fail "the moved settings read: $check"
in_root "$launcher" </dev/null
expect_lines /tmp/moved.log 1 "the check with the moved settings"
# Not again: a later reinstall leaves the site's file as it is.
echo "THRESHOLD=$enough" >>"$root/etc/corvane/corvane.conf"
edited=$(cat "$root/etc/corvane/corvane.conf")
apt_install --reinstall "$main_deb"
[ "$(cat "$root/etc/corvane/corvane.conf")" = "$edited" ] || fail "the reinstall moved the settings again"

# The old file as administrators wrote it for the shell that read it: the
# README's block (a comment after each value) and export lines are read the
# same by the new reader; a file it cannot take is named once, on the
# upgrade's terminal, with its line.
moved_from() {  # moved_from TEXT: an upgrade from the old layout with that file
  in_root env DEBIAN_FRONTEND=noninteractive dpkg --purge corvane >/dev/null || fail "purge"
  rm -rf "$root/etc/corvane" "$root/tmp/moved.log"
  apt_install /tmp/pkg/earlier.deb
  printf '%s' "$1" >"$root/etc/default/corvane"
  upgrade "$main_deb"
}
for block in \
  "MODE=3                                   # 1 tell the user, 2 tell then log, 3 log only, off
THRESHOLD=$short                             # a shortage
LOGPATH=/tmp/moved.log   # where the records go
" \
  "export MODE=3
export THRESHOLD=$short
export LOGPATH=/tmp/moved.log
"; do
  moved_from "$block"
  ! grep -q "no login" "$SCRATCH/apt.log" || fail "the upgrade warned of a file it reads: $(cat "$SCRATCH/apt.log")"
  in_root "$launcher" </dev/null
  expect_lines /tmp/moved.log 1 "the check after an upgrade with: $block"
done
moved_from 'MODE=3
THRESHOLD=10
if [ -d /srv ]; then LOGPATH=/srv/x.log; fi
'
[ "$(grep -c 'no login' "$SCRATCH/apt.log")" = 1 ] && grep -q '/etc/corvane/corvane.conf:5: not KEY=VALUE' "$SCRATCH/apt.log" ||
  fail "the upgrade did not name the line it cannot read: $(cat "$SCRATCH/apt.log")"
# Per-host logs as the shell once made them: not one file literally named
# $(hostname).log, but an error that points to the folder form; --check
# fails, and a login writes no record.
# shellcheck disable=SC2016
moved_from 'MODE=3
THRESHOLD='"$short"'
LOGPATH=/tmp/usrlogs/$(hostname).log
'
grep -q '/etc/corvane/corvane.conf:5: LOGPATH: "/tmp/usrlogs/$(hostname).log" holds a \$' "$SCRATCH/apt.log" &&
  grep -q '(LOGPATH=/tmp/usrlogs/): the check writes each computer' "$SCRATCH/apt.log" ||
  fail "the upgrade did not name \$(hostname): $(cat "$SCRATCH/apt.log")"
if in_root "$launcher" --check >/dev/null 2>&1; then fail "--check passed \$(hostname)"; fi
mkdir -p "$root/tmp/usrlogs"
in_root "$launcher" </dev/null || true
[ -z "$(ls -A "$root/tmp/usrlogs")" ] || fail "a login wrote $(ls "$root/tmp/usrlogs")"

# An unedited old file goes, and no site file is made.
in_root env DEBIAN_FRONTEND=noninteractive dpkg --purge corvane >/dev/null || fail "purge"
rm -rf "$root/etc/corvane"
apt_install /tmp/pkg/earlier.deb
upgrade "$main_deb"
[ ! -e "$root/etc/default/corvane" ] && [ ! -e "$root/etc/corvane/corvane.conf" ] ||
  fail "the unedited old settings: $(ls -l "$root/etc/default/corvane"* "$root/etc/corvane" 2>&1)"

# A later build whose defaults and profile snippet changed, over an edited
# site file: no prompt, the site's values kept, the new defaults read.
settings 3 "$short" /tmp/later.log
echo "# the site's own comment" >>"$root/etc/corvane/corvane.conf"
site=$(cat "$root/etc/corvane/corvane.conf")
later() {
  sed -i 's/^THRESHOLD=10$/THRESHOLD=15/; s/^LOGPATH=$/LOGPATH=\/srv\/default.log/' "$1/usr/share/corvane/corvane.conf"
  echo "# changed upstream" >>"$1/etc/profile.d/corvane.sh"
  (cd "$1" && find usr etc -type f -exec md5sum {} + >DEBIAN/md5sums)
}
repack "${version%-*}-99" /tmp/pkg/later.deb later
upgrade /tmp/pkg/later.deb
[ "$(cat "$root/etc/corvane/corvane.conf")" = "$site" ] || fail "the upgrade changed the site's settings"
grep -q 'THRESHOLD=15' "$root/usr/share/corvane/corvane.conf" || fail "the new defaults were not installed"
rm "$root/etc/corvane/corvane.conf"
printf 'MODE=3\n' >"$root/etc/corvane/corvane.conf"
check=$(in_root "$launcher" --check 2>&1) || fail "--check over the new defaults: $check"
[[ "$check" == *"THRESHOLD=15"*"LOGPATH=/srv/default.log"* ]] || fail "the new defaults read: $check"

# An upgrade over a site file that this version's reader refuses (per-host
# logs as the shell once made them): named on the upgrade's terminal.
# shellcheck disable=SC2016
printf 'MODE=3\nTHRESHOLD=%s\nLOGPATH=/tmp/$(hostname).log\n' "$short" >"$root/etc/corvane/corvane.conf"
repack "${version%-*}-100" /tmp/pkg/latest.deb later
upgrade /tmp/pkg/latest.deb
grep -q 'no login runs the check until these are mended' "$SCRATCH/apt.log" &&
  grep -q '/etc/corvane/corvane.conf:3: LOGPATH: "/tmp/$(hostname).log" holds a \$' "$SCRATCH/apt.log" ||
  fail "the upgrade over a refused site file said: $(cat "$SCRATCH/apt.log")"
