#!/usr/bin/env bash
# corvane-report on real files: the fixture log with every quirk the field
# makes, its exit statuses, and a log that the real program wrote.
#   report.sh REPORT [CORVANE]      (REPORT may be a command such as "wine-run x.exe")
source "$(dirname "$0")/lib.sh"
read -r -a report <<<"$1"
corvane=${2:-}
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
need cmp sha256sum
scratch
cd "$SCRATCH"
cp "$fixtures/quirks.log" quirks.log
before=$(sha256sum quirks.log)

run() {  # run ARGS...: sets OUT, ERR, RC
  set +e
  "${report[@]}" "$@" >out 2>err </dev/null
  RC=$?
  set -e
  unmark out
  windows_line_ends out "$@"
  OUT=$(cat out) ERR=$(tr -d '\r' <err)  # a Windows console program ends its lines with CR LF there
}

# corvane-report.exe writes text to a file with CR LF line ends, JSON with
# LF: checked on every run, and the text's CRs then taken off again where
# Linux's form has none (its CSV ends rows with CR LF on both platforms).
windows_line_ends() {  # windows_line_ends FILE ARGS...
  case "${report[*]}" in *.exe*) ;; *) return 0 ;; esac
  local file=$1 form=text
  shift
  local args=" $* "
  case $args in *json*) form=json ;; *csv*) form=csv ;; esac
  python3 - "$file" "$form" <<'PY' || fail "line ends of $*: $(head -c 300 "$file" | od -c | head -5)"
import sys
data, form = open(sys.argv[1], "rb").read(), sys.argv[2]
bare = data.count(b"\n") - data.count(b"\r\n")
if form == "json":
    assert b"\r" not in data, "JSON with a CR"
else:
    assert bare == 0, f"{bare} LFs without a CR"
if form == "text":
    open(sys.argv[1], "wb").write(data.replace(b"\r\n", b"\n"))
PY
}

# corvane-report.exe begins a table or CSV it writes to a new file with a
# UTF-8 byte order mark, for Notepad and Excel (its own test checks where);
# the comparisons here are of the text after it.
unmark() {
  case "${report[*]}" in *.exe*) sed -i '1s/^\xEF\xBB\xBF//' "$@" ;; esac
}

# The table, exactly; the unreadable lines counted on standard error; status 0.
run quirks.log
[ "$RC" = 0 ] || fail "status $RC: $ERR"
cmp -s out "$fixtures/quirks.table" || fail "the table: $(diff out "$fixtures/quirks.table")"
[ "$ERR" = "corvane-report: 4 lines are no record: quirks.log:6, quirks.log:7, quirks.log:8, quirks.log:10" ] ||
  fail "standard error: $ERR"

# The same from standard input, and two files add up.
set +e
"${report[@]}" <quirks.log >stdin.out 2>/dev/null
set -e
unmark stdin.out
windows_line_ends stdin.out
cmp -s stdin.out "$fixtures/quirks.table" || fail "standard input: $(cat stdin.out)"
run quirks.log quirks.log
grep -q '^16 records from 4 computers' out || fail "two files: $OUT"

# Line ends as editors and other systems leave them: a byte order mark
# before the first line, CR CR LF, CR alone. The same table, the same lines
# named.
{ printf '\xef\xbb\xbf'; cat quirks.log; } >bom.log
sed 's/\r*$/\r\r/' quirks.log >crcrlf.log
tr -d '\n' <quirks.log >cr.log
for f in bom.log crcrlf.log cr.log; do
  run "$f"
  cmp -s out "$fixtures/quirks.table" || fail "$f: $(diff out "$fixtures/quirks.table")"
  [ "$ERR" = "corvane-report: 4 lines are no record: $f:6, $f:7, $f:8, $f:10" ] || fail "$f: $ERR"
done

# Filters.
run --computer lab-01 quirks.log
[ "$(grep -c . out)" = 3 ] && grep -q '^LAB-01 .* 2 2026-12-03 08:02 2026-12-04 09:00 MÜLLER *5$' out ||
  fail "--computer: $OUT"
