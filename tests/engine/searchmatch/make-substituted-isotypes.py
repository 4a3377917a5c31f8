#!/usr/bin/env python3
"""Pairs of isotypes made from crystal structures: each structure as it stands and again with one of its elements
replaced by a neighbour or an analogue of its group (gold by silver, aluminium by gallium, zirconium by hafnium) and
its edges scaled by 0.1-0.8 % either way, so that the two cells lie within a fraction of a percent and the lines'
intensities must tell the members apart where the cell cannot. The program's own powder calculation (`kelo-bench
lines`, copper K-alpha-1) gives each member's lines. Each member becomes a card of its 80 strongest lines, named as a
mineral so that both members stand alike, in a copy of the table (references.tsv in OUT-FOLDER, with a copy of `score`
beside it that judges against the cards added), and a lab pattern: K-alpha-2, pseudo-Voigt peaks 0.05-0.12 degree wide
at 0, a zero error of up to 0.05 degree, a March-Dollase texture of 0.85-0.95 in half of them, an error of 3-8 % in
each line's intensity, a fall-off with angle of up to 0.3 A^2 of B either way, steps of 0.01-0.03 degree and 1,000 to
50,000 counts with their noise, over 5-90 degrees. A seeded draw splits the pairs into two halves, cases-tune.tsv and
cases-aside.tsv (cases.tsv holds both):
    python3 make-substituted-isotypes.py DATA-FOLDER KELO-BENCH OUT-FOLDER SEED [--toward SHARE] CIF-FOLDER...
With --toward, each specimen's spacings lie a further share of up to SHARE of the way to those of the other member,
beside a strain of up to 0.05 % either way, as a specimen's cell lies off its card's; the cell then tells the members
apart less and the intensities more.
"""
import csv, math, random, re, shutil, subprocess, sys
from pathlib import Path
sys.path.insert(0, str(Path(__file__).parent))
from labpattern import reciprocal_metric, peaks_of, write_cases, write_pattern
D = Path(sys.argv[1]); BENCH = sys.argv[2]; OUT = Path(sys.argv[3]); SEED = int(sys.argv[4])
ARGS = sys.argv[5:]
TOWARD = float(ARGS[ARGS.index("--toward") + 1]) if "--toward" in ARGS else 0.0
if "--toward" in ARGS: del ARGS[ARGS.index("--toward"):ARGS.index("--toward") + 2]
FOLDERS = [Path(p) for p in ARGS]
rng = random.Random(SEED)

# Neighbours and group analogues that take one another's places in isotypic compounds.
ANALOGUES = {
    "Ag": ["Au", "Cu"], "Au": ["Ag"], "Cu": ["Ag", "Ni"], "Al": ["Ga", "Fe", "Cr"], "Ga": ["Al", "In"], "In": ["Ga", "Tl"],
    "Mg": ["Fe", "Co", "Ni", "Zn", "Mn"], "Fe": ["Mn", "Co", "Mg", "Ni"], "Mn": ["Fe", "Mg", "Co"], "Co": ["Ni", "Fe"],
    "Ni": ["Co", "Mg"], "Zn": ["Mg", "Co", "Cd"], "Cd": ["Zn", "Ca", "Hg"], "Ca": ["Cd", "Sr"], "Sr": ["Ba", "Ca", "Pb"],
    "Ba": ["Sr", "Pb"], "Pb": ["Sr", "Ba"], "Na": ["Ag", "K"], "K": ["Rb", "Na"], "Rb": ["K", "Cs"], "Cs": ["Rb"],
    "Li": ["Na"], "Si": ["Ge"], "Ge": ["Si", "Sn"], "Sn": ["Ge", "Pb"], "Ti": ["V", "Zr", "Sn"], "V": ["Cr", "Ti"],
    "Cr": ["V", "Fe", "Al"], "Zr": ["Hf"], "Hf": ["Zr"], "Nb": ["Ta"], "Ta": ["Nb"], "Mo": ["W"], "W": ["Mo"],
    "Y": ["Ho", "Dy", "Er"], "La": ["Ce", "Pr"], "Ce": ["La", "Nd"], "Nd": ["Sm", "Pr"], "Sc": ["Lu", "In"],
    "Pd": ["Pt"], "Pt": ["Pd"], "Rh": ["Ir"], "Ir": ["Rh"], "Ru": ["Os"], "Os": ["Ru"], "S": ["Se"], "Se": ["S", "Te"],
    "Te": ["Se"], "Cl": ["Br"], "Br": ["Cl", "I"], "I": ["Br"], "F": ["Cl"], "P": ["As"], "As": ["P", "Sb"], "Sb": ["As", "Bi"],
    "Bi": ["Sb"], "B": ["Al"], "C": ["Si"], "N": ["P"], "Be": ["Mg"], "Th": ["U", "Ce"], "U": ["Th"],
}
SYSTEMS = [(2, "triclinic"), (15, "monoclinic"), (74, "orthorhombic"), (142, "tetragonal"), (167, "trigonal"),
           (194, "hexagonal"), (230, "cubic")]
