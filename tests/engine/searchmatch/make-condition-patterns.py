#!/usr/bin/env python3
"""Single-phase lab patterns computed from reference cards that no open pattern holds, each under one measuring
condition by turns: cobalt, molybdenum (to 50 degrees), chromium or iron radiation, a range cut to 5-40 or to 30-90
degrees, a displaced specimen (0.2-0.4 degree times cos theta), an amorphous hump of a fifth to three fifths of the
tallest peak, a background one to three times as high as it, 80 to 300 counts at the top, lines 0.3-0.8 degree broad, or
a texture that makes each line a third, once or three times its card's. Every pattern has its radiation's K-alpha-1 and
-2, errors of up to 20 % in each line's intensity, steps of 0.01-0.03 degree and 1,000 to 20,000 counts (but the faint
ones) with their noise. Cards whose names the tables given after the count hold are left out. `TRAITS` in the
environment (a comma-separated list of the conditions' names) takes only those; a name may join several conditions with
`+` (`broad+zero`), and besides the conditions above it may name a zero error of 0.05-0.15 degree (`zero`), a coarse
step of 0.04-0.06 degree (`coarse`), a large zero error of 0.15-0.3 degree (`bigzero`), a range that starts at 20-30
degrees (`late`), one that begins 1-4 degrees beyond the card's strongest line where that lies at 10-40 degrees, so that
only weaker lines of three or more of 1 % show (`beyond`), one that begins 1-3 degrees beyond all of the card's twenty
strongest lines where those lie below 40 degrees and three of 0.3 % or more beyond them (`pastkeys`), a range that ends
at 60 degrees (`short`), a cell 0.3-2 % off the card's (`cell`), a strong texture that makes each line a tenth, once or
five times its card's (`oriented`), another card's three to eight strongest lines at 5-30 % of the tallest (`foreign`,
listed as the pattern's second phase) and a K-beta remnant of 1-5 % (`beta`). `--several` gives every pattern two or
three conditions at once, by turns, drawn at random from the list (all of the names above but `beyond` and `pastkeys`
where `TRAITS` is not set), one radiation, one range, one zero error and one texture at most, of a card with three lines
of 1 % or more in its range. `--labs` adds the ways in which laboratories other than the cards' own measure: the
radiations' intensities as their own angles give them (the cards' are of copper), a monochromator's polarisation
(`mono`), a variable divergence slit whose counts grow with the sine of theta (`vslit`), a specimen in transmission with
its foil's hump (`transmission`) or in a capillary with its glass's hump and broader lines (`capillary`), a sample
holder's aluminium lines at 3-20 % of the tallest (`holder`, listed as the pattern's second phase), counts per second of
2-30 seconds a step (`cps`) or counts scaled by 0.01-100 (`scaled`), both with decimals, a step of 0.05 degree
(`step05`), a range from 20 degrees (`from20`) or to 60 degrees (`to60`); with `--several` each pattern has one of these
or of the radiations. Seeded:
    python3 make-condition-patterns.py DATA-FOLDER OUT-FOLDER SEED COUNT [--several] [--labs] [CASES.tsv ...]
"""
import csv, math, os, random, re, sys
from pathlib import Path
sys.path.insert(0, str(Path(__file__).parent))
import labpattern as L

SEVERAL = "--several" in sys.argv
LABS = "--labs" in sys.argv
args = [a for a in sys.argv if a not in ("--several", "--labs")]
D = Path(args[1]); OUT = Path(args[2]); SEED = int(args[3]); N = int(args[4])
exclude = set()
for x in args[5:]:
    exclude |= {p.strip().lower() for r in csv.DictReader(open(x), delimiter="\t") for p in r["phases"].split(";")}
rng = random.Random(SEED)
refs = list(csv.DictReader(open(D / "references.tsv", encoding="utf-8"), delimiter="\t"))
cases = list(csv.DictReader(open(D / "patterns/cases.tsv", encoding="utf-8"), delimiter="\t"))
taken = {p.strip().lower() for c in cases for p in c["phases"].split(";")} | exclude
COPPER = (L.K1, L.K2, L.KB)
def lines(r):
    return [(float(d), float(i)) for d, i, _ in (item.split(":") for item in r["lines"].split())]
def two_theta(d):  # of the radiation that the pattern takes
    return 2 * math.degrees(math.asin(min(1.0, L.K1 / (2 * d))))
