#!/usr/bin/env python3
"""Writes the lists of a set read with other anodes: each line keeps its d, and so its errors in d, and takes the angle
of the anode's K-alpha-1 (cobalt, iron, chromium and molybdenum by turns), lines past 150 degrees left out; the foreign
lines' angles go the same way. The table gives each list its anode's wavelength:
    python3 make-anode-lists.py SET OUT"""
import math, sys
from pathlib import Path
K1 = 1.54056
ANODES = (("co", 1.78897), ("fe", 1.93604), ("cr", 2.28970), ("mo", 0.70930))
SRC = Path(sys.argv[1]); OUT = Path(sys.argv[2]); OUT.mkdir(parents=True, exist_ok=True)
rows = [l.rstrip("\n").split("\t") for l in open(SRC / "truth.tsv")]
head, rows = rows[0], rows[1:]
def at(t, lam):
    s = lam / K1 * math.sin(math.radians(t / 2))
    return None if s >= 1 else 2 * math.degrees(math.asin(s))
out = ["\t".join(head)]
for n, r in enumerate(rows):
    name, lam = ANODES[n % len(ANODES)]
    if abs(float(r[2]) - K1) > 1e-4: continue
    lines = open(SRC / r[1]).read().splitlines()
    kept = []
    for l in lines:
        if l.startswith("#") or not l.strip(): kept.append(l); continue
        t, i = l.split()[:2]
        u = at(float(t), lam)
        if u is not None and u <= 150: kept.append(f"{u:.3f} {i}")
    if sum(1 for l in kept if not l.startswith("#")) < 8: continue
    new = r[1].replace(".peaks", f"_{name}.peaks")
    (OUT / new).write_text("\n".join(kept) + "\n")
    foreign = " ".join(f"{at(float(x), lam):.3f}" for x in r[6].split() if at(float(x), lam)) if len(r) > 6 else ""
    r2 = list(r); r2[1] = new; r2[2] = f"{lam:.5f}"; r2[5] = r[5] + f", {name} anode"
    if len(r2) > 6: r2[6] = foreign
    out.append("\t".join(r2))
(OUT / "truth.tsv").write_text("\n".join(out) + "\n")
