"""What the tests of vrdtool's real clients share: counting checks, running a command, running
Gramps headless, the record counts of an import summary, iconv's ASCII forms of texts and the
sources of a readable source folder."""

import os
import re
import shutil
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


def run(args, env=None, text=True, ok=(0,), result=False):
    """Runs a command without standard input and ends the test with its output when its exit
    status is not in `ok` (None: any status is accepted). Gives the output (standard error too
    when `text`), or with `result` the CompletedProcess, for a caller that reads the status or
    the two streams apart."""
    r = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=text, env=env)
    if ok is not None and r.returncode not in ok:
        err = r.stderr if text else r.stderr.decode()
        out = r.stdout if text else ""
        sys.exit(f"{' '.join(args)} exited with {r.returncode}:\n{out}{err}")
    if result:
        return r
    return r.stdout + r.stderr if text else r.stdout


def gramps_env(tmp):
    """The environment Gramps runs headless in: nothing of the caller's but PATH, C.UTF-8, its
    home and temporary folders inside `tmp`. Ends the test when Gramps is not installed."""
    if shutil.which("gramps") is None:
        sys.exit("FAIL: gramps missing (Debian package gramps; make test installs it)")
    home = os.path.join(tmp, "home")
    os.mkdir(home)
    return {"HOME": home, "TMPDIR": tmp, "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8"}


def imported_records(summary):
    """The records by letter of a `vrdtool import` summary, those with none left out; None when
    the summary has no such line."""
    m = re.search(r"^records (\d+) by letter: (.*)$", summary, re.M)
    if not m:
        return None
    words = m.group(2).split()
    return {words[i]: int(words[i + 1]) for i in range(0, len(words), 2) if int(words[i + 1])}


def ascii_forms(texts):
    """Each text transliterated to ASCII by iconv under C.UTF-8, one call for all."""
    joined = "\n".join(texts) + "\n"
    r = subprocess.run(["iconv", "-f", "UTF-8", "-t", "ASCII//TRANSLIT"], input=joined.encode(),
                       capture_output=True, env={"LC_ALL": "C.UTF-8", "PATH": os.environ["PATH"]})
    if r.returncode != 0:
        sys.exit("iconv failed: " + r.stderr.decode())
    out = r.stdout.decode("ascii").split("\n")[:-1]
    assert len(out) == len(texts)
    return dict(zip(texts, out))


def source_groups(folder):
    """The four lines of each source in sources.txt of a readable source folder."""
    with open(os.path.join(folder, "sources.txt"), encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    return [lines[i:i + 4] for i in range(0, len(lines) - 3, 5)]
