#!/usr/bin/python3
"""Writes the reference tables of data/tables/ from published values.

The output is committed, so neither the build nor the program needs these packages:

    sudo apt-get install python3-gemmi python3-xraylib python3-cctbx
    tools/tables/generate.py

Saved structures and cells hold row numbers of spacegroups.tsv and scattering.tsv.
Rows may be corrected, but their order must never change.
"""

import itertools
import math
import re
from dataclasses import dataclass, replace
from fractions import Fraction
from pathlib import Path

import gemmi
import numpy as np
import xraylib
from cctbx import sgtbx
from cctbx.eltbx import tiny_pse, xray_scattering

from rhombohedral import rhombohedral_sites, site_line

OUTPUT = Path(__file__).resolve().parents[2] / "data" / "tables"


def write_table(name, description, rows):
    comments = ["Written by tools/tables/generate.py."] + description
    lines = [f"# {line}" for line in comments] + ["\t".join(map(str, row)) for row in rows]
    (OUTPUT / name).write_text("\n".join(lines) + "\n")


# ---- Elements

# Mean K-alpha wavelengths in angstrom, in the order of the program's anode list.
ANODES = {"Cu": 1.54184, "Mo": 0.71073, "Ni": 1.65919, "Co": 1.79026,
          "Fe": 1.93735, "Cr": 2.29100, "Ag": 0.56087}
LANTHANIDES = range(57, 72)
ACTINIDES = range(89, 104)
LAST_WITH_CROSS_SECTION = 98
DEUTERIUM_WEIGHT = 2.014
NAMES = {13: "Aluminum", 15: "Phosphorus", 16: "Sulfur", 55: "Cesium"}


def place(z):
    """(column, row) in the long-form periodic table; the f blocks are rows 8 and 9."""
    for row, block in ((8, LANTHANIDES), (9, ACTINIDES)):
        if z in block:
            return 4 + z - block[0], row
    noble_gases = [0, 2, 10, 18, 36, 54, 86, 118]
    row = next(i for i, last in enumerate(noble_gases) if z <= last)
    from_left = z - noble_gases[row - 1]
    return (from_left if from_left <= 2 and z != 2 else 18 - (noble_gases[row] - z)), row


def weight(z):
    return tiny_pse.table(z).weight()


def mass_absorption(z):
    """cm2/g for each anode. Beyond the tabulated elements the atom's cross section grows as Z."""
    known = min(z, LAST_WITH_CROSS_SECTION)
    per_gram = z / known * xraylib.AtomicWeight(known) / weight(z)
    return np.array([xraylib.CS_Total(known, xraylib.KEV2ANGST / wavelength) * per_gram
                     for wavelength in ANODES.values()])


def element_rows():
    def row(symbol, name, cell, atomic_weight, absorption):
        return [symbol, name, *cell, f"{atomic_weight:.3f}", *(f"{mu:.4g}" for mu in absorption)]

    for z in range(1, 104):
        element = tiny_pse.table(z)
        name = NAMES.get(z, element.name().capitalize())
        yield row(gemmi.Element(z).name, name, place(z), weight(z), mass_absorption(z))
    yield row("D", "Deuterium", (2, 1), DEUTERIUM_WEIGHT, mass_absorption(1) * weight(1) / DEUTERIUM_WEIGHT)
    for symbol, name, cell, members in (("Ln", "Lanthanides", (3, 6), LANTHANIDES),
                                        ("An", "Actinides", (3, 7), ACTINIDES)):
        yield row(symbol, name, cell, np.mean([weight(z) for z in members]),
                  np.mean([mass_absorption(z) for z in members], axis=0))


# ---- Scattering factors

STOL = [0.05 * i for i in range(29)]


def gaussian_species(table, source):
    for entry in table:
        label = re.fullmatch(r"([A-Z][a-z]?)(?:(\d)([+-]))?", entry.label())
        if label:  # leaves out the valence-state curves
            symbol, digit, sign = label.groups("")
            curve = entry.fetch()
            yield symbol, sign + digit, source, [curve.at_stol(s) for s in STOL]


def scattering_rows():
    for symbol, charge, source, values in scattering_species():
        yield [f"{symbol:2}{charge}".rstrip(), source, *(f"{f:.3f}" for f in values)]


# ---- Atomic radii

