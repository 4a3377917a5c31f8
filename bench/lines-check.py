#!/usr/bin/python3
"""Checks the powder lines of `kelo-bench lines` against a calculation written apart from the program's.

    bench/lines-check.py compare BENCH-OUTPUT CIF [--ops CIF] [--wavelength W] [--dmin D] [--default-b B]
    bench/lines-check.py groups FOLDER

`compare` reads the structure of the CIF on its own: every atom is moved by every operator of the file (or of the
file given with --ops, for a file that names its group by a symbol alone) into the whole cell, so that an atom on a
special position is counted as often as it lies there; |F|^2 is summed over every reflection of the sphere to DMIN,
without multiplicities, with f0 interpolated in the program's table as the program does (data/tables/scattering.tsv,
the entry of the atom's element whose charge lies nearest its own), f' and f'' of the program's table at 12400 / W eV,
the atoms' B, U or anisotropic values (a tensor that is no ellipsoid falls back on its mean diagonal, as the program
does) and the Lorentz-polarisation factor of the diffractometer; reflections within 0.001 degree make one line. It
prints each line whose intensity, on the scale of 1000 for the strongest, differs from the program's by more than
1 unit and 2 %, or that either side lacks, and a closing count. Atoms without a B take --default-b (0.5, the
program's default B).

`groups` writes into FOLDER one CIF for each entry of the program's space-group table, its operators written out in
the entry's own axes (the centring and the inversion added), with two atoms on general positions.
"""

import math
import os
import re
import sys
from fractions import Fraction

TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "tables")
SAME_LINE = 0.001  # degrees of 2-theta
ELEMENTS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr Rb Sr "
            "Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W "
            "Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf").split()


# ---- CIF

def tokens(text):
    out = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith(";"):
            block = [line[1:]]
            i += 1
            while i < len(lines) and not lines[i].startswith(";"):
                block.append(lines[i])
                i += 1
            out.append("\n".join(block))
            i += 1
            continue
        j = 0
        while j < len(line):
            c = line[j]
            if c.isspace():
                j += 1
            elif c == "#":
                break
            elif c in "'\"":
                k = j + 1
                while k < len(line) and not (line[k] == c and (k + 1 == len(line) or line[k + 1].isspace())):
                    k += 1
                out.append(line[j + 1:k])
                j = k + 1
            else:
                k = j
                while k < len(line) and not line[k].isspace():
                    k += 1
                out.append(line[j:k])
                j = k
        i += 1
    return out


def parse(text):
    t = tokens(text)
    items, loops = {}, []
    i = 0
    while i < len(t):
        word = t[i]
        if word.lower() == "loop_":
            names = []
            i += 1
            while i < len(t) and t[i].startswith("_"):
                names.append(t[i].lower())
                i += 1
            values = []
            while i < len(t) and not t[i].startswith("_") and t[i].lower() != "loop_" \
                    and not t[i].lower().startswith("data_"):
                values.append(t[i])
                i += 1
            loops.append((names, [values[k:k + len(names)] for k in range(0, len(values) - len(names) + 1,
                                                                          len(names))]))
        elif word.startswith("_"):
            items[word.lower()] = t[i + 1] if i + 1 < len(t) else ""
            i += 2
        else:
            i += 1
    return items, loops


def number(text):
    text = re.sub(r"\(.*\)", "", text or "")
    if text in (".", "?", ""):
        return None
    if "/" in text:
        top, bottom = text.split("/")
        return float(top) / float(bottom)
    return float(text)


def loop_with(loops, name):
    for names, rows in loops:
        if name in names:
            return names, rows
    return None, []


def parse_operator(text):
    rows = []
    for part in text.replace(" ", "").lower().split(","):
        row = [0.0, 0.0, 0.0, 0.0]
        for m in re.finditer(r"([+-]?)([0-9.]*/?[0-9.]*)\*?([xyz]?)", part):
            sign, coefficient, variable = m.groups()
            if not coefficient and not variable:
                continue
            v = -1.0 if sign == "-" else 1.0
            if coefficient:
                v *= float(Fraction(coefficient)) if "/" in coefficient else float(coefficient)
            row["xyz".index(variable) if variable else 3] += v
        rows.append(row)
    return rows


