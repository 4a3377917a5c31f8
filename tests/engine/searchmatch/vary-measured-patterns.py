#!/usr/bin/env python3
"""Copies the measured patterns of a data folder's sets, each under one condition of a laboratory's measuring, by
turns: a strong amorphous hump of once to three times the tallest peak's net height, 6-12 degrees broad at 15-35
degrees (`hump`); one line of the sample holder (aluminium 111 or 200, silicon 111, copper 111 or iron 110, one that
lies in the range) at 10-60 % of the tallest peak, with its K-alpha-2 where the pattern has one (`holder`); every line
once more at 2-8 % of its height at a second anode's wavelength, tungsten L-alpha-1, as the filament's tungsten settled
on a tube's anode gives it (`anode`); a range of only 10-20 degrees that holds the tallest peak (`narrow`); a step of
0.08-0.15 degree, every Nth point kept (`coarse`); every spacing 0.5-1 % larger or smaller, as a solid solution or the
specimen's temperature moves a cell (`expand`). What a condition adds has the counts' noise. `TRAITS` in the
environment (a comma-separated list of those names) takes only those. The table gets each pattern's condition and what
was drawn in its source column. Seeded:
    python3 vary-measured-patterns.py DATA-FOLDER OUT-FOLDER SEED [SET ...]
The sets are those of the data's cases table (`single` where none is named).
"""
import bisect
import csv
import math
import os
import random
import sys
from pathlib import Path

if len(sys.argv) < 4:
    sys.exit(__doc__)
D = Path(sys.argv[1]); OUT = Path(sys.argv[2]); rng = random.Random(int(sys.argv[3]))
SETS = set(sys.argv[4:]) or {"single"}
KNOWN = ["hump", "holder", "anode", "narrow", "coarse", "expand"]
TRAITS = [t.strip() for t in os.environ.get("TRAITS", "").split(",") if t.strip()] or KNOWN
if any(t not in KNOWN for t in TRAITS):
    sys.exit(f"TRAITS names {', '.join(t for t in TRAITS if t not in KNOWN)}: the conditions are {', '.join(KNOWN)}")
TUNGSTEN = 1.47642  # L-alpha-1
HOLDER = {"Al 111": 2.3380, "Al 200": 2.0248, "Si 111": 3.1356, "Cu 111": 2.0871, "Fe 110": 2.0268}
ALPHA2 = 1.00249  # K-alpha-2 over K-alpha-1, near enough for any of the tubes' lines


def two_theta(d, wavelength):
    s = wavelength / (2 * d)
    return 2 * math.degrees(math.asin(s)) if s < 1 else None


def background(counts, reach):
    """A rough background under the peaks: the least count within `reach` points each way, then its mean there."""
    n = len(counts)
    low = [min(counts[max(0, i - reach):i + reach + 1]) for i in range(n)]
    sums = [0.0]
    for v in low:
        sums.append(sums[-1] + v)
    return [(sums[min(n, i + reach + 1)] - sums[max(0, i - reach)]) / (min(n, i + reach + 1) - max(0, i - reach))
            for i in range(n)]


def at(angles, values, t):
    """`values` at the angle `t`, on straight lines between the points; None beyond the ends."""
    if t < angles[0] or t > angles[-1]:
        return None
    j = bisect.bisect_left(angles, t)
    if j == 0:
        return values[0]
    a0, a1 = angles[j - 1], angles[j]
    return values[j - 1] + (values[j] - values[j - 1]) * (t - a0) / (a1 - a0)


def pseudo_voigt(x, centre, fwhm):
    u = ((x - centre) / (fwhm / 2)) ** 2
    return 0.5 / (1 + u) + 0.5 * math.exp(-math.log(2) * u)


def noisy(v):
    return max(0.0, rng.gauss(v, math.sqrt(v))) if v > 0 else 0.0


rows = list(csv.DictReader(open(D / "patterns/cases.tsv", encoding="utf-8"), delimiter="\t"))
rows = [r for r in rows if r["set"] in SETS]
if not rows:
    sys.exit(f"No pattern of the data belongs to {', '.join(sorted(SETS))}")