def covalent_radius(symbol):
    """Angstrom, after Cordero et al., Dalton Trans. (2008) 2832; deuterium as hydrogen."""
    return gemmi.Element("H" if symbol == "D" else symbol).covalent_r


def ionic_radii():
    """Species key to radius in angstrom as written, in the order of ionic_radii.tsv: Shannon's effective ionic radii."""
    radii = {}
    for line in (Path(__file__).parent / "ionic_radii.tsv").read_text().splitlines():
        if line and not line.startswith("#"):
            key, radius, _ = line.split("\t")
            radii[key] = radius
    return radii


def species_radius(symbol, key, ions):
    """An ion's effective ionic radius; a neutral atom's, or an ion's that the table lacks, covalent radius."""
    return ions.get(key.rstrip(), f"{covalent_radius(symbol):.2f}")


def radii_rows():
    """One row per species of the scattering factors, in their order: the key as bonds look it up, the radius."""
    seen = set()
    ions = ionic_radii()
    for symbol, charge, _, _ in scattering_species():
        key = f"{symbol:2}{charge}".ljust(4)
        if key not in seen:
            seen.add(key)
            yield [key.rstrip(), species_radius(symbol, key, ions)]


def view_radii_lines():
    """The spheres of the 3D view by atomic number: number in columns 1-3, radii in 21-24 (atom) and 27-30 (ion).

    An ion is drawn with the radius of its element's first ion in ionic_radii.tsv."""
    ions = ionic_radii()
    yield "Z  Element          R     R(ion)"
    for z in range(1, 104):
        element = gemmi.Element(z)
        radius = covalent_radius(element.name)
        ion = next((float(r) for key, r in ions.items() if key[:2].rstrip() == element.name), radius)
        yield f"{z:3d} {element.name:<16}{radius:4.2f}  {ion:4.2f}"


# ---- Wyckoff positions

def wrapped_component(text):
    """A constant part of a coordinate brought into 0 to 1: -1/2 is written 1/2."""
    try:
        value = Fraction(text)
    except ValueError:
        return text
    value -= math.floor(value)
    return str(value)


def wyckoff_sites(info):
    table = info.wyckoff_table()
    sites = []
    for k in reversed(range(table.size())):
        position = table.position(k)
        triple = ",".join(wrapped_component(c) for c in str(position.special_op_simplified()).split(","))
        sites.append(f"{position.multiplicity()}{position.letter()}({triple})")
    return sites


def wyckoff_lines():
    """Per space-group number its sites in the standard setting, from a to the general position; then the other
    symbols of monoclinic and other settings, marked with the table's symbol in brackets (orthorhombic axes are
    permuted by the program itself); last the rhombohedral groups on rhombohedral axes, marked "[R-3m:R]"."""
    yield "Wyckoff positions of the space groups: number, sites from column 6, [symbol] of a setting"
    for number in range(1, 231):
        yield f"{number:<5}" + " ".join(wyckoff_sites(sgtbx.space_group_info(number=number)))
    standard = {number: short_symbol(gemmi.find_spacegroup_by_number(number)) for number in range(1, 231)}
    done = set()
    for group in gemmi.spacegroup_table_itb():
        symbol = short_symbol(group)
        if group.crystal_system_str() == "orthorhombic" or symbol == standard[group.number]:
            continue
        if (group.number, symbol) in done:
            continue
        done.add((group.number, symbol))
        sites = wyckoff_sites(sgtbx.space_group_info(symbol="Hall: " + group.hall))
        yield f"{group.number:<5}" + " ".join(sites) + f" [{symbol}]"
    # Rhombohedral axes, from the obverse hexagonal sites and checked against the group's own operators.
    for group in gemmi.spacegroup_table_itb():
        if group.ext == "R":
            hexagonal = wyckoff_sites(sgtbx.space_group_info(number=group.number))
            operators = [op.triplet() for op in group.operations()]
            yield site_line(group.number, rhombohedral_sites(hexagonal, operators), short_symbol(group))


def scattering_species():
    species = [*gaussian_species(xray_scattering.wk1995_iterator(), "WK95"),
               *gaussian_species(xray_scattering.it1992_iterator(), "ITC")]
    species += [(gemmi.Element(z).name, "", "XRL", [xraylib.FF_Rayl(z, s) for s in STOL])
                for z in range(1, LAST_WITH_CROSS_SECTION + 1)]
    species.sort(key=lambda entry: gemmi.Element(entry[0]).atomic_number)
    species += [("D", *entry[1:]) for entry in species if entry[0] == "H"]
    return species


