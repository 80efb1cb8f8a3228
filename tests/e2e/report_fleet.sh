#!/usr/bin/env bash
# corvane-report on a fleet whose answers are known (fleet.py, dated back
# from today): which computers are short now, worst first, since when and
# whether new; this week against the week before; who recovered; and every
# record there is reason to doubt marked as such and still counted: forged
# dates, a flood, look-alike names, a record in another computer's file,
# journal entries that logger(1) or python3 sent or another host, an rsyslog
# line from another host. Through --now in every form, JSON, standard error
# and the page's text in its order. Also: a hole of NULs of any length costs
# no record, other programs' journal entries are no damage, and CSV and JSON
# written to a terminal act on nothing.
#   report_fleet.sh REPORT      (REPORT may be a command such as "wine-run x.exe": the
#                               terminal and axe-core parts are Linux's own then)
source "$(dirname "$0")/lib.sh"
read -r -a report <<<"$1"
windows=
case "${report[*]}" in *.exe*) windows=1 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
need python3 truncate
scratch
cd "$SCRATCH"

# The answers are dated from today: a run that spans midnight is run again.
for _ in 1 2; do
  started=$(date +%F)
  rm -rf fleet && mkdir fleet
  python3 "$here/fleet.py" fleet
  set +e
  "${report[@]}" --now -f json fleet/shared.log >now.json 2>now.err
  rc_json=$?
  "${report[@]}" --now fleet/shared.log >now.table 2>now.table.err
  rc_table=$?
  "${report[@]}" --now -f csv fleet/shared.log >now.csv 2>/dev/null
  "${report[@]}" -f json fleet/shared.log >all.json 2>all.err
  "${report[@]}" -f html fleet/shared.log >page.html 2>page.err
  rc_html=$?
  "${report[@]}" -f json fleet/journal.json >journal.out 2>journal.err
  "${report[@]}" -f html fleet/journal.json >journal.html 2>/dev/null
  "${report[@]}" -r -f json fleet/journal.json >journal.records 2>/dev/null
  "${report[@]}" -f json fleet/syslog.log >syslog.out 2>syslog.err
  "${report[@]}" -f json fleet/logs >folder.out 2>folder.err
  set -e
  [ "$(date +%F)" = "$started" ] && break
done
[ "$rc_json$rc_table$rc_html" = 000 ] || fail "status $rc_json $rc_table $rc_html: $(cat now.err page.err)"

python3 - <<'PY' || fail "the answers: see above"
import csv, html, json, re, sys
expected = json.load(open("fleet/expected.json", encoding="utf-8"))
failed = False
def check(ok, what):
    global failed
    if not ok:
        print(f"FAIL: {what}", file=sys.stderr)
        failed = True

# --now as JSON: every row and figure, in order.
now = json.load(open("now.json", encoding="utf-8"))
check(now["computers"] == expected["now"],
      "--now rows:\n" + "\n".join(map(str, now["computers"])) + "\nwanted:\n" +
      "\n".join(map(str, expected["now"])))
check(now["this_week"] == expected["this_week"], f"this week {now['this_week']}")
check(now["week_before"] == expected["week_before"], f"the week before {now['week_before']}")
check(now["to"] == expected["today"], f"the period ends {now['to']}")

# The table and CSV: the same computers in the same order, and the figures.
names = [r["computer"] for r in expected["now"]]
table = open("now.table", encoding="utf-8-sig").read().splitlines()
check(table[0].split()[:3] == ["COMPUTER", "DAYS", "BELOW"], f"table head {table[0]}")
check([line.split()[0] for line in table[1:-1]] == names, f"table rows {table[1:-1]}")
check(all(len(line) <= 79 for line in table[:-1]), "a table row wider than 79")
check(table[-1].endswith(": 6 computers short, 2 new, 1 recovered; the week before: "
                         "4 computers short, 1 new, 0 recovered"), f"table figures {table[-1]}")
flood = next(line for line in table if line.startswith("FLOOD-01"))
check(flood.split()[2] == "10" and flood.endswith("flood") and "...37777" in flood,
      f"FLOOD-01's row {flood}")
rows = list(csv.DictReader(open("now.csv", encoding="utf-8-sig", newline="")))
check([r["computer"] for r in rows] == names, f"CSV rows {rows}")
check(rows[0]["new"] == "1" and rows[0]["weeks"] == "0 0 0 0 0 0 0 3", f"CSV row {rows[0]}")