def operators_of(loops):
    for key in ("_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"):
        names, rows = loop_with(loops, key)
        if rows:
            return [parse_operator(r[names.index(key)]) for r in rows]
    sys.exit("no operators")


def species(symbol):
    """Element and charge of a type symbol or label: Fe3+, Fe+3, O2-, F-, Wat, D, CA1."""
    if symbol.lower().startswith("wat"):
        return "O", 0
    two = symbol[:2]
    element = two[0].upper() + two[1:].lower() if len(two) == 2 and two[1].isalpha() else symbol[0].upper()
    if element not in ELEMENTS:
        element = symbol[0].upper()
    rest = symbol[len(element):]
    # A sign only after the element and its digits or before digits alone: the minus of "O-H1" joins a label.
    m = re.fullmatch(r"(\d+)([+-])", rest) or re.fullmatch(r"([+-])(\d*)", rest)
    if not m:
        return element, 0
    digits = m.group(1) if m.group(1) not in "+-" else m.group(2)
    return element, int(digits or 1) * (1 if "+" in m.groups() else -1)


# ---- Tables of the program

def scattering_table():
    table = []
    for line in open(os.path.join(TABLES, "scattering.tsv")):
        if line.startswith("#"):
            continue
        fields = line.rstrip("\n").split("\t")
        m = re.match(r"([A-Z][a-z]?)\s*([+-]\d)?", fields[0])
        table.append((m.group(1), int(m.group(2)) if m.group(2) else 0, [float(x) for x in fields[2:]]))
    return table


def anomalous_at(z, energy):
    curve = [(float(e), float(f1), float(f2)) for zz, e, f1, f2 in
             (line.split() for line in open(os.path.join(TABLES, "anomalous.tsv")) if not line.startswith("#"))
             if int(zz) == min(z, 92)]
    if energy <= curve[0][0]:
        return curve[0][1:]
    if energy >= curve[-1][0]:
        return curve[-1][1:]
    for low, high in zip(curve, curve[1:]):
        if high[0] > energy:
            t = (energy - low[0]) / (high[0] - low[0])
            return low[1] + (high[1] - low[1]) * t, low[2] + (high[2] - low[2]) * t


# ---- The calculation

