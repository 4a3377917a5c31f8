#!/usr/bin/env python3
"""Writes peak lists of one compound as several laboratories would publish them, with the table of their cells, for
the indexing bench. For each card (of cards that no open pattern holds, by turns from the six systems) each laboratory
gives 20 lines at copper K-alpha-1: the same cell, positions read as 2-theta to 0.01 degree or as d to three or four
decimals, with errors of 0.01-0.04 degree and a zero error of up to 0.05 degree of its own; each keeps the weak lines
above a threshold of its own (1-6 % of the strongest) and misses a few more of them; and 4 to 7 of its 20 lines are not
the compound's: lines of one or two impurities, K-alpha-2 twins of strong lines, and misread peaks (a line read 0.12 to
0.3 degree off its place). Every foreign line lies more than 0.1 degree from any line of the card. PART 0 takes the
cards whose id falls to 0 by its CRC modulo 3, any other PART the rest. With TWINS, a share from 0 to 1, each foreign
line is a K-alpha-2 twin with that chance, of one of the twelve strongest lines at 0.35 to 0.6 of its height, and 2 to 7
of the 20 lines are foreign. Seeded, so each set is the same on every run:
    python3 make-lab-lists.py DATA-FOLDER OUT-FOLDER SEED CARDS LABS PART [TWINS]
"""
import math, random, sys
from pathlib import Path
from cards import K1, K2, SYSTEMS, tt, lines_of as card_lines, references, pool as card_pool, choose
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); SEED = int(sys.argv[3]); N = int(sys.argv[4])
LABS = int(sys.argv[5]); PART = int(sys.argv[6])
TWINS = float(sys.argv[7]) if len(sys.argv) > 7 else None
FEWEST = 4 if TWINS is None else 2
rng = random.Random(SEED)
def dd(t, lam=K1): return lam / (2 * math.sin(math.radians(t / 2)))
def lines_of(r): return card_lines(r, 100)
refs = references(D)
pool = card_pool(D, refs, PART, 30, 100)
others = [r for r in refs if len(lines_of(r)) >= 8]
order = SYSTEMS
chosen = choose(pool, order, N, rng)
OUT.mkdir(parents=True, exist_ok=True)
rows = []
for n, r in enumerate(chosen):
    card = lines_of(r); top = max(i for _, i in card)
    for lab in range(LABS):
        err = rng.choice((0.01, 0.02, 0.03, 0.04))
        zero = rng.uniform(-0.05, 0.05)
        in_d = rng.random() < 0.4
        digits = rng.choice((3, 4))
        threshold = rng.uniform(0.01, 0.06) * top
        own = [l for l in card if l[1] >= threshold and (l[1] > 0.15 * top or rng.random() > 0.15)]
        k = rng.randint(FEWEST, 7)
        own = own[:20 - k]
        if len(own) < 20 - k: continue
        lo, hi = own[0][0] - 1.5, own[-1][0]
        far = lambda t: all(abs(t - c[0]) > 0.1 + 0.01 for c in card)
        foreign = []; kinds = []
        tries = 0
        while len(foreign) < k and tries < 500:
            tries += 1
            if TWINS is None:
                kind = rng.choice(("impurity", "impurity", "twin", "misread"))
            else:
                kind = "twin" if rng.random() < TWINS else rng.choice(("impurity", "impurity", "misread"))
            if kind == "impurity":
                other = rng.choice(others)
                strong = sorted(lines_of(other), key=lambda x: -x[1])[:6]
                t, i = rng.choice(strong); i = top * rng.uniform(0.03, 0.5)
            elif kind == "twin":
                t0, i0 = rng.choice(sorted(own, key=lambda x: -x[1])[:8 if TWINS is None else 12])
                t = 2 * math.degrees(math.asin(min(0.9999, K2 / K1 * math.sin(math.radians(t0 / 2)))))
                if t - t0 < 0.12: continue
                i = i0 / 2 if TWINS is None else i0 * rng.uniform(0.35, 0.6)
            else:
                t0, i0 = rng.choice(own)
                t = t0 + rng.choice((-1, 1)) * rng.uniform(0.12, 0.3); i = i0
            if not (lo < t < hi) or not far(t) or any(abs(t - f[0]) < 0.1 for f in foreign): continue
            foreign.append([t, i]); kinds.append(kind)
        if len(foreign) < FEWEST: continue
        pk = [[t + zero + rng.uniform(-err, err), i] for t, i in own + foreign]
        if in_d:
            pk = [[tt(round(dd(t), digits)), i] for t, i in pk]
        pk.sort(); peak = max(i for _, i in pk)
        name = f"c{n:03d}_lab{lab}.peaks"
        with open(OUT / name, "w") as f:
            f.write(f"# {r['id']} {r['name']}, laboratory {lab}\n")
            for t, i in pk: f.write(f"{t:.3f} {max(1, round(100 * i / peak))}\n")
        a, b, c, al, be, ga = r["cell"].split()
        note = " ".join(f"{t + zero:.3f}" for t, _ in sorted(foreign))
        rows.append(["", name, "1.54056", f"{r['system']} {r['group_symbol'].replace(' ', '')}",
                     " ".join([a, b, c, al, be, ga]),
                     f"laboratory {lab} of {r['id']}, errors {err}, zero {zero:+.2f}, "
                     f"{'d to ' + str(digits) if in_d else '2-theta'}, {len(foreign)} foreign: {' '.join(kinds)}",
                     note])
with open(OUT / "truth.tsv", "w") as f:
    f.write("pattern\tpeaks\twavelength\tsymmetry\tcell\tcell_basis\tforeign\n")
    for row in rows: f.write("\t".join(row) + "\n")
print(len(rows), "lists of", len(chosen), "cards")
