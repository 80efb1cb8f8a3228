"""Prints what a screen reader finds of a running program's windows.

    a11y_tree.py APPLICATION [SECONDS]

Waits (up to SECONDS, default 10) for an application of that name with a
window on the accessibility bus, then prints each object of it on a line of
its own: its depth, role, name and text, separated by tabs. Fails when no
such application appears.
"""
import sys
import time

import pyatspi

name, seconds = sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 10


def walk(acc, depth):
    try:
        text = acc.queryText().getText(0, -1)
    except NotImplementedError:
        text = ""
    except Exception:  # an object that has no text interface
        text = ""
    print(f"{depth}\t{acc.getRoleName()}\t{acc.name}\t{text}".replace("\n", "\\n"))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1)


deadline = time.monotonic() + seconds
while time.monotonic() < deadline:
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name and app.childCount > 0:
            time.sleep(0.3)  # the window's children are added as it is shown
            walk(app, 0)
            sys.exit(0)
    time.sleep(0.2)
sys.exit(f"no application {name} on the accessibility bus")
