#!/usr/bin/env python3
"""Writes peak lists of reference cards that no open pattern holds, with the table of their cells, for the indexing
bench: the first 20 lines of each card at copper K-alpha-1 with position errors of 0.01-0.03 degree, each list of one
kind in turn: plain; lines of one or two other cards making a tenth to a third of the list; K-alpha-2 twins of three
to eight of the strongest lines; a zero error of 0.03-0.12 degree; lines of something else with a zero error; or the
lines below 4 % of the strongest left out. The cards come by turns from the six systems, hexagonal and orthorhombic
twice as often. PART 0 takes the cards whose id falls to 0 by its CRC modulo 3, any other PART the rest, so that two
sets of the two parts share no card. Seeded, so each set is the same on every run:
    python3 make-card-lists.py DATA-FOLDER OUT-FOLDER SEED COUNT PART
"""
import math, random, sys
from pathlib import Path
from cards import K1, K2, tt, lines_of, references, pool as card_pool, choose
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); SEED = int(sys.argv[3]); N = int(sys.argv[4]); PART = int(sys.argv[5])
rng = random.Random(SEED)
refs = references(D)
pool = card_pool(D, refs, PART, 24)
others = [r for r in refs if len(lines_of(r)) >= 8]
order = ("cubic", "hexagonal", "tetragonal", "orthorhombic", "monoclinic", "triclinic", "hexagonal", "orthorhombic")
kinds = ("plain", "foreign", "twins", "zero", "foreignzero", "weak")
chosen = choose(pool, order, N, rng)
OUT.mkdir(parents=True, exist_ok=True)
rows = []
for n, r in enumerate(chosen):
    kind = kinds[n % len(kinds)]
    all_lines = lines_of(r)
    if kind == "weak":
        top = max(i for _, i in all_lines)
        all_lines = [l for l in all_lines if l[1] >= 0.04 * top]
    base = all_lines[:20]
    err = rng.choice((0.01, 0.02, 0.03))
    zero = rng.choice((-1, 1)) * rng.uniform(0.03, 0.12) if kind in ("zero", "foreignzero") else 0.0
    pk = [[t + zero + rng.uniform(-err, err), i] for t, i in base]
    note = ""
    if kind in ("foreign", "foreignzero"):
        share = rng.choice((0.1, 0.15, 0.2, 0.25, 0.33))
        k = max(1, round(share * len(pk) / (1 - share)))
        extra = []
        for other in rng.sample(others, rng.choice((1, 2))):
            extra += sorted(lines_of(other), key=lambda x: -x[1])[:k]
        extra = [[t + zero + rng.uniform(-err, err), i * rng.uniform(0.1, 0.8)] for t, i in extra
                 if pk[0][0] - 2 < t < pk[-1][0] and all(abs(t - p[0]) > 0.15 for p in pk)]
        rng.shuffle(extra); extra = extra[:k]
        pk += extra; note = " ".join(f"{t:.3f}" for t, _ in sorted(extra))
    if kind == "twins":
        strong = sorted(pk, key=lambda x: -x[1])[:rng.randint(3, 8)]
        for t, i in strong:
            t2 = 2 * math.degrees(math.asin(min(0.9999, K2 / K1 * math.sin(math.radians(t / 2)))))
            if t2 - t > 0.03: pk.append([t2 + rng.uniform(-err, err), i / 2])
    pk.sort(); top = max(i for _, i in pk)
    name = f"s{n:03d}_{kind}.peaks"
    with open(OUT / name, "w") as f:
        f.write(f"# {r['id']} {r['name']}, {kind}\n")
        for t, i in pk: f.write(f"{t:.3f} {max(1, round(100 * i / top))}\n")
    a, b, c, al, be, ga = r["cell"].split()
    rows.append(["", name, "1.54056", f"{r['system']} {r['group_symbol'].replace(' ', '')}", " ".join([a, b, c, al, be, ga]),
                 f"{kind}, errors {err}, zero {zero:+.2f}", note])
with open(OUT / "truth.tsv", "w") as f:
    f.write("pattern\tpeaks\twavelength\tsymmetry\tcell\tcell_basis\tforeign\n")
    for row in rows: f.write("\t".join(row) + "\n")
print(len(rows), "lists")
