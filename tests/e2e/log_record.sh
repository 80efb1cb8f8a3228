#!/usr/bin/env bash
# The log record written by the real program to real files.
source "$(dirname "$0")/lib.sh"
on_share 50 "$@"  # the whole test on a root file system 50 % free
corvane=$1
need python3 timeout hostname cmp
scratch
cd "$SCRATCH" || exit 1
share=$(free_share)
[ "$share" = 50 ] || fail "the root file system is $share % free, not 50 %"

user=$(id -un | tr '[:lower:]' '[:upper:]')
host=$(hostname | cut -d. -f1 | tr '[:lower:]' '[:upper:]')
record_re=$(record_regex "$user" "$host" 99)

# A new file holds the record as its first and only line, ended by CR LF,
# with the moment of the run: between a reading of the clock before it and
# one after (across midnight too).
before=$(date +%s)
run_quiet "$corvane" 3 99 "$SCRATCH/new.log"
after=$(date +%s)
[ "$(wc -l <new.log)" = 1 ] || fail "new.log: $(cat -A new.log)"
grep -Eq "$record_re" new.log || fail "malformed record: $(cat -A new.log)"
written=$(cut -d, -f1,2 new.log | sed -E 's#^([0-9]{2})/([0-9]{2})/([0-9]{4}),#\3-\1-\2 #')
at=$(date -d "$written" +%s) || fail "no moment in the record: $(cat -A new.log)"
[ "$at" -ge "$before" ] && [ "$at" -le "$after" ] ||
  fail "the record's moment $written is not between the readings before and after the run"

# An existing file keeps its bytes and gains exactly one line.
printf 'old line one\r\nold line two\r\n' >existing.log
cp existing.log before.log
run_quiet "$corvane" 3 99 "$SCRATCH/existing.log"
cmp -n "$(stat -c %s before.log)" before.log existing.log || fail "earlier bytes changed"
[ "$(wc -l <existing.log)" = 3 ] || fail "existing.log: $(cat -A existing.log)"
tail -n1 existing.log | grep -Eq "$record_re" || fail "last line: $(tail -n1 existing.log | cat -A)"

# A last line without its line end: the program only appends, the earlier bytes stay.
printf 'partial' >partial.log
run_quiet "$corvane" 3 99 "$SCRATCH/partial.log"
head -c 7 partial.log | grep -q '^partial$' || fail "partial.log lost its bytes"

# A path given as on Windows drive C: lands on the root file system.
winpath="C:$(echo "$SCRATCH" | tr / '\\')\\windows.log"
run_quiet "$corvane" 3 99 "$winpath"
grep -Eq "$record_re" windows.log || fail "no record through the C: path"

# Nowhere to write: nothing left behind, nothing printed, status 0.
run_quiet "$corvane" 3 99 "$SCRATCH/missing/dir/x.log"
[ ! -e missing ] || fail "a missing directory was created"
mkdir adir
run_quiet "$corvane" 3 99 "$SCRATCH/adir"
[ -z "$(ls -A adir)" ] || fail "something was written into the directory"
run_quiet "$corvane" 3 99 /dev/full
run_quiet "$corvane" 3 99 'D:\logs\x.log'
run_quiet "$corvane" 3 99 '\\server\share\x.log'

# The default path names drive X:, which does not exist: no file anywhere here.
mkdir cwd && cd cwd || exit 1
run_quiet "$corvane" 3 99
run_quiet "$corvane" 3 99 ignored-fourth-is-third-here
rm -f ignored-fourth-is-third-here
[ -z "$(ls -A .)" ] || fail "the default path left files in the current directory: $(ls -A .)"
cd ..

# A fourth argument is never seen.
run_quiet "$corvane" 3 99 "$SCRATCH/four.log" "$SCRATCH/other.log"
[ -s four.log ] && [ ! -e other.log ] || fail "the fourth argument was used"

# With enough space, no record: a root file system 40 % free, threshold 40.
at_share 40 run_quiet "$corvane" 3 40 "$SCRATCH/none.log"
[ ! -e none.log ] || fail "a share equal to the threshold wrote a record"

# The regional date separator and the locale's character set.
if grep -qi '^de_DE.utf8$' < <(locale -a); then
  LC_ALL=de_DE.UTF-8 run_quiet "$corvane" 3 99 "$SCRATCH/de.log"
  grep -Eq '^[0-9]{2}\.[0-9]{2}\.[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},' de.log ||
    fail "German date: $(cat -A de.log)"
  # 3,4 is three point four there: mode 3. 2,5 rounds to mode 2, whose box cannot show.
  LC_ALL=de_DE.UTF-8 run_quiet "$corvane" 3,4 99 "$SCRATCH/de-mode.log"
  [ "$(wc -l <de-mode.log)" = 1 ] || fail "3,4 is mode 3 in German"
  LC_ALL=de_DE.UTF-8 run_quiet "$corvane" 2,5 99 "$SCRATCH/de-mode2.log"
  [ ! -e de-mode2.log ] || fail "2,5 is mode 2 in German"
else
  fail "locale de_DE.UTF-8 is missing (run scripts/install-test-deps)"
fi

# Two hundred runs at once against one file: two hundred whole lines.
n=200
for _ in $(seq 1 $n); do
  env -u DISPLAY "$corvane" 3 99 "$SCRATCH/storm.log" </dev/null >/dev/null 2>&1 &
done
wait
lines=$(wc -l <storm.log)
good=$(grep -Ec "$record_re" storm.log || true)
[ "$lines" = "$n" ] && [ "$good" = "$n" ] || fail "storm: $lines lines, $good well-formed, of $n"
echo ok
