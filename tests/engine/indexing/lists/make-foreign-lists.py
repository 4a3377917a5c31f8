#!/usr/bin/env python3
"""Writes peak lists of 20 lines that hold lines of something else at every share up to a third, with the table of
their cells, for the indexing bench. Each source list of 20 lines or more (of the tables given; TABLE:KIND,KIND takes
only its rows whose cell_basis begins with one of the kinds) gives six lists: its first 20 lines, and lists whose first
20 lines hold 2, 4, 5, 6 or 7 foreign lines among the source's first 20 - k, of one kind by turns: the strongest lines
of another source list, read within 0.02 degree, at 0.05-0.6 of the strongest line's height; K-alpha-2 twins of the
strongest lines at the doublet's place within 0.007 degree and at half their height (of copper K-alpha-1 lists; where
no twin lies apart from its line, a misread line takes its place); misread lines anywhere on the span at 1-20 % of the
height; or a mix of the three. But for the twins, each foreign line lies more than 0.1 degree from every line of the
source. Seeded, so each set is the same on every run:
    python3 make-foreign-lists.py SEED OUT-FOLDER TABLE[:KIND,KIND...] ...
"""
import math, os, random, sys

seed = int(sys.argv[1]); out = sys.argv[2]
rng = random.Random(seed)
os.makedirs(out, exist_ok=True)
CUA2 = 1.54439 / 1.54056

def read_table(path, keep):
    rows = []
    with open(path) as f:
        head = f.readline().rstrip('\n').split('\t')
        for line in f:
            c = line.rstrip('\n').split('\t')
            c += [''] * (len(head) - len(c))
            r = dict(zip(head, c))
            if not r.get('peaks'):
                continue
            if keep(r):
                r['dir'] = os.path.dirname(path)
                rows.append(r)
    return rows

def read_peaks(path):
    lines = []
    for l in open(path):
        l = l.strip()
        if not l or l.startswith('#'):
            continue
        p = l.split()
        lines.append((float(p[0]), float(p[1]) if len(p) > 1 else 50.0))
    return sorted(lines)

bases = []
for arg in sys.argv[3:]:
    path, _, kinds = arg.partition(':')
    wanted = kinds.split(',') if kinds else None
    bases += read_table(path, lambda r: wanted is None or r['cell_basis'].split(',')[0] in wanted)
for b in bases:
    b['lines'] = read_peaks(os.path.join(b['dir'], b['peaks']))
    b['lam'] = float(b['wavelength'])
bases = [b for b in bases if len(b['lines']) >= 20]

def tth(d, lam):
    s = lam / (2 * d)
    return None if s >= 1 else 2 * math.degrees(math.asin(s))

def dsp(t, lam):
    return lam / (2 * math.sin(math.radians(t / 2)))

def far(t, lines, lim=0.1):
    return all(abs(t - x) > lim for x, _ in lines)

def foreign(b, k, kind):
    own = b['lines']; lam = b['lam']
    lo, hi = own[0][0], own[19 - k][0]
    top = max(i for _, i in own[:20])
    got = []
    def add(t, i, tag):
        if lo < t < hi and far(t, own) and far(t, got, 0.05):
            got.append((t, i)); tags.append(tag); return True
        return False
    tags = []
    kinds = [kind] * k if kind != 'mix' else [rng.choice(['card', 'twins', 'misread']) for _ in range(k)]
    if 'card' in kinds:
        other = rng.choice([o for o in bases if o['cell'] != b['cell']])
        cand = [(tth(dsp(t, other['lam']), lam), i) for t, i in other['lines']]
        cand = [(t, i) for t, i in cand if t]
        cand.sort(key=lambda x: -x[1])
    twins = sorted(own[:20], key=lambda x: -x[1]) if abs(lam - 1.54056) < 1e-4 else []
    ci = ti = 0
    for kd in kinds:
        done = False
        if kd == 'card':
            while ci < len(cand) and not done:
                t, i = cand[ci]; ci += 1
                done = add(t + rng.uniform(-0.02, 0.02), max(1, round(top * rng.uniform(0.05, 0.6) * i / max(1, cand[0][1]))), 'card')
        elif kd == 'twins':
            while ti < len(twins) and not done:
                t, i = twins[ti]; ti += 1
                t2 = tth(dsp(t, lam), lam * CUA2)
                if t2 and t2 - t > 0.05 and t2 < hi:
                    got.append((t2 + rng.uniform(-0.007, 0.007), max(1, round(i / 2)))); tags.append('twin'); done = True
        for _ in range(200):
            if done:
                break
            done = add(rng.uniform(lo, hi), max(1, round(top * rng.uniform(0.01, 0.2))), 'misread')
    return got, tags

KINDS = ['card', 'twins', 'misread', 'mix']
rows = []
for bi, b in enumerate(bases):
    for k in (0, 2, 4, 5, 6, 7):
        kind = KINDS[(bi + k + seed) % 4] if k else 'none'
        got, tags = foreign(b, k, kind)
        lines = sorted(b['lines'] + got)[:20]
        fset = set(got)
        kept = [x for x in lines if x in fset]
        name = 'f%d_%03d_%s_%s.peaks' % (k, bi, b['peaks'].split('.')[0], kind)
        with open(os.path.join(out, name), 'w') as f:
            f.write('# %s, %d foreign (%s)\n' % (b['peaks'], len(kept), kind))
            for t, i in lines:
                f.write('%.3f %g\n' % (t, i))
        rows.append(['', name, b['wavelength'], b['symmetry'], b['cell'],
                     '%s, foreign %d %s' % (b['cell_basis'].split(',')[0] or 'published', len(kept), kind),
                     ' '.join('%.3f' % t for t, _ in kept)])
with open(os.path.join(out, 'truth.tsv'), 'w') as f:
    f.write('pattern\tpeaks\twavelength\tsymmetry\tcell\tcell_basis\tforeign\n')
    for r in rows:
        f.write('\t'.join(r) + '\n')
print(len(bases), 'bases', len(rows), 'lists')
