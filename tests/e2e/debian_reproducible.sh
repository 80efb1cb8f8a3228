#!/usr/bin/env bash
# The packages build reproducibly: a second dpkg-buildpackage, from another
# copy of the tree in another folder and at a later time than the debs_build
# fixture's, gives byte-identical .debs (diffoscope says how, if not) and
# source tarballs.
source "$(dirname "$0")/lib.sh"
debs=$(realpath "$1") tree=$(realpath "$2")
need dpkg-buildpackage diffoscope cmp
scratch
ls "$debs"/*.deb >/dev/null 2>&1 || fail "no packages in $debs"
# Another folder name, another length, another time of day.
other=$SCRATCH/elsewhere/a-longer-folder-name
mkdir -p "$other"
sleep 1
"$tree/scripts/build-debs" "$other" || fail "the second build failed"
count=0
for deb in "$debs"/*.deb; do
  again=$other/$(basename "$deb")
  [ -e "$again" ] || fail "the second build made no $(basename "$deb")"
  if ! cmp -s "$deb" "$again"; then
    diffoscope --text - "$deb" "$again" 2>&1 | head -n 60 >&2
    fail "$(basename "$deb") differs between the two builds"
  fi
  count=$((count + 1))
done
[ "$count" = 4 ] || fail "$count packages, not 4 (two and their -dbgsym)"
# The source package's tarballs too.
for tarball in "$debs"/*.tar.xz; do
  cmp -s "$tarball" "$other/$(basename "$tarball")" ||
    fail "$(basename "$tarball") differs between the two builds"
done
[ "$(ls "$debs"/*.tar.xz | wc -l)" = 2 ] || fail "the source package's tarballs: $(ls "$debs")"
[ "$(ls "$other"/*.deb | wc -l)" = 4 ] || fail "the second build made: $(ls "$other")"

# Clones of the last commit made under the umasks 022 and 002 give the same
# source package and, built with the caller's DEB_BUILD_OPTIONS=nocheck
# (which build-debs keeps, adding its parallel=N), the same packages.
git -C "$tree" rev-parse --verify -q HEAD >/dev/null || fail "$tree is no git clone"
for mask in 022 002; do
  (umask "$mask" && git clone -q "$tree" "$SCRATCH/clone$mask") || fail "git clone under umask $mask"
  DEB_BUILD_OPTIONS=nocheck "$SCRATCH/clone$mask/scripts/build-debs" "$SCRATCH/out$mask" ||
    fail "the build of the clone under umask $mask failed"
  # The unit tests run at a build unless nocheck (the fixture's build ran them).
  ! grep -q 'Test project' "$SCRATCH/out$mask/build.log" ||
    fail "nocheck: the build under umask $mask ran the tests"
done
grep -q 'Test project' "$debs/build.log" || fail "the fixture's build ran no tests: $debs/build.log"
for file in "$SCRATCH"/out022/*.tar.xz "$SCRATCH"/out022/*.deb; do
  again=$SCRATCH/out002/$(basename "$file")
  [ -e "$again" ] || fail "the umask 002 build made no $(basename "$file")"
  if ! cmp -s "$file" "$again"; then
    diffoscope --text - "$file" "$again" 2>&1 | head -n 40 >&2
    fail "$(basename "$file") differs between clones made under umask 022 and 002"
  fi
done
echo ok