# Every computer counted, the doubted marked; the rest not.
summary = {r["computer"]: r for r in json.load(open("all.json", encoding="utf-8"))}
for name, doubts in expected["doubts"].items():
    check(name in summary and summary[name].get("doubts") == doubts,
          f"{name!r}: {summary.get(name)}")
for name, row in summary.items():
    if name not in expected["doubts"]:
        check("doubts" not in row, f"{name!r} is doubted: {row}")
check(summary["FLOOD-01"]["records"] == 3031, f"the flood's records {summary['FLOOD-01']}")
# Standard error names them, as text, for the forms without the field.
check(open("all.err").read() == "", f"JSON's standard error: {open('all.err').read()}")
err = open("now.table.err", encoding="utf-8").read()
check(err.startswith("corvane-report: records to doubt from 7 computers: DC-01 (dated more "
                     "than a day after the report's date), FLOOD-01 (more than 96 records on "
                     "one day), ACCT-0001 (a name that looks like another computer's)") and
      "ACCT\\u00ad-0001" in err and "\u200b" not in err and "\u00ad" not in err,
      f"standard error: {err}")

for what, wanted in [("journal", expected["journal_doubts"]),
                     ("syslog", expected["syslog_doubts"]),
                     ("folder", expected["folder_doubts"])]:
    got = {r["computer"]: r.get("doubts", []) for r in json.load(open(f"{what}.out"))}
    check(got == wanted, f"{what}: {got}")
# Each record says it too, as it is listed.
records = json.load(open("journal.records", encoding="utf-8"))
check([r.get("doubts", []) for r in records] == list(expected["journal_doubts"].values()),
      f"the journal's records: {records}")
# Cron's entries are other programs', not damage.
check(open("journal.err").read() == "", f"the journal: {open('journal.err').read()}")
check("300 entries of other programs" in open("journal.html", encoding="utf-8-sig").read(), "the page and cron")
check("1 line is no record" not in open("syslog.err").read() and
      open("syslog.err").read() == "", f"syslog: {open('syslog.err').read()}")

# The page, as its text reads from the top: the computers short now first,
# in their order, then the trend, the recovered, the doubts, the year.
page = open("page.html", encoding="utf-8-sig").read()
text = html.unescape(re.sub(r"<title>.*?</title>|<style>.*?</style>|<[^>]+>", " ", page,
                            flags=re.S))
order = [text.find(h) for h in ["Short of space now", "Computers short per day",
                                "Recovered: no record for 14 days", "Records to doubt",
                                "Days short of space, per computer", "Per computer",
                                "Lines that are no record"]]
check(all(i >= 0 for i in order) and order == sorted(order), f"the sections' order {order}")
# The first screen says what there is to doubt, before the list.
top = text[:order[0]]
check("7 computers have records to doubt, counted all the same" in top and
      "1 computer: more than 96 records on one day." in top and
      "4 computers: a name that looks like another computer's." in top, f"the page's top: {top}")
section = text[order[0]:order[1]]
at = [section.find(name + " ") for name in names]
check(all(i >= 0 for i in at) and at == sorted(at), f"the page's rows {at}")
check("6 computers short (the week before: 4), 2 of them new (1), 1 recovered (0)" in section,
      "the page's week figures")
recovered = text[order[2]:order[3]]
at = [recovered.find(html.unescape(name.replace("\u200b", "\\u200b").replace("\u00ad", "\\u00ad")))
      for name in expected["recovered"]]
check(all(i >= 0 for i in at) and at == sorted(at), f"the recovered {at}: {recovered[:400]}")
check("And 1 computer whose last record is more than 8 weeks old" in recovered,
      "the recovered long ago")
doubted = text[order[3]:order[4]]
for name in ["DC-01", "OLD-01", "FLOOD-01", "ACCT-0001", "ACCT\\u200b-0001", "ACCT\\u00ad-0001"]:
    check(name + " " in doubted, f"{name} is not among the records to doubt")
# No invisible character reaches the page's text raw.
check("\u200b" not in page and "\u00ad" not in page, "an invisible character on the page")
# The charts stay within the period: from the logs' history to today, the
# forged dates of 1980 and 2099 outside it.
check(f"{expected['first_day']} to {expected['today']}" in text, "the period")
days = re.findall(r'<rect class="bar"[^>]*><title>(\d{4}-\d\d-\d\d): (\d+) computers?</title>',
                  page)
