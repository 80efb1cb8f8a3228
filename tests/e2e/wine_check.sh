#!/usr/bin/env bash
# The real corvane.exe under Wine, on a drive C: of its own about a third free.
source "$(dirname "$0")/lib.sh"
exe=$(realpath "$1") wine_run=$(realpath "$2")
on_small_wine_drive "$wine_run" "$@"  # drive C: about a third free
need python3 timeout
scratch
prefix=$(wine_prefix_of "$wine_run")
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 || fail "wine does not run"
drive_c="$prefix/drive_c"
share=$(free_share "$drive_c")  # a drive of its own: nothing else writes there
echo "free share of Wine's C: ($drive_c): $share %"
[ "$share" -lt 99 ] || fail "drive C: is too free to test a shortage"

win() { env -u DISPLAY timeout 60 "$wine_run" "$exe" "$@" </dev/null; }
dir=$(basename "$SCRATCH")
mkdir -p "$drive_c/$dir"
trap 'rm -rf "$SCRATCH" "$drive_c/$dir"' EXIT

user=$(echo "${USER:-$(id -un)}" | tr '[:lower:]' '[:upper:]')
host=$(hostname | cut -d. -f1 | cut -c1-15 | tr '[:lower:]' '[:upper:]')
threshold=$((share + 1))
record_re=$(record_regex "$user" "$host" "$threshold")

# Above the share: one well-formed record in the file named by a Windows path.
out=$(win 3 "$threshold" "C:\\$dir\\corvane.log" 2>&1) || fail "exit status $?"
[ -z "$out" ] || fail "printed: $out"
log="$drive_c/$dir/corvane.log"
[ "$(wc -l <"$log")" = 1 ] || fail "want one record: $(cat -A "$log" 2>/dev/null)"
grep -Eq "$record_re" "$log" || fail "malformed record: $(cat -A "$log")"

# Again: an existing file keeps its bytes and gains one line.
cp "$log" "$SCRATCH/before"
win 3 "$threshold" "C:\\$dir\\corvane.log" >/dev/null 2>&1
cmp -n "$(stat -c %s "$SCRATCH/before")" "$SCRATCH/before" "$log" || fail "earlier bytes changed"
[ "$(wc -l <"$log")" = 2 ] || fail "want two records"

# Equal to the share: nothing written.
win 3 "$share" "C:\\$dir\\equal.log" >/dev/null 2>&1
[ ! -e "$drive_c/$dir/equal.log" ] || fail "a share equal to the threshold wrote a record"

# journal: names nothing on Windows, in any spelling of its case (paths
# ignore case there): no record, nothing written, no word.
for spelling in journal: JOURNAL: Journal:; do
  out=$(cd "$drive_c/$dir" && win 3 "$threshold" "$spelling" 2>&1) || fail "$spelling: exit status $?"
  [ -z "$out" ] || fail "$spelling printed: $out"
  [ -z "$(find "$drive_c/$dir" -newer "$log" -type f)" ] || fail "$spelling wrote $(find "$drive_c/$dir" -newer "$log" -type f)"
done

# A Japanese user name under code page 932: converted at every call, the
# record is written in that code page. (Wine's GetUserNameA cuts a name in a
# double-byte code page to as many bytes as it has characters, so only its
# first character arrives whole; Windows gives it all.)
rm -f "$drive_c/$dir/ja.log"
LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 USER=たなか win 3 99 "C:\\$dir\\ja.log" >/dev/null 2>&1 ||
  fail "Japanese: exit status $?"
python3 - "$drive_c/$dir/ja.log" <<'PY' || fail "Japanese user name: $(cat -A "$drive_c/$dir/ja.log" 2>/dev/null)"
import sys
line = open(sys.argv[1], "rb").read().decode("cp932")
fields = line.split(",")
assert len(fields) == 5 and fields[2].startswith("た"), line
PY

