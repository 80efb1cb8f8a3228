#!/usr/bin/env python3
"""Reads a Windows program's headers and resources as Windows would.

    pe_check.py EXE MAP [--console]

EXE is corvane.exe (a GUI program with its version block, icons and
manifest) or, with --console, corvane-report.exe (a console program with a
version block of its own); MAP is the link map.
"""
import sys

import pefile

import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll"}


def allowed_imports():
    allowed = {}
    with open(os.path.join(HERE, "win32_imports.txt")) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            words = line.split(maxsplit=4)
            dll, name, where = words[0].upper(), words[1], words[2:4]
            note = words[4] if len(words) > 4 else ""
            if where != ["95", "NT4"]:
                fail(f"allow-list entry {dll} {name} does not say it exists on 95 and NT4")
            if re.search(r"[a-z]W$", name) and not note.startswith("W: "):
                fail(f"allow-list entry {dll} {name} is a W function without its reason")
            allowed[(dll, name)] = note
    return allowed


def win95_kernel32():
    names = set()
    with open(os.path.join(HERE, "win95_kernel32_exports.txt")) as f:
        for line in f:
            if not line.startswith("#"):
                names.update(line.split())
    return names


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


pe = pefile.PE(sys.argv[1])
if pe.FILE_HEADER.Machine != 0x14C:
    fail(f"machine {pe.FILE_HEADER.Machine:#x}, want Intel 80386")
if pe.OPTIONAL_HEADER.Magic != 0x10B:
    fail("not PE32")
console = "--console" in sys.argv[3:]
want_subsystem = 3 if console else 2
if pe.OPTIONAL_HEADER.Subsystem != want_subsystem:
    fail(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, want {want_subsystem}")

imports = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
if not imports <= SYSTEM_DLLS:
    fail(f"imports DLLs Windows does not ship: {sorted(imports - SYSTEM_DLLS)}")
# Both programs import kernel32 and the C runtime alone: corvane.exe loads
# the window, drawing and account libraries where it first needs them, so a
# check that shows nothing pays for none of them.
if imports != {"kernel32.dll", "msvcrt.dll"}:
    fail(f"imports {sorted(imports)}, want kernel32.dll and msvcrt.dll alone")

# Every function it imports is one that Windows 95 and NT 4.0 both export.
allowed = allowed_imports()
kernel95 = win95_kernel32()
for dll, name in allowed:
    if dll == "KERNEL32.DLL" and name not in kernel95:
        fail(f"allow-list entry KERNEL32 {name}: Windows 95's kernel32 does not export it")
functions = [(e.dll.decode().upper(), i.name.decode() if i.name else f"#{i.ordinal}")
             for e in pe.DIRECTORY_ENTRY_IMPORT for i in e.imports]
outside = sorted(f"{d}!{n}" for d, n in functions if (d, n) not in allowed)
if outside:
    fail(f"imports that are not on the list of 95 and NT 4.0 functions: {outside}")

# x87 arithmetic only: no SSE register anywhere in the code. The linker
# places the exception tables (data) inside .text; the link map names where.
tables = []
with open(sys.argv[2]) as f:
    inside = False
    for line in f:
        if line.strip().startswith("*("):
            inside = line.strip() == "*(.gcc_except_table)"
            continue
        m = re.match(r"\s+(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s", line)
        if inside and m:
            start = int(m.group(1), 16)
            tables.append((start, start + int(m.group(2), 16)))
objdump = os.environ.get("OBJDUMP", "i686-w64-mingw32-objdump")
code = subprocess.run([objdump, "-d", sys.argv[1]], capture_output=True, text=True, check=True).stdout
sse = []
for line in code.splitlines():
    m = re.match(r"\s*([0-9a-f]+):", line)
    if m and "%xmm" in line:
        address = int(m.group(1), 16)
        if not any(a <= address < b for a, b in tables):
            sse.append(line)
if sse:
    fail(f"{len(sse)} SSE instructions, the first: {sse[0].strip()}")

# Built for the Win32 API on any Windows, not NT alone.
if not hasattr(pe, "VS_FIXEDFILEINFO"):
    fail("no version block")
if pe.VS_FIXEDFILEINFO[0].FileOS != 0x4:
    fail(f"FileOS {pe.VS_FIXEDFILEINFO[0].FileOS:#x}, want VOS__WINDOWS32 (0x4)")

fixed = pe.VS_FIXEDFILEINFO[0]
version = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
if version(fixed.FileVersionMS, fixed.FileVersionLS) != (1, 1, 0, 0):
    fail("file version is not 1.1.0.0")
if version(fixed.ProductVersionMS, fixed.ProductVersionLS) != (1, 1, 0, 0):
    fail("product version is not 1.1.0.0")
strings = {}
for info in pe.FileInfo[0]:
    if info.Key == b"StringFileInfo":
        for table in info.StringTable:
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
want = {"FileVersion": "1.01", "ProductVersion": "1.01", "ProductName": "Corvane",
        "CompanyName": "Ondraxis, Inc."}
if console:
    want.update({"FileDescription": "Corvane shared log report.",
                 "OriginalFilename": "corvane-report.exe", "InternalName": "corvane-report"})
else:
    want.update({"FileDescription": "Windows 95/98/NT 4 support utility.",
                 "OriginalFilename": "corvane.exe", "InternalName": "corvane"})
for key, value in want.items():
    if strings.get(key) != value:
        fail(f"{key} is {strings.get(key)!r}, want {value!r}")
if console:
    print("ok", sorted(imports), strings["FileDescription"])
    sys.exit(0)

RT_ICON, RT_GROUP_ICON, RT_BITMAP = 3, 14, 2
resources = {e.id: e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries}
if RT_GROUP_ICON not in resources:
    fail("no icon group")
group = resources[RT_GROUP_ICON].directory.entries[0]
lang = group.directory.entries[0]
data = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
count = int.from_bytes(data[4:6], "little")
images = []
for i in range(count):
    e = data[6 + 14 * i: 6 + 14 * (i + 1)]
    width, height, colours = e[0] or 256, e[1] or 256, e[2]
    bits = int.from_bytes(e[6:8], "little")
    images.append((width, height, colours, bits))
if sorted(images) != sorted([(32, 32, 16, 4), (16, 16, 16, 4)]):
    fail(f"first icon group holds {images}, want 32x32 and 16x16 in 16 colours")
if RT_BITMAP not in resources:
    fail("no logo bitmap")

# The manifest, where Vista and later read it: resource type 24, id 1.
RT_MANIFEST = 24
if RT_MANIFEST not in resources:
    fail("no manifest")
entry = resources[RT_MANIFEST].directory.entries[0]
if entry.id != 1:
    fail(f"manifest id {entry.id}, want 1")
lang = entry.directory.entries[0]
manifest = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size).decode()
if '<trustInfo xmlns="urn:schemas-microsoft-com:asm.v2">' not in manifest:
    fail("the manifest's trustInfo is not in the asm.v2 namespace (Windows XP before SP3 rejects asm.v3)")
for needle in ('level="asInvoker"', "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
               "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", ">true</dpiAware>"):
    if needle not in manifest:
        fail(f"the manifest lacks {needle}")
print("ok", sorted(imports), strings["FileDescription"])