check(days and min(d for d, _ in days) == expected["first_day"] and
      max(d for d, _ in days) == expected["today"], f"the bars span {days[:1]} {days[-1:]}")
# A flood is one computer that day.
check((expected["flood_day"], "4") in days, f"the flood's day: {dict(days).get(expected['flood_day'])}")
# NEW-01 (3 records), RARE-01, DC-01, OLD-01 and the four ACCT-0001s.
check("Not drawn: 8 computers with one to three records" in text, "the rare computers")
sys.exit(1 if failed else 0)
PY

# A hole of NULs that a crash left, of any length, is no part of a line:
# the record after it counts (and a sparse file of 100 MB is read in
# stretches, as any large file).
record() { printf '12/18/2026,08:00:00,U,%s,The Windows drive free space is below 10 %% !\r\n' "$1"; }
{ record HOLE-1; head -c $((2 << 20)) /dev/zero; record HOLE-2; head -c 5000 /dev/zero; } >hole.log
record HOLE-3 >>hole.log
"${report[@]}" -f csv hole.log >hole.csv 2>hole.err || fail "holes: status $?"
[ "$(grep -c '^HOLE-' hole.csv)" = 3 ] && [ ! -s hole.err ] ||
  fail "holes: $(cat hole.csv hole.err)"
record SPARSE-1 >sparse.log
truncate -s 100M sparse.log
record SPARSE-2 >>sparse.log
"${report[@]}" -f csv sparse.log >sparse.csv 2>sparse.err || fail "sparse: status $?"
[ "$(grep -c '^SPARSE-' sparse.csv)" = 2 ] && [ ! -s sparse.err ] ||
  fail "a sparse file: $(cat sparse.csv sparse.err)"

# CSV and JSON to a terminal show a user's controls as text; to a pipe they
# keep the exact bytes.
printf '12/18/2026,08:00:00,\e]0;TITLE\a\e[2J%s,PC-T,The Windows drive free space is below 10 %% !\r\n' \
  "$(printf 'X\xc2\x9b31mY\xe2\x80\xaeZ')" >controls.log
[ -n "$windows" ] || python3 - "${report[@]}" controls.log <<'PY' || fail "a terminal: see above"
import os, pty, sys
report, log = sys.argv[1], sys.argv[2]
def on_terminal(*args):
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(report, [report, *args, log])
    out = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    os.waitpid(pid, 0)
    return out
for form in ["csv", "json"]:
    shown = on_terminal("-r", "-f", form)
    for raw in [b"\x1b", b"\x07", b"\xc2\x9b", b"\xe2\x80\xae"]:
        if raw in shown:
            print(f"FAIL: {form} on a terminal holds {raw!r}: {shown!r}", file=sys.stderr)
            sys.exit(1)
    if form == "csv" and b"\\x1b]0;TITLE\\x07\\x1b[2J" not in shown:
        print(f"FAIL: csv on a terminal: {shown!r}", file=sys.stderr)
        sys.exit(1)
    if form == "json" and b"\\u001b]0;TITLE\\u0007\\u001b[2JX\\u009b31mY\\u202eZ" not in shown:
        print(f"FAIL: json on a terminal: {shown!r}", file=sys.stderr)
        sys.exit(1)
PY
"${report[@]}" -r -f csv controls.log | grep -q "$(printf '\e]0;TITLE\a')" ||
  fail "CSV to a pipe changed the user's bytes"
# JSON keeps the value in any case, and writes C1 as \u.
"${report[@]}" -r -f json controls.log | grep -qF 'X\u009b31mY'"$(printf '\xe2\x80\xae')"'Z' ||
  fail "JSON to a pipe: $("${report[@]}" -r -f json controls.log)"
# The fleet's page, with every section filled, passes axe-core in light,
# dark and print.
if [ -n "$windows" ]; then
  echo "ok: the fleet's answers, its doubts and holes"
  exit 0
fi
axe=$here/axe
[ -d "$axe/node_modules/axe-core" ] || fail "axe-core is not installed (run scripts/install-test-deps)"
need node
timeout 180 node "$axe/audit.js" page.html >axe.out 2>&1 || fail "axe-core: $(cat axe.out)"
[ "$(grep -c ' 0 violated' axe.out)" = 3 ] || fail "axe-core: $(cat axe.out)"
echo "ok: the fleet's answers, its doubts, holes and terminals"
