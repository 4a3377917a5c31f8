#!/usr/bin/env python3
"""Writes a reference table that lacks the phase of each pattern of a set made by the generators here, so that a search
of the set shows what is reported where the database has no card of the phase: every card of the phase's name is left
out, and every card of its card's elements (hydrogen aside), space group and volume within 5 %. The phase is the first
of the pattern's phases; a foreign card listed beside it stays. `--isotypes EDGE` also leaves out the phase's isotypes
of one cell: every card of its space group whose edges each lie within the share EDGE of its card's (0.01 for 1 %).
Same tables, same output:
    python3 leave-out-phases.py [--isotypes EDGE] REFERENCES.tsv CASES.tsv OUT.tsv
"""
import csv
import math
import re
import sys

args = sys.argv[1:]
edge = None
if args[0] == "--isotypes":
    edge = float(args[1])
    args = args[2:]
refs = list(csv.DictReader(open(args[0], encoding="utf-8"), delimiter="\t"))
cases = list(csv.DictReader(open(args[1], encoding="utf-8"), delimiter="\t"))
by_id = {r["id"]: r for r in refs}


def volume(card):
    a, b, c, *angles = map(float, card["cell"].split())
    x, y, z = (math.cos(math.radians(angle)) for angle in angles)
    return a * b * c * math.sqrt(max(0.0, 1 - x * x - y * y - z * z + 2 * x * y * z))


def edges(card):
    return [float(x) for x in card["cell"].split()[:3]]


def one_cell(card, own):
    return card["group_number"] == own["group_number"] and all(
        abs(x / y - 1) <= edge for x, y in zip(edges(card), edges(own)))


def elements(card):
    return frozenset(re.findall(r"[A-Z][a-z]?", card["formula"])) - {"H", "D"}


left_out = set()
for case in cases:
    # A single phase's source begins with its card; a mixture's names its traits first, then its phases' cards.
    own = by_id[next(word for word in case["source"].split() if word in by_id)]
    name = case["phases"].split(";")[0].strip().lower()
    size, atoms, group = volume(own), elements(own), own["group_number"]
    for card in refs:
        if card["name"].lower() == name or (elements(card) == atoms and card["group_number"] == group and
                                            abs(volume(card) / size - 1) <= 0.05) or (edge is not None and one_cell(card, own)):
            left_out.add(card["id"])

with open(args[2], "w", encoding="utf-8", newline="") as out:
    table = csv.DictWriter(out, fieldnames=list(refs[0].keys()), delimiter="\t", lineterminator="\n")
    table.writeheader()
    table.writerows(card for card in refs if card["id"] not in left_out)
print(f"{len(left_out)} of {len(refs)} cards left out", file=sys.stderr)
