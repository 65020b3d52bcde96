#!/usr/bin/env python3
"""vrdtool find --sounds-like NAME --code C on the demo database against the records worked out
here: the four phonetic codes written again in a few lines each from the same published rules
(the US census Soundex rules; the Daitch-Mokotoff chart and rules; Taft's NYSIIS of 1970, key cut
to 6; Philips' Metaphone of 1990), surnames folded by iconv's ASCII transliteration, 20 names per
code; then the codes ANDed with a wildcard surname.

CTest sets VRDTOOL and DEMO_DIR. Everything is written into a temporary folder that is removed at
the end."""

import os
import re
import subprocess
import sys
import tempfile

VRDTOOL = os.environ["VRDTOOL"]
NAMES = ["Smith", "Schmidt", "Peters", "Jackson", "Moskowitz", "Shaw", "Thompson", "Knight",
         "Phillips", "MacDonald", "Kennedy", "Ashcraft", "Meyer", "Pfister", "Cohen", "Wright",
         "Nunez", "Hughes", "Schwarzenegger", "Zimmerman"]
VOWELS = "AEIOU"


def letters(name):
    return re.sub("[^A-Z]", "", name.upper())


def soundex(name):
    w = letters(name)
    if not w:
        return []
    digit = {c: str(d) for d, group in enumerate(["AEIOUY", "BFPV", "CGJKQSXZ", "DT", "L", "MN",
                                                   "R"]) for c in group}
    code, prev = w[0], digit.get(w[0], "0")
    for c in w[1:]:
        if c in "HW":
            continue  # H and W do not separate letters of one digit
        d = digit[c]
        if d != "0" and d != prev:
            code += d
        prev = d
    return [(code + "000")[:4]]


DM_CHART = """AI AJ AY 0 1 - | AU 0 7 - | A 0 - - | B 7 7 7 | CHS 5 54 54 | CH 5/4 5/4 5/4 |
CK 5/45 5/45 5/45 | CZ CS CSZ CZS 4 4 4 | C 5/4 5/4 5/4 | DRZ DRS DS DSH DSZ DZ DZH DZS 4 4 4 |
D DT 3 3 3 | EI EJ EY 0 1 - | EU 1 1 - | E 0 - - | FB F 7 7 7 | G 5 5 5 | H 5 5 - |
IA IE IO IU 1 - - | I 0 - - | J 1/4 1/4 1/4 | KS 5 54 54 | KH K Q 5 5 5 | L 8 8 8 | MN NM 66 66 66 |
M N 6 6 6 | OI OJ OY 0 1 - | O 0 - - | P PF PH 7 7 7 | RZ RS 94/4 94/4 94/4 | R 9 9 9 |
SCHTSCH SCHTSH SCHTCH SHTCH SHCH SHTSH STCH STSCH SC STRZ STRS STSH SZCZ SZCS 2 4 4 |
SCH SH SZ S 4 4 4 | SHT SCHT SCHD ST SZT SHD SZD SD 2 43 43 |
TCH TTCH TTSCH TRZ TRS TSCH TSH TS TTS TTSZ TC TZ TTZ TZS TSZ 4 4 4 | TH T 3 3 3 |
UI UJ UY 0 1 - | U UE 0 - - | V W 7 7 7 | X 5 54 54 | Y 1 - - | ZDZ ZDZH ZHDZH 2 4 4 |
ZD ZHD 2 43 43 | ZH ZS ZSCH ZSH Z 4 4 4"""
DM = {}
for row in DM_CHART.replace("\n", " ").split("|"):
    *spellings, start, vowel, other = row.split()
    for s in spellings:
        DM[s] = [[] if cell == "-" else cell.split("/") for cell in (start, vowel, other)]


def daitch_mokotoff(name):
    w = letters(name)
    if not w:
        return []
    # each reading: (digits, code of the last sound, None after one not coded)
    readings, i = {("", None)}, 0
    while i < len(w):
        s = max((s for s in DM if w.startswith(s, i)), key=len)
        j = i + len(s)
        cell = DM[s][0 if i == 0 else 1 if j < len(w) and w[j] in VOWELS else 2]
        readings = {(d + (code if code != last else ""), code)
                    for d, last in readings for code in cell} if cell else \
            {(d, None) for d, _ in readings}
        i = j
    return sorted({(d + "000000")[:6] for d, _ in readings})


def nysiis(name):
    w = letters(name)
    if not w:
        return []
    for a, b in (("MAC", "MCC"), ("KN", "NN"), ("K", "C"), ("PH", "FF"), ("PF", "FF"),
                 ("SCH", "SSS")):
        if w.startswith(a):
            w = b + w[len(a):]
            break
    for a, b in (("EE", "Y"), ("IE", "Y"), ("DT", "D"), ("RT", "D"), ("RD", "D"), ("NT", "D"),
                 ("ND", "D")):
        if w.endswith(a):
            w = w[:-len(a)] + b
            break
    w, key = list(w), w[0]
    for i in range(1, len(w)):
        nxt = w[i + 1] if i + 1 < len(w) else " "
        here = "".join(w[i:i + 3])
        if w[i] in VOWELS:
            if here.startswith("EV"):
                w[i + 1] = "F"
            w[i] = "A"
        elif w[i] in "QZM":
            w[i] = {"Q": "G", "Z": "S", "M": "N"}[w[i]]
        elif w[i] == "K":
            w[i] = "N" if nxt == "N" else "C"
        elif here == "SCH":
            w[i:i + 3] = "SSS"
        elif here.startswith("PH"):
            w[i:i + 2] = "FF"
        elif w[i] == "H" and (w[i - 1] not in VOWELS or nxt not in VOWELS):
            w[i] = w[i - 1]
        elif w[i] == "W" and w[i - 1] in VOWELS:
            w[i] = w[i - 1]
        if w[i] != key[-1]:
            key += w[i]
    if len(key) > 1 and key.endswith("S"):
        key = key[:-1]
    if len(key) > 2 and key.endswith("AY"):
        key = key[:-2] + "Y"
    if len(key) > 1 and key.endswith("A"):
        key = key[:-1]
    return [key[:6]]