(OUT / "p").mkdir(parents=True, exist_ok=True)
out_rows = []
for i, row in enumerate(rows):
    trait = TRAITS[i % len(TRAITS)]
    text = [line.split() for line in open(D / "patterns" / row["file"]) if line.strip()]
    angles = [float(t[0]) for t in text]; counts = [float(t[1]) for t in text]
    whole = all(float(t[1]).is_integer() for t in text)
    step = (angles[-1] - angles[0]) / (len(angles) - 1)
    lam = float(row["wavelength"])
    base = background(counts, max(3, int(1.5 / step)))
    net = [c - b for c, b in zip(counts, base)]
    top = max(net); peak = angles[net.index(top)]
    note = ""
    if trait == "hump":
        height = top * rng.uniform(1, 3); centre = rng.uniform(15, 35); width = rng.uniform(6, 12)
        counts = [c + noisy(height * math.exp(-4 * math.log(2) * ((a - centre) / width) ** 2))
                  for a, c in zip(angles, counts)]
        note = f"hump={height / top:.2f}@{centre:.1f}/{width:.1f}"
    elif trait == "holder":
        names = [n for n, d in HOLDER.items()
                 if two_theta(d, lam) and angles[0] + 2 < two_theta(d, lam) < angles[-1] - 2]
        if names:
            name = rng.choice(names); share = rng.uniform(0.1, 0.6); width = rng.uniform(0.06, 0.15)
            lines = [(two_theta(HOLDER[name], lam), 1.0)]
            if row["doublet"] == "1":
                lines.append((two_theta(HOLDER[name], lam * ALPHA2), 0.5))
            counts = [c + noisy(sum(top * share * v * pseudo_voigt(a, t, width) for t, v in lines))
                      for a, c in zip(angles, counts)]
            note = f"holder={name}:{share:.2f}"
    elif trait == "anode":
        share = rng.uniform(0.02, 0.08); ratio = lam / TUNGSTEN
        added = []
        for a in angles:
            s = math.sin(math.radians(a / 2)) * ratio  # the same spacing at the pattern's own wavelength
            v = at(angles, net, 2 * math.degrees(math.asin(s))) if s < 1 else None
            added.append(share * max(0.0, v) if v is not None else 0.0)
        counts = [c + noisy(v) for c, v in zip(counts, added)]
        note = f"anode=W:{share:.3f}"
    elif trait == "narrow":
        width = rng.uniform(10, 20)
        lo = max(angles[0], min(peak - rng.uniform(1, width - 1), angles[-1] - width))
        keep = [k for k, a in enumerate(angles) if lo <= a <= lo + width]
        angles = [angles[k] for k in keep]; counts = [counts[k] for k in keep]
        note = f"range={angles[0]:g}-{angles[-1]:g}"
    elif trait == "coarse":
        every = max(2, round(rng.uniform(0.08, 0.15) / step))
        first = rng.randrange(every)
        angles = angles[first::every]; counts = counts[first::every]
        note = f"step={every * step:.3f}"
    elif trait == "expand":
        share = rng.choice([-1, 1]) * rng.uniform(0.005, 0.01)
        moved = []
        for a in angles:
            s = math.sin(math.radians(a / 2)) * (1 + share)  # where the spacing now at `a` lay before
            moved.append(at(angles, counts, 2 * math.degrees(math.asin(s))) if s < 1 else None)
        keep = [k for k, v in enumerate(moved) if v is not None]
        angles = [angles[k] for k in keep]; counts = [moved[k] for k in keep]
        note = f"spacings={share:+.4f}"
    name = f"p/v{i:03d}.xy"
    with open(OUT / name, "w") as f:
        for a, c in zip(angles, counts):
            f.write(f"{a:.4f} {round(c) if whole else round(c, 3)}\n")
    out_rows.append(dict(row, file=name, source=f"{row['file']} trait={trait} {note}".rstrip()))
with open(OUT / "cases.tsv", "w", newline="", encoding="utf-8") as f:
    w = csv.DictWriter(f, fieldnames=list(rows[0].keys()), delimiter="\t", lineterminator="\n")
    w.writeheader(); w.writerows(out_rows)
print(len(out_rows), "patterns")
