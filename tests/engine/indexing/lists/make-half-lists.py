#!/usr/bin/env python3
"""Writes, from a set of make-share-lists.py, peak lists of its hexagonal and tetragonal cards that a cell of half the c
edge indexes as well as the card's own cell, with the table of their cells, for the indexing bench: of the card's own
lines only those within 0.08 degree of a reflection of even l are kept, and with ODD 1 also the first line that only a
reflection of odd l indexes, so that the lines tell the cells apart; the lines of something else stay. A list that
loses no line, or keeps fewer than ten, is left out. The table still gives the card's cell:
    python3 make-half-lists.py SHARE-SET OUT-FOLDER ODD
"""
import math, re, sys
from pathlib import Path
SRC = Path(sys.argv[1]); OUT = Path(sys.argv[2]); ODD = int(sys.argv[3]) != 0
rows = [line.rstrip("\n").split("\t") for line in open(SRC / "truth.tsv")]
head, rows = rows[0], rows[1:]
OUT.mkdir(parents=True, exist_ok=True)
kept_rows = []
for r in rows:
    system = r[3].split()[0]
    if system not in ("hexagonal", "tetragonal"):
        continue
    a, _, c = map(float, r[4].split()[:3]); wavelength = float(r[2])
    zero = float(re.search(r"zero ([+-][0-9.]+)", r[5]).group(1))
    foreign = [float(x) for x in r[6].split()] if len(r) > 6 and r[6] else []
    even, odd = [], []
    for h in range(-8, 9):
        for k in range(-8, 9):
            for l in range(0, 13):
                plane = 4 / 3 * (h * h + h * k + k * k) if system == "hexagonal" else h * h + k * k
                s = wavelength * math.sqrt(plane / a ** 2 + l * l / c ** 2) / 2
                if 0 < s < 1 and 2 * math.degrees(math.asin(s)) <= 90:
                    (odd if l % 2 else even).append(2 * math.degrees(math.asin(s)))
    lines = open(SRC / r[1]).read().splitlines()
    out = [lines[0]]; dropped = 0; odd_kept = False
    for line in lines[1:]:
        t = float(line.split()[0])
        if any(abs(t - f) < 0.002 for f in foreign):
            out.append(line); continue
        if min(abs(t - zero - x) for x in even) < 0.08:
            out.append(line)
        elif ODD and not odd_kept and min(abs(t - zero - x) for x in odd) < 0.08:
            out.append(line); odd_kept = True
        else:
            dropped += 1
    if dropped == 0 or len(out) < 11:
        continue
    (OUT / r[1]).write_text("\n".join(out) + "\n")
    kept_rows.append(r[:5] + [r[5] + f", {dropped} lines of odd l left out"] + r[6:])
with open(OUT / "truth.tsv", "w") as f:
    f.write("\t".join(head) + "\n")
    for r in kept_rows:
        f.write("\t".join(r) + "\n")
print(len(kept_rows), "lists")
