#!/usr/bin/env bash
# The Debian package: built with cpack, unpacked into a scratch root with
# dpkg -x, and the program run from there, windows and all.
source "$(dirname "$0")/lib.sh"
cpack_config=$(realpath "$1")
use_display
need cpack dpkg-deb man ldd
scratch
cd "$SCRATCH"

cpack --config "$cpack_config" -G DEB -B "$SCRATCH/pkg" >cpack.log 2>&1 || fail "cpack: $(tail cpack.log)"
deb=$(ls "$SCRATCH"/pkg/corvane_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = corvane ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.1.0.0 ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libgtk-3-0; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root=$SCRATCH/root
dpkg -x "$deb" "$root"
# A build with the static check ships the full program beside its module.
full=
[ ! -x "$(dirname "$cpack_config")/corvane-run" ] || full=usr/lib/corvane/corvane-run
for f in usr/bin/corvane $full usr/lib/corvane/corvane-gtk.so \
  usr/bin/corvane-report usr/share/man/man1/corvane.1 usr/share/man/man1/corvane-report.1 \
  usr/share/doc/corvane/examples/logrotate/corvane \
  usr/share/icons/hicolor/32x32/apps/corvane.png usr/share/icons/hicolor/16x16/apps/corvane.png \
  usr/share/doc/corvane/examples/profile.d/corvane.sh \
  usr/share/doc/corvane/examples/autostart/corvane.desktop \
  usr/share/doc/corvane/examples/netlogon/corvane.bat; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
bin=$root/usr/bin/corvane
if ldd "$bin" 2>/dev/null | grep -Ei 'gtk|gdk|glib|libX'; then fail "the installed program links a GUI library"; fi

# The manual pages render without warnings.
for page in corvane corvane-report; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $page(1): $warnings"
done
# The installed report reads a log.
printf '12/18/2026,08:14:03,J,WS-1,The Windows drive free space is below 10 %% !\r\n' >"$SCRATCH/one.log"
"$root/usr/bin/corvane-report" "$SCRATCH/one.log" | grep -q '^WS-1 ' || fail "the installed report read nothing"
MANWIDTH=80 man -l "$root/usr/share/man/man1/corvane.1" 2>/dev/null | grep -q "EXIT STATUS" || fail "no EXIT STATUS section"

# The installed program logs.
run_quiet "$bin" 3 99 "$SCRATCH/installed.log"
[ "$(wc -l <installed.log)" = 1 ] || fail "the installed program wrote no record"

# Its windows come from the installed module, never from the current folder:
# a module of that name here is not loaded.
mkdir here && cp "$root/usr/lib/corvane/corvane-gtk.so" here/corvane-gtk.so && cd here
"$bin" </dev/null >/dev/null 2>&1 &
pid=$!
win=$(wait_window classname '^corvane$') || fail "the installed program showed no about screen"
maps=$(cat "/proc/$pid/maps")
[[ "$maps" == *"$root/usr/lib/corvane/corvane-gtk.so"* ]] || fail "the installed module was not loaded"
[[ "$maps" != *"$SCRATCH/here/corvane-gtk.so"* ]] || fail "a module was loaded from the current folder"
press "$win" Escape
wait_exit "$pid" 10
echo ok
