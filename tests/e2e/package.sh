#!/usr/bin/env bash
# The Debian packages corvane and corvane-gtk: built with cpack, checked as
# Debian checks packages (lintian, hardening-check), unpacked into a scratch
# root with dpkg -x, and the program run from there, windows and all.
source "$(dirname "$0")/lib.sh"
cpack_config=$(realpath "$1")
use_display
need cpack dpkg-deb man ldd lintian hardening-check desktop-file-validate apt-cache readelf
scratch
cd "$SCRATCH"

cpack --config "$cpack_config" -G DEB -B "$SCRATCH/pkg" >cpack.log 2>&1 || fail "cpack: $(tail cpack.log)"
main=$(ls "$SCRATCH"/pkg/corvane_*.deb) gtk=$(ls "$SCRATCH"/pkg/corvane-gtk_*.deb)
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$main" Package)" = corvane ] || fail "package name"
[ "$(field "$gtk" Package)" = corvane-gtk ] || fail "package name of the windows"
version=$(field "$main" Version)
[ "$version" = 1.1.0.0-1 ] || fail "version $version"
[ "$(field "$gtk" Version)" = "$version" ] || fail "the two packages' versions differ"

# corvane depends on the C library and zlib (which the report reads
# rotated logs with; Debian installs it everywhere) and recommends its
# windows; corvane-gtk depends on GTK 3 and on corvane of the same version.
[[ "$(field "$main" Depends)" =~ ^libc6\ \([^,]*\),\ zlib1g\ \([^,]*\)$ ]] ||
  fail "corvane depends on: $(field "$main" Depends)"
[ "$(field "$main" Recommends)" = corvane-gtk ] || fail "corvane recommends: $(field "$main" Recommends)"
depends=$(field "$gtk" Depends)
[[ "$depends" == *"corvane (= $version)"* && "$depends" == *libgtk-3-0* ]] || fail "corvane-gtk depends on: $depends"
# What each brings to a host that has only their dependencies' closure: no
# GUI library for corvane, GTK's for corvane-gtk.
closure() {
  dpkg-deb -f "$1" Depends | tr ',' '\n' | sed -E 's/\(.*\)//; s/ //g' | grep -vx corvane |
    xargs apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
      --no-replaces --no-enhances 2>/dev/null | grep -v '^ ' | sort -u
}
if closure "$main" | grep -E 'gtk|gdk|glib|cairo|pango|libx11|wayland'; then fail "corvane brings a GUI library"; fi
[ "$(closure "$main" | wc -l)" -le 5 ] || fail "corvane brings $(closure "$main" | xargs)"
closure "$gtk" | grep -qx libgtk-3-0 || fail "corvane-gtk does not bring GTK 3"

# lintian, as strict as it goes: no error, and no warning but the one the
# README names (an initial upload closes no Debian bug).
lintian -I -E --pedantic "$main" "$gtk" >lintian.log 2>&1 || true
grep -Ev '^running with root privileges' lintian.log | grep -E '^[EWX]:' |
  grep -Ev '^W: corvane(-gtk)?: initial-upload-closes-no-bugs ' \
  >lintian.bad || true
[ ! -s lintian.bad ] || fail "lintian: $(cat lintian.bad)"
grep -q 'initial-upload-closes-no-bugs' lintian.log || fail "lintian did not run: $(cat lintian.log)"

root=$SCRATCH/root
dpkg -x "$main" "$root"
dpkg -x "$gtk" "$root.gtk"
for f in usr/bin/corvane usr/libexec/corvane/corvane-login \
  usr/bin/corvane-report usr/share/man/man1/corvane.1.gz usr/share/man/man1/corvane-report.1.gz \
  usr/share/doc/corvane/copyright usr/share/doc/corvane/changelog.Debian.gz \
  usr/share/doc/corvane/examples/logrotate/corvane usr/share/doc/corvane/examples/netlogon/corvane.bat \
  etc/default/corvane etc/profile.d/corvane.sh etc/xdg/autostart/corvane.desktop; do
  [ -e "$root/$f" ] || fail "corvane lacks /$f"
done
for f in usr/share/icons/hicolor/32x32/apps/corvane.png usr/share/icons/hicolor/16x16/apps/corvane.png \
  usr/share/doc/corvane-gtk/copyright usr/share/doc/corvane-gtk/changelog.Debian.gz; do
  [ -e "$root.gtk/$f" ] || fail "corvane-gtk lacks /$f"
