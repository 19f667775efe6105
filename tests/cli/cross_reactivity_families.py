#!/usr/bin/env python3
"""The let-7, miR-200 and miR-548 families of the human registry: every member is designed
with the registry as reference set, and its cross-reactivity list must be the one the README's
rule gives, computed here on its own from the registry and the design's forward primer.
Usage: cross_reactivity_families.py LOOPWRIGHT_CLI REGISTRY_FASTA"""
import json
import re
import subprocess
import sys

cli, registry = sys.argv[1], sys.argv[2]
try:
    open(registry).close()
except OSError:
    print(f"no reference set at {registry}")
    sys.exit(77)
ANCHOR, CLAMP, MAX_MISMATCHES = 6, 3, 2

entries = []  # (name, species, sequence in RNA letters), in file order
for line in open(registry, encoding="utf-8"):
    line = line.strip()
    if line.startswith(">"):
        name = line[1:].split()[0]
        entries.append([name, name.split("-")[0], ""])
    elif line:
        entries[-1][2] += line.upper().replace("T", "U")

ANCHOR_WOBBLE = {("A", "G"), ("C", "U")}  # (design, other): rG·dT and rU·dG pairs
PRIMER_WOBBLE = {("G", "A"), ("U", "C")}  # the primer's G·T pairs with the other's cDNA


def expected_hits(own, mirna, part):
    hits = []
    for name, species, other in entries:
        if species != "hsa" or name == own:
            continue
        hit = {"name": name, "mismatches": 0, "unpaired": 0, "wobbles": [], "lengthDifference": 0}
        if other == mirna:
            hits.append(dict(hit, kind="identical"))
            continue
        difference = len(other) - len(mirna)
        common = min(len(other), len(mirna))
        if 1 <= abs(difference) <= 2 and other[:common] == mirna[:common]:
            hits.append(dict(hit, kind="3' variant", lengthDifference=difference))
            continue
        if len(other) < ANCHOR:
            continue
        anchor_wobbles = []
        for position in range(1, ANCHOR + 1):
            d, o = mirna[-position], other[-position]
            if d != o:
                anchor_wobbles.append(position) if (d, o) in ANCHOR_WOBBLE else anchor_wobbles.append(None)
        if None in anchor_wobbles:
            continue
        design_part = mirna[:-ANCHOR][-part:] if part else ""
        other_part = other[:-ANCHOR]
        mismatches, unpaired, wobbles, ok = 0, 0, [], True
        for back in range(1, len(design_part) + 1):
            if back > len(other_part):
                if back <= CLAMP:
                    ok = False
                unpaired = len(design_part) - back + 1
                break
            d, o = design_part[-back], other_part[-back]
            if d == o:
                continue
            mismatches += 1
            if back <= CLAMP or mismatches > MAX_MISMATCHES:
                ok = False
                break
            if (d, o) in PRIMER_WOBBLE:
                wobbles.append(ANCHOR + back)
        if not ok:
            continue
        if anchor_wobbles:
            kind = "wobble-3'" if ANCHOR in anchor_wobbles else "wobble"
        else:
            kind = "mismatch" if mismatches else "5' shorter" if unpaired else "match"
        hits.append(dict(hit, kind=kind, mismatches=mismatches, unpaired=unpaired,
                         wobbles=sorted(anchor_wobbles + wobbles)))
    return hits


family = re.compile(r"^hsa-(let-7|miR-200|miR-548)")
names = [name for name, _, _ in entries if family.match(name)]
run = subprocess.run([cli, "-f", "json", "--mirbase", registry, *names], capture_output=True,
                     text=True, check=True)
designs = [json.loads(line) for line in run.stdout.splitlines()]
assert len(designs) == len(names), (len(designs), len(names))
listed = 0
kinds = set()
for design in designs:
    mirna, primer = design["mirna"], design["forwardPrimer"]
    part = min(len(primer), len(mirna) - ANCHOR)
    want = expected_hits(design["name"], mirna, part)
    assert design["specificity"] == want, (design["name"], design["specificity"], want)
    listed += len(want)
    kinds.update(hit["kind"] for hit in want)
print(f"{len(designs)} designs of the let-7, miR-200 and miR-548 families, {listed} listed "
      f"entries of kinds {sorted(kinds)}: all as the rule gives")
