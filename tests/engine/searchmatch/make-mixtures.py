#!/usr/bin/env python3
"""Writes laboratory patterns of mixtures of two to five phases computed from reference cards that no open pattern
holds, with a table of them laid out as the patterns' cases.tsv, for the search/match bench. Each phase is as strong as
its weight times its RIR; copper K-alpha-1 and -2, steps of 0.01-0.03 degree, 2,000 to 40,000 counts at the top with
their noise on a falling background, line intensities 10 % off the card's, a zero error of up to 0.05 degree. Each
mixture has one trait, by turns, or two of them at once in every fourth (with --several, two or three in every one):
    minor    a phase of 2-6 wt%
    close    a strong line of one phase 0.05-0.25 degree from a strong line of another
    broad    every phase broad, or one phase three to five times as broad as the others
    offset   a zero error of 0.1-0.35 degree, or a displaced specimen (as much at 30 degrees, times cos theta)
    texture  a March-Dollase texture of 0.4-0.65 of one phase along a direction of low indices
    cell     the cell of one phase 0.5-1.5 % off its card's, its unequal edges unevenly
With --minor, every mixture has a phase of 3-10 wt% instead, and one of these traits by turns, or two in every third;
hidden and beside are listed only where a card whose line lies so was drawn, and hidden alone where both were:
    hidden        the minor phase's strongest line within 0.06 degree of a strong line of another phase
    beside        the minor phase's strongest line 0.06-0.25 degree from a strong line of another phase
    majortexture  a March-Dollase texture of 0.3-0.5 of a phase other than the minor one
    radiation     cobalt, chromium or iron K-alpha in place of copper
    plain         none
FAMILY is oxides (oxides, carbonates and hydroxides of one or two metals) or minerals (the other minerals). PART 0
draws from the cards whose id's CRC modulo 3 is 0, PART 1 from the rest, so that sets of the two parts share no card.
`--textured-minor` gives the minor phase of every mixture a texture of 0.3-0.55 as well, and in every other one its
edges 1-3 % off its card's, all by one share; `--textured-cell` gives one phase of every mixture, other than a minor
one, a texture of 0.3-0.5 and its edges 1-3 % off its card's, as a textured solid solution. `--isotype` draws the
second phase of every mixture, where a card allows, of the first one's space group and other elements with every edge
within 4 % of the first one's and one at least 0.5 % off, so that their lines lie in pairs; `--faint` makes the minor
phase of every mixture, with --minor or where the trait is drawn, 0.8-2.5 wt%, so that only its two to four strongest
lines stand above the noise. `--strains MODE` moves the lines of the mixture's phases on d as well, by a strain of
0.4-0.9 % of either sign: `diff` the strongest phase (by weight times RIR) by it and the next by one of its own, 0.3-0.8 %
of the other sign or a fifth to a half of the first; `one` the strongest phase alone; `common` every phase by the one
factor of a wavelength a little off or a warm specimen, `zero` so with a zero error of 0.08-0.25 degree, and `lean` so
with 150 to 1,000 counts at the top. `--labs` measures every mixture besides in one way of another laboratory, by
turns: cobalt, chromium or iron radiation with the intensities of its own angles, a monochromator's polarisation, a
variable slit, a specimen in transmission or in a capillary with its foil's or glass's hump, a holder's aluminium lines
at 3-15 % of the tallest (listed as a phase of 0 wt%), counts per second of 2-30 s steps or counts scaled by 0.01-100,
both with decimals, or a step of 0.05 degree. Seeded, so each set is the same on every run:
    python3 make-mixtures.py DATA-FOLDER OUT-FOLDER SEED COUNT FAMILY PART [--minor] [--textured-minor] [--textured-cell]
        [--isotype] [--faint] [--several] [--strains diff|one|common|zero|lean] [--labs]
"""
import csv, math, random, re, sys, zlib
from pathlib import Path

import labpattern as L
from labpattern import card_lines as parse, reciprocal_metric as metric

