#!/usr/bin/env python3
"""Writes the peak lists of known cells that the indexing bench and tests take, with the table of their cells.

Each list holds the first 20 lines of a cell as a laboratory measures them with copper K-alpha-1: positions with
errors, lines closer than the resolution merged into one, and in some lists a zero error, two or three lines of
something else, or the lines below 5 % of the strongest left out. The draws are seeded, so the lists are the same on
every run:  python3 make-lists.py [folder]

long.tsv lists a few cells with 200 lines each, and the cell of one short axis with 30, for the bench's --lines 200.
"""

import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[2] / "searchmatch"))
from labpattern import reciprocal_metric

WAVELENGTH = 1.54056
RESOLUTION = 0.05  # degrees 2-theta: closer lines are seen as one
LINES = 20


def even(n):
    return n % 2 == 0


# Reflection conditions by space group, on h, k, l of the setting of the cell below.
def p21n(h, k, l):
    return not (k == 0 and not even(h + l)) and not (h == 0 and l == 0 and not even(k))


def p21c(h, k, l):
    return not (k == 0 and not even(l)) and not (h == 0 and l == 0 and not even(k))


def p21(h, k, l):
    return not (h == 0 and l == 0 and not even(k))


def c2c(h, k, l):
    return even(h + k) and not (k == 0 and not even(l))


def primitive(h, k, l):
    return True


def face_centred(h, k, l):
    return even(h + k) and even(h + l) and even(k + l)


def body_centred(h, k, l):
    return even(h + k + l)


def pn3m(h, k, l):
    # n glide on {100}: 0kl with k + l even, and the cyclic permutations.
    return all(not (x == 0 and not even(y + z)) for x, y, z in ((h, k, l), (k, l, h), (l, h, k)))


def ia3d(h, k, l):
    if not even(h + k + l):
        return False
    for x, y, z in ((h, k, l), (k, l, h), (l, h, k), (h, l, k), (l, k, h), (k, h, l)):
        if x == 0 and not (even(y) and even(z)):
            return False
        if x == y and (2 * x + z) % 4 != 0:
            return False
    return True


def p42mnm(h, k, l):
    return not (h == 0 and not even(k + l)) and not (k == 0 and not even(h + l))


def i41amd(h, k, l):
    if not even(h + k + l):
        return False
    if l == 0 and not (even(h) and even(k)):
        return False
    if h == k and (2 * h + l) % 4 != 0:
        return False
    return True


def p63mc(h, k, l):
    # hh(-2h)l and the like, with l even: on three indices h = k, and the rows related by the six-fold axis.
    for x, y in ((h, k), (k, -h - k), (-h - k, h)):
        if x == y and not even(l):
            return False
    return True


def r3c(h, k, l):
    if (-h + k + l) % 3 != 0:
        return False
    for x, y in ((h, k), (k, -h - k), (-h - k, h)):
        if x == -y and not even(l):
            return False
    return True


def pnma(h, k, l):
    return (not (h == 0 and not even(k + l)) and not (l == 0 and not even(h)) and not (k == 0 and l == 0 and not even(h))
            and not (h == 0 and l == 0 and not even(k)) and not (h == 0 and k == 0 and not even(l)))


def p212121(h, k, l):
    return (not (k == 0 and l == 0 and not even(h)) and not (h == 0 and l == 0 and not even(k))
            and not (h == 0 and k == 0 and not even(l)))


# name, system of the bench, cell, conditions, Laue class for the equivalents (by the sign changes that keep d)
CELLS = [
    ("bethanechol", "monoclinic P21/n", (8.875, 16.408, 7.137, 90, 93.84, 90), p21n),
    ("cimetidine", "monoclinic P21/c", (6.8264, 18.838, 10.406, 90, 106.47, 90), p21c),
    ("jadarite", "monoclinic P21/c", (6.763493, 13.803014, 7.689354, 90, 124.0869, 90), p21c),
    ("sucrose", "monoclinic P21", (10.811803, 8.665667, 7.716874, 90, 102.9833, 90), p21),
    ("diopside", "monoclinic C2/c", (9.746, 8.899, 5.251, 90, 105.63, 90), c2c),
    ("pyridone", "triclinic", (7.1001, 10.537, 10.953, 88.082, 72.087, 82.205), primitive),
    ("needle", "triclinic", (4.15, 11.24, 13.07, 96.3, 98.7, 92.1), primitive),
    ("alumina", "rhombohedral", (4.7589, 4.7589, 12.991, 90, 90, 120), r3c),
    ("zincite", "hexagonal", (3.2498, 3.2498, 5.2066, 90, 90, 120), p63mc),
    ("rutile", "tetragonal", (4.5937, 4.5937, 2.9587, 90, 90, 90), p42mnm),
    ("zircon", "tetragonal", (6.604, 6.604, 5.979, 90, 90, 90), i41amd),
    ("barite", "orthorhombic P", (8.884, 5.457, 7.157, 90, 90, 90), pnma),
    ("aminoquinoline", "orthorhombic P", (7.748, 7.650, 12.736, 90, 90, 90), p212121),
    ("cuprite", "cubic", (4.2696, 4.2696, 4.2696, 90, 90, 90), pn3m),
    ("grossular", "cubic", (11.846, 11.846, 11.846, 90, 90, 90), ia3d),
    ("spinel", "cubic", (8.0831, 8.0831, 8.0831, 90, 90, 90), face_centred),
]