# ---- Anomalous dispersion

ANOMALOUS_ELEMENTS = range(1, 93)
ENERGY_RANGE = (1000.0, 100000.0)  # eV, from soft X-rays past the silver anode
ENERGY_STEPS = 150
MOST_ANOMALOUS_POINTS = 200  # what the program reads of one element
EDGE_SHELLS = ("K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5")
# Relative distances from an edge of the points on either side of it, where f' falls steeply towards the edge;
# they stand in for the log-spaced points closer to the edge than the last of them.
EDGE_OFFSETS = (1e-4, 1e-3, 5e-3)
EDGE_SPAN = 0.015
# The integrals of f'' over energy, in keV: fine log-spaced steps that reach well past the table on both sides.
INTEGRAL_RANGE = (0.5, 200.0)
INTEGRAL_STEPS = 30000
AVOGADRO = 6.02214076e23
ELECTRON_RADIUS = 2.8179403262e-13  # cm
HC = 12.398419843320026e-8  # keV cm


def edge_energies(z, low, high):
    """The absorption edges of element z between low and high (keV)."""
    edges = []
    for shell in EDGE_SHELLS:
        try:
            edge = xraylib.EdgeEnergy(z, getattr(xraylib, f"{shell}_SHELL"))
        except ValueError:
            continue
        if low < edge < high:
            edges.append(edge)
    return edges


def anomalous_energies(z):
    """Log-spaced energies in eV, with points on each side of the absorption edges within the range."""
    low, high = ENERGY_RANGE
    edges = [1000 * edge for edge in edge_energies(z, low / 1000, high / 1000)]
    steps = (low * (high / low) ** (i / (ENERGY_STEPS - 1)) for i in range(ENERGY_STEPS))
    energies = {energy for energy in steps if all(abs(math.log(energy / edge)) > EDGE_SPAN for edge in edges)}
    for edge in edges:
        for offset in EDGE_OFFSETS:
            energies |= {edge * (1 - offset), edge * (1 + offset)}
    assert len(energies) <= MOST_ANOMALOUS_POINTS
    return sorted(energies)


def absorption_fdp(z, kev):
    """f'' from the photoelectric cross section (optical theorem), which steps at each edge."""
    try:
        sigma = xraylib.CS_Photo(z, kev)
    except ValueError:
        return 0.0
    return kev * sigma * xraylib.AtomicWeight(z) / (2 * HC * ELECTRON_RADIUS * AVOGADRO)


def principal_value(energy, grid, values):
    """(2/pi) P integral of e v(e) / (E^2 - e^2) de over the grid, the Kramers-Kronig transform of v."""
    at = np.interp(energy, grid, values)
    gap = energy * energy - grid * grid
    with np.errstate(divide="ignore", invalid="ignore"):
        integrand = np.where(gap != 0, (grid * values - energy * at) / gap, 0.0)
    a, b = grid[0], grid[-1]
    singular = (np.log(abs((energy + b) / (energy - b))) - np.log(abs((energy + a) / (energy - a)))) / (2 * energy)
    return 2 / np.pi * (np.trapz(integrand, grid) + energy * at * singular)


def anomalous_rows():
    """f' and f'' (positive when it absorbs) of the neutral atom.

    The f' and f'' of the tables are interpolated on a grid whose steps straddle the edges, so that within a few
    percent of an edge f'' ramps across it (holmium at the copper line read 7.15 for 3.80) and f' misses its dip.
    f'' comes from the photoelectric cross section, whose edges are sharp, and f' takes the Kramers-Kronig transform
    of what that changes in f''. At the anodes' lines more than 5 % from any edge, 19 in 20 element and anode pairs
    keep f'' within 1 % and f' within 0.14 electron of the tables'; where the tables smooth an edge over more than
    that, f'' may move by up to a tenth and f' by 0.3 electron."""
    low, high = INTEGRAL_RANGE
    for z in ANOMALOUS_ELEMENTS:
        grid = set(np.geomspace(low, high, INTEGRAL_STEPS))
        for edge in edge_energies(z, low, high):
            grid |= {edge * (1 - 1e-7), edge * (1 + 1e-7)}
        grid = np.array(sorted(grid))
        change = np.array([absorption_fdp(z, e) + xraylib.Fii(z, e) for e in grid])
        for energy in anomalous_energies(z):
            kev = energy / 1000
            fp = xraylib.Fi(z, kev) + principal_value(kev, grid, change)
            yield [z, f"{energy:.2f}", f"{fp:.4f}", f"{absorption_fdp(z, kev):.4f}"]


