#!/usr/bin/env python3
"""Writes the peak lists of cells with one short axis, whose first 11 to 15 lines lie in the zone of the two long
axes, with the table of their cells, zone.tsv. The lists are made as make-lists.py makes its own: 20 positions with
errors, with and without a zero error, and with two lines of something else. The same cells' lists of 30 lines, whose
more lines outside the zone tell the third axis, go to zone30.tsv. The draws are seeded:
    python3 make-zone-lists.py [folder]
"""

import importlib.util
import os
import random
import sys

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("lists", os.path.join(here, "make-lists.py"))
lists = importlib.util.module_from_spec(spec)
spec.loader.exec_module(lists)

# name, system of the bench, cell, conditions; the short axis leaves 4 to 7 of the first 20 lines out of the zone.
CELLS = [
    ("lath", "triclinic", (3.92, 10.35, 14.8, 93.4, 101.2, 97.5), lists.primitive),
    ("fibre", "triclinic", (12.6, 4.48, 15.3, 88.2, 104.6, 91.7), lists.primitive),
    ("ribbon", "triclinic", (14.2, 16.9, 5.1, 95.8, 92.4, 106.3), lists.primitive),
    ("strand", "triclinic", (9.5, 18.1, 4.4, 80.6, 112.3, 95.1), lists.primitive),
    ("rodb", "monoclinic P21/c", (12.9, 3.6, 16.2, 90, 105.3, 90), lists.p21c),
    ("roda", "monoclinic P21/n", (3.7, 15.6, 13.4, 90, 96.8, 90), lists.p21n),
    ("rodc", "monoclinic P21/c", (18.4, 14.6, 4.3, 90, 98.5, 90), lists.p21c),
]


VARIANTS = [
    ("exact", 0.0, 0),
    ("zeroplus", 0.1, 0),
    ("zerominus", -0.1, 0),
    ("foreign", 0.0, 2),
    ("foreignzero", 0.1, 2),
]


def write_set(folder, rng, count, suffix, table):
    """Writes the lists of `count` lines of every cell and variant, each file named with `suffix`, and their table."""
    rows = ["pattern\tpeaks\twavelength\tsymmetry\tcell\tcell_basis\tforeign"]
    for name, system, cell, allowed in CELLS:
        for variant, zero, foreign in VARIANTS:
            error = rng.choice([0.01, 0.02, 0.03])
            observed = lists.make(name, cell, allowed, rng, zero, foreign, False, error, count)
            file = f"{name}_{variant}{suffix}.peaks"
            with open(f"{folder}/{file}", "w") as out:
                lines = "" if count == lists.LINES else f"{count} lines, "
                out.write(f"# {name}, {variant}: {lines}errors up to {error} degree, zero {zero:+.2f}\n")
                for t, i, _ in observed:
                    out.write(f"{t:.3f} {round(i)}\n")
            foreign_at = " ".join(f"{t:.3f}" for t, _, real in observed if not real)
            rows.append(f"\t{file}\t{lists.WAVELENGTH}\t{system}\t{' '.join(str(x) for x in cell)}\t"
                        f"{variant}, errors {error}, zero {zero:+.2f}\t{foreign_at}")
    with open(f"{folder}/{table}", "w") as out:
        out.write("\n".join(rows) + "\n")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    rng = random.Random(20261230)
    write_set(folder, rng, lists.LINES, "", "zone.tsv")
    # Thirty lines, among which more lie outside the zone: enough to tell the third axis where two lines of something
    # else take the place of two of the cell's.
    write_set(folder, rng, 30, "30", "zone30.tsv")


if __name__ == "__main__":
    main()