run --since 2026-12-06 --records --format csv quirks.log
[ "$OUT" = $'date,time,computer,user,threshold\r
2026-12-06,11:00:05,LAB-02,BOB,20\r
2026-12-07,12:00:00,WS-ACCT-07,,10\r
2026-12-09,14:00:00,lab-03,EVE,7\r' ] || fail "--since --records csv: $(cat -A out)"
run --records --format csv --computer lab-02 quirks.log
grep -q "^2026-12-05,10:00:00,LAB-02,\"'=HYPERLINK(\"\"http://x\"\")\",20"$'\r$' out ||
  fail "a formula in a CSV cell: $(cat -A out)"
run --format json quirks.log
python3 -c 'import json, sys; rows = json.load(open(sys.argv[1])); assert [r["computer"] for r in rows] == ["lab-03", "WS-ACCT-07", "LAB-02", "LAB-01"], rows; assert rows[3]["last_user"] == "MÜLLER" and rows[1]["thresholds"] == [10, 15], rows' out ||
  fail "json: $OUT"

# Exit statuses: a file that cannot be opened is named and gives 1 (the
# others are still read); a usage error gives 2 and one line.
run quirks.log missing.log
[ "$RC" = 1 ] && grep -q "cannot open missing.log" err && grep -q '^8 records' out || fail "missing file: $RC $ERR"
for bad in "--since 2026-13-01" "--since" "--format xml" "--bogus" "--computer" "--encoding" \
           "--encoding no-such-page" "--records=yes" "--since=2026-13-01" "--until 2026-02-30" \
           "--by host" "-x" "-s" "--user"; do
  # shellcheck disable=SC2086
  run quirks.log $bad
  [ "$RC" = 2 ] && [ "$(wc -l <err)" = 1 ] && [ -z "$OUT" ] || fail "$bad: status $RC, $ERR"
done
run --help
[ "$RC" = 0 ] && grep -q -- '--format' out || fail "--help: $RC"
run --version
[ "$RC" = 0 ] && grep -Eq '^corvane-report [0-9]+\.[0-9]+' out || fail "--version: $RC $OUT"

# Per user; a user or a day range; short forms as the manual page gives them.
run --by user quirks.log
[ "$RC" = 0 ] && grep -q '^USER  *RECORDS COMPUTERS FIRST SEEN  *LAST SEEN$' out &&
  grep -q '^MÜLLER  *2  *2 2026-12-02 08:01 2026-12-04 09:00$' out &&
  grep -q '^8 records from 7 users$' out || fail "--by user: $OUT"
run -b user -f csv quirks.log
grep -q '^user,records,computers,first_seen,last_seen'$'\r''$' out || fail "-b user -f csv: $OUT"
run --user müller quirks.log
grep -q '^2 records from 2 computers' out || fail "--user müller: $OUT"
run --until 2026-12-02 quirks.log
grep -q '^2 records from 1 computer, 2026-12-01 07:59 to 2026-12-02 08:01$' out || fail "--until: $OUT"
run --records --since 2026-12-06 --format csv quirks.log
cp out long.out
run -rs2026-12-06 -f csv quirks.log
cmp -s out long.out || fail "-rs2026-12-06 -f csv differs from the long options: $OUT"
run -V
[ "$RC" = 0 ] && grep -q '^corvane-report ' out || fail "-V: $RC $OUT"

# --rotated: a log's history as logrotate leaves it (LOG.3.gz LOG.2.gz
# LOG.1 LOG), oldest first, read as one log; compressed logs inflated as
# they are read; one cut short or no gzip at all named, status 1.
need gzip
head -n 3 quirks.log | gzip -n >c.log.3.gz
sed -n 4,6p quirks.log | gzip -n >c.log.2.gz
sed -n 7,9p quirks.log >c.log.1
sed -n '10,$p' quirks.log >c.log
run --rotated c.log
[ "$RC" = 0 ] && cmp -s out "$fixtures/quirks.table" || fail "--rotated: $RC $(diff out "$fixtures/quirks.table")"
[ "$ERR" = "corvane-report: 4 lines are no record: c.log.2.gz:3, c.log.1:1, c.log.1:2, c.log:1" ] ||
  fail "--rotated: $ERR"
run c.log
grep -q '^1 record from 1 computer' out || fail "without --rotated: $OUT"
head -c 30 c.log.2.gz >cut.gz && mv cut.gz c.log.2.gz
run -R c.log
[ "$RC" = 1 ] && grep -q 'c.log.2.gz ends inside its compressed data' err || fail "a gzip cut short: $RC $ERR"
echo junk >c.log.2.gz
run -R c.log
[ "$RC" = 1 ] && grep -q 'c.log.2.gz is no gzip data' err || fail "junk as gzip: $RC $ERR"

# An option's value after "=" as after a space.
run --since=2026-12-06 --records --format=csv quirks.log
[ "$RC" = 0 ] && [ "$(grep -c . out)" = 4 ] || fail "--since=DATE --format=csv: $RC $OUT"

# Names that are not UTF-8 in the code page named (the default reads them
# as Windows-1252 on Linux; Wine's ANSI code page here is 1252 too).
printf '12/18/2026,08:14:03,\xc8\xc2\xc0\xcd\xce\xc2,WS-R,The Windows drive free space is below 10 %% !\r\n' >cp1251.log
run cp1251.log
grep -q 'ÈÂÀÍÎÂ' out || fail "the default code page: $OUT"
for page in cp1251 1251 windows-1251; do
  run --encoding "$page" --records cp1251.log
  [ "$RC" = 0 ] && grep -q '^2026-12-18 08:14:03 WS-R  *ИВАНОВ  *10' out || fail "--encoding $page: $RC $OUT $ERR"
done

# A write error of standard output (a full disk) is an error, in every
# format and for --help too.
for args in "quirks.log" "--format csv quirks.log" "--format json quirks.log" "--format html quirks.log" \
            "--records quirks.log" "--by user quirks.log" "--help"; do
  set +e
  # shellcheck disable=SC2086
  "${report[@]}" $args >/dev/full 2>full.err </dev/null
  RC=$?
  set -e
  [ "$RC" = 1 ] && grep -q "cannot write standard output" full.err || fail "$args >/dev/full: status $RC, $(cat full.err)"
done

# A folder (one log a workstation) reads as one log of every *.log in it, in
# name order, its line numbers naming the file; anything else in it is left
# out; a folder without a log is an error.
mkdir -p logs/sub.log empty
head -n 1 quirks.log >logs/WS-ACCT-07.log
sed -n 6p quirks.log >logs/WS-B.log    # an empty line: no record
cp quirks.log logs/notes.txt
printf 'junk\r\n' >logs/sub.log/x.log
run logs
[ "$RC" = 0 ] && grep -q '^1 records\? from 1 computer' out || fail "a folder: $RC $OUT $ERR"
case "$ERR" in
  "corvane-report: 1 line is no record: logs/WS-B.log:1" | "corvane-report: 1 line is no record: logs\WS-B.log:1") ;;
  *) fail "a folder: standard error: $ERR" ;;