# ---- Space groups

CUBIC, RHOMBOHEDRAL, HEXAGONAL, TETRAGONAL, ORTHORHOMBIC, MONOCLINIC, TRICLINIC = range(7)
REVERSE_CODE_OFFSET = 300
CENTRING_CODES = {"P": 0, "A": 1, "B": 2, "C": 3, "F": 4, "I": 5, "R": 6}
REVERSE_CENTRING = 7
# Orthorhombic setting -> (code, the standard x, y, z in terms of the setting's).
AXIS_SETTINGS = {"cab": (1, "y,z,x"), "bca": (2, "z,x,y"), "a-cb": (3, "x,z,y"),
                 "ba-c": (4, "y,x,z"), "-cba": (5, "z,y,x")}
MONOCLINIC_LAUE = {"c": 3, "b": 2, "a": 16}

H, K, L = np.array(list(itertools.product(range(-12, 13), repeat=3))).T
HKL = np.stack([H, K, L], axis=1)
# Per centring code the sums that must be multiples of n, as (sum, n).
CENTRINGS = [[], [(K + L, 2)], [(H + L, 2)], [(H + K, 2)], [(H + K, 2), (H + L, 2)],
             [(H + K + L, 2)], [(-H + K + L, 3)], [(H - K + L, 3)]]
# The twelve zones: their reflections, and the (sum, n) of condition codes 1, 2, ...
ZONES = [
    (L == 0, [(H, 2), (K, 2), (H + K, 2), (H + K, 4)]),
    (K == 0, [(H, 2), (L, 2), (H + L, 2), (H + L, 4)]),
    (H == 0, [(K, 2), (L, 2), (K + L, 2), (K + L, 4)]),
    (H == K, [(L, 2), (2 * H + L, 4)]),
    (H == -K, [(L, 2), (2 * H + L, 4)]),
    (H == L, [(K, 2), (2 * H + K, 4)]),
    (H == -L, [(K, 2), (2 * H + K, 4)]),
    (K == L, [(H, 2), (2 * K + H, 4)]),
    (K == -L, [(H, 2), (2 * K + H, 4)]),
    ((K == 0) & (L == 0), [(H, 2), (H, 4)]),
    ((H == 0) & (L == 0), [(K, 2), (K, 4)]),
    ((H == 0) & (K == 0), [(L, 2), (L, 3), (L, 4), (L, 6)]),
]


@dataclass
class Setting:
    number: int
    symbol: str
    text: str
    code: int
    system: int
    laue: int
    centring: int
    ops: gemmi.GroupOps
    axes: int = 0


def short_symbol(group):
    lattice, *directions = group.hm.split()
    if group.crystal_system_str() == "monoclinic":
        directions = [d for d in directions if d != "1"]
    return lattice + "".join(directions)


def system_and_laue(group):
    laue = group.laue_str()
    if laue == "2/m":
        return MONOCLINIC, MONOCLINIC_LAUE[group.qualifier.lstrip("-")[0]]
    if group.ext == "R":
        return RHOMBOHEDRAL, 9 if laue == "-3" else 10
    if laue == "-3m":
        return HEXAGONAL, 15 if group.hm.split()[2] == "1" else 12
    return {"-1": (TRICLINIC, 1), "mmm": (ORTHORHOMBIC, 4), "4/m": (TETRAGONAL, 5),
            "4/mmm": (TETRAGONAL, 6), "m-3": (CUBIC, 7), "m-3m": (CUBIC, 8), "-3": (HEXAGONAL, 11),
            "6/m": (HEXAGONAL, 13), "6/mmm": (HEXAGONAL, 14)}[laue]


def transformed(ops, triplet):
    change = gemmi.Op(triplet)
    return gemmi.GroupOps([(change * op * change.inverse()).wrap() for op in ops])


