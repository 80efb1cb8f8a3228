# shellcheck shell=bash
# A throwaway Debian root for the package tests: an overlay of / with a tmpfs
# upper layer, in a private mount namespace, so that this machine is not
# changed. Sourced by a test after lib.sh:
#
#   debian_root "$@"    re-runs the test in a mount namespace (first call),
#                       then, inside it, makes $root with the packages in
#                       /tmp/pkg ($main_deb, $gtk_deb) and a root file
#                       system about 40 % free ($short: a threshold that is a
#                       shortage there, $enough: one that is not)
debian_root() {
  if [ "${1:-}" != --inside ]; then
    DEBS=$(realpath "$1")
    ls "$DEBS"/corvane_[0-9]*.deb >/dev/null 2>&1 || fail "no packages in $DEBS"
    if [ "$(id -u)" != 0 ]; then
      skip "installing needs root (a mount namespace, chroot, apt-get)"
    fi
    scratch
    DEBS=$DEBS SCRATCH=$SCRATCH unshare -m --propagation private "$0" --inside
    echo ok
    exit 0
  fi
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
  cp "$DEBS"/corvane_[0-9]*.deb "$DEBS"/corvane-gtk_[0-9]*.deb "$root/tmp/pkg/"
  chmod 700 "$root/run/user/0"
  # shellcheck disable=SC2034 # for the scripts that source this one
  main_deb=/tmp/pkg/$(basename "$DEBS"/corvane_[0-9]*.deb)
  # shellcheck disable=SC2034
  gtk_deb=/tmp/pkg/$(basename "$DEBS"/corvane-gtk_[0-9]*.deb)
  # The free share of the root, set by filling its tmpfs to about 40 %.
  local avail
  avail=$(df -k --output=avail "$root" | tail -n1)
  fallocate -l "$(((avail - 256 * 1024 * 40 / 100) * 1024))" "$root/var/tmp/fill"
  share=$(free_share "$root")
  [ "$share" -ge 30 ] && [ "$share" -le 50 ] || fail "the root is $share % free, not about 40 %"
  # shellcheck disable=SC2034
  short=$((share + 10)) enough=$((share - 10))
}

# A command in the installed system, with a login's bare environment.
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 USER=root \
    LOGNAME=root SHELL=/bin/bash "$@"
}
packages() { in_root dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
apt_install() {
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@" </dev/null >"$SCRATCH/apt.log" 2>&1 ||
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
# The site's settings file, as configuration management pushes it.
settings() {
  mkdir -p "$root/etc/corvane"
  printf 'MODE=%s\nTHRESHOLD=%s\nLOGPATH=%s\n' "$1" "$2" "$3" >"$root/etc/corvane/corvane.conf"
}
