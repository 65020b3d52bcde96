"""What the tests of vrdtool's real clients share: counting checks, running a command that must
succeed, and the sources of a readable source folder."""

import os
import subprocess
import sys


class Checks:
    """Counts checks and keeps the failed ones; finish() prints them and gives the exit status."""

    def __init__(self):
        self.failures = []
        self.passes = 0

    def __call__(self, ok, what):
        if ok:
            self.passes += 1
        else:
            self.failures.append(what)

    def finish(self, most=None):
        for f in self.failures[:most]:
            print("FAIL:", f)
        print(f"{self.passes} passed, {len(self.failures)} failed")
        return 1 if self.failures else 0


def run(args, env=None, text=True):
    """The output of a command that must succeed (standard error too when `text`); ends the test
    with its output when it does not."""
    r = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=text, env=env)
    if r.returncode != 0:
        err = r.stderr if text else r.stderr.decode()
        out = r.stdout if text else ""
        sys.exit(f"{' '.join(args)} exited with {r.returncode}:\n{out}{err}")
    return r.stdout + r.stderr if text else r.stdout


def source_groups(folder):
    """The four lines of each source in sources.txt of a readable source folder."""
    with open(os.path.join(folder, "sources.txt"), encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    return [lines[i:i + 4] for i in range(0, len(lines) - 3, 5)]
