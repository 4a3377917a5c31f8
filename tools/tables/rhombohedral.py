#!/usr/bin/python3
"""The Wyckoff positions of the rhombohedral groups on rhombohedral axes, from those on hexagonal axes.

generate.py calls rhombohedral_sites with the operators of each group's rhombohedral setting. Run on its own, this
file does the same from the tables already written: it takes the hexagonal lines of kelo6.xyz and the operators of
spacegroups.tsv, and writes kelo6.xyz again with the rhombohedral lines at its end.
"""

import re
from fractions import Fraction
from pathlib import Path

TABLES = Path(__file__).resolve().parents[2] / "data" / "tables"
GROUPS = (146, 148, 155, 160, 161, 166, 167)
SUFFIX = ":R"
AXES = "xyz"
# Rows give the rhombohedral x, y, z from the hexagonal ones (obverse setting, centring 2/3, 1/3, 1/3).
HEXAGONAL_TO_RHOMBOHEDRAL = ((1, 0, 1), (-1, 1, 1), (0, -1, 1))
CENTRING_POINTS = 3  # the hexagonal cell holds three lattice points of the rhombohedral one
# Parameter values that put no site on a more special one.
GENERAL = {"x": Fraction(1234, 10000), "y": Fraction(2718, 10000), "z": Fraction(3871, 10000)}
SITE = re.compile(r"(\d+)([a-z])\((.*)\)$")


def parse_form(text):
    """'-x+1/2' as ({'x': -1}, 1/2): coefficients of the axes and a constant."""
    coefficients, constant = {}, Fraction(0)
    for sign, number, axis in re.findall(r"([+-]?)(\d+(?:/\d+)?)?\*?([xyz]?)", text.replace(" ", "")):
        if not number and not axis:
            continue
        value = Fraction(number) if number else Fraction(1)
        if sign == "-":
            value = -value
        if axis:
            coefficients[axis] = coefficients.get(axis, 0) + value
        else:
            constant += value
    return coefficients, constant


def form_text(coefficients, constant):
    """The inverse of parse_form, the constant brought into 0 to 1: 'x', '-x+1/2', '2x', '1/4'."""
    text = ""
    for axis in AXES:
        c = coefficients.get(axis, 0)
        if c == 0:
            continue
        head = "-" if c == -1 else "" if c == 1 else str(c)
        if text and not head.startswith("-"):
            head = "+" + head
        text += head + axis
    constant -= constant.numerator // constant.denominator
    if constant or not text:
        text += ("+" if text else "") + str(constant)
    return text


def transformed(forms, matrix):
    """The forms of the new coordinates, each row of the matrix applied to the old ones."""
    result = []
    for row in matrix:
        coefficients, constant = {}, Fraction(0)
        for weight, (old, old_constant) in zip(row, forms):
            for axis, c in old.items():
                coefficients[axis] = coefficients.get(axis, 0) + weight * c
            constant += weight * old_constant
        result.append(({a: c for a, c in coefficients.items() if c != 0}, constant))
    return result


def solved(matrix, rhs):
    """x with matrix x = rhs, or None when the square matrix is singular (Gauss-Jordan over fractions)."""
    n = len(matrix)
    rows = [list(row) + list(r) for row, r in zip(matrix, rhs)]
    for col in range(n):
        pivot = next((r for r in range(col, n) if rows[r][col] != 0), None)
        if pivot is None:
            return None
        rows[col], rows[pivot] = rows[pivot], rows[col]
        rows[col] = [v / rows[col][col] for v in rows[col]]
        for r in range(n):
            if r != col and rows[r][col] != 0:
                rows[r] = [v - rows[r][col] * w for v, w in zip(rows[r], rows[col])]
    return [row[n:] for row in rows]


