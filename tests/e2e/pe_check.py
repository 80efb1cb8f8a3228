#!/usr/bin/env python3
"""Reads corvane.exe's headers and resources as Windows would."""
import sys

import pefile

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msimg32.dll",
               "msvcrt.dll", "comctl32.dll", "shell32.dll"}


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


pe = pefile.PE(sys.argv[1])
if pe.FILE_HEADER.Machine != 0x14C:
    fail(f"machine {pe.FILE_HEADER.Machine:#x}, want Intel 80386")
if pe.OPTIONAL_HEADER.Magic != 0x10B:
    fail("not PE32")
if pe.OPTIONAL_HEADER.Subsystem != 2:
    fail(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, want 2 (Windows GUI)")

imports = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
if not imports <= SYSTEM_DLLS:
    fail(f"imports DLLs Windows does not ship: {sorted(imports - SYSTEM_DLLS)}")
for needed in ("kernel32.dll", "advapi32.dll", "user32.dll"):
    if needed not in imports:
        fail(f"{needed} not imported")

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
want = {"FileVersion": "1.01", "ProductVersion": "1.01",
        "FileDescription": "Windows 95/98/NT 4 support utility.", "ProductName": "Corvane"}
for key, value in want.items():
    if strings.get(key) != value:
        fail(f"{key} is {strings.get(key)!r}, want {value!r}")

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
print("ok", sorted(imports), strings["FileDescription"])
