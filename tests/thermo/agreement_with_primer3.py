#!/usr/bin/env python3
"""Designs primers for real and random microRNAs with loopwright-cli, computes every structure
check with the engine (STRUCTURE_CHECKS program) and with Primer3 (primer3_core for the
primers' own and pair checks, ntthal for the RT primer ones), prints the agreement figures and
the worst cases, and fails below 95 % of Tm values within 1 °C or 98 % on the same side of
47 °C. Usage: agreement_with_primer3.py STRUCTURE_CHECKS LOOPWRIGHT_CLI [DESIGNS]"""
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from primer3_runs import NTTHAL_CONDITIONS, check_primers_input, designs

REFERENCE = Path("/usr/local/share/loopwright/hsa_matures_miRBase_v22.fa")
CHECKS = ["forwardHairpin", "reverseHairpin", "forwardSelfAny", "reverseSelfAny", "forwardSelfEnd",
          "reverseSelfEnd", "pairAny", "pairEnd", "forwardRtEnd", "rtSelfEnd"]


def microrna_set(count):
    rng = random.Random(22)
    real = []
    if REFERENCE.exists():
        records = REFERENCE.read_text().split(">")[1:]
        real = [r.split("\n", 1)[1].replace("\n", "").upper().replace("T", "U") for r in records]
        real = rng.sample(real, min(count // 2, len(real)))
    randoms = ["".join(rng.choice("ACGU") for _ in range(rng.randint(18, 25)))
               for _ in range(count - len(real))]
    return real + randoms


def primer3_core(pairs):
    """PRIMER_TASK=check_primers on each (forward, reverse): the primers' own and pair checks."""
    output = subprocess.run(["primer3_core"], input=check_primers_input(pairs),
                            capture_output=True, text=True, check=True).stdout
    results = []
    for record in output.split("\n=\n")[:len(pairs)]:
        tags = dict(line.split("=", 1) for line in record.splitlines() if "=" in line)
        results.append([float(tags[k]) for k in (
            "PRIMER_LEFT_0_HAIRPIN_TH", "PRIMER_RIGHT_0_HAIRPIN_TH", "PRIMER_LEFT_0_SELF_ANY_TH",
            "PRIMER_RIGHT_0_SELF_ANY_TH", "PRIMER_LEFT_0_SELF_END_TH", "PRIMER_RIGHT_0_SELF_END_TH",
            "PRIMER_PAIR_0_COMPL_ANY_TH", "PRIMER_PAIR_0_COMPL_END_TH")])
    return results


def ntthal_end1(first, second):
    run = subprocess.run(["ntthal", "-a", "END1", *NTTHAL_CONDITIONS, "-s1", first, "-s2", second],
                         capture_output=True, text=True)
    match = re.search(r"t = (\S+)", run.stdout)
    return max(0.0, float(match.group(1))) if match else 0.0


def main():
    checks_program, cli = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 400
    assays = designs(cli, microrna_set(count))
    reverse = assays[0][1]
    engine = subprocess.run([checks_program, reverse], capture_output=True, text=True, check=True,
                            input="".join(f"{f} {rt}\n" for f, _, rt in assays)).stdout
    engine = [[float(v) for v in line.split("\t")] for line in engine.splitlines()]
    primer3 = primer3_core([(f, r) for f, r, _ in assays])
    with ThreadPoolExecutor(4) as pool:
        rt_checks = list(pool.map(lambda a: [ntthal_end1(a[0], a[2]), ntthal_end1(a[2], a[2])],
                                  assays))
    reference = [p + rt for p, rt in zip(primer3, rt_checks)]

    within = same_side = total = 0
    per_check = {name: [0, 0] for name in CHECKS}
    worst = []
    for (forward, _, rt), ours, theirs in zip(assays, engine, reference):
        for name, x, y in zip(CHECKS, ours, theirs):
            total += 1
            close = abs(x - y) <= 1
            side = (x >= 47) == (y >= 47)
            within += close
            same_side += side
            per_check[name][0] += close
            per_check[name][1] += side
            if not close:
                worst.append((abs(x - y), name, forward, rt, x, y))
    print(f"{len(assays)} designs, {total} structure Tm values against Primer3 2.6")
    for name, (close, side) in per_check.items():
        print(f"  {name:15} {close}/{len(assays)} within 1 °C, {side}/{len(assays)} same side of 47 °C")
    print(f"within 1 °C: {100 * within / total:.1f} %; same side of 47 °C: "
          f"{100 * same_side / total:.1f} %")
    for difference, name, forward, rt, x, y in sorted(worst, reverse=True)[:10]:
        print(f"  {name} {forward} (RT ...{rt[-6:]}): engine {x:.2f}, Primer3 {y:.2f}")
    return 0 if within >= 0.95 * total and same_side >= 0.98 * total else 1


if __name__ == "__main__":
    sys.exit(main())