esac
run empty
[ "$RC" = 1 ] && grep -q "no log" err || fail "a folder without a log: status $RC, $ERR"

[ "$(sha256sum quirks.log)" = "$before" ] || fail "the log was changed"

# A large file is read in stretches on several processors where there are
# several: the same table and the same line numbers as one pass over a pipe.
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(d * (70 * 2**20 // len(d) + 1))' \
  quirks.log large.log
run large.log
[ "$RC" = 0 ] || fail "large: status $RC"
mv out large.out
tr -d '\r' <err >large.err
set +e
"${report[@]}" <large.log >piped.out 2>piped.err
set -e
unmark piped.out
windows_line_ends piped.out
tr -d '\r' <piped.err | sed 's/(standard input)/large.log/g' >piped.err2
cmp -s large.out piped.out || fail "large: the table differs from one pass: $(diff large.out piped.out | head)"
cmp -s large.err piped.err2 || fail "large: standard error differs: $(cat large.err) / $(cat piped.err2)"
# The reader's threads follow the processors the report may run on.
if [[ "${report[0]}" != *wine-run* ]]; then
  need strace taskset
  for cpus in 0 0,1; do
    # (LeakSanitizer, in the asan build, cannot run under ptrace.)
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" taskset -c "$cpus" \
      strace -f -qq -e trace=clone,clone3 -o threads.txt "${report[@]}" large.log >/dev/null 2>&1 ||
      fail "large under taskset -c $cpus: status $?"
    started=$(grep -Ec '(clone|clone3)\(' threads.txt || true)
    want=$(( $(tr ',' '\n' <<<"$cpus" | wc -l) ))
    [ "$want" = 1 ] && want=0  # one processor: one pass, no thread
    # ThreadSanitizer starts a thread of its own, once the first is made.
    if [ "$want" -gt 0 ] && nm -D "${report[0]}" 2>/dev/null | grep -q ' __tsan_init$'; then
      want=$((want + 1))
    fi
    [ "$started" = "$want" ] || fail "taskset -c $cpus: $started threads started, want $want"
  done
fi
rm -f large.log

# A log cut short while it is read (logrotate's copytruncate, ": > log"):
# the records read whole count, the file is named, status 1, never a signal.
# Tried at several moments of the read; the Windows build reads in one pass.
if [[ "${report[0]}" != *wine-run* ]]; then
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(d * (200 * 2**20 // len(d) + 1))' \
    quirks.log big.log
  cp big.log big.orig
  cut=0
  for delay in 0.005 0.01 0.02 0.04 0.08 0.16; do
    cp big.orig big.log
    set +e
    "${report[@]}" big.log >cut.out 2>cut.err &
    pid=$!
    sleep "$delay"
    truncate -s 1000 big.log
    wait "$pid"
    rc=$?
    set -e
    [ "$rc" -lt 128 ] || fail "a log cut short while read: killed by signal $((rc - 128))"
    if [ "$rc" = 1 ]; then
      grep -q "big.log changed while it was read" cut.err || fail "a log cut short: status 1 without naming it: $(cat cut.err)"
      cut=$((cut + 1))
    else
      [ "$rc" = 0 ] || fail "a log cut short while read: status $rc: $(cat cut.err)"
    fi
  done
  echo "a log cut short at six moments of its read: no signal, $cut of them read short and named"
  rm -f big.log big.orig
fi

# A log that hostile users wrote: escape sequences, backspaces, an OSC title
# and hyperlink, C1 controls, a right-to-left override in names. What reaches
# the terminal is text: no control byte, no C1 control, no override, in the
# table, --records and --by user, and every row and the totals are there.
hrec() { printf '12/18/2026,08:00:0%s,%s,%s,The Windows drive free space is below 10 %% !\r\n' "$1" "$2" "$3"; }
{
  hrec 1 USER1 "$(printf 'PC\e[2J\e[H')"
  hrec 2 "$(printf 'ADMIN\b\b\b\b\bROOT')" PC2
  hrec 3 U3 "$(printf '\e]0;TITLE-AND-MORE-THAN-SIXTEEN')"
  hrec 4 U4 "$(printf '\e]8;;http://x\e\\LINK\e]8;;\e\\')"
  hrec 5 U5 "$(printf 'PC\xc2\x9b31m')"
  hrec 6 U6 "$(printf 'PC\xe2\x80\xaeTXT')"
} >hostile.log
raw() {  # the file holds a control byte, a C1 CSI or NEL, or a bidi override
  LC_ALL=C grep -q $'[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]\|\xc2[\x80-\x9f]\|\xe2\x80[\xaa-\xae]\|\xe2\x81[\xa6-\xa9]' "$1"
}
for option in table --records --by; do
  case $option in table) run hostile.log ;; --by) run --by user hostile.log ;; *) run "$option" hostile.log ;; esac
  [ "$RC" = 0 ] || fail "a hostile log ($option): status $RC: $ERR"
  ! raw out && ! raw err || fail "a hostile log ($option) reached the terminal raw: $(cat -v out err)"
done
run hostile.log
[ "$(grep -c '^' out)" = 8 ] && tail -n1 out | grep -q '^6 records from 6 computers' ||
  fail "a hostile log: rows or totals lost: $(cat -v out)"
grep -qF 'PC\x1b[2J\x1b[H' out && grep -qF 'PC\u202eTXT' out || fail "a hostile log: the escapes: $(cat -v out)"
run --records hostile.log
grep -qF 'ADMIN\x08\x08\x08\x08\x08ROOT' out || fail "a hostile log: the backspaces: $(cat -v out)"

if [[ "${report[*]}" != *.exe* ]]; then
  # A folder of logs that anyone may write to: a link (to a file outside),
  # a FIFO and a log named with escape sequences. The link and the FIFO are
  # named and not read; the names on standard error are text.
  mkdir folder
  hrec 1 U GOOD >folder/good.log
  hrec 2 U SECRET >secret.txt
  ln -s "$SCRATCH/secret.txt" folder/link.log
  mkfifo folder/fifo.log
  printf 'junk\n' >"folder/$(printf '\e]0;HACKED\a\e[2J')x.log"
  run folder
  [ "$RC" = 0 ] || fail "a folder with a link and a FIFO: status $RC: $ERR"
  tail -n1 out | grep -q '^1 record from 1 computer' || fail "a folder with a link and a FIFO: $OUT"
  grep -q 'folder/link.log is no regular file' err && grep -q 'folder/fifo.log is no regular file' err ||
    fail "the link and the FIFO are not named: $ERR"
  grep -qF '\x1b]0;HACKED\x07\x1b[2Jx.log:1' err || fail "a file's name on standard error: $(cat -v err)"
  ! raw err || fail "a file's name reached standard error raw: $(cat -v err)"

  # A folder of many logs is spread over the processors: what it gives is
  # what the same logs give read one after the other, in every form.
  mkdir many
  python3 - many <<'PY'
import os, random, sys
rng = random.Random(11)
for f in range(300):
    with open(os.path.join(sys.argv[1], f"WS-{f:03d}.log"), "w", newline="") as out:
        for _ in range(rng.randint(0, 40)):
            if rng.random() < 0.05:
                out.write("junk line\r\n")
                continue
            pc = f"WS-{rng.randint(0, 320):03d}" if rng.random() < 0.2 else f"WS-{f:03d}"
            out.write(f"{rng.randint(1, 12):02d}/{rng.randint(1, 28):02d}/2026,"
                      f"{rng.randint(0, 23):02d}:{rng.randint(0, 59):02d}:00,U{rng.randint(0, 30)},"
                      f"{pc},The Windows drive free space is below {rng.randint(1, 99)} % !\r\n")
PY
  for form in "--format table" "--format csv" "--format json" "--by user" "--format html"; do
    # shellcheck disable=SC2086
    "${report[@]}" $form many >folder.out 2>folder.err || true
    # shellcheck disable=SC2086
    "${report[@]}" $form many/*.log >files.out 2>files.err || true
    # The folder's records of another computer are doubted (a log named for
    # one computer holds them); apart from that, the same.
    [ "$form" = "--by user" ] || grep -q -e "in the log of another computer" -e other-file folder.out folder.err ||
      fail "a folder ($form): no record in another computer's log is doubted"
    python3 - folder.out folder.err <<'PY'
import re, sys
out, err = sys.argv[1], sys.argv[2]
text = open(out, encoding="utf-8", newline="").read()
text = re.sub(r', "doubts": \["other-file"\]', "", text)
text = re.sub(r'<span class="doubt">in the log of another computer</span>', "", text)
text = re.sub(r'<section aria-labelledby="doubt">.*?</section>\n', "", text, flags=re.S)
text = re.sub(r'<p class="doubt">\d+ computers? ha(s|ve) records to doubt, counted all the same: '
              r'\d+ computers?: in the log of another computer\. Each is named further down, '
              r'with its reasons\.</p>\n', "", text)
open(out, "w", encoding="utf-8", newline="").write(text)
lines = open(err, encoding="utf-8").read().splitlines(True)
open(err, "w", encoding="utf-8").write("".join(
    l for l in lines if not re.match(r"corvane-report: records to doubt from \d+ computers: "
                                     r"WS-\d+ \(in the log of another computer\)", l)))
PY
    python3 - files.out <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", newline="").read()
text = re.sub(r'<section aria-labelledby="doubt">.*?</section>\n', "", text, flags=re.S)
open(sys.argv[1], "w", encoding="utf-8", newline="").write(text)
PY
    cmp -s folder.out files.out || fail "a folder ($form) differs from its logs one by one: $(diff folder.out files.out | head)"
    cmp -s folder.err files.err || fail "a folder ($form): standard error differs: $(diff folder.err files.err | head)"
  done

  # Lines no record can be: gigabytes of NULs with no line end (what a crash
  # leaves on many file systems, a sparse run here: no part of a line, so
  # the line is empty) and a long line, between good records. Both are
  # counted as no record, the records after them still count, and memory
  # stays bounded (neither is held).
  need python3
  [ -x /usr/bin/time ] || fail "/usr/bin/time is not installed (run scripts/install-test-deps)"
  hrec 1 A PC1 >sparse.log
  truncate -s $((3 * 1024 * 1024 * 1024)) sparse.log
  { printf '\n'; hrec 2 B PC2; head -c 300000 /dev/zero | tr '\0' x; printf '\n'; hrec 3 C PC3; } >>sparse.log
  set +e
  /usr/bin/time -f '%M' -o rss "${report[@]}" sparse.log >out 2>err
  RC=$?
  set -e
  [ "$RC" = 0 ] || fail "a log with a line of NULs: status $RC: $(cat err)"
  tail -n1 out | grep -q '^3 records from 3 computers' || fail "a log with a line of NULs: $(cat out)"
  grep -q '2 lines are no record: sparse.log:2, sparse.log:4' err || fail "the long lines: $(cat err)"
  [ "$(cat rss)" -lt 200000 ] || fail "a line of 3 GiB of NULs took $(cat rss) KB"
  echo "a 3 GiB line of NULs and a 300 KB line: no records, the rest counted, at most $(cat rss) KB"
  rm -f sparse.log
fi

# A log the real program wrote.
if [ -n "$corvane" ]; then  # on a root file system 50 % free: short of space at 99
  for _ in 1 2 3; do at_share 50 run_quiet "$corvane" 3 99 "$SCRATCH/real.log"; done
  run real.log
  [ "$RC" = 0 ] && [ -z "$ERR" ] && grep -q '^3 records from 1 computer' out || fail "a real log: $OUT $ERR"
fi
echo ok
