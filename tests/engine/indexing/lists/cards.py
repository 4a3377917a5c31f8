"""The cards of the reference table that the generators of indexing lists draw from: their lines at copper K-alpha-1,
and the pool of cards of the six systems that no open pattern holds, split in two parts by the CRC of their ids."""
import csv, math, zlib
from pathlib import Path
K1, K2 = 1.54056, 1.54439
SYSTEMS = ("cubic", "hexagonal", "tetragonal", "orthorhombic", "monoclinic", "triclinic")
def tt(d, lam=K1):
    s = lam / (2 * d)
    return 2 * math.degrees(math.asin(s)) if s < 1 else None
def lines_of(r, top=90):
    """The card's lines below `top` degrees 2-theta, those within 0.05 degree of each other merged."""
    out = []
    for item in r["lines"].split():
        d, i, _ = item.split(":"); t = tt(float(d))
        if t and t < top: out.append([t, float(i)])
    out.sort(); merged = []
    for t, i in out:
        if merged and t - merged[-1][0] < 0.05: merged[-1][1] += i
        else: merged.append([t, i])
    return merged
def references(D):
    return list(csv.DictReader(open(Path(D) / "references.tsv", encoding="utf-8"), delimiter="\t"))
def pool(D, refs, part, least, top=90):
    """The cards of part 0 (CRC of the id modulo 3 is 0) or of the rest, of the six systems and a centring that the
    table names, that no open case holds, with at least `least` lines below `top`."""
    cases = list(csv.DictReader(open(Path(D) / "patterns/cases.tsv", encoding="utf-8"), delimiter="\t"))
    open_names = {p.strip().lower() for c in cases for p in c["phases"].split(";")}
    return [r for r in refs if r["name"].lower() not in open_names and r["group_symbol"] and
            r["group_symbol"][0] in "PCIFA" and r["system"] in SYSTEMS and len(lines_of(r, top)) >= least and
            (zlib.crc32(r["id"].encode()) % 3 == 0) == (part == 0)]
def choose(pool, order, n, rng):
    """Up to n cards of different names, by turns from the systems in `order`, each system's cards shuffled."""
    by_sys = {}
    for r in pool: by_sys.setdefault(r["system"], []).append(r)
    for s in sorted(by_sys): rng.shuffle(by_sys[s])
    chosen = []; used = set()
    while len(chosen) < n and any(by_sys.get(s) for s in order):
        for s in order:
            while by_sys.get(s) and len(chosen) < n:
                r = by_sys[s].pop()
                if r["name"].lower() in used: continue
                used.add(r["name"].lower()); chosen.append(r); break
    return chosen
