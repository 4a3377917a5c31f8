"""The cards of the reference table that the generators of indexing lists draw from: their lines at copper K-alpha-1,
and the pool of cards of the six systems that no open pattern holds, split in two parts by the CRC of their ids."""
import csv, math, zlib
from pathlib import Path
K1, K2 = 1.54056, 1.54439
SYSTEMS = ("cubic", "hexagonal", "tetragonal", "orthorhombic", "monoclinic", "triclinic")
def tt(d, lam=K1):
    s = lam / (2 * d)
    return 2 * math.degrees(math.asin(s)) if s < 1 else None
def lines_of(r, top=90, weight=None):
    """The card's lines below `top` degrees 2-theta, those within 0.05 degree of each other merged; `weight`, given the
    indices of a line, scales its intensity."""
    out = []
    for item in r["lines"].split():
        d, i, hkl = item.split(":"); t = tt(float(d))
        if t and t < top: out.append([t, float(i) * (weight([int(x) for x in hkl.split(",")]) if weight else 1)])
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
def with_foreign_lines(rng, pk, others, share, zero, err):
    """Lines of one or two cards of `others` added to the list `pk`, a `share` of the whole, none within 0.15 degree of
    a line of the list, read with its zero and errors; gives the note of their places."""
    k = max(1, round(share * len(pk) / (1 - share)))
    extra = []
    for other in rng.sample(others, rng.choice((1, 2))):
        extra += sorted(lines_of(other), key=lambda x: -x[1])[:k]
    extra = [[t + zero + rng.uniform(-err, err), i * rng.uniform(0.1, 0.8)] for t, i in extra
             if pk[0][0] - 2 < t < pk[-1][0] and all(abs(t - p[0]) > 0.15 for p in pk)]
    rng.shuffle(extra); extra = extra[:k]
    pk += extra
    return " ".join(f"{t:.3f}" for t, _ in sorted(extra))
def with_twins(rng, pk, err):
    """K-alpha-2 twins of three to eight of the strongest lines of `pk`, at half their height, added to it."""
    for t, i in sorted(pk, key=lambda x: -x[1])[:rng.randint(3, 8)]:
        t2 = 2 * math.degrees(math.asin(min(0.9999, K2 / K1 * math.sin(math.radians(t / 2)))))
        if t2 - t > 0.03: pk.append([t2 + rng.uniform(-err, err), i / 2])
def write_list(path, r, kind, pk):
    """The list `pk` in order, its heights in percent of the strongest, headed by the card it comes from."""
    pk.sort(); top = max(i for _, i in pk)
    with open(path, "w") as f:
        f.write(f"# {r['id']} {r['name']}, {kind}\n")
        for t, i in pk: f.write(f"{t:.3f} {max(1, round(100 * i / top))}\n")
def truth_row(name, r, basis, note):
    """The row of the table of cells for the list `name` of card `r`."""
    a, b, c, al, be, ga = r["cell"].split()
    return ["", name, "1.54056", f"{r['system']} {r['group_symbol'].replace(' ', '')}", " ".join([a, b, c, al, be, ga]),
            basis, note]
def write_truth(out, rows):
    """The table of cells of a set of lists, truth.tsv in `out`."""
    with open(Path(out) / "truth.tsv", "w") as f:
        f.write("pattern\tpeaks\twavelength\tsymmetry\tcell\tcell_basis\tforeign\n")
        for row in rows: f.write("\t".join(row) + "\n")
    print(len(rows), "lists")
