#!/usr/bin/env bash
# The Debian packages corvane and corvane-gtk as dpkg-buildpackage built them
# (the debs_build fixture): checked as Debian checks packages (lintian on the
# .changes, hardening-check), unpacked into a scratch root with dpkg -x, and
# the program run from there, windows and all.
source "$(dirname "$0")/lib.sh"
debs=$(realpath "$1")
use_display
need dpkg-deb dpkg-source man ldd lintian hardening-check desktop-file-validate apt-cache readelf
scratch
cd "$SCRATCH" || exit 1

main=$(ls "$debs"/corvane_[0-9]*.deb) gtk=$(ls "$debs"/corvane-gtk_[0-9]*.deb) ||
  fail "no packages in $debs"
changes=$(ls "$debs"/corvane_*.changes) buildinfo=$(ls "$debs"/corvane_*.buildinfo) ||
  fail "no .changes or .buildinfo in $debs"
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$main" Package)" = corvane ] || fail "package name"
[ "$(field "$gtk" Package)" = corvane-gtk ] || fail "package name of the windows"
version=$(field "$main" Version)
[ "$version" = "$(dpkg-parsechangelog -l "$(dirname "$0")/../../debian/changelog" -S Version)" ] || fail "version $version"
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
# (read whole first: grep -q stopping early would end the listing with
# SIGPIPE, which pipefail counts as a failure)
gtk_closure=$(closure "$gtk")
grep -qx libgtk-3-0 <<<"$gtk_closure" || fail "corvane-gtk does not bring GTK 3: $gtk_closure"

# The debug symbols of each, in -dbgsym packages that carry the build IDs of
# the shipped programs; the .changes names every package and the .buildinfo.
for pkg in corvane corvane-gtk; do
  ls "$debs/${pkg}-dbgsym_${version}_"*.deb >/dev/null || fail "no ${pkg}-dbgsym package"
  grep -q " ${pkg}-dbgsym_${version}_" "$changes" || fail "the .changes does not list ${pkg}-dbgsym"
done
grep -q "$(basename "$buildinfo")" "$changes" || fail "the .changes does not list the .buildinfo"
[ "$(dpkg-deb -f "$(ls "$debs"/corvane-dbgsym_*.deb)" Build-Ids | wc -w)" = 3 ] ||
  fail "corvane-dbgsym: build IDs $(dpkg-deb -f "$(ls "$debs"/corvane-dbgsym_*.deb)" Build-Ids)"

# The source package: the .changes carries it, and it unpacks to the tree
# with its debian/ folder.
dsc=$(ls "$debs"/corvane_*.dsc) || fail "no source package"
grep -q " $(basename "$dsc")\$" "$changes" || fail "the .changes does not list the .dsc"
dpkg-source -x "$dsc" "$SCRATCH/unpacked" >dpkg-source.log 2>&1 || fail "dpkg-source -x: $(cat dpkg-source.log)"
[ -x "$SCRATCH/unpacked/debian/rules" ] && [ -f "$SCRATCH/unpacked/CMakeLists.txt" ] ||
  fail "the source package does not unpack to the tree"

# lintian, as strict as it goes, on the whole upload: nothing but the tags
# docs/admin/debian-packaging.md names (corvane-report calls no libc function whose size is
# known only at run time, which lintian reads as unfortified; an in-house
# upstream has no public homepage or repository, and signs no release for
# the watch file to check).
lintian -I -E --pedantic "$changes" >lintian.log 2>&1 || true
grep -E '^[EWIPXO]:' lintian.log |
  grep -Ev '^I: corvane: hardening-no-fortify-functions \[usr/bin/corvane-report\]$' |
  grep -Ev '^(P: corvane source: no-homepage-field|I: corvane source: upstream-metadata-missing-repository \[debian/upstream/metadata\]|X: corvane source: debian-watch-does-not-check-openpgp-signature \[debian/watch\])$' \
  >lintian.bad || true
[ ! -s lintian.bad ] || fail "lintian: $(cat lintian.bad)"
grep -q 'hardening-no-fortify-functions' lintian.log || fail "lintian did not run: $(cat lintian.log)"

root=$SCRATCH/root
dpkg -x "$main" "$root"
dpkg -x "$gtk" "$root.gtk"
for f in usr/bin/corvane usr/libexec/corvane/corvane-login usr/share/corvane/corvane.conf \
  usr/bin/corvane-report usr/share/man/man1/corvane.1.gz usr/share/man/man1/corvane-report.1.gz \
  usr/share/man/man8/corvane-login.8.gz usr/share/doc/corvane/README.Debian.gz \
  usr/share/doc/corvane/copyright usr/share/doc/corvane/changelog.Debian.gz \
  usr/share/doc/corvane/examples/logrotate/corvane usr/share/doc/corvane/examples/netlogon/corvane.bat \
  etc/profile.d/corvane.sh etc/xdg/autostart/corvane.desktop; do
  [ -e "$root/$f" ] || fail "corvane lacks /$f"
done
for f in usr/share/icons/hicolor/32x32/apps/corvane.png usr/share/icons/hicolor/16x16/apps/corvane.png \
  usr/share/doc/corvane-gtk/copyright usr/share/doc/corvane-gtk/changelog.Debian.gz; do
  [ -e "$root.gtk/$f" ] || fail "corvane-gtk lacks /$f"
