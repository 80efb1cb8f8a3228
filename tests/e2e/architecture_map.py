"""The map in docs/architecture.md names every source file the build compiles
into the programs and the module: SOURCES lists them (one path from the
tree's root a line, written by the build); each must appear in the map as
`path`. A path the map names that is no file of the tree is an error too."""
import os
import re
import sys

sources_file, map_file, root = sys.argv[1], sys.argv[2], sys.argv[3]
with open(sources_file, encoding="utf-8") as f:
    sources = sorted({line.strip() for line in f if line.strip()})
with open(map_file, encoding="utf-8") as f:
    text = f.read()
named = set(re.findall(r"`([A-Za-z0-9_./-]+\.(?:cpp|c|h|rc|ld|manifest))`", text))
missing = [s for s in sources if s not in named]
gone = sorted(n for n in named if "/" in n and not os.path.exists(os.path.join(root, n)))
for s in missing:
    print(f"FAIL: docs/architecture.md does not name {s}")
for n in gone:
    print(f"FAIL: docs/architecture.md names {n}, which is no file of the tree")
if missing or gone:
    sys.exit(1)
print(f"ok: the map names all {len(sources)} source files")