D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); SEED = int(sys.argv[3]); N = int(sys.argv[4])
FAMILY = sys.argv[5]; PART = int(sys.argv[6])
MINOR = "--minor" in sys.argv[7:]
TEXTURED_MINOR = "--textured-minor" in sys.argv[7:]
TEXTURED_CELL = "--textured-cell" in sys.argv[7:]
ISOTYPE = "--isotype" in sys.argv[7:]
FAINT = "--faint" in sys.argv[7:]
SEVERAL = "--several" in sys.argv[7:]
LABS = "--labs" in sys.argv[7:]
LAB_TRAITS = ("Co", "Cr", "Fe", "mono", "vslit", "transmission", "capillary", "holder", "cps", "scaled", "step05")
STRAINS = sys.argv[sys.argv.index("--strains") + 1] if "--strains" in sys.argv[7:] else ""
rng = random.Random(SEED)
K1, K2 = 1.54056, 1.54439
ANODES = {"Cu": (1.54056, 1.54439), "Co": (1.78897, 1.79285), "Cr": (2.28970, 2.29361), "Fe": (1.93604, 1.93998)}
MINOR_TRAITS = ("hidden", "beside", "majortexture", "radiation", "plain")
START, END = 5.0, 90.0
TRAITS = ("minor", "close", "broad", "offset", "texture", "cell")
ANIONS = {"O", "H", "C"}
NONMETALS = {"N", "F", "Cl", "Br", "I", "S", "Se", "Te", "P", "As", "Sb", "B", "Si", "Ge"}

refs = list(csv.DictReader(open(D / "references.tsv", encoding="utf-8"), delimiter="\t"))
cases = list(csv.DictReader(open(D / "patterns/cases.tsv", encoding="utf-8"), delimiter="\t"))
open_names = {p.strip().lower() for c in cases for p in c["phases"].split(";")}


def elements(r):
    return set(re.findall(r"[A-Z][a-z]?", r["formula"]))


def oxide_like(r):
    """An oxide, carbonate or hydroxide of one or two metals (silicon counts as one) of whole-numbered formula,
    of the mineral cards."""
    e = elements(r)
    cations = e - ANIONS
    return ("O" in e and 1 <= len(cations) <= 2 and not (cations & (NONMETALS - {"Si"})) and
            not re.search(r"\.\d", r["formula"]) and r["id"].startswith("amcsd"))


def q2(gs, h):
    return sum(gs[i][j] * h[i] * h[j] for i in range(3) for j in range(3))


def tt(d, lam=None):
    lam = lam or K1
    s = lam / (2 * d)
    return 2 * math.degrees(math.asin(s)) if s < 1 else None


def strong(r, k=3):
    """The 2-theta of the card's k strongest lines in range."""
    ls = sorted(((i, tt(d)) for d, i, _ in parse(r) if tt(d) and START + 1 < tt(d) < END - 1), reverse=True)
    return [t for _, t in ls[:k]]


def identity(r):
    a, b, c, *angles = map(float, r["cell"].split())
    x, y, z = (math.cos(math.radians(v)) for v in angles)
    return elements(r) - {"H"}, r["group_number"], a * b * c * math.sqrt(1 - x * x - y * y - z * z + 2 * x * y * z)


def same_phase(r, s):
    (e1, g1, v1), (e2, g2, v2) = identity(r), identity(s)
    return r["name"].lower() == s["name"].lower() or (e1 == e2 and g1 == g2 and abs(v1 / v2 - 1) < 0.03)


pool = [r for r in refs if r["name"].lower() not in open_names and float(r["rir"]) > 0 and
        (zlib.crc32(r["id"].encode()) % 3 == 0) == (PART == 0) and len(strong(r, 8)) >= 5 and
        (oxide_like(r) if FAMILY == "oxides" else (r["id"].startswith("amcsd") and not oxide_like(r)))]
# One card of each name, so that common phases do not come more often for having many cards.
by_name = {}
for r in pool:
    by_name.setdefault(r["name"].lower(), []).append(r)
names = sorted(by_name)
by_group = {}
for r in pool:
    by_group.setdefault(r["group_number"], []).append(r)


def isotypes_of(first):
    """The cards of the first one's space group and of other elements whose every edge lies within 4 % of its edge,
    one at least 0.5 % off."""
    edges = list(map(float, first["cell"].split()))[:3]
    out = []
    for r in by_group.get(first["group_number"], []):
        off = [abs(o / e - 1) for o, e in zip(list(map(float, r["cell"].split()))[:3], edges)]
        if elements(r) != elements(first) and 0.005 <= max(off) <= 0.04:
            out.append(r)
    return out