done
module=$(cd "$root.gtk" && ls usr/lib/*/corvane/corvane-gtk.so) || fail "corvane-gtk has no module"
[ -z "$(find "$root" -name '*.so')" ] || fail "corvane ships a module"
# The settings an administrator edits are no conffile: the package ships
# defaults in /usr/share and nothing under /etc but the hooks.
[ "$(dpkg-deb --ctrl-tarfile "$main" | tar -xO ./conffiles)" = "/etc/profile.d/corvane.sh
/etc/xdg/autostart/corvane.desktop" ] || fail "conffiles: $(dpkg-deb --ctrl-tarfile "$main" | tar -xO ./conffiles)"
[ -z "$(find "$root/etc" -type f -path '*corvane.conf*')" ] || fail "a settings file under /etc is shipped"
dpkg-deb --ctrl-tarfile "$main" | tar -xO ./preinst | grep 'rm_conffile /etc/default/corvane' >/dev/null ||
  fail "the upgrade does not take the old conffile away"
for script in postinst postrm preinst prerm; do
  ! dpkg-deb --ctrl-tarfile "$gtk" | tar -t | grep -q "$script" || fail "corvane-gtk has a $script"
done
# The administrator's README, not the developers'.
readme=$(zcat "$root/usr/share/doc/corvane/README.Debian.gz")
[[ "$readme" == *"rolling it out"* && "$readme" == *"corvane-login --check"* ]] || fail "the shipped README is not the admin's"
[[ "$readme" != *"## Architecture"* && "$readme" != *"scripts/test"* ]] || fail "the shipped README is the developers'"
cp -a "$root.gtk/." "$root/"

# Hardened as Debian builds: hardening-check on every program and the
# module. Branch protection is not asked for: no Debian 12 program can have
# it (the C library's crti.o carries no CET note). The report has no libc
# call whose size is known only at run time, which hardening-check reads as
# unfortified (its manual names this false alarm).
# The check links the C library alone (and its dynamic loader, where the
# unwinder finds the exception tables).
for program in usr/bin/corvane usr/libexec/corvane/corvane-login; do
  needed=$(readelf -dW "$root/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
    grep -vx 'libc.so.6\|ld-linux-x86-64.so.2' || true)
  [ -z "$needed" ] || fail "/$program needs $needed"
done
hardening-check --nocfprotection "$root/usr/bin/corvane" "$root/usr/libexec/corvane/corvane-login" \
  "$root/$module" >hardening.log ||
  fail "hardening-check: $(cat hardening.log)"
hardening-check --nocfprotection --nofortify "$root/usr/bin/corvane-report" >hardening.log ||
  fail "hardening-check: $(cat hardening.log)"
[ ! -e "$root/usr/libexec/corvane/corvane-run" ] || fail "a second program is shipped"

# The login hooks parse; the autostart entry is valid (debian_install.sh
# runs systemd's generator on it as installed).
desktop-file-validate "$root/etc/xdg/autostart/corvane.desktop" || fail "the autostart entry is not valid"
for shell in sh bash zsh; do
  "$shell" -n "$root/etc/profile.d/corvane.sh" || fail "the profile snippet does not parse in $shell"
done
[ "$(grep -E '^[A-Z]+=' "$root/usr/share/corvane/corvane.conf")" = "MODE=off
THRESHOLD=10
LOGPATH=" ] || fail "the shipped defaults: $(grep -E '^[A-Z]+=' "$root/usr/share/corvane/corvane.conf")"

bin=$root/usr/bin/corvane
if ldd "$bin" 2>/dev/null | grep -Ei 'gtk|gdk|glib|libX'; then fail "the installed program links a GUI library"; fi

# The manual pages render without warnings.
for page in man1/corvane.1 man1/corvane-report.1 man8/corvane-login.8; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $page(1): $warnings"
done
# The installed report reads a log.
printf '12/18/2026,08:14:03,J,WS-1,The Windows drive free space is below 10 %% !\r\n' >"$SCRATCH/one.log"
"$root/usr/bin/corvane-report" "$SCRATCH/one.log" | grep '^WS-1 ' >/dev/null || fail "the installed report read nothing"
MANWIDTH=80 man -l "$root/usr/share/man/man1/corvane.1.gz" 2>/dev/null | grep "EXIT STATUS" >/dev/null || fail "no EXIT STATUS section"
# corvane-login(8) has an entry for every key the shipped defaults set.
page=$(MANWIDTH=80 man -l "$root/usr/share/man/man8/corvane-login.8.gz" 2>/dev/null)
for key in $(sed -n 's/^\([A-Z]*\)=.*/\1/p' "$root/usr/share/corvane/corvane.conf"); do
  grep -qE "^ {7}$key( |$)" <<<"$page" || fail "corvane-login(8) has no entry for $key"
done

# The installed program logs.
run_quiet "$bin" 3 99 "$SCRATCH/installed.log"
[ "$(wc -l <installed.log)" = 1 ] || fail "the installed program wrote no record"

# Its windows come from the installed module, never from the current folder:
# a module of that name here is not loaded.
mkdir here && cp "$root/$module" here/corvane-gtk.so && cd here || exit 1
"$bin" </dev/null >/dev/null 2>&1 &
pid=$!
win=$(wait_window classname '^corvane$') || fail "the installed program showed no about screen"
maps=$(cat "/proc/$pid/maps")
[[ "$maps" == *"$root/$module"* ]] || fail "the installed module was not loaded"
[[ "$maps" != *"$SCRATCH/here/corvane-gtk.so"* ]] || fail "a module was loaded from the current folder"
press "$win" Escape
wait_exit "$pid" 10
echo ok
