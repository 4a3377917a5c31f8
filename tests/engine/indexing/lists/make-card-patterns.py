#!/usr/bin/env python3
"""Writes laboratory patterns computed from reference cards that no open pattern holds, with a table of them laid out as
the patterns' cases.tsv, for the indexing bench: copper K-alpha-1 and -2, 5-90 degrees in steps of 0.01-0.05, 300 to
40,000 counts with their noise on a falling background, zero errors up to 0.1 degree in three patterns of five, and up
to three lines of another card. Orthorhombic and hexagonal cards come twice as often as the other systems; by turns a
card with a trap (its strong lines keep a condition of half an axis or of a centring that one to six weaker lines
break), one of a centred lattice and one of a primitive one. Cards whose names a table given after the count holds
are left out, so that a second set shares no card with the first; systems=orthorhombic,hexagonal takes the cards by
turns from those systems alone (trigonal cards of a hexagonal lattice count as hexagonal); ka2=LO-HI draws for each
pattern the share of K-alpha-2 in its doublet between LO and HI of K-alpha-1's in place of a half, as a monochromator
that passes part of K-alpha-2 or counts stripped of it in part leave it; second=LO-HI adds to each pattern, in place of
the lines of another card, the whole pattern of a second phase whose strongest line stands LO to HI of the first's, as
a sample of two phases gives it. Seeded, so each set is the same on every run:
    python3 make-card-patterns.py DATA-FOLDER OUT-FOLDER SEED COUNT [systems=SYSTEM,...] [ka2=LO-HI] [second=LO-HI]
        [CASES.tsv ...]
"""
import csv, math, random, re, sys
from pathlib import Path
sys.path.insert(0, str(Path(__file__).parents[2] / "searchmatch"))
from labpattern import card_lines, K1, peaks_of, write_pattern
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); SEED = int(sys.argv[3]); N = int(sys.argv[4])
exclude = set()
only = None
ka2 = None
second = None
for x in sys.argv[5:]:
    if x.startswith("second="):
        second = tuple(float(v) for v in x.split("=", 1)[1].split("-"))
        continue
    if x.startswith("ka2="):
        ka2 = tuple(float(v) for v in x.split("=", 1)[1].split("-"))
        continue
    if x.startswith("systems="):
        only = x.split("=", 1)[1].split(",")
        continue
    exclude |= {r["phases"].lower() for r in csv.DictReader(open(x), delimiter="\t")}
rng = random.Random(SEED)
refs = list(csv.DictReader(open(D / "references.tsv", encoding="utf-8"), delimiter="\t"))
cases = list(csv.DictReader(open(D / "patterns/cases.tsv", encoding="utf-8"), delimiter="\t"))
open_names = {p.strip().lower() for c in cases for p in c["phases"].split(";")} | exclude
conds = [lambda h: h[0] % 2 == 0, lambda h: h[1] % 2 == 0, lambda h: h[2] % 2 == 0, lambda h: (h[0]+h[1]) % 2 == 0,
         lambda h: (h[0]+h[2]) % 2 == 0, lambda h: (h[1]+h[2]) % 2 == 0, lambda h: (h[0]+h[1]+h[2]) % 2 == 0]
def trap(r):
    ls = [l for l in card_lines(r) if l[2] and len(l[2]) == 3 and K1 / (2 * l[0]) < math.sin(math.radians(40))]
    if not ls: return False
    top = max(l[1] for l in ls)
    for c in conds:
        strong = [l for l in ls if l[1] > 0.08 * top]
        weak_break = [l for l in ls if not c(l[2])]
        if all(c(l[2]) for l in strong) and 1 <= len(weak_break) <= 6: return True
    return False
pool = [r for r in refs if r["name"].lower() not in open_names and r["system"] in
        ("cubic", "hexagonal", "tetragonal", "orthorhombic", "monoclinic", "triclinic", "trigonal")
        and len(r["lines"].split()) >= 15 and r["group_symbol"][:1] != "" and r["group_symbol"][0] in "PCIFABR"]
names = set(); uniq = []
for r in pool:
    if r["name"].lower() not in names: names.add(r["name"].lower()); uniq.append(r)
rng.shuffle(uniq)
by = {}
for r in uniq:
    s = "hexagonal" if r["system"] == "trigonal" and r["group_symbol"][0] != "R" else r["system"]
    if r["system"] == "trigonal" and r["group_symbol"][0] == "R": continue
    by.setdefault((s, trap(r), r["group_symbol"][0] != "P"), []).append(r)
order = ["orthorhombic", "hexagonal", "orthorhombic", "hexagonal", "cubic", "tetragonal", "monoclinic", "triclinic"]
if only:
    order = only
chosen = []; k = 0
while len(chosen) < N and k < 100000:
    s = order[k % len(order)]; kind = k % 3; k += 1
    keys = [(s, True, c) for c in (True, False)] if kind == 0 else [(s, False, True)] if kind == 1 else [(s, False, False)]
    for key in keys:
        if by.get(key): chosen.append(by[key].pop()); break
    else:
        for key in sorted(by):
            if key[0] == s and by[key]: chosen.append(by[key].pop()); break
(OUT / "p").mkdir(parents=True, exist_ok=True)
rows = []
for i, r in enumerate(chosen):
    step = rng.choice([0.01, 0.02, 0.02, 0.03, 0.05]); top = rng.choice([300, 1000, 4000, 10000, 40000])
    zero = rng.uniform(-0.1, 0.1) if rng.random() < 0.6 else 0.0; w0 = rng.uniform(0.04, 0.12)
    items = [(d, inten) for d, inten, _ in card_lines(r)]
    nforeign = rng.choice([0, 0, 1, 2, 3])
    others = rng.choice(uniq)
    oitems = sorted(((d, inten) for d, inten, _ in card_lines(others)), key=lambda x: -x[1])[:nforeign]
    itop = max(v for _, v in items)
    if second:
        oitems = [(d, inten) for d, inten, _ in card_lines(others)]
        nforeign = len(oitems)
        share2 = rng.uniform(*second)
        items += [(d, itop * share2 * v / max(v for _, v in oitems)) for d, v in oitems]
    else:
        items += [(d, itop * rng.uniform(0.05, 0.3) * v / max(1, oitems[0][1])) for d, v in oitems]
    share = rng.uniform(*ka2) if ka2 else 0.5
    lines = peaks_of(items, zero, w0, 0.05, ka2=share)
    write_pattern(OUT / "p" / f"x{i:03d}.xy", lines, 5.0, 90.0, step, top, rng)
    rows.append({"file": f"p/x{i:03d}.xy", "set": "single", "wavelength": "1.54056", "doublet": "1",
                 "elements": " ".join(sorted(set(re.findall(r"[A-Z][a-z]?", r["formula"])))),
                 "phases": r["name"], "wt_pct": "100", "impure": "0",
                 "source": f"{r['id']} {r['system']} {r['group_symbol']} trap={int(trap(r))} zero={zero:+.3f} foreign={nforeign} step={step} top={top}" + (f" ka2={share:.2f}" if ka2 else "")
                 + (f" second={others['id']} {others['name']} at {share2:.2f}" if second else "")})
with open(OUT / "cases.tsv", "w", newline="") as f:
    w = csv.DictWriter(f, fieldnames=list(rows[0].keys()), delimiter="\t"); w.writeheader(); w.writerows(rows)
from collections import Counter
print(len(rows), Counter(r["system"] for r in chosen), "traps", sum(trap(r) for r in chosen))
