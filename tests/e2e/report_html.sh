#!/usr/bin/env bash
# corvane-report --format html as an administrator opens it: one file, no
# script, nothing fetched; rendered by headless Chromium, light and dark, to
# PNGs and printed to PDF, with no console message; no accessibility
# violation that axe-core finds in light, dark and print; a bar for every day that
# has records; and a year of 3000 computers in a page under 5 MB.
#   report_html.sh REPORT
source "$(dirname "$0")/lib.sh"
report=$(realpath "$1")
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
need python3 chromium convert
scratch
cd "$SCRATCH" || exit 1

# The period ends with the fixture's last day, so that its computers are
# the ones short in its last 7 days.
"$report" --format html --until 2026-12-09 "$fixtures/quirks.log" >page.html 2>err ||
  fail "status $?: $(cat err)"
grep -q "4 lines are no record" err || fail "standard error: $(cat err)"

# The page itself: every day with records has its bar of the computers
# short that day (counted from the records as --records lists them), the
# table holds every computer, the lines that are no record are listed,
# nothing is fetched.
"$report" --records --format csv "$fixtures/quirks.log" >records.csv 2>/dev/null
python3 - page.html records.csv <<'PY' || fail "the page: see above"
import csv, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
rows = list(csv.DictReader(open(sys.argv[2], encoding="utf-8")))
days = {row["date"] for row in rows}
computer_days = {(row["date"], row["computer"].upper()) for row in rows}
def check(ok, what):
    if not ok:
        print(f"FAIL: {what}", file=sys.stderr)
        sys.exit(1)
bars = re.findall(r'<rect class="bar"[^>]*><title>(\d{4}-\d\d-\d\d): (\d+) computers?</title>',
                  page)
check(len(bars) == len(days) and {d for d, _ in bars} == days, f"bars {bars}, days {sorted(days)}")
check(sum(int(n) for _, n in bars) == len(computer_days),
      f"the bars add up to {sum(int(n) for _, n in bars)}, not {len(computer_days)}")
table = page[page.index('<h2 id="computers">'):]
check(table.count("<tr><td>") == 4, "the table does not hold the four computers")
check("quirks.log:10</li>" in page, "the lines that are no record are not listed")
check("default-src 'none'" in page, "no content security policy")
check(not re.search(r"<script|\son\w+=|\b(src|href)=|url\(|@import|https?://", page, re.I),
      "the page runs or fetches something")
# Each computer short in the last 7 days has its picture of 8 weeks (all
# four have three records or fewer: no strip of the year).
check(page.count('<svg class="week" role="img"') == 4, "not a picture for each computer short now")
check("Not drawn: 4 computers with one to three records" in page, "the rare computers")
PY

# Rendered as a browser draws it: no console message, no request refused;
# the bars and the strips painted; light and dark backgrounds; printable.
render() {  # render OUTPUT_FLAG [FLAGS...]
  timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-extensions \
    --disable-background-networking --disable-sync --user-data-dir="$SCRATCH/profile" \
    --enable-logging=stderr --v=0 --window-size=1024,1400 "$@" "file://$SCRATCH/page.html" \
    2>>chromium.log </dev/null >/dev/null
}
render --screenshot="$SCRATCH/light.png" || fail "chromium: status $?"
render --screenshot="$SCRATCH/dark.png" --force-dark-mode || fail "chromium dark: status $?"
render --print-to-pdf="$SCRATCH/page.pdf" --no-pdf-header-footer || fail "chromium print: status $?"
if grep -E 'CONSOLE|Refused|Content Security Policy|net::ERR' chromium.log; then
  fail "the page made the browser complain"
fi
[ -s page.pdf ] && head -c 5 page.pdf | grep -q '%PDF' || fail "no PDF printed"
# axe-core finds no violation, light, dark and for print.
axe=$(cd "$(dirname "$0")/axe" && pwd)
[ -d "$axe/node_modules/axe-core" ] || fail "axe-core is not installed (run scripts/install-test-deps)"
need node
timeout 180 node "$axe/audit.js" page.html >axe.out 2>&1 || fail "axe-core: $(cat axe.out)"
grep -q '^print: .* 0 violated' axe.out || fail "axe-core: $(cat axe.out)"
pixel_of() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }
[ "$(pixel_of light.png 5 5)" = "#FFFFFF" ] || fail "light background: $(pixel_of light.png 5 5)"
[ "$(pixel_of dark.png 5 5)" = "#0D1117" ] || fail "dark background: $(pixel_of dark.png 5 5)"
# Pixels of the bars' colour and of each band used in the strips (and the
# rows' pictures of their last 8 weeks).
for colour in '#3B6EA8' '#C0392B' '#E67E22' '#7F0000'; do
  n=$(convert light.png -fill black +opaque "$colour" -fill white -opaque "$colour" -format '%[fx:int(mean*w*h)]' info:)
  [ "$n" -gt 50 ] || fail "$colour: $n pixels in the light page"
done

# A year of 3000 computers, each short on some days: under 5 MB, rendered.
python3 - year.log <<'PY'
import random
rng = random.Random(7)
with open(__import__("sys").argv[1], "w", newline="") as f:
    for c in range(3000):
        name = f"WS-{c:04d}"
        for day in sorted(rng.sample(range(365), rng.randint(1, 60))):
            month_day = __import__("datetime").date(2026, 1, 1) + __import__("datetime").timedelta(day)
            f.write(f"{month_day:%m/%d/%Y},08:{c % 60:02d}:00,USER{c % 97},{name},"
                    f"The Windows drive free space is below {rng.choice([5, 10, 15, 25, 60])} % !\r\n")
PY
"$report" --format html year.log >page.html || fail "a year: status $?"
size=$(wc -c <page.html)
# No larger than the page that ranked the strips by days short alone (2,697,743 bytes).
[ "$size" -le 2697743 ] || fail "a year of 3000 computers: $size bytes"
# A strip for each computer with more than three records; the rest counted.
python3 - year.log page.html <<'PY' || fail "a year's strips: see above"
import collections, re, sys
records = collections.Counter(line.split(",")[3] for line in open(sys.argv[1]))
page = open(sys.argv[2], encoding="utf-8").read()
strips = re.findall(r"<g><title>(WS-\d{4}): ", page)
drawn = sorted(c for c, n in records.items() if n > 3)
rare = len(records) - len(drawn)
if sorted(strips) != drawn or f"Not drawn: {rare} computers with one to three records" not in page:
    print(f"FAIL: {len(strips)} strips of {len(drawn)}; {rare} rare", file=sys.stderr)
    sys.exit(1)
PY
render --screenshot="$SCRATCH/year.png" || fail "chromium, a year: status $?"
echo "ok: quirks and a year of 3000 computers ($size bytes)"