CELL_KEYS = ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma")
SITE_COLUMNS = ("_atom_site_label", "_atom_site_type_symbol", "_atom_site_aniso_label", "_atom_site_aniso_type_symbol")


def volume(a, b, c, al, be, ga):
    x, y, z = (math.cos(math.radians(v)) for v in (al, be, ga))
    return a * b * c * math.sqrt(max(0.0, 1 - x * x - y * y - z * z + 2 * x * y * z))


def cif_cell(text):
    out = []
    for key in CELL_KEYS:
        m = re.search(r"^_cell_" + key + r"\s+'?([0-9.]+)", text, re.M)
        if not m: return None
        out.append(float(m.group(1)))
    return out


def substituted(text, old, new, factor):
    """The CIF text with element `old` replaced by `new` in the atom tables and formulas and the edges times
    `factor`; None where an atom table holds a row that this simple reading cannot split."""
    symbol = re.compile(r"^" + old + r"(?![a-z])")
    lines = text.splitlines(); out = []; headers = []; in_loop = False; rows = False
    for line in lines:
        s = line.strip()
        if s.lower().startswith("loop_"):
            in_loop = True; headers = []; rows = False; out.append(line); continue
        if in_loop and not rows and s.startswith("_"):
            headers.append(s.split()[0].lower()); out.append(line); continue
        if in_loop and (s.startswith("_") or s.lower().startswith("data_")):
            in_loop = False
        if in_loop and s and not s.startswith("#"):
            rows = True
            if any(h in SITE_COLUMNS for h in headers):
                tokens = s.split()
                if "'" in s or '"' in s or s.startswith(";") or len(tokens) != len(headers): return None
                for i, h in enumerate(headers):
                    if h in SITE_COLUMNS: tokens[i] = symbol.sub(new, tokens[i])
                out.append(" ".join(tokens)); continue
        m = re.match(r"^(_cell_length_[abc])\s+'?([0-9.]+)", s)
        if m:
            out.append(f"{m.group(1)} {float(m.group(2)) * factor:.6f}"); continue
        if s.startswith("_chemical_formula"):
            out.append(re.sub(r"\b" + old + r"(?![a-z])", new, line)); continue
        out.append(line)
    return "\n".join(out) + "\n"


def lines_of(paths):
    """Each CIF's group, symbol, density, elements and lines (d, intensity, indices) as the program computes them."""
    listing = subprocess.run([BENCH, "lines", *map(str, paths)], capture_output=True, text=True).stdout
    found = {}; current = None
    for line in listing.splitlines():
        fields = line.split("\t")
        if len(fields) >= 5 and fields[1].startswith("group "):
            current = {"group": int(fields[1].split()[1]), "symbol": fields[2],
                       "density": float(fields[3].split()[1]), "formula": fields[4],
                       "elements": sorted(set(re.findall(r"[A-Z][a-z]?", fields[4]))), "lines": []}
            found[fields[0]] = current
        elif current is not None and len(fields) >= 4 and re.match(r"^[0-9.]+$", fields[0]):
            current["lines"].append((float(fields[0]), float(fields[2]), tuple(int(v) for v in fields[3].split())))
    return found


def card(ident, name, s, cell):
    system = next(n for top, n in SYSTEMS if s["group"] <= top)
    items = sorted(sorted((x for x in s["lines"] if x[0] >= 0.85 and x[1] > 0), key=lambda x: -x[1])[:80],
                   key=lambda x: -x[0])
    strongest = max(x[1] for x in items)
    return {"id": ident, "name": name, "formula": s["formula"], "system": system,
            "group_number": str(s["group"]), "group_symbol": s["symbol"],
            "cell": " ".join(f"{v:.5g}" for v in cell), "density": f"{s['density']:.4g}", "rir": "3",
            "lines": " ".join(f"{d:.5g}:{round(1000 * i / strongest)}:{','.join(map(str, h))}"
                              for d, i, h in items if round(1000 * i / strongest) >= 1)}


def texture(G, h, axis, r):
    """March-Dollase factor of reflection h with preferred orientation along reciprocal `axis`."""
    dot = lambda u, v: sum(G[i][j] * u[i] * v[j] for i in range(3) for j in range(3))
    c = dot(h, axis) / math.sqrt(dot(h, h) * dot(axis, axis)); c2 = min(1.0, c * c)
    return (r * r * c2 + (1 - c2) / r) ** -1.5


