#!/usr/bin/env python3
"""Single-phase lab patterns computed from reference cards of no open case that have an isotype of other elements in
the table (the same space group, every edge within 1 % and each angle within 1 degree, other elements, hydrogen aside):
copper K-alpha-1 and -2, an error of 10-30 % in each line's intensity, a fall-off with angle of up to 1 A^2 of B either
way, a March-Dollase texture of 0.7-0.9 in half of them (along the unique axis, or a random one of the cubic and
orthorhombic axes, none on triclinic or rhombohedral axes; the equivalents of cubic indices averaged), up to three
lines of another card at 2-10 % of the tallest peak, steps of 0.01-0.03 degree, 1,000 to 50,000 counts with their
noise on a falling background, a strain of up to 0.1 % and zero errors of up to 0.05 degree in three patterns of
five. With TOWARD, the specimen's cell lies a further TOWARD/2 to TOWARD of the way to that of the nearest isotype's card
(by the mean of the logarithms of the edges' ratios). The cards are those of part 0 or 1 (the CRC of the id modulo 2),
one of each name. Seeded, so each set is the same on every run:
    python3 make-isotype-patterns.py DATA-FOLDER OUT-FOLDER PART SEED COUNT [TOWARD] [OPTIONS]
Options: --edges SHARE, the most that each edge of an isotype's cell may differ (0.01); --errors LOW,HIGH, the spread
of the lines' errors in ln intensity (0.1,0.3); --texture LOW,HIGH, the March-Dollase parameter (0.7,0.9); --counts
LOW,HIGH, the counts at the top (1000,50000); --alike, only isotypes that are minerals where the card is one and none
where it is not (as the search classes them by their names); --minerals, only cards of minerals; --blend LOW,HIGH, a
solid solution of LOW to HIGH of the card's compound and the rest of its nearest isotype's, its cell between theirs in
proportion and each line's structure factor the blend of theirs (the square roots of the cards' intensities, paired
by their indices); --steps LOW,HIGH, the step in degrees (one of 0.01-0.03); --zero MOST, the zero error's bound (0.05);
--stripped SHARE, the share of patterns whose K-alpha-2 is stripped (0); --pairs, after each card's pattern one of its
nearest isotype, as that card's pattern is made with the chosen card as its nearest isotype (where the isotype is of no
open case and has six lines or more, all indexed), so that each pair is judged both ways; a name that has a pattern
already, as a card chosen that is another's nearest isotype, gets no second one (its numbers are drawn all the same and
its file left out, so that the others keep their names and counts of the seed as before).
"""
import csv, math, os, random, re, sys, zlib
from pathlib import Path
sys.path.insert(0, str(Path(__file__).parent))
from labpattern import card_lines, reciprocal_metric, peaks_of, write_pattern
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); PART = int(sys.argv[3]); SEED = int(sys.argv[4]); N = int(sys.argv[5])
ARGS = [a for a in sys.argv[6:] if not a.startswith("--")]
TOWARD = float(ARGS[0]) if ARGS and not sys.argv[6].startswith("--") else 0.0
def option(name, default):
    if name not in sys.argv: return default
    value = sys.argv[sys.argv.index(name) + 1]
    return tuple(float(v) for v in value.split(",")) if "," in value else float(value)
EDGES = option("--edges", 0.01); ERRORS = option("--errors", (0.1, 0.3)); TEXTURE = option("--texture", (0.7, 0.9))
COUNTS = option("--counts", (1000, 50000)); BLEND = option("--blend", None)
STEPS = option("--steps", None); ZERO = option("--zero", 0.05); STRIPPED = option("--stripped", 0.0)
ALIKE = "--alike" in sys.argv; MINERALS = "--minerals" in sys.argv; PAIRS = "--pairs" in sys.argv
rng = random.Random(SEED)
refs = list(csv.DictReader(open(D / "references.tsv", encoding="utf-8"), delimiter="\t"))
cases = list(csv.DictReader(open(D / "patterns/cases.tsv", encoding="utf-8"), delimiter="\t"))
open_names = {p.strip().lower() for c in cases for p in c["phases"].split(";")}
def elements(r): return frozenset(re.findall(r"[A-Z][a-z]?", r["formula"])) - {"H", "D"}
def cell(r): return [float(v) for v in r["cell"].split()]
by_group = {}
for r in refs:
    if r["group_number"] and r["cell"]: by_group.setdefault(r["group_number"], []).append(r)
