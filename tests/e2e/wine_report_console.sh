#!/usr/bin/env bash
# corvane-report.exe as a Windows administrator reads it: in a console (a
# pseudo-terminal, so that Wine gives the program a real console) set by
# chcp to 437, 850 and 932, on a log corvane.exe wrote under the matching
# ANSI code page (1252, 1252, 932), with records of other workstations in
# other code pages beside it; and redirected to files and pipes.
#
# The console shows what the same report writes to a file (UTF-8), each
# character the console's page lacks as "?".
source "$(dirname "$0")/lib.sh"
exe=$(realpath "$1") report=$(realpath "$2") wine_run=$(realpath "$3")
need unshare mount fallocate script python3 wine wineserver
on_small_wine_drive "$wine_run" "$@"  # drive C: about a third free, corvane.exe writes there
scratch
drive_c=$(wine_prefix_of "$wine_run")/drive_c
mkdir -p "$drive_c/t"
cp "$report" "$drive_c/t/corvane-report.exe"
W=$SCRATCH/w
mkdir -p "$W"

# In the locale that sets the ANSI and OEM code pages, with nothing on
# standard input.
in_locale() { LANG=$1 LC_ALL=$1 timeout 120 "${@:2}" </dev/null; }

# What the console shows for a command run in cmd after chcp PAGE: the
# terminal text without its control sequences and carriage returns.
console() {  # console LOCALE PAGE COMMAND
  in_locale "$1" script -qec "wine cmd /c \"chcp $2 >nul & $3\"" /dev/null |
    sed -e 's/\x1b\[[0-9;?]*[a-zA-Z]//g' -e 's/\r//g'
}

# Other workstations' records: a long user name (cut with an ellipsis in the
# table), a computer whose name a Japanese Windows wrote in code page 932
# (trail bytes that are ASCII letters) and a Linux one that wrote it in UTF-8.
others() {
  printf "12/18/2026,08:14:03,M\xdcLLER-WITH-A-LONG-NAME-INDEED,WS-1,The Windows drive free space is below 10 %% !\r\n"
  printf "12/18/2026,08:15:03,X,\x83\x65\x83\x58\x83\x67,The Windows drive free space is below 10 %% !\r\n"
  printf "12/18/2026,08:16:03,Y,\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88,The Windows drive free space is below 10 %% !\r\n"
}

for setting in "en_US.UTF-8 437 1252 müller MÜLLER" "de_DE.UTF-8 850 1252 müller MÜLLER" \
               "ja_JP.UTF-8 932 932 たなか た"; do
  read -r locale page ansi user shown <<<"$setting"
  log=$drive_c/t/$page.log
  USER=$user in_locale "$locale" wine "$exe" 3 99 "C:\\t\\$page.log" >/dev/null 2>&1 ||
    fail "$page: corvane.exe exit status $?"
  [ "$(wc -l <"$log")" = 1 ] || fail "$page: corvane.exe wrote no record"
  others >>"$log"

  # Redirected to a file: UTF-8 after a byte order mark; the same to a pipe
  # without the mark; JSON without it.
  in_locale "$locale" wine cmd /c "C:\\t\\corvane-report.exe C:\\t\\$page.log > C:\\t\\$page.txt" ||
    fail "$page: status $? to a file"
  in_locale "$locale" wine cmd /c "C:\\t\\corvane-report.exe C:\\t\\$page.log" | cat >"$W/$page.pipe"
  [ "${PIPESTATUS[0]}" = 0 ] || fail "$page: status ${PIPESTATUS[0]} to a pipe"
  in_locale "$locale" wine cmd /c "C:\\t\\corvane-report.exe --format json C:\\t\\$page.log > C:\\t\\$page.json" ||
    fail "$page: status $? JSON to a file"
  console "$locale" "$page" "C:\\t\\corvane-report.exe C:\\t\\$page.log" >"$W/$page.console"

  python3 - "$drive_c/t/$page.txt" "$W/$page.pipe" "$drive_c/t/$page.json" "$W/$page.console" \
    "cp$page" "cp$ansi" "$shown" "$log" <<'PY' || fail "$page: see above"
import json, sys
text, pipe, js, console, page, ansi, shown, log = sys.argv[1:]
def check(ok, what):
    if not ok:
        print(f"FAIL: {page}: {what}", file=sys.stderr)
        sys.exit(1)
