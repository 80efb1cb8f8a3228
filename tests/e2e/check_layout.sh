#!/usr/bin/env bash
# The code a check that finds enough space runs lies in one stretch at the
# start of the program's code (.init, the PLT and .text.check), so that the
# kernel maps few of its pages: every function of the program that
# `corvane 1 1` executes, as callgrind sees it, is in that stretch. A
# function outside it means platform/posix/check-path.ld's patterns miss a
# name the check now runs: add its namespace or section there.
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
need valgrind callgrind_annotate readelf nm
scratch
# The sanitizer build lays out its code as its instrumentation wants, and
# valgrind cannot run it (its tree does not register this test).
if nm "$corvane" 2>/dev/null | grep ' __asan_init' >/dev/null; then
  skip "a sanitizer build"
fi

valgrind --tool=callgrind --demangle=no --callgrind-out-file="$SCRATCH/cg.out" "$corvane" 1 1 \
  >/dev/null 2>&1 || fail "the check failed under valgrind"
callgrind_annotate --inclusive=no --threshold=100 "$SCRATCH/cg.out" >"$SCRATCH/ran"
readelf -SW "$corvane" >"$SCRATCH/sections"
nm "$corvane" >"$SCRATCH/symbols"
python3 - "$corvane" "$SCRATCH" <<'PY' || fail "see above"
import re, sys
corvane, tmp = sys.argv[1:]
sections = {}
for line in open(f"{tmp}/sections"):
    m = re.search(r"\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", line)
    if m:
        sections[m.group(1)] = (int(m.group(2), 16), int(m.group(3), 16))
if ".init" not in sections or ".text.check" not in sections:
    sys.exit(f"FAIL: no .init or .text.check section in {corvane}")
start = sections[".init"][0]
end = sum(sections[".text.check"])
symbols = {}
for line in open(f"{tmp}/symbols"):
    words = line.split()
    if len(words) == 3 and words[1] in "tTwW":
        symbols.setdefault(words[2], int(words[0], 16))
# Lines such as "98 ( 0.05%)  /src/run/Main.cpp:_ZN7Module14MainEv [/path/corvane]";
# valgrind names the object "???" for a program whose sections it does not
# follow, so a function of the program is known by its name in the symbols.
ran = set()
unknown = set()
for line in open(f"{tmp}/ran"):
    line = line.rstrip()
    if not line.endswith((f"[{corvane}]", "[???]")):
        continue
    name = line.rsplit(" [", 1)[0].split(":")[-1].strip()
    if name.startswith("0x") or " " in name:
        continue
    if name in symbols:
        ran.add(name)
    elif line.endswith(f"[{corvane}]"):
        unknown.add(name)
if len(ran) < 10:
    sys.exit(f"FAIL: callgrind saw too few functions: {sorted(ran)}")
outside = sorted(n for n in ran if n in symbols and not start <= symbols[n] < end)
if unknown:
    sys.exit(f"FAIL: functions without a symbol: {sorted(unknown)}")
if outside:
    sys.exit("FAIL: the check runs code outside its stretch (platform/posix/check-path.ld's "
             f"patterns miss it): {outside}")
print(f"ok: {len(ran)} functions in {end - start} bytes from .init")
PY