def seen(r):  # lines of the card of 1 % or more within 5-90 degrees under copper
    return [l for l in lines(r) if COPPER[0] / (2 * l[0]) < math.sin(math.radians(45)) and l[1] >= 10]
names = set(); pool = []
for r in refs:
    if r["name"].lower() not in taken and r["name"].lower() not in names and len(seen(r)) >= 3:
        names.add(r["name"].lower()); pool.append(r)
rng.shuffle(pool)
TUBES = {"Co": (1.78897, 1.79285, 1.62079), "Mo": (0.70930, 0.71359, 0.63229),
         "Cr": (2.28970, 2.29361, 2.08487), "Fe": (1.93604, 1.93998, 1.75661)}
traits = ["Co", "Mo", "Cr", "Fe", "cut5-40", "cut30-90", "displaced", "hump", "background", "faint", "broad",
          "texture"]
if SEVERAL:
    traits += ["zero", "coarse", "bigzero", "late", "short", "cell", "oriented", "foreign", "beta"]
LAB_TRAITS = ["Co", "Mo", "Cr", "Fe", "mono", "vslit", "transmission", "capillary", "holder", "cps", "scaled",
              "step05", "from20", "to60"]
if LABS:
    traits += LAB_TRAITS[4:]
if os.environ.get("TRAITS"):
    traits = os.environ["TRAITS"].split(",")
# conditions of which a pattern can have one only
EXCLUSIVE = [set(TUBES), {"Mo", "cut5-40", "cut30-90", "late", "beyond", "pastkeys", "short", "from20", "to60"},
             {"zero", "bigzero"}, {"texture", "oriented"}, {"vslit", "transmission", "capillary"}, {"cps", "scaled"},
             {"coarse", "step05"}]
ALUMINIUM = next(r for r in refs if r["name"] == "Aluminium")
def several(k):
    chosen = {rng.choice([t for t in LAB_TRAITS if t in traits])} if LABS else set()
    for _ in range(k):
        free = [t for t in traits if t not in chosen and not any(t in g and chosen & g for g in EXCLUSIVE)]
        if free:
            chosen.add(rng.choice(free))
    return "+".join(sorted(chosen))
