#!/usr/bin/env python3
"""The time from the key on vrdview's title screen to the main menu, on a pseudo-terminal of
80x25: the median of RUNS runs, in milliseconds. Usage: menu_time.py VRDVIEW DIR [RUNS]"""

import fcntl
import os
import pty
import select
import statistics
import struct
import sys
import termios
import time


def once(vrdview, folder):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update({"TERM": "xterm", "LANG": "C.UTF-8"})
        os.execv(vrdview, [vrdview, folder])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = b""

    def wait_for(text, limit=20):
        nonlocal seen
        end = time.monotonic() + limit
        while text not in seen:
            ready, _, _ = select.select([fd], [], [], max(0, end - time.monotonic()))
            if not ready:
                raise SystemExit(f"vrdview {folder}: no {text!r} within {limit} s")
            seen += os.read(fd, 65536)

    wait_for(b"press any key")
    seen = b""
    start = time.perf_counter()
    os.write(fd, b"x")
    wait_for(b"MAIN MENU")
    took = time.perf_counter() - start
    os.write(fd, b"4\r")
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass
    os.waitpid(pid, 0)
    return took


vrdview, folder = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 21
print(f"{statistics.median([once(vrdview, folder) for _ in range(runs)]) * 1000:.2f}")
