"""The lab patterns that the generators of single-phase and mixture patterns compute from card lines: each line as
a pseudo-Voigt peak of equal Lorentzian and Gaussian parts, with its K-alpha-2 (and, if asked, K-beta) twin, widening
with the tangent of theta, on a background that falls from low angles, with the counts' noise."""
import csv, math
K1, K2, KB = 1.54056, 1.54439, 1.39222


def card_lines(r):
    """(d, intensity, indices) of each line of a reference card; the indices are None where the card has none."""
    out = []
    for item in r["lines"].split():
        d, i, hkl = item.split(":")
        try: h = tuple(int(v) for v in hkl.split(","))
        except ValueError: h = None
        out.append((float(d), float(i), h))
    return out


def reciprocal_metric(cell):
    a, b, c, al, be, ga = cell
    al, be, ga = (math.radians(x) for x in (al, be, ga))
    g = [[a * a, a * b * math.cos(ga), a * c * math.cos(be)],
         [a * b * math.cos(ga), b * b, b * c * math.cos(al)],
         [a * c * math.cos(be), b * c * math.cos(al), c * c]]
    det = (g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0])
           + g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]))
    inv = [[0.0] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            m = [[g[r][s] for s in range(3) if s != j] for r in range(3) if r != i]
            inv[j][i] = (-1) ** (i + j) * (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det
    return inv


def peaks_of(items, zero, width, widening, kbeta=0.0, ka2=0.5):
    """(2-theta, area, full width) of each (d, intensity) at K-alpha-1, K-alpha-2 of `ka2` of its share (half, as a
    tube gives it) and K-beta of `kbeta`, shifted by `zero`, `width` wide at 0 and `widening` times tan(theta) more."""
    peaks = []
    for d, v in items:
        for lam, share in ((K1, 1.0), (K2, ka2), (KB, kbeta)):
            s = lam / (2 * d)
            if share > 0 and s < 1:
                tt = 2 * math.degrees(math.asin(s)) + zero
                peaks.append((tt, v * share, width + widening * math.tan(math.radians(tt / 2))))
    return peaks


COPPER = 1.54056  # the cards' own K-alpha-1
GRAPHITE = 3.354  # the 002 spacing of a monochromator's crystal


def theta_of(d, wavelength):
    return math.asin(min(wavelength / (2 * d), 0.999999))


def lorentz_polarisation(theta, monochromator=0.0):
    """Of a Bragg-Brentano line at `theta` (radians), with a monochromator diffracting at `monochromator` (2-theta)."""
    m = math.cos(monochromator) ** 2
    return (1 + m * math.cos(2 * theta) ** 2) / (1 + m) / (math.sin(theta) ** 2 * math.cos(theta))


def lab_absorption(has, rng):
    """The mu t of a specimen in transmission and the mu R of one in a capillary, where `has` names them."""
    lab = {}
    if "transmission" in has:
        lab["mut"] = round(rng.uniform(0.3, 1.5), 2)
    if "capillary" in has:
        lab["mur"] = round(rng.uniform(0.3, 1.5), 2)
    return lab


def lab_factor(d, wavelength, has, lab):
    """What a laboratory's way of measuring makes of a card line's intensity at `d` under `wavelength`: the line's
    Lorentz and polarisation factors at its own angle (and a monochromator's, where `has` names it) over those of the
    cards' copper, and the absorption of a specimen in transmission or in a capillary, against its value at 0."""
    t = theta_of(d, wavelength); f = 1.0
    mono = 2 * math.asin(wavelength / (2 * GRAPHITE)) if "mono" in has else 0.0
    if wavelength != COPPER or mono:
        f *= lorentz_polarisation(t, mono) / lorentz_polarisation(theta_of(d, COPPER))
    if "transmission" in has:
        f *= math.exp(-lab["mut"] * (1 / math.cos(t) - 1)) / math.cos(t)
    if "capillary" in has:
        s2 = math.sin(t) ** 2; mur = lab["mur"]
        f *= math.exp(0.0368 * s2 * mur + 0.375 * s2 * mur * mur)
    return f


def lab_humps(has, rng, wavelength, tallest):
    """The humps of a transmission specimen's foil (about 5 A) or of a capillary's glass (about 4 A)."""
    humps = []
    if "transmission" in has:
        humps.append((2 * math.degrees(theta_of(rng.uniform(4.6, 5.2), wavelength)), tallest * rng.uniform(0.05, 0.2),
                      rng.uniform(4, 6)))
    if "capillary" in has:
        humps.append((2 * math.degrees(theta_of(rng.uniform(3.7, 4.3), wavelength)), tallest * rng.uniform(0.1, 0.4),
                      rng.uniform(7, 10)))
    return humps


def lab_counting(has, rng):
    """The gain of a variable slit over 2-theta and the (seconds, factor) of counts per second or scaled counts."""
    gain = (lambda tt: math.sin(math.radians(tt / 2)) / math.sin(math.radians(15))) if "vslit" in has else None
    per = None
    if "cps" in has:
        per = (rng.choice([2, 5, 10, 30]), 1)
    if "scaled" in has:
        per = (1, rng.choice([0.01, 0.1, 10, 100]))
    return gain, per


def write_pattern(path, peaks, start, end, step, top, rng, reach=10, rounded=False, gain=None, per=None):
    """Writes the X-Y columns of `peaks` from `start` to `end`, the tallest `top` counts over the background; each
    peak drawn within `reach` widths of its place. `rounded` rounds the number of steps rather than cutting it.
    `gain(two_theta)`, where given, multiplies the counts that reach the detector, background and peaks alike (a
    variable slit); `per` = (seconds, factor) writes the counts divided by the seconds counted at each step and
    multiplied by the factor, with decimals, as counts per second or a scaled pattern are written."""
    span = (end - start) / step
    n = (int(round(span)) if rounded else int(span)) + 1
    y = [0.0] * n
    for tt, a, w in peaks:
        lo = max(0, int((tt - reach * w - start) / step)); hi = min(n, int((tt + reach * w - start) / step) + 2)
        for q in range(lo, hi):
            x = (start + q * step - tt) / (w / 2)
            y[q] += a * (0.5 / (1 + x * x) + 0.5 * math.exp(-math.log(2) * x * x))
    scale = top / max(y)
    with open(path, "w") as f:
        for q in range(n):
            tt = start + q * step
            mean = scale * y[q] + 0.03 * top * (0.3 + math.exp(-tt / 15)) + 2
            if gain:
                mean *= gain(tt)
            counts = max(0, round(rng.gauss(mean, math.sqrt(mean))))
            if per:
                f.write(f"{tt:.4f} {counts / per[0] * per[1]:.4f}\n")
            else:
                f.write(f"{tt:.4f} {counts}\n")


def write_cases(folder, rows):
    """Writes the rows of a set's patterns to cases.tsv in `folder`, and those of each half, as their "half" says, to
    cases-tune.tsv and cases-aside.tsv."""
    fields = [k for k in rows[0] if k != "half"]
    for name, part in (("cases.tsv", rows), ("cases-tune.tsv", [r for r in rows if r["half"] == "tune"]),
                       ("cases-aside.tsv", [r for r in rows if r["half"] == "aside"])):
        with open(folder / name, "w", newline="") as f:
            w = csv.DictWriter(f, fieldnames=fields, delimiter="\t", extrasaction="ignore"); w.writeheader()
            w.writerows(part)