def setting_of(group):
    system, laue = system_and_laue(group)
    setting = Setting(group.number, short_symbol(group), "", group.number, system, laue,
                      CENTRING_CODES[group.centring_type()], group.operations())
    texts = []
    if group.ext in "12":
        texts.append(f"origin {group.ext}")
        setting.code *= 1 if group.ext == "1" else -1
    if system == MONOCLINIC:
        texts.append(group.qualifier.lstrip("-")[0] + "-unique")
    if system == ORTHORHOMBIC and group.qualifier:
        # Operators and conditions are those of the standard axes; users of the table permute.
        setting.axes, to_standard = AXIS_SETTINGS[group.qualifier]
        setting.ops = transformed(setting.ops, to_standard)
        setting.centring = CENTRING_CODES[setting.ops.find_centering()]
        texts.append(group.qualifier.replace("-", ""))
    setting.text = ", ".join(texts)
    return setting


def in_table_order(settings):
    """The rows of one space-group number."""
    first = settings[0]
    if first.system == MONOCLINIC:
        symbols = [setting.symbol for setting in settings]
        unique_axes = list(MONOCLINIC_LAUE.values())
        return sorted(settings, key=lambda s: (symbols.index(s.symbol), unique_axes.index(s.laue)))
    if first.symbol.startswith("R"):
        obverse, rhombohedral = settings
        return [replace(rhombohedral, text="rhombohedral"),
                replace(obverse, text="hex. obverse", code=-first.number),
                replace(obverse, text="hex. reverse", code=REVERSE_CODE_OFFSET + first.number,
                        centring=REVERSE_CENTRING, ops=transformed(obverse.ops, "-x,-y,z"))]
    if first.system == CUBIC and "-3" in first.symbol:  # also under the symbol in use before 1983
        return [row for s in settings for row in (replace(s, symbol=s.symbol.replace("-", "")), s)]
    return settings


def condition_codes(setting):
    """The fewest codes that give the group's absences, so that equal absences give equal codes."""
    absent = setting.ops.systematic_absences(HKL.astype(np.int32))
    removed = np.zeros_like(absent)
    for total, n in CENTRINGS[setting.centring]:
        removed |= total % n != 0
    codes = [setting.centring]
    for zone, conditions in ZONES:
        effects = [zone & (total % n != 0) for total, n in conditions]
        gains = [0] + [0 if (e & ~absent).any() else (e & ~removed).sum() for e in effects]
        code = int(np.argmax(gains))
        if code:
            removed |= effects[code - 1]
        codes.append(code)
    # On hexagonal axes no zone holds (h, -2h, l) and (-2h, h, l); their equivalent (h, h, l) stands in.
    expressible = (K != -2 * H) & (H != -2 * K) if setting.system == HEXAGONAL else True
    assert not ((removed != absent) & expressible).any(), setting
    return codes


def stored_operators(ops):
    """(centric, operators): with the inversion at the origin only the proper rotations are stored."""
    centric = gemmi.Op("-x,-y,-z") in list(ops)
    return centric, [op.triplet() for op in ops.sym_ops if not centric or op.det_rot() > 0]


def space_group_rows():
    by_number = itertools.groupby(gemmi.spacegroup_table_itb(), key=lambda group: group.number)
    settings = [row for _, groups in by_number for row in in_table_order([setting_of(g) for g in groups])]
    # Indexing tries the monoclinic rows whose negative codes rise in magnitude.
    b_unique = [s for s in settings if s.laue == MONOCLINIC_LAUE["b"]]
    for serial, setting in enumerate(b_unique, start=3):
        setting.code = -serial
    for s in settings:
        centric, operators = stored_operators(s.ops)
        assert operators[0] == "x,y,z", s
        yield [s.number, s.symbol, s.text, s.code, s.system, s.axes, s.laue, len(s.ops), int(centric),
               " ".join(map(str, condition_codes(s))), " ".join(operators)]


# ---- Absorption in cylindrical and spherical samples

TWO_THETAS = np.radians(np.arange(0, 181, 10))


def quadrature(points, low, high):
    nodes, weights = np.polynomial.legendre.leggauss(points)
    return low + (nodes + 1) * (high - low) / 2, weights * (high - low) / 2


def cylinder_paths():
    """Path lengths in a circle of radius 1, [2-theta, point], and the points' shares of its area."""
    tilt, tilt_weights = quadrature(64, 0, math.pi / 2)  # r = sin(tilt) resolves the skin
    r = np.sin(tilt)[:, None]
    phi = (np.arange(720) + 0.5) * 2 * math.pi / 720
    shares = (r * (np.cos(tilt) * tilt_weights)[:, None] * np.ones_like(phi)).ravel()

    def to_surface(direction):
        return np.sqrt(1 - (r * np.sin(phi - direction)) ** 2) - r * np.cos(phi - direction)

    return np.array([(to_surface(math.pi) + to_surface(t)).ravel() for t in TWO_THETAS]), shares / shares.sum()


