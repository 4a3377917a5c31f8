#!/usr/bin/env python3
"""Monoclinic and triclinic cards of 300-2,500 cubic angstroms (volumes=LO-HI after the arguments takes others) that no
open pattern holds, as indexing cases: for each
card a list of its first 20 lines (plain, lines of something else, a zero error or the weak lines left out, in turn) and
a lab pattern computed from it (K-alpha-1 and -2, steps of 0.01-0.03 degree, 1,000 to 20,000 counts, a zero error up to
0.04 degree). FAMILY 1 takes the feldspars, clays, micas, pyroxenes, amphiboles and zeolites first, then other cards;
FAMILY 0 only other cards. EXCLUDE-IDS names the ids.tsv of a set whose cards are left out, so that two sets share none.
ids.tsv names each list's card, cases.tsv the patterns as the patterns' table lays them out. Seeded, so each set is the
same on every run:
    python3 make-low-symmetry.py DATA-FOLDER OUT-FOLDER SEED COUNT FAMILY [EXCLUDE-IDS]"""
import csv, math, random, sys, re
from pathlib import Path
from cards import K1, K2, lines_of, references
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); SEED = int(sys.argv[3]); N = int(sys.argv[4]); FAM = int(sys.argv[5])
excl = set()
words = [a for a in sys.argv[6:] if a.startswith("volumes=")]
LEAST, MOST = map(float, words[0].split("=")[1].split("-")) if words else (300, 2500)
args = [a for a in sys.argv[6:] if not a.startswith("volumes=")]
if args:
    for line in open(args[0]):
        if line.startswith("#"): continue
        excl.add(line.split("\t")[0])
rng = random.Random(SEED)
refs = references(D)
cases = list(csv.DictReader(open(D / "patterns/cases.tsv", encoding="utf-8"), delimiter="\t"))
open_names = {p.strip().lower() for c in cases for p in c["phases"].split(";")}
fam = ("albite anorthite microcline orthoclase sanidine oligoclase andesine labradorite bytownite anorthoclase celsian "
       "kaolinite dickite nacrite halloysite pyrophyllite talc montmorillonite illite chlorite clinochlore chamosite "
       "vermiculite muscovite biotite phlogopite annite lepidolite paragonite margarite glauconite celadonite diopside "
       "augite hedenbergite enstatite aegirine jadeite spodumene pigeonite wollastonite rhodonite johannsenite omphacite "
       "tremolite actinolite hornblende riebeckite glaucophane anthophyllite cummingtonite grunerite pargasite edenite "
       "richterite arfvedsonite heulandite clinoptilolite stilbite mordenite natrolite mesolite scolecite laumontite "
       "phillipsite harmotome chabazite gismondine epistilbite brewsterite ferrierite dachiardite yugawaralite").split()
def vol(r):
    a, b, c, *ang = map(float, r["cell"].split()); x, y, z = (math.cos(math.radians(t)) for t in ang)
    return a * b * c * math.sqrt(max(1e-9, 1 - x * x - y * y - z * z + 2 * x * y * z))
def centring(r):
    hkl = [tuple(map(int, item.split(":")[2].split(","))) for item in r["lines"].split()]
    tests = (("F", lambda h, k, l: (h + k) % 2 == 0 and (k + l) % 2 == 0), ("I", lambda h, k, l: (h + k + l) % 2 == 0),
             ("A", lambda h, k, l: (k + l) % 2 == 0), ("B", lambda h, k, l: (h + l) % 2 == 0),
             ("C", lambda h, k, l: (h + k) % 2 == 0))
    for letter, meets in tests:
        if all(meets(*x) for x in hkl): return letter
    return "P"
def family(r): return any(f in r["name"].lower() for f in fam)
pool = [r for r in refs if r["system"] in ("monoclinic", "triclinic") and LEAST <= vol(r) <= MOST
        and r["name"].lower() not in open_names and r["id"] not in excl and len(lines_of(r)) >= 24]
rng.shuffle(pool)
if FAM: pool.sort(key=lambda r: not family(r))
else: pool = [r for r in pool if not family(r)]
tri = [r for r in pool if r["system"] == "triclinic"]; mono = [r for r in pool if r["system"] != "triclinic"]
pool = [x for pair in zip(tri, mono) for x in pair] + tri[len(mono):] + mono[len(tri):]
if FAM: pool.sort(key=lambda r: not family(r))
others = [r for r in refs if len(lines_of(r)) >= 8]
chosen, seen = [], set()
for r in pool:
    if len(chosen) >= N: break
    if r["name"].lower() in seen: continue
    seen.add(r["name"].lower()); chosen.append(r)
