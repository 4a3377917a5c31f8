#!/usr/bin/env python3
"""Writes peak lists of reference cards that no open pattern holds, with the table of their cells, for the indexing
bench, each list of one kind in turn: 12, 20 or 30 lines, with and without a zero error of 0.03-0.1 degree, of which a
fifth to a third (2 to 4 of 12, 4 to 7 of 20, 6 to 10 of 30) are not the card's: the strongest lines of another card,
peaks read 0.12 to 0.3 degree off a line of the list, or K-alpha-2 twins of one of its eight strongest lines at half its
height; of the card's own lines a quarter are read 0.02-0.05 degree off and the others within 0.02. But for the twins,
every foreign line lies more than 0.1 degree from every other line. The cards come by turns from the six systems,
hexagonal and orthorhombic twice as often. PART 0 takes the cards whose id falls to 0 by its CRC modulo 3, any other
PART the rest; the cards of the lists of the tables given after it are left out, so that a second set shares none with
the first. Seeded, so each set is the same on every run:
    python3 make-share-lists.py DATA-FOLDER OUT-FOLDER SEED COUNT PART [TRUTH.tsv ...]
"""
import math, random, sys
from pathlib import Path
from cards import K1, K2, lines_of, references, pool as card_pool, choose, write_list, truth_row, write_truth
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); SEED = int(sys.argv[3]); N = int(sys.argv[4]); PART = int(sys.argv[5])
excl = set()
for t in sys.argv[6:]:
    for line in open(t):
        c = line.split("\t")
        if len(c) > 1 and c[1].endswith(".peaks"):
            head = open(Path(t).parent / c[1]).readline()
            excl.add(head.split(" ", 2)[2].rsplit(",", 1)[0].strip().lower())
rng = random.Random(SEED)
refs = references(D)
pool = [r for r in card_pool(D, refs, PART, 30) if r["name"].lower() not in excl]
others = [r for r in refs if len(lines_of(r)) >= 8]
order = ("cubic", "hexagonal", "tetragonal", "orthorhombic", "monoclinic", "triclinic", "hexagonal", "orthorhombic")
kinds = (("n12", 12, False), ("n20z", 20, True), ("n30", 30, False), ("n12z", 12, True), ("n20", 20, False),
         ("n30z", 30, True))
chosen = choose(pool, order, N, rng)
OUT.mkdir(parents=True, exist_ok=True)
rows = []
for n, r in enumerate(chosen):
    kname, total, withzero = kinds[n % len(kinds)]
    share = rng.uniform(0.2, 0.34)
    k = max(2, round(share * total)); own = total - k
    base = lines_of(r)[:own]
    zero = rng.choice((-1, 1)) * rng.uniform(0.03, 0.1) if withzero else 0.0
    pk = []
    for t, i in base:
        e = rng.uniform(0.02, 0.05) * rng.choice((-1, 1)) if rng.random() < 0.25 else rng.uniform(-0.02, 0.02)
        pk.append([t + zero + e, i])
    span = (pk[0][0] - 1.5, pk[-1][0])
    top = max(i for _, i in pk)
    def free(t): return all(abs(t - p[0]) > 0.1 for p in pk)
    extra = []; tries = 0
    other = rng.choice(others)
    ol = [l for l in sorted(lines_of(other), key=lambda x: -x[1])]
    while len(extra) < k and tries < 400:
        tries += 1
        kind = rng.choice(("other", "other", "misread", "twin"))
        if kind == "other" and ol:
            t, i = ol.pop(0); t += zero + rng.uniform(-0.02, 0.02); h = top * rng.uniform(0.05, 0.6)
        elif kind == "misread":
            t0, i0 = rng.choice(pk)
            t = t0 + rng.choice((-1, 1)) * rng.uniform(0.12, 0.3); h = top * rng.uniform(0.01, 0.2)
        else:
            t0, i0 = rng.choice(sorted(pk, key=lambda x: -x[1])[:8])
            t = 2 * math.degrees(math.asin(min(0.9999, K2 / K1 * math.sin(math.radians((t0 - zero) / 2))))) + zero
            t += rng.uniform(-0.007, 0.007); h = i0 / 2
            if t - t0 < 0.06: continue
            pk.append([t, h]); extra.append(t); continue
        if span[0] < t < span[1] and free(t) and all(abs(t - x) > 0.1 for x in extra):
            pk.append([t, h]); extra.append(t)
    name = f"v{n:03d}_{kname}.peaks"
    write_list(OUT / name, r, kname, pk)
    rows.append(truth_row(name, r, f"{kname}, {len(extra)} foreign of {len(pk)}, zero {zero:+.2f}",
                          " ".join(f"{t:.3f}" for t in sorted(extra))))
write_truth(OUT, rows)