def absorption_tables():
    paths, shares = cylinder_paths()

    def cylinder(mu_r):
        return np.exp(-mu_r * paths) @ shares

    def sphere(mu_r):  # a stack of discs of radius cos(latitude)
        latitudes, weights = quadrature(16, 0, math.pi / 2)
        return sum(1.5 * w * c ** 3 * cylinder(mu_r * c) for c, w in zip(np.cos(latitudes), weights))

    def rows(transmission, radii):
        return [[f"{mu_r:.1f}", *(f"{1 / a:.5g}" for a in transmission(mu_r))] for mu_r in radii]

    return (rows(cylinder, [i / 10 for i in range(81)] + list(range(9, 21))),
            rows(sphere, [i / 10 for i in range(101)]))


# ---- Particle absorption in mixtures

# (mu_i - mu) R, finer near 0, where the quantities of most mixtures lie.
BRINDLEY_ARGUMENTS = ([-0.5 + 0.05 * i for i in range(9)] + [-0.08, -0.06, -0.04, -0.02, -0.01, 0.0]
                      + [0.01, 0.02, 0.04, 0.06, 0.08] + [0.1 + 0.05 * i for i in range(9)])


def brindley_rows():
    """Brindley's tau = (1/V) integral of exp(-(mu_i - mu) x) dV over a sphere, x the path through it along a chord.

    A chord at height u of the diameter 2R holds the shell of volume 3 u^2 du of the unit sphere, so
    tau = 3 integral from 0 to 1 of u^2 exp(-a u) du with a = 2 (mu_i - mu) R, which is
    3 (2 - exp(-a) (a^2 + 2 a + 2)) / a^3, and 1 at a = 0.
    """
    def tau(x):
        a = 2 * x
        return 1.0 if a == 0 else 3 * (2 - math.exp(-a) * (a * a + 2 * a + 2)) / a ** 3

    return [[f"{x:.2f}", f"{tau(x):.5f}"] for x in BRINDLEY_ARGUMENTS]


# ---- Calibration standards

# Name, space group, a and c in angstrom, and the atoms that decide which lines can be seen.
STANDARDS = [
    ("Silicon (SRM 640f)", "F d -3 m:1", 5.431144, None, [("Si", 0, 0, 0)]),
    ("LaB6 (SRM 660c)", "P m -3 m", 4.156826, None, [("La", 0, 0, 0), ("B", 0.1993, 0.5, 0.5)]),
    ("Corundum (SRM 676a)", "R -3 c:H", 4.759355, 12.99231, [("Al", 0, 0, 0.3522), ("O", 0.3064, 0, 0.25)]),
    ("Ceria (SRM 674b)", "F m -3 m", 5.41165, None, [("Ce", 0, 0, 0), ("O", 0.25, 0.25, 0.25)]),
    ("Zincite (SRM 674b)", "P 63 m c", 3.24990, 5.20653, [("Zn", 1 / 3, 2 / 3, 0), ("O", 1 / 3, 2 / 3, 0.382)]),
    ("Rutile (SRM 674b)", "P 42/m n m", 4.59393, 2.95888, [("Ti", 0, 0, 0), ("O", 0.3048, 0.3048, 0)]),
    ("Eskolaite (SRM 674b)", "R -3 c:H", 4.95898, 13.5959, [("Cr", 0, 0, 0.3475), ("O", 0.3058, 0, 0.25)]),
    ("Quartz (SRM 1878b)", "P 32 2 1", 4.91378, 5.40536,
     [("Si", 0.4697, 0, 2 / 3), ("O", 0.4135, 0.2669, 0.7858)]),
    ("Tungsten", "I m -3 m", 3.16524, None, [("W", 0, 0, 0)]),
    ("Silver", "F m -3 m", 4.08651, None, [("Ag", 0, 0, 0)]),
]
SMALLEST_D = 0.78  # 162 degrees with copper radiation
WEAKEST_LINE = 0.005