def draw(taken, where=lambda r: True):
    for _ in range(2000):
        r = rng.choice(by_name[rng.choice(names)])
        if where(r) and not any(same_phase(r, s) for s in taken):
            return r
    return None


def weights(n, minor):
    while True:
        w = [rng.uniform(0.5, 1.5) ** 2 for _ in range(n)]
        total = sum(w)
        w = [100 * x / total for x in w]
        if minor:
            m = rng.uniform(0.8, 2.5) if FAINT else rng.uniform(3, 10) if MINOR else rng.uniform(2, 6)
            rest = sum(w[1:])
            w = [m] + [x * (100 - m) / rest for x in w[1:]]
            return w
        if min(w) >= 8:
            return w


def direction():
    """A direction of low indices of the lattice."""
    return rng.choice([(0, 0, 1), (1, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 1), (1, 1, 1)])


def lines_of(r, cell_scale, texture):
    """The card's lines as (d, intensity), at a cell whose edges are scaled and with a March-Dollase texture."""
    cell = list(map(float, r["cell"].split()))
    gs = metric(cell)
    gs2 = metric([cell[0] * cell_scale[0], cell[1] * cell_scale[1], cell[2] * cell_scale[2]] + cell[3:])
    out = []
    for d, inten, h in parse(r):
        d2 = d
        if any(h) and cell_scale != (1, 1, 1):
            d2 = d * math.sqrt(q2(gs, h) / q2(gs2, h))
        if texture and any(h):
            ratio, axis = texture
            # The angle between the reflection's normal and the preferred direction, both in the reciprocal lattice.
            cosang = sum(gs[i][j] * h[i] * axis[j] for i in range(3) for j in range(3)) / math.sqrt(
                q2(gs, h) * q2(gs, axis))
            c2 = min(1.0, cosang * cosang)
            inten *= (ratio * ratio * c2 + (1 - c2) / ratio) ** -1.5
        out.append((d2, inten * math.exp(rng.gauss(0, 0.1))))
    return out


def pseudo_voigt(x, fwhm):
    """Unit area pseudo-Voigt, half Lorentzian, half Gaussian."""
    g = 2 * math.sqrt(math.log(2) / math.pi) / fwhm * math.exp(-4 * math.log(2) * x * x / (fwhm * fwhm))
    lo = 2 / (math.pi * fwhm) / (1 + 4 * x * x / (fwhm * fwhm))
    return 0.5 * g + 0.5 * lo


