#!/usr/bin/env python3
"""Single-phase lab patterns computed from crystal structures that were determined apart from the reference cards, so
that the search meets another determination of the phase than its card's: another cell, other positions and B, other
intensities. The program's own powder calculation (`kelo-bench lines`, copper K-alpha-1) gives each structure's lines;
each pattern then has K-alpha-2, pseudo-Voigt peaks 0.05-0.12 degree wide at 0, a zero error of up to 0.05 degree,
steps of 0.01-0.05 degree and 1,000 to 50,000 counts with their noise on a falling background, over 5-90 degrees.
Only structures whose phase the table holds are made: a card of the structure's elements (hydrogen aside), space group
and, within 3 %, cell volume; the pattern's phase is named after the nearest such card. A seeded draw splits them into
two halves, cases-tune.tsv and cases-aside.tsv (cases.tsv holds both):
    python3 make-cif-patterns.py DATA-FOLDER CIF-FOLDER KELO-BENCH OUT-FOLDER SEED
"""
import csv, math, random, re, subprocess, sys
from pathlib import Path
sys.path.insert(0, str(Path(__file__).parent))
from labpattern import peaks_of, write_cases, write_pattern
D = Path(sys.argv[1]); CIFS = Path(sys.argv[2]); BENCH = sys.argv[3]; OUT = Path(sys.argv[4]); SEED = int(sys.argv[5])
rng = random.Random(SEED)


def volume(a, b, c, al, be, ga):
    x, y, z = (math.cos(math.radians(v)) for v in (al, be, ga))
    return a * b * c * math.sqrt(max(0.0, 1 - x * x - y * y - z * z + 2 * x * y * z))


def cif_cell(path):
    """The six cell parameters of a CIF, their uncertainties dropped; None where one is missing."""
    text = path.read_text(errors="replace")
    out = []
    for key in ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"):
        m = re.search(r"^_cell_" + key + r"\s+'?([0-9.]+)", text, re.M)
        if not m: return None
        out.append(float(m.group(1)))
    return out


def elements(formula):
    return set(re.findall(r"[A-Z][a-z]?", formula)) - {"H"}


refs = list(csv.DictReader(open(D / "references.tsv", encoding="utf-8"), delimiter="\t"))
cards = {}
for r in refs:
    cards.setdefault((frozenset(elements(r["formula"])), r["group_number"]), []).append(
        (volume(*map(float, r["cell"].split())), r))

files = sorted(CIFS.rglob("*.cif"))
listing = subprocess.run([BENCH, "lines", *map(str, files)], capture_output=True, text=True).stdout
structures = {}; current = None
for line in listing.splitlines():
    fields = line.split("\t")
    if len(fields) >= 5 and fields[1].startswith("group "):
        current = {"path": Path(fields[0]), "group": fields[1].split()[1], "elements": set(fields[4].split()) - {"H"},
                   "lines": []}
        structures[fields[0]] = current
    elif current and fields and re.match(r"^[0-9.]+$", fields[0]) and len(fields) >= 3:
        current["lines"].append((float(fields[0]), float(fields[2])))

held = []
for s in structures.values():
    cell = cif_cell(s["path"])
    if not cell or not s["lines"]: continue
    v = volume(*cell)
    near = [(abs(vc / v - 1), r) for vc, r in cards.get((frozenset(s["elements"]), s["group"]), [])
            if abs(vc / v - 1) < 0.03]
    if near:
        s["card"] = min(near, key=lambda x: x[0]); held.append(s)
print(len(structures), "structures with lines,", len(held), "whose phase the table holds")
rng.shuffle(held)
(OUT / "p").mkdir(parents=True, exist_ok=True)
rows = []
for i, s in enumerate(held):
    step = rng.choice([0.01, 0.02, 0.02, 0.03, 0.04, 0.05]); top = round(math.exp(rng.uniform(math.log(1000),
                                                                                              math.log(50000))))
    zero = rng.uniform(-0.05, 0.05); w0 = rng.uniform(0.05, 0.12)
    peaks = peaks_of(s["lines"], zero, w0, 0.05)
    write_pattern(OUT / "p" / f"c{i:03d}.xy", peaks, 5.0, 90.0, step, top, rng, reach=12, rounded=True)
    off, card = s["card"]
    rows.append({"file": f"p/c{i:03d}.xy", "set": "single", "wavelength": "1.54056", "doublet": "1",
                 "elements": " ".join(sorted(s["elements"])), "phases": card["name"], "wt_pct": "100", "impure": "0",
                 "source": f"{s['path'].relative_to(CIFS)} card={card['id']} volume={off * 100:.2f}% "
                           f"zero={zero:+.3f} width={w0:.2f} step={step} top={top}",
                 "half": "tune" if i < (len(held) + 1) // 2 else "aside"})
write_cases(OUT, rows)
print(len(rows), "patterns")