def standard_lines(symbol, a, c, atoms):
    """The d-spacings, falling, of the lines that are strong enough to calibrate with."""
    group = gemmi.SpaceGroup(symbol)
    gamma = 120 if group.crystal_system_str() in ("trigonal", "hexagonal") else 90
    cell = gemmi.UnitCell(a, a, c or a, 90, 90, gamma)
    sites = {(element, tuple(Fraction(x).limit_denominator(10000) % 1 for x in op.apply_to_xyz(xyz)))
             for element, *xyz in atoms for op in group.operations()}
    intensities = {}
    for hkl in itertools.product(range(-18, 19), repeat=3):
        d = cell.calculate_d(hkl) if any(hkl) else 0
        if d >= SMALLEST_D:
            f = sum(xraylib.FF_Rayl(gemmi.Element(element).atomic_number, 0.5 / d)
                    * np.exp(2j * math.pi * float(np.dot(hkl, xyz))) for element, xyz in sites)
            theta = math.asin(ANODES["Cu"] / 2 / d)
            lp = (1 + math.cos(2 * theta) ** 2) / (math.sin(theta) ** 2 * math.cos(theta))
            intensities[round(d, 6)] = intensities.get(round(d, 6), 0) + abs(f) ** 2 * lp
    limit = WEAKEST_LINE * max(intensities.values())
    return sorted((d for d, intensity in intensities.items() if intensity > limit), reverse=True)


def write_standards():
    """In the form the program reads, where a line with a colon starts a standard."""
    lines = ["Written by tools/tables/generate.py. Each standard has its name, a colon and the number",
             "of its lines, followed by their d-spacings in angstrom."]
    for name, *structure in STANDARDS:
        spacings = [f"{d:.6f}" for d in standard_lines(*structure)]
        lines += ["", f"{name}: {len(spacings)}"]
        lines += [", ".join(spacings[i:i + 8]) for i in range(0, len(spacings), 8)]
    (OUTPUT / "kelo6.srm").write_text("\n".join(lines) + "\n")


def main():
    write_table("elements.tsv", [
        "Mass absorption from xraylib (Schoonjans et al., Spectrochim. Acta B66 (2011) 776).",
        "symbol, name, column, row, atomic weight, cm2/g for " + " ".join(ANODES)], element_rows())
    write_table("scattering.tsv", [
        "WK95: Waasmaier & Kirfel, Acta Cryst. A51 (1995) 416. ITC: International Tables C (1992), 6.1.1.4.",
        "XRL: the form factors of neutral atoms in xraylib.",
        "species, source, f at sin(theta)/lambda = 0, 0.05 ... 1.40"], scattering_rows())
    write_table("anomalous.tsv", [
        "f' and f'' from xraylib (Schoonjans et al., Spectrochim. Acta B66 (2011) 776), after Kissel's tables;",
        "f'' from the photoelectric cross section and f' with the Kramers-Kronig transform of that change near edges.",
        "atomic number, photon energy in eV, f', f''"], anomalous_rows())
    write_table("spacegroups.tsv", [
        "The 530 settings of International Tables B, A1.4.2.7, with reverse R cells and old cubic symbols.",
        "number, symbol, setting, entry code, system, axis setting, Laue code, multiplicity, centric,",
        "centring and zone conditions, operators"], space_group_rows())
    for name, rows in zip(("cylinder", "sphere"), absorption_tables()):
        write_table(f"{name}.tsv", [
            f"The absorption correction A* = V / integral of exp(-mu t) dV of a {name}.",
            "mu R, A* at 2-theta = 0, 10 ... 180 degrees"], rows)
    write_table("brindley.tsv", [
        "The particle absorption factor of Brindley (Phil. Mag. 36 (1945) 347) for spheres of radius R.",
        "(mu_i - mu) R, tau"], brindley_rows())
    write_table("radii.tsv", [
        "Effective ionic radii of Shannon, Acta Cryst. A32 (1976) 751, for the ions of tools/tables/ionic_radii.tsv,",
        "else covalent radii of Cordero et al., Dalton Trans. (2008) 2832, for every species of the scattering factors.",
        "species, radius in angstrom"], radii_rows())
    (OUTPUT / "kelo6.rds").write_text("\n".join(view_radii_lines()) + "\n")
    (OUTPUT / "kelo6.xyz").write_text("\n".join(wyckoff_lines()) + "\n")
    write_standards()


if __name__ == "__main__":
    main()