def renamed(forms):
    """The same set of points with its parameters named after the coordinates that show them: going from x to z,
    each coordinate that earlier ones do not fix becomes a parameter with its own axis letter."""
    parameters = sorted({axis for coefficients, _ in forms for axis in coefficients})
    a = [[coefficients.get(p, Fraction(0)) for p in parameters] for coefficients, _ in forms]
    b = [constant for _, constant in forms]
    chosen = []
    for i in range(3):
        trial = chosen + [i]
        # A row joins when the chosen rows stay independent: their Gram matrix is regular.
        gram = [[sum(x * y for x, y in zip(a[r], a[s])) for s in trial] for r in trial]
        if len(trial) <= len(parameters) and solved(gram, [[0]] * len(trial)) is not None:
            chosen = trial
    if len(chosen) != len(parameters):
        raise ValueError(f"the parameters of {forms} are not independent")
    # The old parameters from the new ones u: p = A_c^-1 (u - b_c), so each coordinate is A_j A_c^-1 (u - b_c) + b_j.
    inverse = solved([a[r] for r in chosen], [[Fraction(int(r == s)) for s in range(len(chosen))]
                                             for r in range(len(chosen))])
    new_forms = []
    for j in range(3):
        weights = [sum(a[j][k] * inverse[k][m] for k in range(len(parameters))) for m in range(len(chosen))]
        coefficients = {AXES[chosen[m]]: w for m, w in enumerate(weights) if w != 0}
        constant = b[j] - sum(w * b[chosen[m]] for m, w in enumerate(weights))
        new_forms.append((coefficients, constant))
    return new_forms


def rhombohedral_triple(triple):
    forms = [parse_form(part) for part in triple.split(",")]
    return ",".join(form_text(*form) for form in renamed(transformed(forms, HEXAGONAL_TO_RHOMBOHEDRAL)))


def parse_operator(triplet):
    return [parse_form(part) for part in triplet.split(",")]


def orbit_size(operators, point):
    """The number of distinct points, modulo lattice translations, that the operators make of the point."""
    images = set()
    for operator in operators:
        image = []
        for coefficients, constant in operator:
            value = constant + sum(c * point[AXES.index(axis)] for axis, c in coefficients.items())
            image.append(value - value.numerator // value.denominator)
        images.add(tuple(image))
    return len(images)


def rhombohedral_sites(hexagonal_sites, operators):
    """The sites ('18h(x,-x,z)') of a group on hexagonal axes, obverse, on rhombohedral axes ('6h(x,y,x)'), each
    checked: a general point of it gives its multiplicity with the operators (triplets) of the rhombohedral group."""
    group = [parse_operator(op) for op in operators]
    sites = []
    for site in hexagonal_sites:
        multiplicity, letter, triple = SITE.match(site).groups()
        if int(multiplicity) % CENTRING_POINTS:
            raise ValueError(f"{site} is not a site of a rhombohedral lattice")
        count = int(multiplicity) // CENTRING_POINTS
        new = rhombohedral_triple(triple)
        forms = [parse_form(part) for part in new.split(",")]
        point = [c + sum(k * GENERAL[a] for a, k in coefficients.items()) for coefficients, c in forms]
        if orbit_size(group, point) != count:
            raise ValueError(f"{site} on rhombohedral axes, ({new}), is no site of multiplicity {count}")
        sites.append(f"{count}{letter}({new})")
    return sites


def site_line(number, sites, symbol):
    return f"{number:<5}" + " ".join(sites) + f" [{symbol}{SUFFIX}]"


def stored_operators(row):
    """The full operators of a spacegroups.tsv row: those stored, and their inverted copies for a centric group."""
    operators = row[10].split()
    if row[8] == "1":
        operators += [",".join(form_text({a: -k for a, k in c.items()}, -k0) for c, k0 in parse_operator(op))
                      for op in operators]
    return operators


def main():
    lines = [line for line in (TABLES / "kelo6.xyz").read_text().splitlines() if f"{SUFFIX}]" not in line]
    rows = [line.split("\t") for line in (TABLES / "spacegroups.tsv").read_text().splitlines()
            if not line.startswith("#")]
    for number in GROUPS:
        hexagonal = next(line for line in lines[1:] if int(line.split()[0]) == number and "[" not in line)
        row = next(r for r in rows if int(r[0]) == number and r[2] == "rhombohedral")
        lines.append(site_line(number, rhombohedral_sites(hexagonal[5:].split(), stored_operators(row)), row[1]))
    (TABLES / "kelo6.xyz").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