def inverse(m):
    a, b, c = m[0]
    d, e, f = m[1]
    g, h, i = m[2]
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return [[(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
            [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
            [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]]


def positive_definite(m):
    d2 = m[0][0] * m[1][1] - m[0][1] ** 2
    return m[0][0] > 0 and m[1][1] > 0 and m[2][2] > 0 and d2 > 0 and \
        m[0][0] * (m[1][1] * m[2][2] - m[1][2] ** 2) - m[0][1] * (m[0][1] * m[2][2] - m[1][2] * m[0][2]) + \
        m[0][2] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]) > 0


def calculate(path, operators_path, wavelength, dmin, default_b):
    items, loops = parse(open(path).read())
    operators = operators_of(parse(open(operators_path).read())[1])
    a, b, c = (number(items["_cell_length_" + k]) for k in "abc")
    al, be, ga = (math.radians(number(items["_cell_angle_" + k])) for k in ("alpha", "beta", "gamma"))
    metric = [[a * a, a * b * math.cos(ga), a * c * math.cos(be)],
              [a * b * math.cos(ga), b * b, b * c * math.cos(al)],
              [a * c * math.cos(be), b * c * math.cos(al), c * c]]
    reciprocal = inverse(metric)
    rs = [math.sqrt(reciprocal[i][i]) for i in range(3)]
    names, rows = loop_with(loops, "_atom_site_fract_x")
    column = {n: k for k, n in enumerate(names)}

    def value(row, key):
        return number(row[column[key]]) if key in column else None

    tensors = {}
    anames, arows = loop_with(loops, "_atom_site_aniso_label")
    if arows:
        acolumn = {n: k for k, n in enumerate(anames)}
        kind = "u" if "_atom_site_aniso_u_11" in acolumn else "b" if "_atom_site_aniso_b_11" in acolumn else "beta"
        pairs = ((0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2))
        for r in arows:
            v = [number(r[acolumn["_atom_site_aniso_%s_%s" % (kind, ij)]]) for ij in ("11", "22", "33", "12", "13",
                                                                                      "23")]
            if kind == "b":
                v = [x / (8 * math.pi ** 2) for x in v]
            elif kind == "beta":
                v = [x / (2 * math.pi ** 2 * rs[i] * rs[j]) for x, (i, j) in zip(v, pairs)]
            tensors[r[acolumn["_atom_site_aniso_label"]]] = v
    table = scattering_table()
    energy = 12400 / wavelength
    atoms = []
    for r in rows:
        label = r[column["_atom_site_label"]]
        element, charge = species(r[column["_atom_site_type_symbol"]] if "_atom_site_type_symbol" in column else label)
        occupancy = value(r, "_atom_site_occupancy")
        occupancy = 1.0 if occupancy is None else occupancy
        b_iso = value(r, "_atom_site_b_iso_or_equiv")
        if b_iso is None and value(r, "_atom_site_u_iso_or_equiv") is not None:
            b_iso = 8 * math.pi ** 2 * value(r, "_atom_site_u_iso_or_equiv")
        u = tensors.get(label)
        if u is not None:
            m = [[u[0] * rs[0] * rs[0], u[3] * rs[0] * rs[1], u[4] * rs[0] * rs[2]],
                 [u[3] * rs[0] * rs[1], u[1] * rs[1] * rs[1], u[5] * rs[1] * rs[2]],
                 [u[4] * rs[0] * rs[2], u[5] * rs[1] * rs[2], u[2] * rs[2] * rs[2]]]
            if not positive_definite(m):
                if b_iso is None and u[0] > 0 and u[1] > 0 and u[2] > 0:
                    b_iso = 8 * math.pi ** 2 * (u[0] + u[1] + u[2]) / 3
                u = None
        if b_iso is None or (u is None and b_iso <= 0):
            b_iso = default_b
        entry = min((t for t in table if t[0] == element), key=lambda t: abs(t[1] - charge))
        f1, f2 = anomalous_at(1 if element == "D" else ELEMENTS.index(element) + 1, energy)
        xyz = [value(r, "_atom_site_fract_" + k) for k in "xyz"]
        images = []
        for op in operators:
            p = [op[k][0] * xyz[0] + op[k][1] * xyz[1] + op[k][2] * xyz[2] + op[k][3] for k in range(3)]
            p = [v - math.floor(v) for v in p]
            if not any(all(min(abs(p[k] - q[k]), 1 - abs(p[k] - q[k])) < 2e-3 for k in range(3)) for q, _ in images):
                images.append((p, op))
        atoms.append((entry[2], occupancy, b_iso, images, f1, f2, u))
    smax = 1 / (2 * dmin)
    hmax = [int(2 * smax * length) + 1 for length in (a, b, c)]
    reflections = []
    for h in range(-hmax[0], hmax[0] + 1):
        for k in range(-hmax[1], hmax[1] + 1):
            for l in range(-hmax[2], hmax[2] + 1):
                hkl = (h, k, l)
                d2 = sum(hkl[i] * hkl[j] * reciprocal[i][j] for i in range(3) for j in range(3))
                s = math.sqrt(d2) / 2
                sin_theta = wavelength * s
                if hkl == (0, 0, 0) or s > smax + 1e-9 or sin_theta >= 1:
                    continue
                x = 20 * s
                i0 = int(math.floor(x + 0.01))
                j0 = i0 + 1
                if i0 >= 28:
                    i0 = j0 = 28
                elif abs(x - i0) <= 0.01:
                    j0 = i0
                fa = fb = 0.0
                for f0, occupancy, b_iso, images, f1, f2, u in atoms:
                    f = f0[i0]
                    if f == 0:
                        continue
                    if j0 > i0:
                        f += (x - i0) * (f0[j0] - f)
                    t_iso = math.exp(-b_iso * s * s)
                    ca = sa = 0.0
                    for p, op in images:
                        phase = 2 * math.pi * (h * p[0] + k * p[1] + l * p[2])
                        t = t_iso
                        if u is not None:
                            r = [op[0][m] * h + op[1][m] * k + op[2][m] * l for m in range(3)]
                            q = 2 * math.pi ** 2 * (u[0] * (r[0] * rs[0]) ** 2 + u[1] * (r[1] * rs[1]) ** 2 +
                                                    u[2] * (r[2] * rs[2]) ** 2 + 2 * u[3] * r[0] * r[1] * rs[0] * rs[1] +
                                                    2 * u[4] * r[0] * r[2] * rs[0] * rs[2] +
                                                    2 * u[5] * r[1] * r[2] * rs[1] * rs[2])
                            t = math.exp(-(q if q >= 0 else default_b * s * s))
                        ca += t * math.cos(phase)
                        sa += t * math.sin(phase)
                    ca *= occupancy
                    sa *= occupancy
                    fa += (f + f1) * ca - f2 * sa
                    fb += (f + f1) * sa + f2 * ca
                two_theta = 2 * math.asin(sin_theta)
                lp = (1 + math.cos(two_theta) ** 2) / math.sin(two_theta) / sin_theta
                reflections.append((math.degrees(two_theta), (fa * fa + fb * fb) * lp))
    reflections.sort()
    lines = []
    for two_theta, intensity in reflections:
        if lines and two_theta - lines[-1][2] <= SAME_LINE:
            lines[-1][1] += intensity
        else:
            lines.append([two_theta, intensity, two_theta])
    top = max(line[1] for line in lines)
    return [(line[0], line[1] * 1000 / top) for line in lines if line[1] * 1000 / top >= 0.5]


def compare(args):
    bench, path = args[0], args[1]
    options = {"--ops": path, "--wavelength": "1.5405929", "--dmin": "0.85", "--default-b": "0.5"}
    for i in range(2, len(args) - 1, 2):
        if args[i] not in options:
            sys.exit(__doc__)
        options[args[i]] = args[i + 1]
    mine = calculate(path, options["--ops"], float(options["--wavelength"]), float(options["--dmin"]),
                     float(options["--default-b"]))
    theirs = []
    for line in open(bench):
        fields = line.split("\t")
        if len(fields) == 4 and re.match(r"^[0-9.]+$", fields[0]):
            theirs.append((float(fields[1]), int(fields[2]), fields[3].strip()))
    differ = 0
    used = set()
    for two_theta, intensity in mine:
        nearest = min(range(len(theirs)), key=lambda q: abs(theirs[q][0] - two_theta)) if theirs else None
        if nearest is None or abs(theirs[nearest][0] - two_theta) > 0.003:
            if intensity >= 1:
                print("missing  %8.4f  here %7.1f" % (two_theta, intensity))
                differ += 1
            continue
        used.add(nearest)
        if abs(theirs[nearest][1] - intensity) > max(1, 0.02 * intensity):
            print("differs  %8.4f  here %7.1f  program %5d  %s" % (two_theta, intensity, theirs[nearest][1],
                                                                     theirs[nearest][2]))
            differ += 1
    for q, line in enumerate(theirs):
        if q not in used and line[1] >= 2:
            print("extra    %8.4f  program %5d  %s" % line)
            differ += 1
    print("%s: %d lines here, %d of the program, %d differ" % (path, len(mine), len(theirs), differ))


# ---- One structure for each entry of the space-group table

def operator_text(rotation, translation):
    parts = []
    for i in range(3):
        text = ""
        for j, variable in enumerate("xyz"):
            c = Fraction(rotation[i][j]).limit_denominator(12)
            if c == 1:
                text += "+" + variable
            elif c == -1:
                text += "-" + variable
            elif c != 0:
                text += ("+" if c > 0 else "") + str(c) + variable
        t = Fraction(translation[i]).limit_denominator(24) % 1
        if t != 0:
            text += "+" + str(t)
        parts.append(text.lstrip("+"))
    return ",".join(parts)


def groups(folder):
    centring = {"P": [(0, 0, 0)], "A": [(0, 0, 0), (0, .5, .5)], "B": [(0, 0, 0), (.5, 0, .5)],
                "C": [(0, 0, 0), (.5, .5, 0)], "I": [(0, 0, 0), (.5, .5, .5)],
                "F": [(0, 0, 0), (0, .5, .5), (.5, 0, .5), (.5, .5, 0)],
                "obverse": [(0, 0, 0), (2 / 3, 1 / 3, 1 / 3), (1 / 3, 2 / 3, 2 / 3)],
                "reverse": [(0, 0, 0), (1 / 3, 2 / 3, 1 / 3), (2 / 3, 1 / 3, 2 / 3)], "rhombohedral": [(0, 0, 0)]}
    # The axes of the settings (1 to 5: abc -> bca, cab, acb, bac, cba), as the columns of the new axes in the
    # standard ones; the table keeps each setting's operators in the standard axes.
    axes = {0: [[1, 0, 0], [0, 1, 0], [0, 0, 1]], 1: [[0, 1, 0], [0, 0, 1], [1, 0, 0]],
            2: [[0, 0, 1], [1, 0, 0], [0, 1, 0]], 3: [[1, 0, 0], [0, 0, 1], [0, 1, 0]],
            4: [[0, 1, 0], [1, 0, 0], [0, 0, 1]], 5: [[0, 0, 1], [0, 1, 0], [1, 0, 0]]}
    cells = {0: (7.1, 7.1, 7.1, 90, 90, 90), 1: (6.3, 6.3, 6.3, 71, 71, 71), 2: (6.1, 6.1, 9.3, 90, 90, 120),
             3: (6.2, 6.2, 8.7, 90, 90, 90), 4: (5.3, 6.7, 7.9, 90, 90, 90), 6: (5.3, 6.7, 7.9, 82, 95, 104)}
    rows = [line.rstrip("\n").split("\t") for line in open(os.path.join(TABLES, "spacegroups.tsv"))
            if not line.startswith("#")]
    standard = {}
    for row in rows:
        origin = "origin 1" if "origin 1" in row[2] else "origin 2" if "origin 2" in row[2] else ""
        standard.setdefault((row[0], origin), row[1])
    os.makedirs(folder, exist_ok=True)
    for n, (group, symbol, setting, _, system, axis, _, multiplicity, centric, _, operators) in enumerate(rows, 1):
        system, axis = int(system), int(axis)
        origin = "origin 1" if "origin 1" in setting else "origin 2" if "origin 2" in setting else ""
        # A setting of its own axes (a monoclinic cell choice) has its own centring; a permuted one that of the
        # standard axes, which the operators are in.
        letter = symbol[0] if axis == 0 else standard[(group, origin)][0]
        kind = next((k for k in ("obverse", "reverse", "rhombohedral") if k in setting), letter)
        p = axes[axis]
        pi = inverse(p)
        written = []
        for text in operators.split():
            op = parse_operator(text)
            for sign in ([1, -1] if centric == "1" else [1]):
                rotation = [[sign * v for v in row[:3]] for row in op]
                for shift in centring[kind]:
                    t = [sign * row[3] + s for row, s in zip(op, shift)]
                    r = [[sum(pi[i][k] * sum(rotation[k][m] * p[m][j] for m in range(3)) for k in range(3))
                          for j in range(3)] for i in range(3)]
                    written.append(operator_text(r, [sum(pi[i][k] * t[k] for k in range(3)) for i in range(3)]))
        written = list(dict.fromkeys(written))
        assert len(written) == int(multiplicity), (group, symbol, setting)
        unique = "c" if "c-unique" in setting else "a" if "a-unique" in setting else "b"
        cell = cells.get(system) or {"b": (5.3, 6.7, 7.9, 90, 101, 90), "c": (5.3, 6.7, 7.9, 90, 90, 101),
                                     "a": (5.3, 6.7, 7.9, 101, 90, 90)}[unique]
        text = ["data_group_%d" % n]
        text += ["%s %s" % pair for pair in zip(("_cell_length_a", "_cell_length_b", "_cell_length_c",
                                                "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"), cell)]
        text += ["_symmetry_space_group_name_H-M '%s'" % symbol, "loop_", "_symmetry_equiv_pos_as_xyz"]
        text += ["'%s'" % op for op in written]
        text += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
                 "_atom_site_fract_z", "_atom_site_occupancy", "_atom_site_B_iso_or_equiv",
                 "Fe1 Fe 0.1234 0.2345 0.3456 1 0.5", "O1 O 0.3817 0.0713 0.1569 1 0.5"]
        name = "%03d-%s-%s.cif" % (n, group, re.sub(r"[ ,.]", "", setting) or "standard")
        with open(os.path.join(folder, name), "w") as out:
            out.write("\n".join(text) + "\n")


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "compare":
        compare(sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "groups":
        groups(sys.argv[2])
    else:
        sys.exit(__doc__)