raw = open(text, "rb").read()
check(raw.startswith(b"\xef\xbb\xbf"), f"a file does not begin with a byte order mark: {raw[:8]!r}")
table = raw[3:].decode("utf-8").replace("\r", "")
piped = open(pipe, "rb").read()
check(piped.decode("utf-8").replace("\r", "") == table, "a pipe gets other text than a file (or a mark)")
check(json.loads(open(js, "rb").read().decode("utf-8")) is not None, "JSON")
# Text to a file or a pipe with CR LF line ends, for every Notepad; JSON with LF.
for name, data in (("a file", raw), ("a pipe", piped)):
    check(data.count(b"\n") == data.count(b"\r\n") > 0, f"{name} gets LFs without a CR")
check(b"\r" not in open(js, "rb").read(), "JSON holds a CR")
# The records as the workstations meant them: the exe wrote its own in the
# ANSI code page.
written = open(log, "rb").read().split(b"\r\n")[0].decode(ansi).split(",")
check(written[2].startswith(shown), f"the exe wrote the user {written[2]!r}")
check(written[2] in table, f"the user {written[2]!r} is not in the table:\n{table}")
# The console: the table in the console page, "?" for what it lacks, one
# for each cell it takes (two for a wide character), so that the columns
# stay where they are.
import unicodedata
def in_page(c):
    try:
        return c.encode(page).decode(page)
    except UnicodeEncodeError:
        return "??" if unicodedata.east_asian_width(c) in "WF" else "?"
want = "".join(in_page(c) for c in table)
got = open(console, encoding="utf-8", errors="replace").read()
check(got.strip("\n") == want.strip("\n"), f"the console shows\n{got}\nwant\n{want}")
check(written[2] in got, f"the console lacks the user {written[2]!r}")
if page == "cp932":
    check("\u2026" in got, "the ellipsis of a cut name is not shown")
    rows = [l for l in table.splitlines() if l.startswith("テスト")]
    check(len(rows) == 1 and rows[0].split()[1] == "2",
          f"テスト in code page 932 and in UTF-8 is not one computer of 2 records:\n{table}")
else:
    check("\u2026" in table and "\u2026" not in got and "WITH? " in got,
          f"a cut name in code page {page}: {got}")
    check("MÜLLER" in got, f"MÜLLER is not shown in code page {page}")
PY
done

# Appended to (">>"): no mark in the middle of the file.
log=$drive_c/t/437.log
in_locale en_US.UTF-8 wine cmd /c "C:\\t\\corvane-report.exe C:\\t\\437.log > C:\\t\\twice.csv" || fail "csv"
in_locale en_US.UTF-8 wine cmd /c "C:\\t\\corvane-report.exe C:\\t\\437.log >> C:\\t\\twice.csv" || fail "csv again"
[ "$(grep -c $'\xef\xbb\xbf' "$drive_c/t/twice.csv")" = 1 ] || fail "a mark where a file was appended to"

# --encoding: a log of a workstation that wrote code page 1251, read by a
# Windows whose ANSI code page is 1252; and a page this system lacks.
printf "12/18/2026,08:14:03,\xc8\xc2\xc0\xcd\xce\xc2,WS-R,The Windows drive free space is below 10 %% !\r\n" >"$drive_c/t/1251.log"
out=$(in_locale en_US.UTF-8 wine "$drive_c/t/corvane-report.exe" --encoding 1251 "C:\\t\\1251.log")
grep -q "ИВАНОВ" <<<"$out" || fail "--encoding 1251: $out"
out=$(in_locale en_US.UTF-8 wine "$drive_c/t/corvane-report.exe" --encoding=windows-1251 --records "C:\\t\\1251.log")
grep -q "ИВАНОВ" <<<"$out" || fail "--encoding=windows-1251 --records: $out"
set +e
in_locale en_US.UTF-8 wine "$drive_c/t/corvane-report.exe" --encoding no-such-page "C:\\t\\1251.log" >/dev/null 2>&1
rc=$?
set -e
[ "$rc" = 2 ] || fail "an unknown code page: status $rc"

# A computer named on the command line in the ANSI code page (932 here).
out=$(in_locale ja_JP.UTF-8 wine "$drive_c/t/corvane-report.exe" --computer テスト "C:\\t\\932.log")
grep -q "^2 records from 1 computer" <<<"$out" || fail "--computer テスト: $out"
echo "ok: console pages 437, 850, 932; files, pipes, JSON, --encoding, --computer"