(OUT / "p").mkdir(parents=True, exist_ok=True)
ALUMINIUM = next(r for r in refs if r["name"] == "Aluminium")
rows = []
for k in range(N):
    anode = "Cu"
    if MINOR:
        traits = ["minor", MINOR_TRAITS[k % len(MINOR_TRAITS)]]
        if k % 3 == 2:
            traits.append(rng.choice([t for t in MINOR_TRAITS if t not in traits]))
        if "radiation" in traits:
            anode = rng.choice(["Co", "Cr", "Fe"])
        K1, K2 = ANODES[anode]
        n = rng.choice([2, 3, 3, 4, 4])
    else:
        traits = [TRAITS[k % len(TRAITS)]]
        for _ in range(1 + k % 2 if SEVERAL else int(k % 4 == 3)):
            traits.append(rng.choice([t for t in TRAITS if t not in traits]))
        n = rng.choice([2, 2, 2, 3, 3, 3, 4, 4, 5])
    lab_way = ""
    if LABS:
        lab_way = LAB_TRAITS[k % len(LAB_TRAITS)]
        if lab_way in ANODES:
            anode = lab_way
        K1, K2 = ANODES[anode]
    near_minor = "hidden" in traits or "beside" in traits
    phases = []
    first = draw(phases, lambda r: not ISOTYPE or any(not same_phase(r, s) for s in isotypes_of(r)))
    phases.append(first)
    if near_minor:
        lo, hi = (0.0, 0.06) if "hidden" in traits else (0.06, 0.25)
        anchor = strong(first)
        near = draw(phases, lambda r: any(lo <= abs(a - strong(r, 1)[0]) <= hi for a in anchor))
        if near:
            phases.append(near)
        # The source names only the place that the minor phase's line takes, and none where no card has it there.
        place = "hidden" if "hidden" in traits else "beside"
        traits = [t for t in traits if t not in ("hidden", "beside") or (near and t == place)]
    elif ISOTYPE:
        choices = [r for r in isotypes_of(first) if not same_phase(r, first)]
        if choices:
            phases.append(rng.choice(choices))
            traits.append("isotype")
    if "close" in traits and not near_minor and not (ISOTYPE and len(phases) > 1):
        anchor = strong(first)
        near = draw(phases, lambda r: any(0.05 <= abs(a - b) <= 0.25 for a in anchor for b in strong(r)))
        if near:
            phases.append(near)
    while len(phases) < n:
        r = draw(phases)
        if r is None:
            break
        phases.append(r)
    n = len(phases)
    w = weights(n, "minor" in traits)
    if "minor" in traits:
        # The minor phase is any of them, not always the first; the one drawn beside the first where its line is.
        minor = 1 if near_minor and n > 1 else rng.randrange(n)
        w[0], w[minor] = w[minor], w[0]
    step = rng.choice([0.01, 0.02, 0.02, 0.03])
    top = rng.choice([2000, 5000, 10000, 20000, 40000])
    if lab_way == "step05":
        step = 0.05
    zero = rng.uniform(-0.05, 0.05)
    displacement = 0.0
    if "offset" in traits:
        if rng.random() < 0.5:
            zero = rng.choice([-1, 1]) * rng.uniform(0.1, 0.35)
        else:
            displacement = rng.choice([-1, 1]) * rng.uniform(0.1, 0.35) / math.cos(math.radians(15))
    base = rng.uniform(0.05, 0.1)
    widths = [base] * n
    if "broad" in traits:
        if rng.random() < 0.5:
            widths = [base * rng.uniform(2, 4)] * n
        else:
            widths[rng.randrange(n)] = base * rng.uniform(3, 5)
    scales = [(1, 1, 1)] * n
    notes = [""] * n
    if "cell" in traits:
        j = rng.randrange(n)
        e = rng.choice([-1, 1]) * rng.uniform(0.005, 0.015)
        # Edges that the lattice keeps equal stay equal.
        edges = list(map(float, phases[j]["cell"].split()))[:3]
        factors = [1 + e * rng.uniform(0.3, 1) for _ in range(3)]
        scales[j] = tuple(next(factors[m] for m in range(3) if abs(edges[m] - edges[i]) < 1e-4 * edges[i])
                          for i in range(3))
        notes[j] += " cell%+.2f%%" % (100 * e)
    if STRAINS:
        order = sorted(range(n), key=lambda p: -w[p] * float(phases[p]["rir"]))
        first_strain = rng.choice([-1, 1]) * rng.uniform(0.004, 0.009)
        strains = [0.0] * n
        if STRAINS == "diff" and n > 1:
            strains[order[0]] = first_strain
            strains[order[1]] = (-math.copysign(rng.uniform(0.003, 0.008), first_strain) if rng.random() < 0.6
                                 else first_strain * rng.uniform(0.2, 0.5))
        elif STRAINS == "one":
            strains[order[0]] = first_strain
        else:
            strains = [first_strain] * n
            if STRAINS == "zero":
                zero = rng.choice([-1, 1]) * rng.uniform(0.08, 0.25)
            if STRAINS == "lean":
                top = rng.choice([150, 300, 600, 1000])
        for p in range(n):
            if strains[p]:
                scales[p] = tuple(x * (1 + strains[p]) for x in scales[p])
                notes[p] += " strain%+.2f%%" % (100 * strains[p])
    textures = [None] * n
    if "texture" in traits:
        j = rng.randrange(n)
        textures[j] = (rng.uniform(0.4, 0.65), direction())
        notes[j] += " texture%.2f" % textures[j][0]
    if TEXTURED_MINOR and "minor" in traits:
        textures[minor] = (rng.uniform(0.3, 0.55), direction())
        notes[minor] += " texture%.2f" % textures[minor][0]
        if k % 2 == 1:
            e = rng.choice([-1, 1]) * rng.uniform(0.01, 0.03)
            scales[minor] = (1 + e, 1 + e, 1 + e)
            notes[minor] += " cell%+.2f%%" % (100 * e)
    if TEXTURED_CELL:
        j = rng.choice([i for i in range(n) if "minor" not in traits or i != minor] or [0])
        textures[j] = (rng.uniform(0.3, 0.5), direction())
        e = rng.choice([-1, 1]) * rng.uniform(0.01, 0.03)
        scales[j] = (1 + e, 1 + e, 1 + e)
        notes[j] += " texture%.2f cell%+.2f%%" % (textures[j][0], 100 * e)
    if "majortexture" in traits:
        j = rng.choice([i for i in range(n) if i != minor] or [0])
        textures[j] = (rng.uniform(0.3, 0.5), direction())
        notes[j] += " texture%.2f" % textures[j][0]
    has = {lab_way}
    lab = L.lab_absorption(has, rng)
    if "capillary" in has:
        widths = [x + rng.uniform(0.03, 0.08) for x in widths]
    peaks = []
    for p, r in enumerate(phases):
        strength = w[p] * float(r["rir"]) / 1000
        for d, inten in lines_of(r, scales[p], textures[p]):
            if LABS:
                inten *= L.lab_factor(d, K1, has, lab)
            for lam, share in ((K1, 1.0), (K2, 0.5)):
                t = tt(d, lam)
                if t is None:
                    continue
                t += zero + displacement * math.cos(math.radians(t / 2))
                fwhm = widths[p] + 0.04 * math.tan(math.radians(t / 2))
                peaks.append((t, strength * inten * share, fwhm))
    names_wt = [(r["name"], f"{x:.1f}") for r, x in zip(phases, w)]
    if "holder" in has:
        share = rng.uniform(0.03, 0.15); tallest = max(a / f for _, a, f in peaks)
        for d, inten, _ in parse(ALUMINIUM):
            for lam, part in ((K1, 1.0), (K2, 0.5)):
                t = tt(d, lam)
                if t is not None:
                    fwhm = base + 0.04 * math.tan(math.radians(t / 2))
                    peaks.append((t + zero, tallest * fwhm * share * inten / 1000 * part, fwhm))
        names_wt.append((ALUMINIUM["name"], "0")); notes.append(f" holder={share:.2f}")
    npts = int(round((END - START) / step)) + 1
    y = [0.0] * npts
    for t, a, fwhm in peaks:
        lo = max(0, int((t - 15 * fwhm - START) / step)); hi = min(npts, int((t + 15 * fwhm - START) / step) + 2)
        for q in range(lo, hi):
            y[q] += a * pseudo_voigt(START + q * step - t, fwhm)
    if LABS:
        tallest = max(y)
        for t, h, fwhm in L.lab_humps(has, rng, K1, tallest):
            for q in range(npts):
                y[q] += h * math.exp(-4 * math.log(2) * ((START + q * step - t) / fwhm) ** 2)
    gain, per = L.lab_counting(has, rng) if LABS else (None, None)
    scale = top / max(y)
    name = f"m{k:03d}.xy"
    with open(OUT / "p" / name, "w") as f:
        for q in range(npts):
            t = START + q * step
            mean = scale * y[q] + 0.03 * top * (0.3 + math.exp(-t / 15)) + 2
            if gain:
                mean *= gain(t)
            counts = max(0, round(rng.gauss(mean, math.sqrt(mean))))
            f.write(f"{t:.4f} {counts / per[0] * per[1]:.4f}\n" if per else f"{t:.4f} {counts}\n")
    rows.append({"file": f"p/{name}", "set": FAMILY, "wavelength": f"{K1:.5f}", "doublet": "1",
                 "elements": " ".join(sorted(set().union(*(elements(r) for r in phases)))),
                 "phases": ";".join(n for n, _ in names_wt), "wt_pct": ";".join(x for _, x in names_wt),
                 "impure": "0",
                 "source": (anode + " " if MINOR else "") + " ".join(traits) + " | " + "; ".join(
                     f"{r['id']} rir={r['rir']}{notes[p]}" for p, r in enumerate(phases)) +
                 f" | zero={zero:+.3f} disp={displacement:+.3f} step={step} top={top}" +
                 (f" | {lab_way}" + "".join(f" {k}={v}" for k, v in lab.items()) +
                  (notes[-1] if "holder" in has else "") + (f" per={per[0]}s*{per[1]}" if per else "")
                  if LABS else "")})
with open(OUT / "cases.tsv", "w", newline="", encoding="utf-8") as f:
    out = csv.DictWriter(f, fieldnames=list(rows[0].keys()), delimiter="\t")
    out.writeheader()
    out.writerows(rows)
print(len(rows), "mixtures of", FAMILY, "from", len(names), "names")