done
module=$(cd "$root.gtk" && ls usr/lib/*/corvane/corvane-gtk.so) || fail "corvane-gtk has no module"
[ -z "$(find "$root" -name '*.so')" ] || fail "corvane ships a module"
[ "$(dpkg-deb --ctrl-tarfile "$main" | tar -xO ./conffiles)" = "/etc/default/corvane
/etc/profile.d/corvane.sh
/etc/xdg/autostart/corvane.desktop" ] || fail "conffiles"
for script in postinst postrm preinst prerm; do
  ! dpkg-deb --ctrl-tarfile "$main" | tar -t | grep -q "$script" || fail "corvane has a $script"
  ! dpkg-deb --ctrl-tarfile "$gtk" | tar -t | grep -q "$script" || fail "corvane-gtk has a $script"
done
cp -a "$root.gtk/." "$root/"

# Hardened as Debian builds: hardening-check on every program and the
# module. Branch protection is not asked for: no Debian 12 program can have
# it (the C library's crti.o carries no CET note). The report has no libc
# call whose size is known only at run time, which hardening-check reads as
# unfortified (its manual names this false alarm).
# The check links the C library alone (and its dynamic loader, where the
# unwinder finds the exception tables).
needed=$(readelf -dW "$root/usr/bin/corvane" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
  grep -vx 'libc.so.6\|ld-linux-x86-64.so.2' || true)
[ -z "$needed" ] || fail "/usr/bin/corvane needs $needed"
hardening-check --nocfprotection "$root/usr/bin/corvane" "$root/$module" >hardening.log ||
  fail "hardening-check: $(cat hardening.log)"
hardening-check --nocfprotection --nofortify "$root/usr/bin/corvane-report" >hardening.log ||
  fail "hardening-check: $(cat hardening.log)"
[ ! -e "$root/usr/libexec/corvane/corvane-run" ] || fail "a second program is shipped"

# The login hooks parse; the autostart entry is valid (debian_install.sh
# runs systemd's generator on it as installed).
desktop-file-validate "$root/etc/xdg/autostart/corvane.desktop" || fail "the autostart entry is not valid"
sh -n "$root/usr/libexec/corvane/corvane-login" "$root/etc/profile.d/corvane.sh" || fail "the login hooks do not parse"
(set -e; . "$root/etc/default/corvane"; [ "$MODE" = off ] && [ "$THRESHOLD" = 10 ] && [ -z "$LOGPATH" ]) ||
  fail "the shipped settings"

bin=$root/usr/bin/corvane
if ldd "$bin" 2>/dev/null | grep -Ei 'gtk|gdk|glib|libX'; then fail "the installed program links a GUI library"; fi

# The manual pages render without warnings.
for page in corvane corvane-report; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $page(1): $warnings"
done
# The installed report reads a log.
printf '12/18/2026,08:14:03,J,WS-1,The Windows drive free space is below 10 %% !\r\n' >"$SCRATCH/one.log"
"$root/usr/bin/corvane-report" "$SCRATCH/one.log" | grep -q '^WS-1 ' || fail "the installed report read nothing"
MANWIDTH=80 man -l "$root/usr/share/man/man1/corvane.1.gz" 2>/dev/null | grep -q "EXIT STATUS" || fail "no EXIT STATUS section"

# The installed program logs.
run_quiet "$bin" 3 99 "$SCRATCH/installed.log"
[ "$(wc -l <installed.log)" = 1 ] || fail "the installed program wrote no record"

# Its windows come from the installed module, never from the current folder:
# a module of that name here is not loaded.
mkdir here && cp "$root/$module" here/corvane-gtk.so && cd here
"$bin" </dev/null >/dev/null 2>&1 &
pid=$!
win=$(wait_window classname '^corvane$') || fail "the installed program showed no about screen"
maps=$(cat "/proc/$pid/maps")
[[ "$maps" == *"$root/$module"* ]] || fail "the installed module was not loaded"
[[ "$maps" != *"$SCRATCH/here/corvane-gtk.so"* ]] || fail "a module was loaded from the current folder"
press "$win" Escape
wait_exit "$pid" 10
echo ok
