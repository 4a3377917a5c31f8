#!/usr/bin/env python3
"""Writes peak lists of orthorhombic and hexagonal reference cards that no open pattern holds, with the table of their
cells, for the indexing bench, each list of one kind in turn: plain (20 lines with position errors of 0.01-0.03
degree); short (the first 10 to 13 lines); zone (the lines with a non-zero index along one axis at 8 % of their
intensity, those below 3 % of the strongest left out, so that one zone holds most of the list); foreign25 and
foreign33 (lines of one or two other cards making a quarter and a third of the list); zero (a zero error of 0.03-0.1
degree); twins (K-alpha-2 twins of three to eight of the strongest lines); foreignzero (lines of something else making
a tenth to a quarter of the list, with a zero error); pseudo (an orthorhombic card with two edges within 2 % of each
other or one edge sqrt(3) times another). The other kinds take orthorhombic and hexagonal cards by turns. PART 0 takes
the cards whose id falls to 0 by its CRC modulo 3, any other PART the rest. Seeded, so each set is the same on every
run:
    python3 make-system-lists.py DATA-FOLDER OUT-FOLDER SEED COUNT PART
"""
import math, random, sys
from pathlib import Path
from cards import references, pool as card_pool, lines_of, with_foreign_lines, with_twins, write_list, truth_row, write_truth
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); SEED = int(sys.argv[3]); N = int(sys.argv[4]); PART = int(sys.argv[5])
rng = random.Random(SEED)
refs = references(D)
pool = [r for r in card_pool(D, refs, PART, 24) if r["system"] in ("orthorhombic", "hexagonal")]
others = [r for r in refs if len(lines_of(r)) >= 8]
def cell(r): return [float(x) for x in r["cell"].split()]
def pseudo(r):
    a, b, c = cell(r)[:3]
    if r["system"] != "orthorhombic": return False
    e = sorted((a, b, c))
    near = any(abs(x - y) / x < 0.02 for x, y in ((e[0], e[1]), (e[1], e[2])))
    hexl = any(abs(y / x - math.sqrt(3)) < 0.02 for x in (a, b, c) for y in (a, b, c))
    return near or hexl
kinds = ("plain", "short", "zone", "foreign25", "zero", "twins", "foreign33", "foreignzero", "pseudo")
by = {"orthorhombic": [], "hexagonal": [], "pseudo": []}
for r in pool:
    by["pseudo" if pseudo(r) else r["system"]].append(r)
for k in by: rng.shuffle(by[k])
used = set(); rows = []
def take(key):
    while by[key]:
        r = by[key].pop()
        if r["name"].lower() not in used: used.add(r["name"].lower()); return r
    return None
OUT.mkdir(parents=True, exist_ok=True)
for n in range(N):
    kind = kinds[n % len(kinds)]
    key = "pseudo" if kind == "pseudo" else ("orthorhombic" if n % 2 == 0 else "hexagonal")
    r = take(key) or take("orthorhombic") or take("hexagonal")
    if r is None: break
    if kind == "zone":
        axis = rng.randrange(3)
        merged = lines_of(r, weight=lambda h: 0.08 if h[axis] != 0 else 1.0)
        top = max(i for _, i in merged); all_lines = [l for l in merged if l[1] >= 0.03 * top]
    else:
        all_lines = lines_of(r)
    base = all_lines[:(rng.randint(10, 13) if kind == "short" else 20)]
    err = rng.choice((0.01, 0.02, 0.03))
    zero = rng.choice((-1, 1)) * rng.uniform(0.03, 0.1) if kind in ("zero", "foreignzero") else 0.0
    pk = [[t + zero + rng.uniform(-err, err), i] for t, i in base]
    note = ""
    if kind.startswith("foreign"):
        share = 0.33 if kind == "foreign33" else 0.25 if kind == "foreign25" else rng.choice((0.1, 0.2, 0.25))
        note = with_foreign_lines(rng, pk, others, share, zero, err)
    if kind == "twins":
        with_twins(rng, pk, err)
    name = f"o{n:03d}_{kind}.peaks"
    write_list(OUT / name, r, kind, pk)
    rows.append(truth_row(name, r, f"{kind}, errors {err}, zero {zero:+.2f}", note))
write_truth(OUT, rows)
