#!/usr/bin/env bash
# An install from source, as the README gives it: `cmake --install BUILD
# --prefix PREFIX` into a throwaway root (debian_root.sh's, no package
# installed), under the configured prefix and under another one. The profile
# snippet and the autostart entry call the launcher under the prefix given,
# the launcher finds the check and the defaults beside it, and a terminal
# login with the site's settings writes its record.
#   source_install.sh DEBS BUILD
source "$(dirname "$0")/lib.sh"
# shellcheck source=debian_root.sh
source "$(dirname "$0")/debian_root.sh"
if [ "${1:-}" != --inside ]; then
  need cmake unshare mount chroot script
  CORVANE_BUILD=$(realpath "$2")
  export CORVANE_BUILD
fi
debian_root "$@"

n=0
for prefix in /usr/local /opt/corvane; do
  DESTDIR=$root cmake --install "$CORVANE_BUILD" --prefix "$prefix" >"$SCRATCH/install.log" 2>&1 ||
    fail "cmake --install --prefix $prefix: $(tail "$SCRATCH/install.log")"
  grep -q "\\[ -x $prefix/libexec/corvane/corvane-login \\]" "$root/etc/profile.d/corvane.sh" ||
    fail "the snippet under $prefix: $(cat "$root/etc/profile.d/corvane.sh")"
  grep -qx "Exec=$prefix/libexec/corvane/corvane-login" "$root/etc/xdg/autostart/corvane.desktop" ||
    fail "the autostart entry under $prefix: $(cat "$root/etc/xdg/autostart/corvane.desktop")"
  settings 3 "$short" /tmp/source.log
  check=$(in_root "$prefix/libexec/corvane/corvane-login" --check 2>&1) || fail "--check under $prefix: $check"
  [[ "$check" == *"A login runs: $prefix/bin/corvane 3 $short /tmp/source.log"* ]] ||
    fail "--check under $prefix: $check"
  # A terminal login: an interactive login shell leading its terminal's session.
  in_root script -qec 'bash -l -i -c true' /dev/null </dev/null >/dev/null
  n=$((n + 1))
  expect_lines /tmp/source.log "$n" "a terminal login under $prefix"
  rm -f "$root/etc/profile.d/corvane.sh" "$root/etc/xdg/autostart/corvane.desktop"
done
echo "installed from source under /usr/local and /opt/corvane: a record from each terminal login"
