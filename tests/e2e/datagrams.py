"""A local datagram socket that plays the journal's or syslog's: every
datagram it receives is written to DIR/N (N from 1). With --full it never
reads, and its buffer is filled before it says it is ready, so that a
sender finds it full.

    python3 datagrams.py SOCKET DIR [--full]

Ready once DIR/ready exists; runs until killed."""
import os
import signal
import socket
import sys

path, out = sys.argv[1], sys.argv[2]
full = "--full" in sys.argv[3:]
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
s.bind(path)
os.chmod(path, 0o666)
if full:
    filler = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    filler.setblocking(False)
    try:
        while True:
            filler.sendto(b"x" * 512, path)
    except BlockingIOError:
        pass
open(os.path.join(out, "ready"), "w").close()
n = 0
while True:
    if full:
        signal.pause()
        continue
    data = s.recv(1 << 20)
    n += 1
    with open(os.path.join(out, str(n)), "wb") as f:
        f.write(data)