NATIVE = {"Ag", "Al", "As", "Au", "Bi", "C", "Cd", "Cr", "Cu", "Fe", "Hg", "In", "Ir", "Ni", "Os", "Pb", "Pd", "Pt", "Rh",
          "Ru", "S", "Sb", "Se", "Si", "Sn", "Ta", "Te", "Ti", "V", "W", "Zn"}
def mineral(r):
    single = re.match(r"^\s*([A-Z][a-z]?)[0-9.]*\s*$", r["formula"])
    return (bool(re.search("[a-z]{2}", r["name"])) and (r["id"].startswith("amcsd") or " " not in r["name"])
            and (single.group(1) in NATIVE if single else True) and 0.5 <= float(r["density"] or 0) <= 30)
def isotypes(r):
    c = cell(r); e = elements(r); out = []
    for o in by_group.get(r["group_number"], []):
        if o is r or elements(o) == e or o["name"].lower() == r["name"].lower(): continue
        oc = cell(o)
        if all(abs(oc[i] / c[i] - 1) <= EDGES for i in range(3)) and all(abs(oc[i] - c[i]) <= 1 for i in range(3, 6)):
            if not ALIKE or mineral(o) == mineral(r): out.append(o)
    return out
pool = [r for r in refs if (zlib.crc32(r["id"].encode()) % 2) == PART and r["name"].lower() not in open_names
        and (not MINERALS or mineral(r)) and len(card_lines(r)) >= 6 and all(l[2] for l in card_lines(r)) and isotypes(r)]
names = set(); uniq = []
for r in sorted(pool, key=lambda r: r["id"]):
    if r["name"].lower() not in names: names.add(r["name"].lower()); uniq.append(r)
rng.shuffle(uniq); chosen = uniq[:N]
def dot(G, h, k): return sum(G[i][j] * h[i] * k[j] for i in range(3) for j in range(3))
def equivalents(h, system):
    if system != "cubic": return [h]
    from itertools import permutations, product
    return [tuple(s * v for s, v in zip(sg, p)) for p in set(permutations(h)) for sg in product((1, -1), repeat=3)]
def texture_axis(r):
    s = r["system"]
    if s in ("tetragonal", "hexagonal") or (s == "trigonal" and ":R" not in r["group_symbol"]): return (0, 0, 1)
    if s == "cubic": return rng.choice([(0, 0, 1), (1, 1, 1), (1, 1, 0)])
    if s == "orthorhombic": return rng.choice([(1, 0, 0), (0, 1, 0), (0, 0, 1)])
    if s == "monoclinic": return (0, 1, 0)
    return None