def metaphone(name):
    w = letters(name)
    if re.match("AE|GN|KN|PN|WR", w):
        w = w[1:]
    w = re.sub("^X", "S", re.sub("^WH", "W", w))
    w = re.sub(r"([ABD-Z])\1+", r"\1", w)  # doubled letters but C once
    if not w:
        return []
    key = ""
    for i, c in enumerate(w):
        before, after = w[:i], w[i + 1:]
        prev, nxt = before[-1:], after[:1]
        if c in VOWELS:
            key += c if i == 0 else ""
        elif c == "B":
            key += "" if prev == "M" and not after else "B"
        elif c == "C":
            if after.startswith("IA") or (nxt == "H" and prev != "S"):
                key += "X"
            elif nxt in ("E", "I", "Y"):
                key += "" if prev == "S" else "S"
            else:
                key += "K"
        elif c == "D":
            key += "J" if re.match("G[EIY]", after) else "T"
        elif c == "G":
            silent = (nxt == "H" and len(after) > 1 and after[1] not in VOWELS) or \
                after in ("N", "NED") or (prev == "D" and nxt in ("E", "I", "Y"))
            key += "" if silent else "J" if nxt in ("E", "I", "Y") else "K"
        elif c == "H":
            key += "H" if nxt in tuple(VOWELS) and prev not in tuple("CGPST") else ""
        elif c == "K":
            key += "" if prev == "C" else "K"
        elif c == "P":
            key += "F" if nxt == "H" else "P"
        elif c == "S":
            key += "X" if nxt == "H" or re.match("I[OA]", after) else "S"
        elif c == "T":
            key += "X" if re.match("I[OA]", after) else "0" if nxt == "H" else \
                "" if after.startswith("CH") else "T"
        elif c in "WY":
            key += c if nxt in tuple(VOWELS) else ""
        else:
            key += {"Q": "K", "V": "F", "X": "KS", "Z": "S"}.get(c, c)
    return [key]


CODES = {"soundex": soundex, "daitch-mokotoff": daitch_mokotoff, "nysiis": nysiis,
         "metaphone": metaphone}


def run(args):
    return subprocess.run([VRDTOOL] + args, stdin=subprocess.DEVNULL, capture_output=True)


def surnames_by_record(db, tmp):
    """The surname of each record, record n at index n-1, from the dump."""
    r = run(["dump", db, tmp + "/src"])
    if r.returncode != 0:
        sys.exit("dump failed: " + r.stderr.decode())
    with open(tmp + "/src/events.tsv", encoding="utf-8") as f:
        rows = [line.split("\t") for line in f.read().split("\n")[1:-1]]
    return [row[0][1:] if row[0].startswith("\\") else row[0] for row in rows if len(row) >= 9]


def ascii_forms(texts):
    """Each text transliterated to ASCII by iconv under C.UTF-8."""
    r = subprocess.run(["iconv", "-f", "UTF-8", "-t", "ASCII//TRANSLIT"],
                       input=("\n".join(texts) + "\n").encode(), capture_output=True,
                       env={"LC_ALL": "C.UTF-8", "PATH": os.environ["PATH"]})
    if r.returncode != 0:
        sys.exit("iconv failed: " + r.stderr.decode())
    return dict(zip(texts, r.stdout.decode("ascii").split("\n")))


failures, outcomes = [], []
with tempfile.TemporaryDirectory() as tmp:
    surnames = surnames_by_record(os.environ["DEMO_DIR"], tmp)
    folded = ascii_forms(sorted(set(surnames)))
    for code, keys in CODES.items():
        of = {s: set(keys(a)) for s, a in folded.items()}
        for name, wildcard in [(n, None) for n in NAMES] + [("Smith", "s*t*"), ("Peters", "p?t*")]:
            want_keys = set(keys(name))
            want = [n for n, s in enumerate(surnames, 1) if want_keys & of[s] and
                    (wildcard is None or re.fullmatch(wildcard.replace("?", ".").replace(
                        "*", ".*"), folded[s].lower()))]
            args = ["find", os.environ["DEMO_DIR"], "--sounds-like", name, "--code", code]
            args += ["--surname", wildcard] if wildcard else []
            r = run(args)
            got = [int(line.split(b"\t")[0]) for line in r.stdout.splitlines()]
            if r.returncode != (0 if want else 1) or got != want:
                failures.append(f"{' '.join(args[2:])}: status {r.returncode}, {len(got)} "
                                f"records; expected {len(want)} ({sorted(want_keys)})")
            outcomes.append(f"{code:16} {name:15} {','.join(sorted(want_keys)):28} "
                            f"{len({surnames[n - 1] for n in want}):3} surnames {len(want):5} "
                            f"records{' --surname ' + wildcard if wildcard else ''}")

print("\n".join(outcomes))
if failures:
    print("FAIL:\n" + "\n".join(failures))
    sys.exit(1)
print(f"PASS: {len(outcomes)} queries")