(OUT / "p").mkdir(parents=True, exist_ok=True)
rows = []
for i in range(N):
    trait = several(2 + i % 2) if SEVERAL else traits[i % len(traits)]
    r = pool.pop(); has = set(trait.split("+"))
    L.K1, L.K2, L.KB = next((TUBES[t] for t in has if t in TUBES), COPPER)
    step = rng.choice([0.01, 0.02, 0.02, 0.03]); top = rng.choice([1000, 3000, 10000, 20000])
    if "coarse" in has:
        step = rng.choice([0.04, 0.05, 0.06])
    if "step05" in has:
        step = 0.05
    if "faint" in has:
        top = rng.choice([80, 150, 300])
    start = 30.0 if "cut30-90" in has else 5.0
    if "late" in has:
        start = float(rng.randint(20, 30))
    end = 50.0 if "Mo" in has else 40.0 if "cut5-40" in has else 60.0 if "short" in has else 90.0
    if "from20" in has:
        start = 20.0
    if "to60" in has:
        end = 60.0
    if "beyond" in has:
        while True:
            first = two_theta(max(lines(r), key=lambda line: line[1])[0])
            if 10 <= first <= 40 and sum(two_theta(d) > first + 4 for d, v in lines(r) if v >= 10) >= 3:
                break
            r = pool.pop()
        start = round(first + rng.uniform(1, 4), 2)
    if "pastkeys" in has:
        while True:
            last = max(two_theta(d) for d, v in sorted(lines(r), key=lambda line: -line[1])[:20])
            if last <= 40 and sum(two_theta(d) > last + 3 for d, v in lines(r) if v >= 3) >= 3:
                break
            r = pool.pop()
        start = round(last + rng.uniform(1, 3), 2)
    # three lines of 1 % or more in the range
    while SEVERAL and sum(start < two_theta(d) < end for d, v in lines(r) if v >= 10) < 3:
        r = pool.pop()
    zero = rng.uniform(-0.02, 0.02)
    if "zero" in has:
        zero = rng.choice([-1, 1]) * rng.uniform(0.05, 0.15)
    if "bigzero" in has:
        zero = rng.choice([-1, 1]) * rng.uniform(0.15, 0.3)
    w0 = rng.uniform(0.3, 0.8) if "broad" in has else rng.uniform(0.05, 0.12)
    ratio = 1 + rng.choice([-1, 1]) * rng.uniform(0.003, 0.02) if "cell" in has else 1.0
    items = [(d * ratio, v * rng.uniform(0.8, 1.2)) for d, v in lines(r)]
    lab = {}  # what a laboratory's own way of measuring draws
    if LABS:
        lab = L.lab_absorption(has, rng)
        if "capillary" in has:
            w0 += rng.uniform(0.03, 0.08)
        items = [(d, v * L.lab_factor(d, L.K1, has, lab)) for d, v in items]
    if "texture" in has:
        items = [(d, v * rng.choice([0.3, 1, 1, 3])) for d, v in items]
    if "oriented" in has:
        items = [(d, v * rng.choice([0.1, 1, 1, 5])) for d, v in items]
    phases = r["name"]; wt = "100"; note = ""
    def tallest_item():
        # with --labs, of the lines within the range: a line beyond it has no intensity that the pattern shows
        return max(v for d, v in items if not LABS or start < 2 * math.degrees(L.theta_of(d, L.K1)) < end)
    if "foreign" in has:
        other = pool.pop(); share = rng.uniform(0.05, 0.3); itop = tallest_item()
        olines = sorted(lines(other), key=lambda x: -x[1])[:rng.randint(3, 8)]
        items += [(d, itop * share * v / olines[0][1]) for d, v in olines]
        phases += ";" + other["name"]; wt += ";0"; note = f" foreign={other['id']}:{share:.2f}"
    if "holder" in has:
        share = rng.uniform(0.03, 0.2); itop = tallest_item()
        items += [(d, itop * share * v / 1000) for d, v in lines(ALUMINIUM)]
        phases += ";" + ALUMINIUM["name"]; wt += ";0"; note += f" holder={share:.2f}"
    beta = rng.uniform(0.01, 0.05) if "beta" in has else 0.0
    peaks = L.peaks_of(items, zero, w0, 0.05, beta)
    if "displaced" in has:
        shift = rng.choice([-1, 1]) * rng.uniform(0.2, 0.4)
        peaks = [(tt + shift * math.cos(math.radians(tt / 2)), a, w) for tt, a, w in peaks]
    tallest = max(a for _, a, _ in peaks)
    if "hump" in has:
        peaks.append((rng.uniform(18, 30), tallest * rng.uniform(0.2, 0.6), 8.0))
    if "background" in has:
        level = rng.uniform(1, 3)
        peaks += [(float(c), tallest * level / 3.2, 25.0) for c in range(0, 100, 10)]
    gain = per = None
    if LABS:
        peaks += L.lab_humps(has, rng, L.K1, tallest)
        gain, per = L.lab_counting(has, rng)
        if per:
            lab["per"] = f"{per[0]}s*{per[1]}"
    L.write_pattern(OUT / "p" / f"s{i:03d}.xy", peaks, start, end, step, top, rng, reach=12, rounded=True,
                    gain=gain, per=per)
    rows.append({"file": f"p/s{i:03d}.xy", "set": "single", "wavelength": f"{L.K1}", "doublet": "1",
                 "elements": " ".join(sorted(set(re.findall(r"[A-Z][a-z]?", r["formula"])))),
                 "phases": phases, "wt_pct": wt, "impure": "0",
                 "source": f"{r['id']} trait={trait} lines={len(seen(r))} step={step} top={top} width={w0:.2f}"
                           + (f" zero={zero:+.3f}" if has & {"zero", "bigzero"} else "")
                           + (f" range={start:g}-{end:g}" if has & {"late", "beyond", "pastkeys", "short"} else "")
                           + (f" ratio={ratio:.4f}" if "cell" in has else "")
                           + (f" beta={beta:.3f}" if beta else "") + note
                           + "".join(f" {k}={v}" for k, v in lab.items())
                           + (f" range={start:g}-{end:g}" if has & {"from20", "to60"} else "")})
with open(OUT / "cases.tsv", "w", newline="") as f:
    w = csv.DictWriter(f, fieldnames=list(rows[0].keys()), delimiter="\t"); w.writeheader(); w.writerows(rows)
print(len(rows), "patterns")