files = sorted(p for folder in FOLDERS for p in folder.rglob("*.cif"))
OUT.mkdir(parents=True, exist_ok=True); (OUT / "cif").mkdir(exist_ok=True); (OUT / "p").mkdir(exist_ok=True)
plain = lines_of(files)
made = []
for i, path in enumerate(files):
    s = plain.get(str(path)); text = path.read_text(errors="replace"); cell = cif_cell(text)
    if not s or not s["lines"] or not cell: continue
    choices = [(e, n) for e in s["elements"] if e in ANALOGUES for n in ANALOGUES[e] if n not in s["elements"]]
    if not choices: continue
    old, new = rng.choice(choices)
    factor = 1 + rng.choice([-1, 1]) * rng.uniform(0.001, 0.008)
    other = substituted(text, old, new, factor)
    if other is None: continue
    target = OUT / "cif" / f"s{i:03d}-{path.stem}-{new}.cif"
    target.write_text(other)
    made.append((path, s, cell, target, old, new, factor))
computed = lines_of([m[3] for m in made])
pairs = []
for path, s, cell, target, old, new, factor in made:
    t = computed.get(str(target))
    if not t or not t["lines"] or t["group"] != s["group"] or new not in t["elements"] or old in t["elements"]: continue
    pairs.append((path, s, cell, t, [v * factor for v in cell[:3]] + cell[3:], old, new, factor))
print(len(plain), "structures read,", len(pairs), "pairs of isotypes")

rng.shuffle(pairs)
refs = list(csv.DictReader(open(D / "references.tsv", encoding="utf-8"), delimiter="\t"))
fields = list(refs[0].keys()); rows = []
for k, (path, s, cell, t, tcell, old, new, factor) in enumerate(pairs):
    half = "tune" if k < (len(pairs) + 1) // 2 else "aside"
    stem = re.sub(r"[^A-Za-z]", "", path.stem)[:40]
    members = [(f"amcsd-iso{k:03d}a", f"Iso{stem}{k:03d}", s, cell), (f"amcsd-iso{k:03d}b", f"Iso{stem}{new}{k:03d}", t, tcell)]
    for (ident, name, m, mcell), gap in zip(members, (factor, 1 / factor)):
        refs.append(card(ident, name, m, mcell))
        G = reciprocal_metric(mcell)
        axis = rng.choice([(0, 0, 1), (1, 0, 0), (0, 1, 0)]) if rng.random() < 0.5 else None
        md = rng.uniform(0.85, 0.95); dB = rng.uniform(-0.3, 0.3); sigma = rng.uniform(0.03, 0.08)
        moved = gap ** rng.uniform(0, TOWARD) * (1 + rng.uniform(-0.0005, 0.0005)) if TOWARD else 1.0
        items = []
        for d, v, h in m["lines"]:
            if v <= 0: continue
            f = 1.0
            if axis:
                f = (sum(texture(G, p, axis, md) for p in {h, (h[1], h[2], h[0]), (h[2], h[0], h[1])}) / 3
                     if m["group"] >= 195 else texture(G, h, axis, md))
            items.append((d * moved, v * f * math.exp(-dB / (2 * d * d) + rng.gauss(0, sigma))))
        step = rng.choice([0.01, 0.015, 0.02, 0.02, 0.03]); zero = rng.uniform(-0.05, 0.05); w0 = rng.uniform(0.05, 0.12)
        top = round(math.exp(rng.uniform(math.log(1000), math.log(50000))))
        write_pattern(OUT / "p" / f"{ident}.xy", peaks_of(items, zero, w0, 0.05), 5.0, 90.0, step, top, rng,
                      reach=12, rounded=True)
        rows.append({"file": f"p/{ident}.xy", "set": "single", "wavelength": "1.54056", "doublet": "1",
                     "elements": " ".join(sorted(set(m["elements"]) - {"H"})), "phases": name, "wt_pct": "100",
                     "impure": "0", "half": half,
                     "source": f"{path.name} {old}->{new} edges x{factor:.4f} member={ident[-1]} moved x{moved:.4f} "
                               f"dB={dB:+.2f} "
                               f"sigma={sigma:.2f} texture={'%d%d%d:%.2f' % (*axis, md) if axis else '0'} "
                               f"zero={zero:+.3f} step={step} top={top}"})
with open(OUT / "references.tsv", "w", newline="", encoding="utf-8") as f:
    w = csv.DictWriter(f, fieldnames=fields, delimiter="\t"); w.writeheader(); w.writerows(refs)
shutil.copy(D / "score", OUT / "score")
write_cases(OUT, rows)
print(len(rows), "patterns")
