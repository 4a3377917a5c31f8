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
import random, sys
from pathlib import Path
from cards import lines_of, references, pool as card_pool, choose, with_foreign_lines, with_twins, write_list, truth_row, write_truth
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
        note = with_foreign_lines(rng, pk, others, share, zero, err)
    if kind == "twins":
        with_twins(rng, pk, err)
    name = f"s{n:03d}_{kind}.peaks"
    write_list(OUT / name, r, kind, pk)
    rows.append(truth_row(name, r, f"{kind}, errors {err}, zero {zero:+.2f}", note))
write_truth(OUT, rows)
