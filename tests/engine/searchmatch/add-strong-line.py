#!/usr/bin/env python3
"""Copies a set of lab patterns made by the generators here, adding to each pattern one strong line that none of its
phases has, as an impurity's strongest line or a spurious peak makes: a pseudo-Voigt of 0.5 to 1.5 times the net height
of the pattern's tallest peak, 0.06-0.12 degree broad, at any angle but within 5 degrees of the ends, with its
K-alpha-2 at half its height where the pattern has one, and the counts' noise. The table gets the line's angle and
height in its source column. Seeded, so each set is the same on every run:
    python3 add-strong-line.py SET-FOLDER OUT-FOLDER SEED
"""
import csv
import math
import random
import sys
from pathlib import Path

SOURCE = Path(sys.argv[1]); OUT = Path(sys.argv[2]); rng = random.Random(int(sys.argv[3]))
ALPHA2 = {1.54056: 1.54439, 1.78897: 1.79285, 0.7093: 0.71359, 2.2897: 2.29361, 1.93604: 1.93998}

rows = list(csv.DictReader(open(SOURCE / "cases.tsv"), delimiter="\t"))
(OUT / "p").mkdir(parents=True, exist_ok=True)
with open(OUT / "cases.tsv", "w", newline="") as table:
    writer = csv.DictWriter(table, fieldnames=list(rows[0].keys()), delimiter="\t", lineterminator="\n")
    writer.writeheader()
    for row in rows:
        points = [tuple(map(float, line.split())) for line in open(SOURCE / row["file"])]
        angles = [p[0] for p in points]; counts = [p[1] for p in points]
        background = sorted(counts)[len(counts) // 5]
        tallest = max(counts) - background
        at = rng.uniform(angles[0] + 5, angles[-1] - 5)
        height = rng.uniform(0.5, 1.5) * tallest
        width = rng.uniform(0.06, 0.12)
        k1 = float(row["wavelength"])
        k2 = ALPHA2.get(round(k1, 5), k1 * 1.002486)
        lines = [(at, 1.0)]
        if row.get("doublet", "1") != "0":
            sine = min(0.999, math.sin(math.radians(at / 2)) * k2 / k1)
            lines.append((2 * math.degrees(math.asin(sine)), 0.5))
        with open(OUT / row["file"], "w") as pattern:
            for angle, count in points:
                added = 0.0
                for centre, share in lines:
                    u = (angle - centre) / width
                    added += share * height * (0.6 * math.exp(-math.log(2) * 4 * u * u) + 0.4 / (1 + 4 * u * u))
                if added > 0:
                    count += rng.gauss(added, math.sqrt(added))
                pattern.write(f"{angle:.4f} {max(0, round(count))}\n")
        row = dict(row)
        row["source"] += f" strongline={at:.2f}:{height / tallest:.2f}"
        writer.writerow(row)
print(len(rows), "patterns")