def reflections(cell, allowed, top_two_theta):
    gs = reciprocal_metric(cell)
    qmax = (2 * math.sin(math.radians(top_two_theta / 2)) / WAVELENGTH) ** 2
    n = [int(math.sqrt(qmax / gs[i][i])) + 2 for i in range(3)]
    seen = {}
    for h in range(-n[0], n[0] + 1):
        for k in range(-n[1], n[1] + 1):
            for l in range(-n[2], n[2] + 1):
                if (h, k, l) == (0, 0, 0) or not allowed(h, k, l):
                    continue
                v = (h, k, l)
                q = sum(v[i] * gs[i][j] * v[j] for i in range(3) for j in range(3))
                if q > qmax:
                    continue
                key = round(q, 9)
                seen.setdefault(key, []).append(v)
    lines = []
    for q, family in sorted(seen.items()):
        d = 1 / math.sqrt(q)
        lines.append((2 * math.degrees(math.asin(WAVELENGTH / (2 * d))), len(family)))
    return lines


def merged(lines):
    """Lines closer than the resolution, as one at their weighted position."""
    out = []
    for t, i in lines:
        if out and t - out[-1][0] < RESOLUTION:
            t0, i0 = out[-1]
            out[-1] = ((t0 * i0 + t * i) / (i0 + i), i0 + i)
        else:
            out.append((t, i))
    return out


def make(name, cell, allowed, rng, zero, foreign, drop_weak, error, count=LINES):
    lines = reflections(cell, allowed, 140)
    # Intensities: the multiplicity times a squared structure factor that falls with angle and, as in most
    # structures, spreads at random as an exponential distribution does.
    lines = [(t, m * rng.expovariate(1.0) * math.exp(-t / 60)) for t, m in lines]
    lines = merged(lines)
    strongest = max(i for _, i in lines[:30])
    lines = [(t, 100 * i / strongest) for t, i in lines]
    if drop_weak:
        lines = [(t, i) for t, i in lines if i >= 5]
    lines = [(t, max(i, 0.5)) for t, i in lines]
    true_count = count - foreign
    kept = lines[:true_count]
    if len(kept) < 8:
        return None
    observed = [(t + zero + rng.uniform(-error, error), i, True) for t, i in kept]
    low, high = kept[0][0], kept[-1][0]
    for j in range(foreign):
        # The first foreign line of a list may lie below its first line.
        at = rng.uniform(max(3, low - 4), low - 0.3) if j == 0 and rng.random() < 0.5 else rng.uniform(low, high)
        observed.append((at, rng.uniform(3, 40), False))
    observed.sort()
    return observed


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    rng = random.Random(20240611)
    variants = [
        ("exact", 0.0, 0, False),
        ("zeroplus", 0.1, 0, False),
        ("zerominus", -0.1, 0, False),
        ("foreign", 0.0, 2, False),
        ("foreign3", 0.0, 3, False),
        ("foreignzero", 0.1, 2, False),
        ("weak", 0.0, 0, True),
        ("weakforeign", -0.1, 2, True),
    ]
    rows = ["pattern\tpeaks\twavelength\tsymmetry\tcell\tcell_basis\tforeign"]
    for name, system, cell, allowed in CELLS:
        for variant, zero, foreign, weak in variants:
            error = rng.choice([0.01, 0.02, 0.03])
            observed = make(name, cell, allowed, rng, zero, foreign, weak, error)
            if observed is None:
                continue
            file = f"{name}_{variant}.peaks"
            with_intensity = rng.random() < 0.5
            with open(f"{folder}/{file}", "w") as out:
                out.write(f"# {name}, {variant}: errors up to {error} degree, zero {zero:+.2f}\n")
                for t, i, _ in observed:
                    out.write(f"{t:.3f} {round(i)}\n" if with_intensity else f"{t:.3f}\n")
            foreign_at = " ".join(f"{t:.3f}" for t, _, real in observed if not real)
            rows.append(f"\t{file}\t{WAVELENGTH}\t{system}\t{' '.join(str(x) for x in cell)}\t"
                        f"{variant}, errors {error}, zero {zero:+.2f}\t{foreign_at}")
    with open(f"{folder}/truth.tsv", "w") as out:
        out.write("\n".join(rows) + "\n")
    rows = rows[:1]
    for name, system, cell, allowed in CELLS:
        if name not in ("bethanechol", "cimetidine", "barite"):
            continue
        for variant, zero in (("long", 0.0), ("longzero", 0.1)):
            observed = make(name, cell, allowed, rng, zero, 0, False, 0.01, 200)
            file = f"{name}_{variant}.peaks"
            with open(f"{folder}/{file}", "w") as out:
                out.write(f"# {name}, {variant}: 200 lines, errors up to 0.01 degree, zero {zero:+.2f}\n")
                for t, i, _ in observed:
                    out.write(f"{t:.3f} {round(i)}\n")
            rows.append(f"\t{file}\t{WAVELENGTH}\t{system}\t{' '.join(str(x) for x in cell)}\t{variant}\t")
    # The cell whose first 13 lines lie in the zone 0kl, with the thirty lines that tell it from its neighbours.
    for name, system, cell, allowed in CELLS:
        if name != "needle":
            continue
        for variant, zero, foreign in (("thirty", 0.0, 0), ("thirtyzero", 0.1, 0), ("thirtyforeign", 0.0, 2)):
            observed = make(name, cell, allowed, rng, zero, foreign, False, 0.01, 30)
            file = f"{name}_{variant}.peaks"
            with open(f"{folder}/{file}", "w") as out:
                out.write(f"# {name}, {variant}: 30 lines, errors up to 0.01 degree, zero {zero:+.2f}\n")
                for t, i, _ in observed:
                    out.write(f"{t:.3f} {round(i)}\n")
            rows.append(f"\t{file}\t{WAVELENGTH}\t{system}\t{' '.join(str(x) for x in cell)}\t{variant}\t")
    with open(f"{folder}/long.tsv", "w") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