(OUT / "p").mkdir(parents=True, exist_ok=True)
kinds = ("plain", "foreign", "zero", "weak")
rows, prow = [], []
for n, r in enumerate(chosen):
    kind = kinds[n % 4]; all_lines = lines_of(r)
    if kind == "weak":
        top = max(i for _, i in all_lines); all_lines = [l for l in all_lines if l[1] >= 0.04 * top]
    base = all_lines[:20]; err = rng.choice((0.01, 0.02, 0.03))
    zero = rng.choice((-1, 1)) * rng.uniform(0.03, 0.1) if kind == "zero" else 0.0
    pk = [[t + zero + rng.uniform(-err, err), i] for t, i in base]
    if kind == "foreign":
        k = rng.randint(2, 5); extra = []
        for other in rng.sample(others, 1): extra += sorted(lines_of(other), key=lambda x: -x[1])[:k]
        extra = [[t + rng.uniform(-err, err), i * rng.uniform(0.1, 0.8)] for t, i in extra
                 if pk[0][0] - 2 < t < pk[-1][0] and all(abs(t - p[0]) > 0.15 for p in pk)]
        pk += extra[:k]
    note = " ".join(f"{t:.3f}" for t, _ in sorted(pk[len(base):]))
    pk.sort(); top = max(i for _, i in pk)
    name = f"l{n:03d}_{kind}.peaks"
    with open(OUT / name, "w") as f:
        f.write(f"# {r['id']} {r['name']}, {kind}\n")
        for t, i in pk: f.write(f"{t:.3f} {max(1, round(100 * i / top))}\n")
    sym = r["group_symbol"].replace(" ", "") or (centring(r) + ("-1" if r["group_number"] == "2" else "1"))
    rows.append([r["id"], r["name"], name, "1.54056", f"{r['system']} {sym}", r["cell"],
                 f"{kind}, errors {err}, zero {zero:+.2f}", note])
    step = rng.choice([0.01, 0.02, 0.03]); ptop = rng.choice([1000, 4000, 20000])
    pz = rng.uniform(-0.04, 0.04); w0 = rng.uniform(0.05, 0.12); lines = []
    for item in r["lines"].split():
        d, inten, _ = item.split(":"); d = float(d); inten = float(inten)
        for lam, share in ((K1, 1.0), (K2, 0.5)):
            s = lam / (2 * d)
            if s < 1:
                t2 = 2 * math.degrees(math.asin(s)) + pz
                lines.append((t2, inten * share, w0 + 0.05 * math.tan(math.radians(t2 / 2))))
    m = int((90 - 5) / step) + 1; y = [0.0] * m
    for t2, a, w in lines:
        lo = max(0, int((t2 - 10 * w - 5) / step)); hi = min(m, int((t2 + 10 * w - 5) / step) + 2)
        for k in range(lo, hi):
            x = (5 + k * step - t2) / (w / 2); y[k] += a * (0.5 / (1 + x * x) + 0.5 * math.exp(-math.log(2) * x * x))
    scale = ptop / max(y)
    with open(OUT / "p" / f"p{n:03d}.xy", "w") as f:
        for k in range(m):
            t2 = 5 + k * step; mean = scale * y[k] + 0.02 * ptop * (0.3 + math.exp(-t2 / 15))
            f.write(f"{t2:.4f} {max(0, round(rng.gauss(mean, math.sqrt(mean))))}\n")
    prow.append({"file": f"p/p{n:03d}.xy", "set": "single", "wavelength": "1.54056", "doublet": "1",
                 "elements": " ".join(sorted(set(re.findall(r"[A-Z][a-z]?", r["formula"])))), "phases": r["name"],
                 "wt_pct": "100", "impure": "0", "source": r["id"]})
with open(OUT / "truth.tsv", "w") as f:
    f.write("pattern\tpeaks\twavelength\tsymmetry\tcell\tcell_basis\tforeign\n")
    for row in rows: f.write("\t".join([""] + row[2:]) + "\n")
with open(OUT / "ids.tsv", "w") as f:
    for row in rows: f.write(f"{row[0]}\t{row[1]}\n")
with open(OUT / "cases.tsv", "w", newline="") as f:
    w = csv.DictWriter(f, fieldnames=list(prow[0].keys()), delimiter="\t"); w.writeheader(); w.writerows(prow)
print(len(rows), "cards,", sum(family(r) for r in chosen), "of the families")
