#!/usr/bin/env python3
"""mute_x_server.py DISPLAY_NUMBER SECONDS: an "X server" that takes every
connection on /tmp/.X11-unix/X<N> and never answers, for SECONDS."""
import os
import socket
import sys
import time

path = f"/tmp/.X11-unix/X{sys.argv[1]}"
os.makedirs("/tmp/.X11-unix", exist_ok=True)
server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen(16)
server.settimeout(0.2)
held = []
end = time.monotonic() + float(sys.argv[2])
try:
    while time.monotonic() < end:
        try:
            held.append(server.accept()[0])
        except socket.timeout:
            pass
finally:
    os.unlink(path)
