#!/usr/bin/env python3
"""Single-phase lab patterns computed from reference cards that no open pattern holds, each with one trait that leads a
search astray: lines of another card at 5-30 % of the tallest peak, a K-beta remnant of 1-5 %, a zero error of
0.05-0.15 degree, a cell 0.3-2 % off the card's, a card of few lines, or broad lines (0.3-0.8 degree); and plain ones.
Every pattern has copper K-alpha-1 and -2, errors of up to 20 % in each line's intensity, steps of 0.01-0.03 degree,
1,000 to 20,000 counts with their noise on a falling background. The foreign card is listed as the pattern's second
phase. Cards whose names the tables given after the count hold are left out. `--beta` gives every pattern a K-beta
remnant of 1-5 % beside its trait. Seeded:
    python3 make-single-patterns.py DATA-FOLDER OUT-FOLDER SEED COUNT [--beta] [CASES.tsv ...]
"""
import csv, math, random, re, sys
from pathlib import Path
sys.path.insert(0, str(Path(__file__).parent))
from labpattern import K1, peaks_of, write_pattern
EVERY_BETA = "--beta" in sys.argv
args = [a for a in sys.argv if a != "--beta"]
D = Path(args[1]); OUT = Path(args[2]); SEED = int(args[3]); N = int(args[4])
exclude = set()
for x in args[5:]:
    exclude |= {p.strip().lower() for r in csv.DictReader(open(x), delimiter="\t") for p in r["phases"].split(";")}
rng = random.Random(SEED)
refs = list(csv.DictReader(open(D / "references.tsv", encoding="utf-8"), delimiter="\t"))
cases = list(csv.DictReader(open(D / "patterns/cases.tsv", encoding="utf-8"), delimiter="\t"))
taken = {p.strip().lower() for c in cases for p in c["phases"].split(";")} | exclude
def lines(r):
    return [(float(d), float(i)) for d, i, _ in (item.split(":") for item in r["lines"].split())]
def seen(r):  # lines of the card of 1 % or more within 5-90 degrees
    return [l for l in lines(r) if K1 / (2 * l[0]) < math.sin(math.radians(45)) and l[1] >= 10]
names = set(); pool = []
for r in refs:
    if r["name"].lower() not in taken and r["name"].lower() not in names and len(seen(r)) >= 3:
        names.add(r["name"].lower()); pool.append(r)
rng.shuffle(pool)
few = [r for r in pool if len(seen(r)) <= 8]; many = [r for r in pool if len(seen(r)) > 8]
traits = ["plain", "foreign", "kbeta", "zero", "cell", "few", "broad"]
(OUT / "p").mkdir(parents=True, exist_ok=True)
rows = []
for i in range(N):
    trait = traits[i % len(traits)]
    r = (few if trait == "few" else many).pop()
    step = rng.choice([0.01, 0.02, 0.02, 0.03]); top = rng.choice([1000, 3000, 10000, 20000])
    zero = rng.choice([-1, 1]) * rng.uniform(0.05, 0.15) if trait == "zero" else rng.uniform(-0.02, 0.02)
    ratio = 1 + rng.choice([-1, 1]) * rng.uniform(0.003, 0.02) if trait == "cell" else 1.0
    w0 = rng.uniform(0.3, 0.8) if trait == "broad" else rng.uniform(0.05, 0.12)
    beta = rng.uniform(0.01, 0.05) if trait == "kbeta" or EVERY_BETA else 0.0
    items = [(d * ratio, v * rng.uniform(0.8, 1.2)) for d, v in lines(r)]
    itop = max(v for _, v in items)
    note = ""; phases = r["name"]; wt = "100"
    if trait == "foreign":
        other = rng.choice(many)
        share = rng.uniform(0.05, 0.3)
        olines = sorted(lines(other), key=lambda x: -x[1])[:rng.randint(3, 8)]
        items += [(d, itop * share * v / olines[0][1]) for d, v in olines]
        note = f" foreign={other['id']}:{share:.2f}"; phases += ";" + other["name"]; wt += ";0"
    peaks = peaks_of(items, zero, w0, 0.05, beta)
    write_pattern(OUT / "p" / f"s{i:03d}.xy", peaks, 5.0, 90.0, step, top, rng, reach=12, rounded=True)
    rows.append({"file": f"p/s{i:03d}.xy", "set": "single", "wavelength": "1.54056", "doublet": "1",
                 "elements": " ".join(sorted(set(re.findall(r"[A-Z][a-z]?", r["formula"])))),
                 "phases": phases, "wt_pct": wt, "impure": "0",
                 "source": f"{r['id']} trait={trait} lines={len(seen(r))} zero={zero:+.3f} ratio={ratio:.4f} "
                           f"width={w0:.2f} beta={beta:.3f} step={step} top={top}{note}"})
with open(OUT / "cases.tsv", "w", newline="") as f:
    w = csv.DictWriter(f, fieldnames=list(rows[0].keys()), delimiter="\t"); w.writeheader(); w.writerows(rows)
print(len(rows), "patterns")
