#!/usr/bin/env python3
"""Writes peak lists of true supercells, with the table of their cells, for the indexing bench: primitive reference
cards that no open pattern holds whose first 20 lines hold one or two lines, above the third, of odd index along one
axis (every reflection of the line so), which the cell of half that edge leaves, as a superstructure's weak lines do.
Each list holds the 20 lines with position errors of 0.01-0.03 degree and, by turns, no, one or two lines of another
card, none within 0.15 degree of a line of the list. Seeded, so each set is the same on every run:
    python3 make-super-lists.py DATA-FOLDER OUT-FOLDER SEED COUNT
"""
import random, sys
from pathlib import Path
from cards import tt, references, pool as card_pool, write_list, truth_row, write_truth, lines_of, with_foreign_lines
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); SEED = int(sys.argv[3]); N = int(sys.argv[4])
rng = random.Random(SEED)
refs = references(D)
cards = card_pool(D, refs, 0, 24) + card_pool(D, refs, 1, 24)
others = [r for r in refs if len(lines_of(r)) >= 8]
def indexed_lines(r, top=90):
    """The card's lines below `top` degrees, those within 0.05 degree of each other merged, each with its indices."""
    out = []
    for item in r["lines"].split():
        d, i, hkl = item.split(":"); t = tt(float(d))
        if t and t < top: out.append([t, float(i), [int(x) for x in hkl.split(",")]])
    out.sort(key=lambda x: x[0]); merged = []
    for t, i, h in out:
        if merged and t - merged[-1][0] < 0.05: merged[-1][1] += i; merged[-1][2].append(h)
        else: merged.append([t, i, [h]])
    return merged
found = []
for r in cards:
    if not r["group_symbol"].startswith("P"): continue
    first = indexed_lines(r)[:20]
    if len(first) < 20: continue
    for axis in range(3):
        beyond = [l for l in first if all(h[axis] % 2 for h in l[2])]
        if 1 <= len(beyond) <= 2 and all(l[0] > first[2][0] for l in beyond):
            found.append((r, axis, first, len(beyond))); break
rng.shuffle(found); OUT.mkdir(parents=True, exist_ok=True); rows = []
for n, (r, axis, first, beyond) in enumerate(found[:N]):
    err = rng.choice((0.01, 0.02, 0.03)); foreign = n % 3
    pk = [[t + rng.uniform(-err, err), i] for t, i, _ in first]
    note = with_foreign_lines(rng, pk, others, foreign / (20 + foreign), 0.0, err) if foreign else ""
    name = f"u{n:03d}_ax{axis}_br{beyond}_f{foreign}.peaks"
    write_list(OUT / name, r, f"super {axis} {beyond} {foreign}", pk)
    rows.append(truth_row(name, r, f"supercell axis {axis}, {beyond} lines beyond, {foreign} foreign, errors {err}", note))
write_truth(OUT, rows)