# A log path that opens a pipe (a FIFO on the Unix side) gets nothing, with
# or without a reader, and the run does not wait for it.
mkfifo "$drive_c/$dir/fifo.log"
win 3 99 "C:\\$dir\\fifo.log" >/dev/null 2>&1 || fail "FIFO without a reader: exit status $?"
exec 7<>"$drive_c/$dir/fifo.log"
win 3 99 "C:\\$dir\\fifo.log" >/dev/null 2>&1 || fail "FIFO with a reader: exit status $?"
got=$(timeout 1 dd if="$drive_c/$dir/fifo.log" bs=1 count=1 iflag=nonblock 2>/dev/null | wc -c || true)
exec 7>&-
[ "$got" = 0 ] || fail "the pipe was written to"
win 3 99 NUL >/dev/null 2>&1 || fail "NUL: exit status $?"

# The default path names drive X:, which the prefix lacks: nothing anywhere.
(cd "$SCRATCH" && win 3 99 >/dev/null 2>&1)
[ -z "$(find "$SCRATCH" "$drive_c" -maxdepth 3 -iname 'corvane.log' -newer "$SCRATCH/before" -not -path "$log")" ] ||
  fail "the default path wrote a file"

# Unusable arguments: nothing.
for args in "0 99" "x 99" "-? 99" "/h" "1"; do
  # shellcheck disable=SC2086
  win $args "C:\\$dir\\bad.log" >/dev/null 2>&1
done
[ ! -e "$drive_c/$dir/bad.log" ] || fail "unusable arguments wrote a record"

# The NETLOGON example, run by Wine's cmd the way a logon script runs it
# (CALL), from the logon server, then as on Windows 95, 98 and ME, where
# LOGONSERVER is unset and the batch file names the controller itself. The
# file server and the controller are folders of drive C: here.
example=$(dirname "$0")/../../docs/examples/netlogon/corvane.bat
mkdir -p "$drive_c/$dir/NETLOGON" "$drive_c/$dir/usrlogs"
cp "$exe" "$drive_c/$dir/NETLOGON/corvane.exe"
grep -q '^if exist %1\\NETLOGON\\corvane.exe start /w %1\\NETLOGON\\corvane.exe 2 10 \\\\FILESRV\\usrlogs\\corvane.log$' "$example" ||
  fail "the example's command line: $(cat "$example")"
# A Windows 9x logon script's environment may have no room: the batch file
# keeps nothing in it.
! grep -v '^rem' "$example" | grep -qi '^ *set ' || fail "the example sets an environment variable"
# Wine sets LOGONSERVER itself (\\HOST, which names no share here): the
# logon server is written in, or, for Windows 9x, left empty.
for system in nt 9x; do
  python3 - "$example" "$drive_c/$dir/NETLOGON/corvane.bat" "C:\\$dir" "$system" <<'PY'
import sys
example, out, here, system = sys.argv[1:]
text = open(example).read()
text = text.replace(" 2 10 ", " 3 99 ").replace("\\\\FILESRV\\usrlogs", here + "\\usrlogs")
text = text.replace("\\\\DC1", here)
text = text.replace("%LOGONSERVER%", here if system == "nt" else "")
open(out, "w").write(text)
PY
  # The line after the CALL runs once the record is there: the batch file
  # waited for the program.
  printf '@echo off\r\ncall C:\\%s\\NETLOGON\\corvane.bat\r\nif exist C:\\%s\\usrlogs\\corvane.log echo after>C:\\%s\\after.txt\r\n' "$dir" "$dir" "$dir" \
    >"$drive_c/$dir/logon.bat"
  rm -f "$drive_c/$dir/usrlogs/corvane.log" "$drive_c/$dir/after.txt"
  env -u DISPLAY timeout 60 "$wine_run" cmd /c "C:\\$dir\\logon.bat" </dev/null >/dev/null 2>&1 ||
    fail "$system: the logon script failed"
  grep -Eq "below 99 % !"$'\r$' "$drive_c/$dir/usrlogs/corvane.log" || fail "$system: the batch file left no record"
  [ -e "$drive_c/$dir/after.txt" ] || fail "$system: the logon script did not go on after the CALL, or before the record"
done
echo ok
