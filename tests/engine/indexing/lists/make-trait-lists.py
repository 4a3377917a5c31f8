#!/usr/bin/env python3
"""Writes peak lists of reference cards that no open pattern holds, with the table of their cells, for the indexing
bench, each list of one kind in turn: rough (20 lines with position errors of 0.02-0.04 degree), short (the first 12 to
16 lines), nolow (the first one to three lines missing, then 20), lowend (only the lines below 28-40 degrees, 10 at
least, at most 20) and roughshort (12 to 16 lines with errors of 0.02-0.04 degree); the kinds but rough and roughshort
take errors of 0.01-0.03 degree, and every third list a zero error of 0.02-0.06 degree. Every other card has an edge of
20 to 25 angstroms, the others none over 20; the cards come by turns from the six systems. PART 0 takes the cards whose
id falls to 0 by its CRC modulo 3, any other PART the rest. Seeded, so each set is the same on every run:
    python3 make-trait-lists.py DATA-FOLDER OUT-FOLDER SEED COUNT PART
"""
import random, sys
from pathlib import Path
from cards import SYSTEMS, lines_of, references, pool as card_pool, choose
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); SEED = int(sys.argv[3]); N = int(sys.argv[4]); PART = int(sys.argv[5])
rng = random.Random(SEED)
refs = references(D)
def long_edge(r): return 20 < max(map(float, r["cell"].split()[:3])) <= 25
def in_reach(r): return max(map(float, r["cell"].split()[:3])) <= 25
def low_lines(r): return len([l for l in lines_of(r) if l[0] < 34])
pool = card_pool(D, refs, PART, 24)
longs = choose([r for r in pool if long_edge(r) and low_lines(r) >= 10], SYSTEMS, (N + 1) // 2, rng)
used = {r["name"].lower() for r in longs}
others = choose([r for r in pool if in_reach(r) and not long_edge(r) and low_lines(r) >= 10
                 and r["name"].lower() not in used], SYSTEMS, N - len(longs), rng)
chosen = [x for pair in zip(others, longs) for x in pair] + longs[len(others):] + others[len(longs):]
kinds = ("rough", "short", "nolow", "lowend", "roughshort")
OUT.mkdir(parents=True, exist_ok=True)
rows = []
for n, r in enumerate(chosen):
    kind = kinds[n % len(kinds)]
    card = lines_of(r)
    if kind in ("short", "roughshort"): base = card[:rng.randint(12, 16)]
    elif kind == "nolow": base = card[rng.randint(1, 3):][:20]
    elif kind == "lowend":
        cut = rng.uniform(28, 40)
        base = [l for l in card if l[0] < cut][:20]
        if len(base) < 10: base = card[:10]
    else: base = card[:20]
    err = rng.choice((0.02, 0.03, 0.04) if kind.startswith("rough") else (0.01, 0.02, 0.03))
    zero = rng.choice((-1, 1)) * rng.uniform(0.02, 0.06) if n % 3 == 2 else 0.0
    pk = sorted([t + zero + rng.uniform(-err, err), i] for t, i in base)
    top = max(i for _, i in pk)
    name = f"t{n:03d}_{kind}.peaks"
    with open(OUT / name, "w") as f:
        f.write(f"# {r['id']} {r['name']}, {kind}\n")
        for t, i in pk: f.write(f"{t:.3f} {max(1, round(100 * i / top))}\n")
    symmetry = f"{r['system']} {r['group_symbol'].replace(' ', '')}"
    basis = f"{kind}, errors {err}, zero {zero:+.2f}"
    rows.append(["", name, "1.54056", symmetry, " ".join(r["cell"].split()), basis, ""])
with open(OUT / "truth.tsv", "w") as f:
    f.write("pattern\tpeaks\twavelength\tsymmetry\tcell\tcell_basis\tforeign\n")
    for row in rows: f.write("\t".join(row) + "\n")
print(len(rows), "lists")
