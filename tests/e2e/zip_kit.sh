#!/usr/bin/env bash
# The ZIP for Windows administrators, as cpack makes it: the two programs,
# the readme and the logon-script example, and every text file in it with
# CR LF line ends only (Notepad before Windows 10 1809 shows LF-only text as
# one line; COMMAND.COM may not run such a batch file).
source "$(dirname "$0")/lib.sh"
cpack_config=$1 version=$2 help=$3
need cpack unzip python3
scratch
cpack --config "$cpack_config" -G ZIP -B "$SCRATCH" >/dev/null
zip=$SCRATCH/corvane-$version-win32.zip
[ -f "$zip" ] || fail "no ZIP: $(ls "$SCRATCH")"
# One folder, corvane-VERSION, holding everything: unzipped, nothing is
# scattered over the folder it was unzipped in.
top=corvane-$version
want="$top/ $top/corvane-report.exe $top/corvane.exe $top/examples/ $top/examples/corvane.bat $top/readme.txt "
[ "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = "$want" ] ||
  fail "the ZIP holds: $(unzip -Z1 "$zip" | xargs)"
mkdir "$SCRATCH/unzipped"
unzip -q "$zip" -d "$SCRATCH/unzipped"
ln -s "$SCRATCH/unzipped/$top" "$SCRATCH/x"
# readme.txt's option list is the report's own --help text, every line of it.
python3 - "$SCRATCH/x/readme.txt" "$help" <<'PY' || fail "readme.txt lacks the report's --help text"
import sys
readme = open(sys.argv[1], "rb").read().decode("utf-8").replace("\r\n", "\n")
for line in open(sys.argv[2], encoding="utf-8").read().replace("@DEFAULT_PAGE@", "default: the ANSI code page").splitlines():
    assert line in readme, line
PY
for f in readme.txt examples/corvane.bat; do
  python3 - "$SCRATCH/x/$f" <<'PY' || fail "$f: $(head -c 200 "$SCRATCH/x/$f" | od -c | head -3)"
import sys
data = open(sys.argv[1], "rb").read()
assert data and data.endswith(b"\r\n"), "no CR LF at the end"
assert data.count(b"\n") == data.count(b"\r\n"), "an LF without its CR"
assert data.count(b"\r") == data.count(b"\r\n"), "a CR without its LF"
PY
done
# The readme says CALL where it says to call the batch file, and the batch
# file names the file server once.
grep -q 'CALL %LOGONSERVER%\\NETLOGON\\corvane.bat' "$SCRATCH/x/readme.txt" || fail "the readme does not say CALL"
[ "$(grep -c 'FILESRV' "$SCRATCH/x/examples/corvane.bat" | head -1)" -ge 1 ] &&
  [ "$(grep -v '^rem' "$SCRATCH/x/examples/corvane.bat" | grep -c 'FILESRV')" = 1 ] ||
  fail "the batch file names the file server more than once"
echo ok