(OUT / "p").mkdir(parents=True, exist_ok=True)
rows = []
def make(i, r, near, kept=True):
    step = round(rng.uniform(*STEPS), 4) if STEPS else rng.choice([0.01, 0.015, 0.02, 0.025, 0.03])
    top = round(math.exp(rng.uniform(*(math.log(c) for c in COUNTS))))
    zero = rng.uniform(-ZERO, ZERO) if rng.random() < 0.6 else 0.0; strain = rng.uniform(-0.001, 0.001)
    share = rng.uniform(*BLEND) if BLEND else 1.0
    blend = {}
    if BLEND:
        strain += (1 - share) * sum(math.log(cell(near)[k] / cell(r)[k]) for k in range(3)) / 3
        own = card_lines(r); other = {tuple(h): v for _, v, h in card_lines(near)}
        most = max(v for _, v, _ in own); otherMost = max(other.values())
        for d, v, h in own:
            if tuple(h) in other:
                mixed = (share * math.sqrt(v / most) + (1 - share) * math.sqrt(other[tuple(h)] / otherMost)) ** 2
                blend[tuple(h)] = mixed * most / max(v, 1e-9)
    if TOWARD > 0:
        strain += rng.uniform(TOWARD / 2, TOWARD) * sum(math.log(cell(near)[k] / cell(r)[k]) for k in range(3)) / 3
    sigma = rng.uniform(*ERRORS); dB = rng.uniform(-1, 1); w0 = rng.uniform(0.04, 0.12)
    G = reciprocal_metric(cell(r)); axis = texture_axis(r) if rng.random() < 0.5 else None; md = rng.uniform(*TEXTURE)
    items = []
    for d, inten, h in card_lines(r):
        f = math.exp(rng.gauss(0, sigma)) * math.exp(-dB / (2 * d * d)) * blend.get(tuple(h), 1.0)
        if axis:
            ps = []
            for e in equivalents(h, r["system"]):
                c2 = dot(G, e, axis) ** 2 / max(1e-12, dot(G, e, e) * dot(G, axis, axis))
                ps.append((md * md * c2 + (1 - c2) / md) ** -1.5)
            f *= sum(ps) / len(ps)
        items.append((d * math.exp(strain), inten * f))
    nforeign = rng.choice([0, 0, 1, 2, 3])
    others = rng.choice(refs)
    oitems = sorted(((d, v) for d, v, _ in card_lines(others)), key=lambda x: -x[1])[:nforeign]
    itop = max(v for _, v in items)
    items += [(d, itop * rng.uniform(0.02, 0.1) * v / max(1, oitems[0][1])) for d, v in oitems]
    start = rng.choice([5.0, 10.0]); end = rng.choice([80.0, 90.0, 100.0, 120.0])
    stripped = STRIPPED > 0 and rng.random() < STRIPPED
    lines = peaks_of(items, zero, w0, 0.04)
    if stripped: lines = lines[0::2]
    write_pattern(OUT / "p" / f"i{i:03d}.xy" if kept else os.devnull, lines, start, end, step, top, rng)
    if not kept: return
    iso = isotypes(r)
    blended = f" share={share:.2f} of {near['name']}" if BLEND else ""
    rows.append({"file": f"p/i{i:03d}.xy", "set": "single", "wavelength": "1.54056", "doublet": "0" if stripped else "1",
                 "elements": " ".join(sorted(elements(r))), "phases": r["name"], "wt_pct": "100", "impure": "0",
                 "source": f"{r['id']} {r['system']} {r['group_symbol']} isotypes={len(iso)} ({iso[0]['name']}) sigma={sigma:.2f}{blended}"
                           f" dB={dB:+.2f} texture={'%d%d%d:%.2f' % (*axis, md) if axis else '0'} foreign={nforeign} step={step} top={top}"})
def nearest(r):
    return min(isotypes(r), key=lambda o: sum(abs(math.log(cell(o)[k] / cell(r)[k])) for k in range(3)))
def patternable(r):
    return r["name"].lower() not in open_names and len(card_lines(r)) >= 6 and all(l[2] for l in card_lines(r))
made = 0; named = set()
def pattern(r, near):
    global made
    make(made, r, near, r["name"].lower() not in named); named.add(r["name"].lower()); made += 1
for r in chosen:
    near = nearest(r)
    pattern(r, near)
    # The pair's other member under conditions of its own, each judged against the other.
    if PAIRS and patternable(near) and isotypes(near):
        pattern(near, r)
with open(OUT / "cases.tsv", "w", newline="") as f:
    w = csv.DictWriter(f, fieldnames=list(rows[0].keys()), delimiter="\t"); w.writeheader(); w.writerows(rows)
print(len(uniq), "cards of names with isotypes in part", PART, ";", len(rows), "patterns")
